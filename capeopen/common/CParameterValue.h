#ifndef TORVA_C_PARAMETER_VALUE_H
#define TORVA_C_PARAMETER_VALUE_H

#include <string>

#include "CAPEOPEN100.hh"

// A parameter's value in its CORBA Any, by the specification's type: a
// double for CAPE_REAL, a 32-bit long for CAPE_INT and CAPE_BOOLEAN (0 or
// 1, not a CORBA boolean), a string for CAPE_OPTION. Array values are kept
// as they come and never converted.
class CParameterValue {
 public:
  typedef CAPEOPEN100::Common::Parameter::CapeParamType CapeParamType;

  static const char* typeName(CapeParamType p_eType);

  // False, with the reason, when the Any is empty or holds another type.
  static bool holdsType(CapeParamType p_eType, const CORBA::Any& p_anyValue,
                        std::string& p_stringReason);

  // The solver's text as a value of the type (a text that is no number
  // gives 0). False, with the value untouched, for an array.
  static bool fromHostText(CapeParamType p_eType, const char* p_szText, CORBA::Any& p_anyValue);

  // The value as the solver's text: reals as the shortest text that reads
  // back as the same double. False, with the reason, for an Any of another
  // type, a real that is not finite, an option text holding a control
  // character, and an array (nothing is written).
  static bool toHostText(CapeParamType p_eType, const CORBA::Any& p_anyValue,
                         std::string& p_stringText, std::string& p_stringReason);

 private:
  CParameterValue() = delete;
};

#endif
