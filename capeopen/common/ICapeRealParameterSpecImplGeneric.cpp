/*
 * Gives a real specification its base behaviour. The bounds start at the full finite double range
 * and the default at 0, and a derived constructor may overwrite them. Validate is an inclusive
 * range check. Dimensionality is answered as a string in an Any that the servant keeps.
 */
#include "ICapeRealParameterSpecImplGeneric.h"

#include <limits>

ICapeRealParameterSpecImplGeneric::ICapeRealParameterSpecImplGeneric(const char* p_szName)
    : ICapeIdentificationImplGeneric(p_szName),
      m_dLowerBound(std::numeric_limits<double>::lowest()),
      m_dUpperBound(std::numeric_limits<double>::max()),
      m_dDefaultValue(0.0) {}

void ICapeRealParameterSpecImplGeneric::SetComponentName(const char* p_szName) {
  refuseUnlessSchemeName(p_szName);
  ICapeIdentificationImplGeneric::SetComponentName(p_szName);
}

CAPEOPEN100::Common::Parameter::CapeParamType ICapeRealParameterSpecImplGeneric::GetType() {
  log(3, "Entering ICapeRealParameterSpecImplGeneric::GetType");
  return CAPEOPEN100::Common::Parameter::CAPE_REAL;
}

CORBA::Double ICapeRealParameterSpecImplGeneric::GetDefaultValue() {
  log(3, "Entering ICapeRealParameterSpecImplGeneric::GetDefaultValue");
  return m_dDefaultValue;
}

CORBA::Double ICapeRealParameterSpecImplGeneric::GetLowerBound() {
  log(3, "Entering ICapeRealParameterSpecImplGeneric::GetLowerBound");
  return m_dLowerBound;
}

CORBA::Double ICapeRealParameterSpecImplGeneric::GetUpperBound() {
  log(3, "Entering ICapeRealParameterSpecImplGeneric::GetUpperBound");
  return m_dUpperBound;
}

CORBA::Boolean ICapeRealParameterSpecImplGeneric::Validate(CORBA::Double p_dValue,
                                                           char*& p_szMessage) {
  log(3, "Entering ICapeRealParameterSpecImplGeneric::Validate");
  // The caller's string is freed and replaced on every call, whatever the verdict.
  CORBA::string_free(p_szMessage);
  p_szMessage = CORBA::string_dup("dummy");
  // Not a number fails both comparisons.
  return m_dLowerBound <= p_dValue && p_dValue <= m_dUpperBound;
}

CORBA::Any* ICapeRealParameterSpecImplGeneric::answerDimensionality(const char* p_szText) {
  // A null text is kept as the empty string.
  m_anyDimensionality <<= p_szText ? p_szText : "";
  return new CORBA::Any(m_anyDimensionality);
}
