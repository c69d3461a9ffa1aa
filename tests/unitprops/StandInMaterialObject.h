#ifndef TORVA_TESTS_STAND_IN_MATERIAL_OBJECT_H
#define TORVA_TESTS_STAND_IN_MATERIAL_OBJECT_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CAPEOPEN100.hh"
#include "CTorvaCorbaServer.h"

// A simulator's material object as the unit's property transfer and PDF
// table meet it: scripted answers, and a record of every call in the form
// "GetProp(TORVA_array_density, Liquid, [A B], Pure, mole)".
class StandInMaterialObject
    : public CTorvaCorbaServer<
          POA_CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject> {
public:
  typedef CAPEOPEN100::Common::Types::CapeArrayString CapeArrayString;
  typedef CAPEOPEN100::Common::Types::CapeArrayDouble CapeArrayDouble;
  typedef CAPEOPEN100::Common::Types::CapeArrayVariant CapeArrayVariant;

  void setPhaseIds(const std::vector<std::string>& p_astringPhases);
  // The answer of GetProp for that property, phase and basis; any request
  // not scripted answers an empty array.
  void setProp(const std::string& p_stringProperty, const std::string& p_stringPhase,
               const std::string& p_stringBasis, const std::vector<double>& p_adValues);
  // Answered by GetComponentConstant for "molecularWeight", as doubles.
  void setMolecularWeights(const std::vector<double>& p_adWeights);
  void setNumComponents(CORBA::Long p_iCount) { m_iNumComponents = p_iCount; }
  // The call named (an operation, or "GetProp " and a property) runs the
  // thrower instead of answering.
  void raiseOn(const std::string& p_stringCall, std::function<void()> p_thrower);

  std::vector<std::string> calls() const { return m_astringCalls; }
  void clearCalls() { m_astringCalls.clear(); }

  CapeArrayString* GetComponentIds() override;
  CapeArrayString* GetPhaseIds() override;
  CapeArrayVariant* GetUniversalConstant(const CapeArrayString& p_astringProps) override;
  CapeArrayVariant* GetComponentConstant(const CapeArrayString& p_astringProps,
                                         const CapeArrayString& p_astringCompIds) override;
  void CalcProp(const CapeArrayString& p_astringProps, const CapeArrayString& p_astringPhases,
                const char* p_szCalcType) override;
  CapeArrayDouble* GetProp(const char* p_szProperty, const char* p_szPhase,
                           const CapeArrayString& p_astringCompIds, const char* p_szCalcType,
                           const char* p_szBasis) override;
  void SetProp(const char* p_szProperty, const char* p_szPhase,
               const CapeArrayString& p_astringCompIds, const char* p_szCalcType,
               const char* p_szBasis, const CapeArrayDouble& p_adValues) override;
  void CalcEquilibrium(const char* p_szFlashType, const CapeArrayString& p_astringProps) override;
  CORBA::Long GetNumComponents() override;

  static std::string listText(const CapeArrayString& p_astringItems);

private:
  void maybeRaise(const std::string& p_stringCall);

  std::vector<std::string> m_astringPhases;
  std::map<std::string, std::vector<double>> m_mapProps;
  std::vector<double> m_adWeights;
  CORBA::Long m_iNumComponents = 0;
  std::map<std::string, std::function<void()>> m_mapRaise;
  std::vector<std::string> m_astringCalls;
};

#endif
