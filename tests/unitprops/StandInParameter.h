/*
 * Declares a parameter servant holding a name and a CORBA Any. StandInReactionObject builds one
 * for each reaction parameter and adds it to that reaction's parameter collection.
 */
#ifndef TORVA_TESTS_STAND_IN_PARAMETER_H
#define TORVA_TESTS_STAND_IN_PARAMETER_H

#include <string>

#include "CAPEOPEN100.hh"
#include "CTorvaCorbaServer.h"

// A reaction parameter of the simulator: a name and a value.
class StandInParameter
    : public CTorvaCorbaServer<POA_CAPEOPEN100::Common::Parameter::ICapeParameter> {
public:
  // Both arguments are copied into members, so the servant keeps no link to the caller's string or
  // Any.
  StandInParameter(const std::string& p_stringName, const CORBA::Any& p_value);

  char* GetComponentName() override;
  void SetComponentName(const char* p_szName) override;
  char* GetComponentDescription() override;
  void SetComponentDescription(const char* p_szDescription) override;

  CORBA::Any* GetValue() override;
  void SetValue(const CORBA::Any& p_value) override;
  CAPEOPEN100::Common::Types::CapeValidationStatus GetValStatus() override;
  CAPEOPEN100::Common::Parameter::CapeParamMode GetMode() override;
  void SetMode(CAPEOPEN100::Common::Parameter::CapeParamMode p_eMode) override;
  CAPEOPEN100::Common::Parameter::ICapeParameterSpec_ptr GetSpecification() override;
  CORBA::Boolean Validate(char*& p_szMessage) override;
  void Reset() override;

private:
  std::string m_stringName;
  // Replaced whole by SetValue. GetValue answers with fresh copies of it, so callers never share
  // this object.
  CORBA::Any m_value;
};

#endif
