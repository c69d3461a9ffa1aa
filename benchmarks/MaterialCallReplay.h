#ifndef TORVA_BENCHMARKS_MATERIAL_CALL_REPLAY_H
#define TORVA_BENCHMARKS_MATERIAL_CALL_REPLAY_H

#include <string>
#include <vector>

#include "CAPEOPEN100.hh"

// One call of the unit to a material object, read back from its text in the
// simulator's call file ("GetProp(fraction, Overall, [H2O], , mole)",
// "SetProp(temperature, Overall, [], , , [300])"), its arguments built once,
// so that making it again costs the call alone. The call file writes lists
// as their items between brackets, one blank apart, and arguments one comma
// and one blank apart: a text or item holding either cannot be read back.
class MaterialCallReplay {
public:
  typedef CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_ptr Material;

  // False, with the reason, for a text it cannot make into the same call.
  bool read(const std::string& p_stringText, std::string& p_stringReason);
  // Makes the call and drops the answer; exceptions pass to the caller.
  void call(Material p_pMaterial) const;

  const std::string& operation() const { return m_stringOperation; }

private:
  static bool split(const std::string& p_stringArguments, std::vector<std::string>& p_astringOut);
  static bool list(const std::string& p_stringArgument,
                   CAPEOPEN100::Common::Types::CapeArrayString& p_out);
  static bool numbers(const std::string& p_stringArgument,
                      CAPEOPEN100::Common::Types::CapeArrayDouble& p_out);

  std::string m_stringOperation;
  int m_iOperation = 0;
  // The plain text arguments, in order.
  std::vector<std::string> m_astringTexts;
  // The list arguments of texts, in order.
  std::vector<CAPEOPEN100::Common::Types::CapeArrayString> m_lists;
  CAPEOPEN100::Common::Types::CapeArrayDouble m_values;
};

#endif
