/*
 * Serves one named value as a CAPE-OPEN parameter. The name and the Any are kept as given and
 * handed back on request. Description, validation status, mode and specification answer fixed
 * values, and the setters for description and mode discard what they get.
 */
#include "StandInParameter.h"

using namespace CAPEOPEN100::Common;

StandInParameter::StandInParameter(const std::string& p_stringName, const CORBA::Any& p_value)
    : m_stringName(p_stringName), m_value(p_value) {}

// string_dup gives the caller its own copy to free, as CORBA return strings require.
char* StandInParameter::GetComponentName() { return CORBA::string_dup(m_stringName.c_str()); }
void StandInParameter::SetComponentName(const char* p_szName) { m_stringName = p_szName; }
char* StandInParameter::GetComponentDescription() { return CORBA::string_dup(""); }
void StandInParameter::SetComponentDescription(const char*) {}

// The caller owns the new Any, and a later SetValue does not change a copy already handed out.
CORBA::Any* StandInParameter::GetValue() { return new CORBA::Any(m_value); }
void StandInParameter::SetValue(const CORBA::Any& p_value) { m_value = p_value; }
Types::CapeValidationStatus StandInParameter::GetValStatus() { return Types::CAPE_VALID; }
Parameter::CapeParamMode StandInParameter::GetMode() { return Parameter::CAPE_INPUT; }
void StandInParameter::SetMode(Parameter::CapeParamMode) {}
Parameter::ICapeParameterSpec_ptr StandInParameter::GetSpecification() {
  return Parameter::ICapeParameterSpec::_nil();
}
CORBA::Boolean StandInParameter::Validate(char*&) { return true; }
void StandInParameter::Reset() {}
