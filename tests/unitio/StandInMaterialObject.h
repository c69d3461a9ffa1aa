#ifndef TORVA_TESTS_STAND_IN_MATERIAL_OBJECT_H
#define TORVA_TESTS_STAND_IN_MATERIAL_OBJECT_H

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "CAPEOPEN100.hh"

// A process simulator's material object as the unit's tests need it: it
// answers from what the test gave it, records every call and can raise on a
// chosen operation. Unscripted GetProp requests answer an empty array.
class StandInMaterialObject
    : public POA_CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject {
public:
  typedef CAPEOPEN100::Common::Types::CapeArrayString CapeArrayString;
  typedef CAPEOPEN100::Common::Types::CapeArrayDouble CapeArrayDouble;
  typedef CAPEOPEN100::Common::Types::CapeArrayVariant CapeArrayVariant;

  struct Call {
    std::string m_stringOperation;
    std::string m_stringProperty;  // GetProp, SetProp; the flash type of CalcEquilibrium
    std::string m_stringPhase;
    std::vector<std::string> m_astringCompIds;  // also GetComponentConstant's props first
    std::string m_stringCalcType;
    std::string m_stringBasis;
    std::vector<double> m_adValues;  // SetProp
    // One line: the operation and every field, values with all digits.
    std::string text() const;
  };

  enum Failure { SOLVING_ERROR, INVALID_ARGUMENT, UNKNOWN_ERROR, BAD_PARAM };

  void setNumComponents(CORBA::Long p_lCount);
  void setPhaseIds(const std::vector<std::string>& p_astringPhases);
  void setMolecularWeights(const std::vector<double>& p_adWeights);
  // GetComponentConstant answers exactly this.
  void setComponentConstants(const CapeArrayVariant& p_answer);
  // The answer to GetProp of this property, phase and basis ("" for none).
  void setProp(const std::string& p_stringProperty, const std::string& p_stringPhase,
               const std::string& p_stringBasis, const std::vector<double>& p_adValues);
  // The operation raises from now on.
  void raiseOn(const std::string& p_stringOperation, Failure p_eFailure, CORBA::Long p_lCode,
               const std::string& p_stringDescription);

  // Loads a script (used by the material-object server), one directive a
  // line: "components N", "phases A B", "weights W1 W2",
  // "prop PROPERTY PHASE BASIS V1 V2" (BASIS "-" for none),
  // "raise OPERATION solving|invalid|unknown|bad-param CODE DESCRIPTION".
  bool loadScript(const std::string& p_stringText, std::string& p_stringError);
  // Every call is also appended to this file as its text, one a line.
  void setCallFile(const std::string& p_stringPath);

  std::vector<Call> calls() const;
  std::vector<Call> calls(const std::string& p_stringOperation) const;
  std::vector<std::string> callTexts() const;
  void clearCalls();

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
  struct Raise {
    Failure m_eFailure;
    CORBA::Long m_lCode;
    std::string m_stringDescription;
  };

  void record(const Call& p_call);
  void raiseIfAsked(const std::string& p_stringOperation);
  static std::vector<std::string> names(const CapeArrayString& p_astring);
  static std::string key(const std::string& p_stringProperty, const std::string& p_stringPhase,
                         const std::string& p_stringBasis);

  mutable std::mutex m_mutex;
  CORBA::Long m_lNumComponents = 0;
  std::vector<std::string> m_astringPhases;
  CapeArrayVariant m_componentConstants;
  std::map<std::string, std::vector<double>> m_mapProps;
  std::map<std::string, Raise> m_mapRaises;
  std::vector<Call> m_calls;
  std::string m_stringCallFile;
};

#endif
