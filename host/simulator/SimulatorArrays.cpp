/*
 * Copies CORBA string and double sequences into std::vector and back, element by element, and
 * renders a CORBA::Any as record text. The functions that build sequences allocate with new and
 * set the length before filling, so every index written is in range. Reading a string sequence
 * goes through text, so a null element becomes an empty string.
 */
#include "SimulatorArrays.h"

#include "SimulatorCall.h"

using namespace CAPEOPEN100::Common::Types;

std::string SimulatorArrays::text(const char* p_szText) { return p_szText ? p_szText : ""; }

std::vector<std::string> SimulatorArrays::strings(const CapeArrayString& p_a) {
  std::vector<std::string> out;
  for (CORBA::ULong i = 0; i < p_a.length(); ++i) out.push_back(text(p_a[i]));
  return out;
}

std::vector<double> SimulatorArrays::doubles(const CapeArrayDouble& p_a) {
  std::vector<double> out;
  for (CORBA::ULong i = 0; i < p_a.length(); ++i) out.push_back(p_a[i]);
  return out;
}

CapeArrayString* SimulatorArrays::stringArray(const std::vector<std::string>& p_a) {
  CapeArrayString* out = new CapeArrayString();
  out->length(static_cast<CORBA::ULong>(p_a.size()));
  for (CORBA::ULong i = 0; i < out->length(); ++i) (*out)[i] = p_a[i].c_str();
  return out;
}

CapeArrayDouble* SimulatorArrays::doubleArray(const std::vector<double>& p_a) {
  CapeArrayDouble* out = new CapeArrayDouble();
  out->length(static_cast<CORBA::ULong>(p_a.size()));
  for (CORBA::ULong i = 0; i < out->length(); ++i) (*out)[i] = p_a[i];
  return out;
}

std::string SimulatorArrays::anyText(const CORBA::Any& p_value) {
  CORBA::Double number = 0;
  // The Any is tried as a double, then a long, a string and a boolean, and the first type it holds
  // wins; 2.5 gives "2.5" through SimulatorCall::number.
  if (p_value >>= number) return SimulatorCall::number(number);
  CORBA::Long whole = 0;
  if (p_value >>= whole) return std::to_string(whole);
  const char* text = nullptr;
  if (p_value >>= text) return text;
  CORBA::Boolean flag = false;
  if (p_value >>= CORBA::Any::to_boolean(flag)) return flag ? "true" : "false";
  return "?";
}
