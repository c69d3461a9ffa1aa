#ifndef TORVA_SIMULATOR_PARAMETER_H
#define TORVA_SIMULATOR_PARAMETER_H

#include <mutex>
#include <string>

#include "CAPEOPEN100.hh"
#include "SimulatorServant.h"

// A parameter of the simulator (ICapeParameter), as a reaction object hands
// out its reaction parameters: a name and a value, an input parameter
// without specification that is always valid. Records its calls as
// "GetValue()", "SetValue(2.5)".
class SimulatorParameter
    : public SimulatorServant<POA_CAPEOPEN100::Common::Parameter::ICapeParameter> {
public:
  SimulatorParameter(const std::string& p_stringObject, const std::string& p_stringName,
                     const CORBA::Any& p_value);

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
  std::mutex m_mutex;
  std::string m_stringName;
  CORBA::Any m_value;
};

#endif
