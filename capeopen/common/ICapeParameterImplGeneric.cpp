/*
 * A parameter servant that keeps its value in an Any, with a mode, a validation status, a
 * specification reference and a count of stored values. The logger-reference name is the only one
 * the three-argument constructor sets up, and its SetValue checks the reference text before
 * storing it. Validate first checks that the stored Any matches the specification's type. It then
 * narrows to the typed specification and takes its verdict, which also sets the status.
 * Specifications are activated by adoptSpecification and deactivated by deactivateSpecification
 * when the collection drops the parameter.
 */
#include "ICapeParameterImplGeneric.h"

#include "CInvalidArgument.h"
#include "CParameterNames.h"
#include "CParameterValue.h"
#include "CTorvaLoggerReference.h"
#include "ICapeOptionParameterSpecImplGeneric.h"

using namespace CAPEOPEN100::Common::Parameter;
using CAPEOPEN100::Common::Types::CAPE_INVALID;
using CAPEOPEN100::Common::Types::CAPE_NOT_VALIDATED;
using CAPEOPEN100::Common::Types::CAPE_VALID;
using CAPEOPEN100::Common::Types::CapeValidationStatus;

namespace {

// The caller's inout string must be CORBA-allocated or null: it is freed before being replaced,
// under CORBA inout string rules.
void replaceMessage(char*& p_szMessage, const std::string& p_stringText) {
  CORBA::string_free(p_szMessage);
  p_szMessage = CORBA::string_dup(p_stringText.c_str());
}

}  // namespace

// A new parameter is not validated, is an input, has counted no values and has no specification.
ICapeParameterImplGeneric::ICapeParameterImplGeneric(const char* p_szName)
    : ICapeIdentificationImplGeneric(p_szName),
      m_eValStatus(CAPE_NOT_VALIDATED),
      m_eMode(CAPE_INPUT),
      m_ulValueCount(0) {}

// The type is ignored. For any name but the logger reference, no description, specification or
// value is set.
ICapeParameterImplGeneric::ICapeParameterImplGeneric(const char* p_szName, CapeParamType,
                                                     const char* p_szDescription)
    : ICapeParameterImplGeneric(p_szName) {
  log(3, "Entering ICapeParameterImplGeneric Constructor");
  if (nameEquals(CParameterNames::kLoggerIOR)) {
    ICapeIdentificationImplGeneric::SetComponentDescription(p_szDescription);
    // The generic option specification is adopted, and the value starts as "-1".
    createPrivateParameterSpec(CAPE_OPTION);
  }
}

void ICapeParameterImplGeneric::SetComponentName(const char* p_szName) {
  refuseUnlessSchemeName(p_szName);
  ICapeIdentificationImplGeneric::SetComponentName(p_szName);
}

CORBA::Any* ICapeParameterImplGeneric::GetValue() {
  log(3, "Entering ICapeParameterImplGeneric::GetValue");
  return new CORBA::Any(m_anyValue);
}

void ICapeParameterImplGeneric::SetValue(const CORBA::Any& p_anyValue) {
  log(3, "Entering ICapeParameterImplGeneric::SetValue");
  // Only the logger reference is checked. A failed check throws, so the value is neither stored
  // nor counted.
  if (nameEquals(CParameterNames::kLoggerIOR)) checkLoggerReference(p_anyValue);
  m_anyValue = p_anyValue;
  // Every stored value counts, including the same text stored again.
  ++m_ulValueCount;
  log(3, "Leaving ICapeParameterImplGeneric::SetValue");
}

void ICapeParameterImplGeneric::checkLoggerReference(const CORBA::Any& p_anyValue) {
  const char* szIOR = nullptr;
  std::string reason = "it is no string";
  // A non-string Any fails the extraction and keeps the reason "it is no string". isAcceptable can
  // replace that reason when it rejects the text.
  if (!(p_anyValue >>= szIOR) || szIOR == nullptr ||
      !CTorvaLoggerReference::isAcceptable(szIOR, reason)) {
    const std::string message = std::string("ERROR:  The value of ") + CParameterNames::kLoggerIOR +
                                " must be a logger's stringified object reference (\"IOR:...\"), "
                                "or -1 for none: " + reason + ".";
    log(0, message.c_str());
    throw CInvalidArgument::make(message, "ICapeParameter", "SetValue");
  }
  if (CTorvaLoggerReference::isNone(szIOR)) {
    log(3, "The value of TorvaSolver_LoggerIOR is -1.");
    return;
  }
  // The unit attaches the logger later from the value; the peer is not
  // asked anything here.
  log(3, "TORVA Logger IOR has been received in the solver");
}

CapeValidationStatus ICapeParameterImplGeneric::GetValStatus() {
  log(3, "Entering ICapeParameterImplGeneric::GetValStatus");
  // Only Validate changes the status. Setting a new value does not reset it.
  return m_eValStatus;
}

CapeParamMode ICapeParameterImplGeneric::GetMode() {
  log(3, "Entering ICapeParameterImplGeneric::GetMode");
  return m_eMode;
}

void ICapeParameterImplGeneric::SetMode(CapeParamMode p_eMode) {
  log(3, "Entering ICapeParameterImplGeneric::SetMode");
  m_eMode = p_eMode;
}

