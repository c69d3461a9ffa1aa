/*
 * Answers the integer specification's type, bounds and default from three fields and checks a
 * value against the bounds; derived classes fill the fields.
 */
#include "ICapeIntegerParameterSpecImplGeneric.h"

#include <cstdint>

// Until a derived class narrows them, the bounds cover the whole 32-bit range, so Validate accepts
// every value.
ICapeIntegerParameterSpecImplGeneric::ICapeIntegerParameterSpecImplGeneric(const char* p_szName)
    : ICapeIdentificationImplGeneric(p_szName),
      m_iLowerBound(INT32_MIN),
      m_iUpperBound(INT32_MAX),
      m_iDefaultValue(0) {}

void ICapeIntegerParameterSpecImplGeneric::SetComponentName(const char* p_szName) {
  refuseUnlessSchemeName(p_szName);
  ICapeIdentificationImplGeneric::SetComponentName(p_szName);
}

CAPEOPEN100::Common::Parameter::CapeParamType ICapeIntegerParameterSpecImplGeneric::GetType() {
  log(3, "Entering ICapeIntegerParameterSpecImplGeneric::GetType");
  return CAPEOPEN100::Common::Parameter::CAPE_INT;
}

CORBA::Long ICapeIntegerParameterSpecImplGeneric::GetDefaultValue() {
  log(3, "Entering ICapeIntegerParameterSpecImplGeneric::GetDefaultValue");
  return m_iDefaultValue;
}

CORBA::Long ICapeIntegerParameterSpecImplGeneric::GetLowerBound() {
  log(3, "Entering ICapeIntegerParameterSpecImplGeneric::GetLowerBound");
  return m_iLowerBound;
}

CORBA::Long ICapeIntegerParameterSpecImplGeneric::GetUpperBound() {
  log(3, "Entering ICapeIntegerParameterSpecImplGeneric::GetUpperBound");
  return m_iUpperBound;
}

CORBA::Boolean ICapeIntegerParameterSpecImplGeneric::Validate(CORBA::Long p_lValue,
                                                              char*& p_szMessage) {
  log(3, "Entering ICapeIntegerParameterSpecImplGeneric::Validate");
  // The message is an in-out string: the caller's text is freed before the new one takes its
  // place. With bounds -1 and 10000, the value 10000 passes and 10001 fails.
  CORBA::string_free(p_szMessage);
  p_szMessage = CORBA::string_dup("dummy");
  return m_iLowerBound <= p_lValue && p_lValue <= m_iUpperBound;
}

// The caller gets its own copy of the Any to delete; the member keeps the text for later.
CORBA::Any* ICapeIntegerParameterSpecImplGeneric::answerDimensionality(const char* p_szText) {
  m_anyDimensionality <<= p_szText ? p_szText : "";
  return new CORBA::Any(m_anyDimensionality);
}
