/*
 * Gives a case parameter's integer specification its bounds, default, dimensionality and
 * description from the solver's answers, and fixed values to a private parameter.
 */
#include "ICapeIntegerParameterSpecImpl.h"

#include "CHostAnswer.h"
#include "CNumberText.h"
#include "CParameterNames.h"

ICapeIntegerParameterSpecImpl::ICapeIntegerParameterSpecImpl(const char* p_szName)
    : ICapeIntegerParameterSpecImplGeneric(p_szName) {
  log(3, "Entering ICapeIntegerParameterSpecImpl Constructor");
  // A private parameter asks the solver nothing: its bounds are -1 and 10000 and its default is
  // -1.
  if (isPrivate()) {
    log(3, "Setting the upper bound, lower bound, and default values for TorvaSolver_Instance");
    m_iLowerBound = -1;
    m_iUpperBound = 10000;
    m_iDefaultValue = -1;
    return;
  }
  const char* name = m_szComponentName.in();
  std::string text;
  // A bound is replaced only when the case has the property; otherwise the 32-bit limit set by the
  // base stays.
  if (CHostAnswer::property(name, "lower-bound", text))
    CNumberText::parseLong(text.c_str(), m_iLowerBound);
  if (CHostAnswer::property(name, "upper-bound", text))
    CNumberText::parseLong(text.c_str(), m_iUpperBound);
  if (CHostAnswer::property(name, "default-value", text))
    m_iDefaultValue = CNumberText::toLong(text.c_str());
}

CORBA::Any* ICapeIntegerParameterSpecImpl::GetDimensionality() {
  log(3, "Entering ICapeIntegerParameterSpecImpl::GetDimensionality");
  if (isPrivate()) return answerDimensionality("none");
  // Asked of the solver on every call rather than kept from the constructor.
  return answerDimensionality(
      CHostAnswer::property(m_szComponentName.in(), "dimensionality").c_str());
}

char* ICapeIntegerParameterSpecImpl::GetComponentDescription() {
  log(3, "Entering ICapeIntegerParameterSpecImpl::GetComponentDescription");
  if (isPrivate()) return CORBA::string_dup("Private parameter created in the KIRVEN Wrapper");
  return CORBA::string_dup(CHostAnswer::property(m_szComponentName.in(), "description").c_str());
}

// Any name that begins with the private prefix counts.
bool ICapeIntegerParameterSpecImpl::isPrivate() const {
  return nameStartsWith(CParameterNames::kPrivatePrefix);
}
