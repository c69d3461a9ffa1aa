#ifndef TORVA_TESTS_UNIT_MATERIAL_OBJECT_H
#define TORVA_TESTS_UNIT_MATERIAL_OBJECT_H

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "CAPEOPEN100.hh"

// A process simulator's material object for the unit's streams: it answers
// the properties it was given and records what the unit writes and which
// flashes it asks for. Serve it from the ORB's root POA, so that it answers
// while this process waits in a call to the unit.
class UnitMaterialObject
    : public POA_CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject {
 public:
  struct Written {
    std::string property;
    std::string basis;
    std::vector<double> values;
  };

  UnitMaterialObject(int p_iComponents, std::vector<double> p_adMolecularWeights);
  // A feed of 25 mol/s of air (nitrogen and oxygen) at 2 bar and 300 K.
  static UnitMaterialObject* airFeed();

  // A property's answer, for any phase and the given basis ("" for none).
  void setProperty(const std::string& p_stringProperty, const std::string& p_stringBasis,
                   std::vector<double> p_adValues);

  // Makes every flash fail with kFlashFailure.
  void setFlashFailure(bool p_bFail);
  static const CAPEOPEN100::Common::Error::ECapeComputation kFlashFailure;

  std::vector<Written> written() const;
  // The last values written to a property; empty when none were.
  std::vector<double> lastWritten(const std::string& p_stringProperty) const;
  std::vector<std::string> flashes() const;

  CAPEOPEN100::Common::Types::CapeLong GetNumComponents() override;
  CAPEOPEN100::Common::Types::CapeArrayString* GetComponentIds() override;
  CAPEOPEN100::Common::Types::CapeArrayString* GetPhaseIds() override;
  CAPEOPEN100::Common::Types::CapeArrayVariant* GetUniversalConstant(
      const CAPEOPEN100::Common::Types::CapeArrayString& p_props) override;
  CAPEOPEN100::Common::Types::CapeArrayVariant* GetComponentConstant(
      const CAPEOPEN100::Common::Types::CapeArrayString& p_props,
      const CAPEOPEN100::Common::Types::CapeArrayString& p_compIds) override;
  void CalcProp(const CAPEOPEN100::Common::Types::CapeArrayString& p_props,
                const CAPEOPEN100::Common::Types::CapeArrayString& p_phases,
                const char* p_szCalcType) override;
  CAPEOPEN100::Common::Types::CapeArrayDouble* GetProp(
      const char* p_szProperty, const char* p_szPhase,
      const CAPEOPEN100::Common::Types::CapeArrayString& p_compIds, const char* p_szCalcType,
      const char* p_szBasis) override;
  void SetProp(const char* p_szProperty, const char* p_szPhase,
               const CAPEOPEN100::Common::Types::CapeArrayString& p_compIds,
               const char* p_szCalcType, const char* p_szBasis,
               const CAPEOPEN100::Common::Types::CapeArrayDouble& p_values) override;
  void CalcEquilibrium(const char* p_szFlashType,
                       const CAPEOPEN100::Common::Types::CapeArrayString& p_props) override;

 private:
  mutable std::mutex m_mutex;
  int m_iComponents;
  std::vector<double> m_adMolecularWeights;
  std::map<std::string, std::vector<double>> m_mapProperties;
  std::vector<Written> m_aWritten;
  std::vector<std::string> m_astringFlashes;
  bool m_bFlashFailure = false;
};

#endif
