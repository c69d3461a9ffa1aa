/*
 * Builds the boolean specification of a case parameter, reading its default from the case's
 * "default-value" property. A name with the private prefix skips the case and answers a fixed
 * description.
 */
#include "ICapeBooleanParameterSpecImpl.h"

#include "CHostAnswer.h"
#include "CNumberText.h"
#include "CParameterNames.h"

ICapeBooleanParameterSpecImpl::ICapeBooleanParameterSpecImpl(const char* p_szName)
    : ICapeBooleanParameterSpecImplGeneric(p_szName) {
  log(3, "Entering ICapeBooleanParameterSpecImpl Constructor");
  if (isPrivate()) {
    log(0, "ERROR:  Creating a CAPE_BOOLEAN parameter in the KIRVEN Wrapper");
    return;
  }
  std::string text;
  // Without the property the base's false stays; "-1" or "2" would give true.
  if (CHostAnswer::property(p_szName, "default-value", text)) {
    m_bDefaultValue = CNumberText::toLong(text.c_str()) != 0;
  }
}

char* ICapeBooleanParameterSpecImpl::GetComponentDescription() {
  log(3, "Entering ICapeBooleanParameterSpecImpl::GetComponentDescription");
  if (isPrivate()) return CORBA::string_dup("Private parameter created in the KIRVEN Wrapper");
  // The description is read from the case on each call, not kept.
  return CORBA::string_dup(CHostAnswer::property(m_szComponentName.in(), "description").c_str());
}

bool ICapeBooleanParameterSpecImpl::isPrivate() const {
  return nameStartsWith(CParameterNames::kPrivatePrefix);
}
