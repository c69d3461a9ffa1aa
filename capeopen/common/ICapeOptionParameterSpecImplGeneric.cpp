/*
 * Answers the option specification of the logger IOR parameter, and a fixed "Unidentified Option
 * Parameter" for any other name. Only the logger IOR takes free text, and only its value is
 * checked by Validate.
 */
#include "ICapeOptionParameterSpecImplGeneric.h"

#include <string>

#include "CParameterNames.h"
#include "CTorvaLoggerReference.h"

namespace {
const char kUnidentified[] = "Unidentified Option Parameter";
}  // namespace

ICapeOptionParameterSpecImplGeneric::ICapeOptionParameterSpecImplGeneric(const char* p_szName)
    : ICapeIdentificationImplGeneric(p_szName) {}

// A name the solver could not take as a symbol is refused before the name changes.
void ICapeOptionParameterSpecImplGeneric::SetComponentName(const char* p_szName) {
  refuseUnlessSchemeName(p_szName);
  ICapeIdentificationImplGeneric::SetComponentName(p_szName);
}

char* ICapeOptionParameterSpecImplGeneric::GetComponentDescription() {
  log(3, "Entering ICapeOptionParameterSpecImplGeneric::GetComponentDescription");
  // The logger parameter is tested first, so it keeps its fixed text even if its name starts with
  // the private prefix.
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
  // For the logger, "-1" stands for no logger.
  return CORBA::string_dup(isLoggerIOR() ? "-1" : kUnidentified);
}

CAPEOPEN100::Common::Types::CapeArrayString* ICapeOptionParameterSpecImplGeneric::GetOptionList() {
  log(3, "Entering ICapeOptionParameterSpecImplGeneric::GetOptionList");
  CAPEOPEN100::Common::Types::CapeArrayString_var options =
      new CAPEOPEN100::Common::Types::CapeArrayString();
  // A single option: "-1" for the logger, and the unidentified text for any other name.
  options->length(1);
  options[0] = CORBA::string_dup(isLoggerIOR() ? "-1" : kUnidentified);
  return options._retn();
}

CORBA::Boolean ICapeOptionParameterSpecImplGeneric::RestrictedToList() {
  log(3, "Entering ICapeOptionParameterSpecImplGeneric::RestrictedToList");
  // False only for the logger, whose value is an IOR and so cannot come from the list.
  return !isLoggerIOR();
}

CORBA::Boolean ICapeOptionParameterSpecImplGeneric::Validate(const char* p_szValue,
                                                              char*& p_szMessage) {
  log(3, "Entering ICapeOptionParameterSpecImplGeneric::Validate");
  // Any value of another name passes, and its message is left untouched.
  if (!isLoggerIOR()) return true;
  // The value is checked as SetValue of the parameter checks it, without
  // asking the peer anything.
  std::string reason;
  if (CTorvaLoggerReference::isAcceptable(p_szValue, reason)) return true;
  const std::string message = std::string("The value of ") + CParameterNames::kLoggerIOR +
                              " must be a logger's stringified object reference (\"IOR:...\"), "
                              "or -1 for none: " + reason + ".";
  // On failure the caller's in-out message is freed and replaced with the reason; on success it
  // stays as it came.
  CORBA::string_free(p_szMessage);
  p_szMessage = CORBA::string_dup(message.c_str());
  return false;
}

CORBA::Any* ICapeOptionParameterSpecImplGeneric::answerDimensionality(const char* p_szText) {
  m_anyDimensionality <<= p_szText ? p_szText : "";
  return new CORBA::Any(m_anyDimensionality);
}

// An exact, case-sensitive match of the component name.
bool ICapeOptionParameterSpecImplGeneric::isLoggerIOR() const {
  return nameEquals(CParameterNames::kLoggerIOR);
}

bool ICapeOptionParameterSpecImplGeneric::isPrivate() const {
  return nameStartsWith(CParameterNames::kPrivatePrefix);
}
