#ifndef TORVA_SIMULATOR_MATERIAL_OBJECT_H
#define TORVA_SIMULATOR_MATERIAL_OBJECT_H

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "CAPEOPEN100.hh"
#include "SimulatorServant.h"

// A process simulator's material object (ICapeThermoMaterialObject): one
// stream with its components, phases and properties.
//
// Properties live in a table keyed by property, phase and basis. GetProp
// answers the entry of exactly that key; failing one, "totalFlow" and
// "fraction" of phase "Overall" in basis "mole" or "mass" are derived from
// the other basis when the molecular weights are known (the unit's
// kilograms per gram: mass flow = molar flow x mole fraction x weight /
// 1000); anything else answers an empty array. SetProp replaces the entry
// of its key (a "totalFlow" or "fraction" in one basis drops that property's
// entry in the other, now stale), so what the unit writes reads back;
// setProp and the script set entries and drop none.
// CalcEquilibrium (any flash type) stores the derived other basis of the
// flow and the composition, as a flash would; CalcProp and
// GetUniversalConstant only record. GetComponentConstant answers, for each
// property asked in turn, the values configured for it (the molecular
// weights for "molecularWeight"), whatever the component IDs.
//
// Script directives (SimulatorObject::load), besides raise, hang and die:
//   components ID...            GetComponentIds; also the component count
//   count N                     GetNumComponents, whatever the IDs say
//   phases ID...                GetPhaseIds, in this order
//   weights W...                the "molecularWeight" constants
//   constant PROPERTY V...      constants of another property, or weights
//                               that are no numbers: a quoted value is text
//   prop PROPERTY PHASE BASIS V...  a table entry; "-" for an empty phase or
//                               basis; V may be nan, inf or -inf, and
//                               there may be fewer values than components
//   temperature T, pressure P   the entry of phase "Overall", no basis
//   flow BASIS F                "totalFlow", phase "Overall"
//   fractions BASIS X...        "fraction", phase "Overall"
// Calls are recorded as "GetProp(fraction, Overall, [h2o co2], , mole)",
// "SetProp(pressure, Overall, [], , , [101325])", "CalcEquilibrium(TP, [])",
// "GetComponentConstant([molecularWeight], [h2o co2])",
// "CalcProp([density], [Vapor], Mixture)", "GetNumComponents()".
class SimulatorMaterialObject
    : public SimulatorServant<POA_CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject> {
public:
  typedef CAPEOPEN100::Common::Types::CapeArrayString CapeArrayString;
  typedef CAPEOPEN100::Common::Types::CapeArrayDouble CapeArrayDouble;
  typedef CAPEOPEN100::Common::Types::CapeArrayVariant CapeArrayVariant;

  explicit SimulatorMaterialObject(const std::string& p_stringName = "material");

  bool configure(const SimulatorScriptLine& p_line) override;

  void setComponentIds(const std::vector<std::string>& p_astringIds);
  void setNumComponents(CORBA::Long p_lCount);
  void setPhaseIds(const std::vector<std::string>& p_astringPhases);
  void setMolecularWeights(const std::vector<double>& p_adWeights);
  // The constants answered for the property, as they are.
  void setComponentConstant(const std::string& p_stringProperty, const CapeArrayVariant& p_values);
  void setProp(const std::string& p_stringProperty, const std::string& p_stringPhase,
               const std::string& p_stringBasis, const std::vector<double>& p_adValues);
  // The flash types asked of CalcEquilibrium so far, in order.
  std::vector<std::string> flashes() const;
  // What GetProp would answer, without recording a call.
  std::vector<double> value(const std::string& p_stringProperty, const std::string& p_stringPhase,
                            const std::string& p_stringBasis) const;

  CapeArrayString* GetComponentIds() override;
  CapeArrayString* GetPhaseIds() override;
  CapeArrayVariant* GetUniversalConstant(const CapeArrayString& p_props) override;
  CapeArrayVariant* GetComponentConstant(const CapeArrayString& p_props,
                                         const CapeArrayString& p_compIds) override;
  void CalcProp(const CapeArrayString& p_props, const CapeArrayString& p_phases,
                const char* p_szCalcType) override;
  CapeArrayDouble* GetProp(const char* p_szProperty, const char* p_szPhase,
                           const CapeArrayString& p_compIds, const char* p_szCalcType,
                           const char* p_szBasis) override;
  void SetProp(const char* p_szProperty, const char* p_szPhase, const CapeArrayString& p_compIds,
               const char* p_szCalcType, const char* p_szBasis,
               const CapeArrayDouble& p_values) override;
  void CalcEquilibrium(const char* p_szFlashType, const CapeArrayString& p_props) override;
  CORBA::Long GetNumComponents() override;

private:
  static std::string key(const std::string& p_stringProperty, const std::string& p_stringPhase,
                         const std::string& p_stringBasis);
  // Under m_mutex.
  std::vector<double> lookUp(const std::string& p_stringProperty, const std::string& p_stringPhase,
                             const std::string& p_stringBasis) const;
  bool weights(std::vector<double>& p_adWeights) const;
  bool derive(const std::string& p_stringProperty, const std::string& p_stringBasis,
              std::vector<double>& p_adValues) const;

  mutable std::mutex m_mutex;
  std::vector<std::string> m_astringComponents;
  CORBA::Long m_lNumComponents = 0;
  bool m_bNumComponentsSet = false;
  std::vector<std::string> m_astringPhases;
  std::map<std::string, CapeArrayVariant> m_mapConstants;
  std::map<std::string, std::vector<double>> m_mapProps;
};

#endif
