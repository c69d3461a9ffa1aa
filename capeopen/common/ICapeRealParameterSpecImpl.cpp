/*
 * Fills a case parameter's real specification: bounds and default are read from the case's
 * properties once, in the constructor. A private name gets a range of 0 to 1000 with a default of
 * 1. Description and dimensionality are asked of the case again on every call.
 */
#include "ICapeRealParameterSpecImpl.h"

#include "CHostAnswer.h"
#include "CNumberText.h"
#include "CParameterNames.h"

ICapeRealParameterSpecImpl::ICapeRealParameterSpecImpl(const char* p_szName)
    : ICapeRealParameterSpecImplGeneric(p_szName) {
  log(3, "Entering ICapeRealParameterSpecImpl Constructor");
  if (isPrivate()) {
    logDetail(3, "WARNING:  Creating a REAL private parameter:  ", m_szComponentName.in());
    m_dLowerBound = 0.0;
    m_dUpperBound = 1000.0;
    m_dDefaultValue = 1.0;
    return;
  }
  const char* name = m_szComponentName.in();
  std::string text;
  if (CHostAnswer::property(name, "lower-bound", text))
    CNumberText::parseDouble(text.c_str(), m_dLowerBound);
  if (CHostAnswer::property(name, "upper-bound", text))
    CNumberText::parseDouble(text.c_str(), m_dUpperBound);
  if (CHostAnswer::property(name, "default-value", text))
    m_dDefaultValue = CNumberText::toDouble(text.c_str());
}

CORBA::Any* ICapeRealParameterSpecImpl::GetDimensionality() {
  log(3, "Entering ICapeRealParameterSpecImpl::GetDimensionality");
  if (isPrivate()) {
    log(3, "WARNING:  Creating a REAL private parameter");
    // A private parameter's dimensionality is the text "none".
    return answerDimensionality("none");
  }
  return answerDimensionality(
      CHostAnswer::property(m_szComponentName.in(), "dimensionality").c_str());
}

char* ICapeRealParameterSpecImpl::GetComponentDescription() {
  log(3, "Entering ICapeRealParameterSpecImpl::GetComponentDescription");
  if (isPrivate()) {
    log(3, "WARNING:  Creating a REAL private parameter");
    return CORBA::string_dup("Private parameter created in the KIRVEN Wrapper");
  }
  return CORBA::string_dup(CHostAnswer::property(m_szComponentName.in(), "description").c_str());
}

bool ICapeRealParameterSpecImpl::isPrivate() const {
  return nameStartsWith(CParameterNames::kPrivatePrefix);
}
