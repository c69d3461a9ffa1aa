#include "ICapeOptionParameterSpecImplGeneric.h"

#include "CParameterNames.h"

namespace {
const char kUnidentified[] = "Unidentified Option Parameter";
}  // namespace

ICapeOptionParameterSpecImplGeneric::ICapeOptionParameterSpecImplGeneric(const char* p_szName)
    : ICapeIdentificationImplGeneric(p_szName) {}

void ICapeOptionParameterSpecImplGeneric::SetComponentName(const char* p_szName) {
  refuseUnlessSchemeName(p_szName);
  ICapeIdentificationImplGeneric::SetComponentName(p_szName);
}

char* ICapeOptionParameterSpecImplGeneric::GetComponentDescription() {
  log(3, "Entering ICapeOptionParameterSpecImplGeneric::GetComponentDescription");
  if (isLoggerIOR()) return CORBA::string_dup("CORBA IOR for VKR Logging object");
  if (isPrivate() || nameEquals(CParameterNames::kVelocityComponents)) {
    return ICapeIdentificationImplGeneric::GetComponentDescription();
  }
  return CORBA::string_dup(kUnidentified);
}

CAPEOPEN100::Common::Parameter::CapeParamType ICapeOptionParameterSpecImplGeneric::GetType() {
  log(3, "Entering ICapeOptionParameterSpecImplGeneric::GetType");
  return CAPEOPEN100::Common::Parameter::CAPE_OPTION;
}

CORBA::Any* ICapeOptionParameterSpecImplGeneric::GetDimensionality() {
  log(3, "Entering ICapeOptionParameterSpecImplGeneric::GetDimensionality");
  return answerDimensionality(isLoggerIOR() ? "none" : kUnidentified);
}

char* ICapeOptionParameterSpecImplGeneric::GetDefaultValue() {
  log(3, "Entering ICapeOptionParameterSpecImplGeneric::GetDefaultValue");
  return CORBA::string_dup(isLoggerIOR() ? "-1" : kUnidentified);
}

CAPEOPEN100::Common::Types::CapeArrayString* ICapeOptionParameterSpecImplGeneric::GetOptionList() {
  log(3, "Entering ICapeOptionParameterSpecImplGeneric::GetOptionList");
  CAPEOPEN100::Common::Types::CapeArrayString_var options =
      new CAPEOPEN100::Common::Types::CapeArrayString();
  options->length(1);
  options[0] = CORBA::string_dup(isLoggerIOR() ? "-1" : kUnidentified);
  return options._retn();
}

CORBA::Boolean ICapeOptionParameterSpecImplGeneric::RestrictedToList() {
  log(3, "Entering ICapeOptionParameterSpecImplGeneric::RestrictedToList");
  return !isLoggerIOR();
}

CORBA::Boolean ICapeOptionParameterSpecImplGeneric::Validate(const char*, char*&) {
  log(3, "Entering ICapeOptionParameterSpecImplGeneric::Validate");
  return true;
}

CORBA::Any* ICapeOptionParameterSpecImplGeneric::answerDimensionality(const char* p_szText) {
  m_anyDimensionality <<= p_szText ? p_szText : "";
  return new CORBA::Any(m_anyDimensionality);
}

bool ICapeOptionParameterSpecImplGeneric::isLoggerIOR() const {
  return nameEquals(CParameterNames::kLoggerIOR);
}

bool ICapeOptionParameterSpecImplGeneric::isPrivate() const {
  return nameStartsWith(CParameterNames::kPrivatePrefix);
}