ICapeParameterSpec_ptr ICapeParameterImplGeneric::GetSpecification() {
  log(3, "Entering ICapeParameterImplGeneric::GetSpecification");
  // The caller gets its own duplicated reference. It is nil when no specification was adopted.
  return ICapeParameterSpec::_duplicate(m_specification.in());
}

CORBA::Boolean ICapeParameterImplGeneric::Validate(char*& p_szMessage) {
  log(3, "Entering ICapeParameterImplGeneric::Validate");
  bool valid = false;
  // The result is false for a missing specification, a value of the wrong type or the
  // specification's rejection. The message is written here only in the first two cases; otherwise
  // the specification writes it.
  if (!hasSpecification()) {
    replaceMessage(p_szMessage, std::string("The parameter ") + m_szComponentName.in() +
                                    " has no specification to validate its value against.");
  } else {
    const CapeParamType type = specificationType();
    std::string reason;
    if (CParameterValue::holdsType(type, m_anyValue, reason)) {
      valid = validateWithSpecification(type, p_szMessage);
    } else {
      replaceMessage(p_szMessage, std::string("The value of ") + m_szComponentName.in() +
                                      " is invalid: " + reason + ".");
    }
  }
  m_eValStatus = valid ? CAPE_VALID : CAPE_INVALID;
  return valid;
}

// Each case narrows to the typed interface and extracts the stored value into a local that starts
// at zero or null. A boolean is extracted as a Long and passed as true when nonzero. An array's
// whole Any goes to the specification. A failed narrow or an unknown type answers false.
bool ICapeParameterImplGeneric::validateWithSpecification(CapeParamType p_eType,
                                                          char*& p_szMessage) {
  CORBA::Double dValue = 0.0;
  CORBA::Long lValue = 0;
  const char* szValue = nullptr;
  switch (p_eType) {
    case CAPE_REAL: {
      ICapeRealParameterSpec_var spec = ICapeRealParameterSpec::_narrow(m_specification.in());
      m_anyValue >>= dValue;
      return !CORBA::is_nil(spec) && spec->Validate(dValue, p_szMessage);
    }
    case CAPE_INT: {
      ICapeIntegerParameterSpec_var spec = ICapeIntegerParameterSpec::_narrow(m_specification.in());
      m_anyValue >>= lValue;
      return !CORBA::is_nil(spec) && spec->Validate(lValue, p_szMessage);
    }
    case CAPE_OPTION: {
      ICapeOptionParameterSpec_var spec = ICapeOptionParameterSpec::_narrow(m_specification.in());
      m_anyValue >>= szValue;
      return !CORBA::is_nil(spec) && spec->Validate(szValue, p_szMessage);
    }
    case CAPE_BOOLEAN: {
      ICapeBooleanParameterSpec_var spec = ICapeBooleanParameterSpec::_narrow(m_specification.in());
      m_anyValue >>= lValue;
      return !CORBA::is_nil(spec) && spec->Validate(lValue != 0, p_szMessage);
    }
    case CAPE_ARRAY: {
      ICapeArrayParameterSpec_var spec = ICapeArrayParameterSpec::_narrow(m_specification.in());
      return !CORBA::is_nil(spec) && spec->Validate(m_anyValue, p_szMessage);
    }
    default:
      return false;
  }
}

// The generic parameter has no default to restore.
void ICapeParameterImplGeneric::Reset() { log(3, "Entering ICapeParameterImplGeneric::Reset"); }

void ICapeParameterImplGeneric::createPrivateParameterSpec(CapeParamType p_eType) {
  log(3, "Entering ICapeParameterImplGeneric::createPrivateParameterSpec");
  switch (p_eType) {
    case CAPE_OPTION:
      adoptSpecification(new ICapeOptionParameterSpecImplGeneric(m_szComponentName.in()));
      // Only an option specification can be built here. The logger reference starts at "-1", and
      // every other name starts at "Unidentified parameter".
      m_anyValue <<= nameEquals(CParameterNames::kLoggerIOR) ? "-1" : "Unidentified parameter";
      break;
    case CAPE_REAL:
    case CAPE_INT:
    case CAPE_BOOLEAN:
    case CAPE_ARRAY:
      // No specification is adopted for the other typed kinds, so hasSpecification stays false.
      log(0, "ERROR:  Cannot instantiate abstract class");
      break;
    default:
      break;
  }
}

void ICapeParameterImplGeneric::deactivateSpecification() {
  if (!hasSpecification()) return;
  try {
    // The reference must belong to rootPoa. Every CORBA exception is swallowed.
    PortableServer::ObjectId_var id = rootPoa->reference_to_id(m_specification.in());
    rootPoa->deactivate_object(id.in());
  } catch (const CORBA::Exception&) {
    // Not active any more (the ORB is going): nothing to deactivate.
  }
}

// Asks the specification on every call. Callers check hasSpecification first, because a nil
// reference cannot answer.
CapeParamType ICapeParameterImplGeneric::specificationType() { return m_specification->GetType(); }

bool ICapeParameterImplGeneric::isPrivate() const {
  return nameStartsWith(CParameterNames::kPrivatePrefix);
}

// Exactly two names count as computed.
bool ICapeParameterImplGeneric::isComputed() const {
  return nameEquals(CParameterNames::kDefinedEulerianPhases) ||
         nameEquals(CParameterNames::kVelocityComponents);
}
