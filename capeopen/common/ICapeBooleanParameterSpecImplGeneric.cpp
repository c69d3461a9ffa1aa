/*
 * Answers the boolean specification calls: type CAPE_BOOLEAN, dimensionality "none", the default
 * held in m_bDefaultValue (false unless a derived class sets it), and a value check. The getters
 * and Validate trace their entry at level 3.
 */
#include "ICapeBooleanParameterSpecImplGeneric.h"

ICapeBooleanParameterSpecImplGeneric::ICapeBooleanParameterSpecImplGeneric(const char* p_szName)
    : ICapeIdentificationImplGeneric(p_szName), m_bDefaultValue(false) {}

void ICapeBooleanParameterSpecImplGeneric::SetComponentName(const char*) {}

void ICapeBooleanParameterSpecImplGeneric::SetComponentDescription(const char*) {}

CAPEOPEN100::Common::Parameter::CapeParamType ICapeBooleanParameterSpecImplGeneric::GetType() {
  log(3, "Entering ICapeBooleanParameterSpecImplGeneric::GetType");
  return CAPEOPEN100::Common::Parameter::CAPE_BOOLEAN;
}

CORBA::Any* ICapeBooleanParameterSpecImplGeneric::GetDimensionality() {
  log(3, "Entering ICapeBooleanParameterSpecImplGeneric::GetDimensionality");
  // The dimensionality is rewritten on each call; the caller owns the returned copy.
  m_anyDimensionality <<= "none";
  return new CORBA::Any(m_anyDimensionality);
}

CORBA::Boolean ICapeBooleanParameterSpecImplGeneric::GetDefaultValue() {
  log(3, "Entering ICapeBooleanParameterSpecImplGeneric::GetDefaultValue");
  return m_bDefaultValue;
}

CORBA::Boolean ICapeBooleanParameterSpecImplGeneric::Validate(CORBA::Boolean p_bValue, char*&) {
  log(3, "Entering ICapeBooleanParameterSpecImplGeneric::Validate");
  // The value is judged by its byte, so any byte but 0 or 1, such as 2, is refused.
  const unsigned char byte = static_cast<unsigned char>(p_bValue);
  return byte == 0 || byte == 1;
}
