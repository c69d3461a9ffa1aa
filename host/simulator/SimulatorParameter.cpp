/*
 * Serves one CAPE-OPEN parameter whose name and CORBA::Any value are guarded by m_mutex. Every
 * method first passes its name and its arguments, as text, to m_behaviour, and only then takes the
 * lock to read or replace the stored fields. Description, mode and specification are not stored:
 * their setters only record the call, and their getters answer an empty text, CAPE_INPUT and a nil
 * specification.
 */
#include "SimulatorParameter.h"

#include "SimulatorArrays.h"

using namespace CAPEOPEN100::Common;

SimulatorParameter::SimulatorParameter(const std::string& p_stringObject,
                                       const std::string& p_stringName, const CORBA::Any& p_value)
    : SimulatorServant(p_stringObject, "ICapeParameter"), m_stringName(p_stringName),
      m_value(p_value) {}

char* SimulatorParameter::GetComponentName() {
  // The call goes to m_behaviour before the lock is taken, so whatever it does happens without
  // m_mutex held.
  m_behaviour.enter("GetComponentName", {});
  std::lock_guard<std::mutex> lock(m_mutex);
  // string_dup hands the caller its own copy, made under the lock so that a concurrent
  // SetComponentName cannot change the name while it is copied.
  return CORBA::string_dup(m_stringName.c_str());
}

void SimulatorParameter::SetComponentName(const char* p_szName) {
  m_behaviour.enter("SetComponentName", {SimulatorArrays::text(p_szName)});
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stringName = SimulatorArrays::text(p_szName);
}

char* SimulatorParameter::GetComponentDescription() {
  m_behaviour.enter("GetComponentDescription", {});
  return CORBA::string_dup("");
}

void SimulatorParameter::SetComponentDescription(const char* p_szDescription) {
  m_behaviour.enter("SetComponentDescription", {SimulatorArrays::text(p_szDescription)});
}

CORBA::Any* SimulatorParameter::GetValue() {
  m_behaviour.enter("GetValue", {});
  std::lock_guard<std::mutex> lock(m_mutex);
  // The caller owns the new Any, a copy taken under the lock so that it cannot interleave with a
  // concurrent SetValue.
  return new CORBA::Any(m_value);
}

void SimulatorParameter::SetValue(const CORBA::Any& p_value) {
  m_behaviour.enter("SetValue", {SimulatorArrays::anyText(p_value)});
  std::lock_guard<std::mutex> lock(m_mutex);
  m_value = p_value;
}

Types::CapeValidationStatus SimulatorParameter::GetValStatus() {
  m_behaviour.enter("GetValStatus", {});
  return Types::CAPE_VALID;
}

Parameter::CapeParamMode SimulatorParameter::GetMode() {
  m_behaviour.enter("GetMode", {});
  return Parameter::CAPE_INPUT;
}

void SimulatorParameter::SetMode(Parameter::CapeParamMode p_eMode) {
  // The mode is recorded by its integer value and then dropped, so GetMode still answers
  // CAPE_INPUT.
  m_behaviour.enter("SetMode", {std::to_string(static_cast<int>(p_eMode))});
}

Parameter::ICapeParameterSpec_ptr SimulatorParameter::GetSpecification() {
  m_behaviour.enter("GetSpecification", {});
  return Parameter::ICapeParameterSpec::_nil();
}

CORBA::Boolean SimulatorParameter::Validate(char*& p_szMessage) {
  // The incoming message is recorded but left unchanged, and the answer is always valid.
  m_behaviour.enter("Validate", {SimulatorArrays::text(p_szMessage)});
  return true;
}

void SimulatorParameter::Reset() { m_behaviour.enter("Reset", {}); }
