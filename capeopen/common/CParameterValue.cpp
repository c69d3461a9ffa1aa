/*
 * Converts parameter values between CORBA Anys and the solver's text according to the CAPE-OPEN
 * parameter type. holdsType is the gate: toHostText calls it first, so every refusal comes back
 * with a reason. fromHostText inserts the matching CORBA type without any check. typeName supplies
 * the type names used in the reasons.
 */
#include "CParameterValue.h"

#include <cmath>

#include "CNumberText.h"
#include "Mirvak.h"

using CAPEOPEN100::Common::Parameter::CAPE_ARRAY;
using CAPEOPEN100::Common::Parameter::CAPE_BOOLEAN;
using CAPEOPEN100::Common::Parameter::CAPE_INT;
using CAPEOPEN100::Common::Parameter::CAPE_OPTION;
using CAPEOPEN100::Common::Parameter::CAPE_REAL;

// Any value outside the five handled types, such as one cast from a stray integer, reads "an
// unknown type".
const char* CParameterValue::typeName(CapeParamType p_eType) {
  switch (p_eType) {
    case CAPE_REAL:
      return "CAPE_REAL";
    case CAPE_INT:
      return "CAPE_INT";
    case CAPE_OPTION:
      return "CAPE_OPTION";
    case CAPE_BOOLEAN:
      return "CAPE_BOOLEAN";
    case CAPE_ARRAY:
      return "CAPE_ARRAY";
    default:
      return "an unknown type";
  }
}

bool CParameterValue::holdsType(CapeParamType p_eType, const CORBA::Any& p_anyValue,
                                std::string& p_stringReason) {
  CORBA::TypeCode_var type = p_anyValue.type();
  // This check comes before the type switch, so even CAPE_ARRAY, which accepts any content,
  // refuses an empty Any.
  if (type->kind() == CORBA::tk_null || type->kind() == CORBA::tk_void) {
    p_stringReason = "the value is empty";
    return false;
  }
  CORBA::Double dValue;
  CORBA::Long lValue;
  const char* szValue;
  bool holds = true;
  const char* expected = "";
  switch (p_eType) {
    case CAPE_REAL:
      // Extraction needs the Any's TypeCode to match exactly: a float or a long held for CAPE_REAL
      // is refused, and so is a CORBA boolean or a short held for CAPE_BOOLEAN.
      holds = (p_anyValue >>= dValue);
      expected = "a double";
      break;
    case CAPE_INT:
      holds = (p_anyValue >>= lValue);
      expected = "a long";
      break;
    case CAPE_BOOLEAN:
      holds = (p_anyValue >>= lValue);
      expected = "a long (1 true, 0 false)";
      break;
    case CAPE_OPTION:
      holds = (p_anyValue >>= szValue);
      expected = "a string";
      break;
    case CAPE_ARRAY:
      return true;
    default:
      p_stringReason = "the parameter's type is unknown";
      return false;
  }
  // On success the reason is left as it came.
  if (!holds) {
    // For example, a CAPE_INT holding a string gives "a CAPE_INT value must be a long".
    p_stringReason = std::string("a ") + typeName(p_eType) + " value must be " + expected;
  }
  return holds;
}

bool CParameterValue::fromHostText(CapeParamType p_eType, const char* p_szText,
                                   CORBA::Any& p_anyValue) {
  switch (p_eType) {
    case CAPE_REAL:
      p_anyValue <<= CNumberText::toDouble(p_szText);
      return true;
    case CAPE_INT:
    case CAPE_BOOLEAN:
      p_anyValue <<= CNumberText::toLong(p_szText);
      return true;
    case CAPE_OPTION:
      // A null text becomes the empty option string.
      p_anyValue <<= (p_szText ? p_szText : "");
      return true;
    default:
      return false;
  }
}

bool CParameterValue::toHostText(CapeParamType p_eType, const CORBA::Any& p_anyValue,
                                 std::string& p_stringText, std::string& p_stringReason) {
  // For CAPE_ARRAY holdsType passes, and the switch's default then turns the value away with its
  // own reason.
  if (!holdsType(p_eType, p_anyValue, p_stringReason)) return false;
  CORBA::Double dValue = 0.0;
  CORBA::Long lValue = 0;
  const char* szValue = nullptr;
  switch (p_eType) {
    case CAPE_REAL:
      p_anyValue >>= dValue;
      // NaN and both infinities are refused here, although holdsType accepted them as doubles.
      if (!std::isfinite(dValue)) {
        p_stringReason = "a real value must be a finite number";
        return false;
      }
      p_stringText = CNumberText::fromDouble(dValue);
      return true;
    case CAPE_INT:
    case CAPE_BOOLEAN:
      p_anyValue >>= lValue;
      p_stringText = CNumberText::fromLong(lValue);
      return true;
    case CAPE_OPTION: {
      p_anyValue >>= szValue;
      // The case takes the text as a string literal, which cannot hold a
      // control character: the bridge would drop the write unseen.
      std::string escaped;
      // Only the verdict of escapeSchemeString is used; the text handed back is the value
      // unchanged, and a null string gives "".
      if (!Mirvak::escapeSchemeString(szValue ? szValue : "", escaped)) {
        p_stringReason = "an option value must not hold a control character";
        return false;
      }
      p_stringText = szValue ? szValue : "";
      return true;
    }
    default:
      p_stringReason = "an array value is not written to the case";
      return false;
  }
}
