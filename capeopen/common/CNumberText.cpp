/*
 * Converts between numbers and text whatever the process locale is: to_chars for doubles and
 * to_string for longs. Parsing uses strtod_l with the C locale, or strtoll. The to* forms wrap the
 * parse* forms and give 0 on failure.
 */
#include "CNumberText.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "CLocaleScope.h"

std::string CNumberText::fromDouble(double p_dValue) {
  // to_chars ignores the locale; without a format it gives the shortest
  // text that round-trips.
  char buffer[64];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, p_dValue);
  return std::string(buffer, result.ptr);
}

std::string CNumberText::fromLong(CORBA::Long p_lValue) { return std::to_string(p_lValue); }

bool CNumberText::parseDouble(const char* p_szText, double& p_dValue) {
  if (p_szText == nullptr) return false;
  char* end = nullptr;
  const double value = strtod_l(p_szText, &end, CLocaleScope::cLocale());
  // An empty or non-numeric text is refused, as is "inf" or "nan", which strtod_l accepts. Text
  // after the number is ignored, so "2.5 bar" gives 2.5.
  if (end == p_szText || !std::isfinite(value)) return false;
  p_dValue = value;
  return true;
}

bool CNumberText::parseLong(const char* p_szText, CORBA::Long& p_lValue) {
  if (p_szText == nullptr) return false;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(p_szText, &end, 10);
  if (end == p_szText) return false;
  // long is 64 bits here: the CORBA long is not.
  if (value < INT32_MIN) {
    p_lValue = INT32_MIN;
  } else if (value > INT32_MAX) {
    p_lValue = INT32_MAX;
  } else {
    p_lValue = static_cast<CORBA::Long>(value);
  }
  return true;
}

double CNumberText::toDouble(const char* p_szText) {
  double value = 0.0;
  return parseDouble(p_szText, value) ? value : 0.0;
}

// A null or non-numeric text gives 0, the same as a text that reads "0".
CORBA::Long CNumberText::toLong(const char* p_szText) {
  CORBA::Long value = 0;
  return parseLong(p_szText, value) ? value : 0;
}
