#include "InputChecks.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CLocaleScope.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Characters that would end a menu token, start a Scheme datum or leave the
// working folder.
bool isMenuWordCharacter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u < 0x20 || u == 0x7f || u == ' ') return false;
  return std::strchr("'\"`\\();#/", c) == nullptr;
}

const char* skipDigits(const char* p) {
  while (isDigit(*p)) ++p;
  return p;
}

}  // namespace

bool InputChecks::isMenuWord(const char* text) {
  if (!text) return false;
  for (const char* p = text; *p; ++p) {
    if (!isMenuWordCharacter(*p)) return false;
  }
  return true;
}

bool InputChecks::isMenuWordList(const char* text) {
  if (!text || !*text) return false;
  bool wordStarted = false;
  for (const char* p = text; *p; ++p) {
    if (*p == ' ') {
      if (!wordStarted) return false;
      wordStarted = false;
    } else if (isMenuWordCharacter(*p)) {
      wordStarted = true;
    } else {
      return false;
    }
  }
  return wordStarted;
}

bool InputChecks::isWorkingFileName(const char* text) {
  if (!text || !*text || !isMenuWord(text)) return false;
  return std::strcmp(text, ".") != 0 && std::strcmp(text, "..") != 0;
}

bool InputChecks::isPlainFileName(const char* text) {
  if (!text || !*text || std::strstr(text, "..") != nullptr) return false;
  for (const char* p = text; *p; ++p) {
    if (!isLetter(*p) && !isDigit(*p) && *p != '_' && *p != '-' && *p != '.') return false;
  }
  return true;
}

bool InputChecks::isDottedVersion(const char* text) {
  if (!text) return false;
  int groups = 0;
  const char* p = text;
  for (;;) {
    const char* end = skipDigits(p);
    if (end == p) return false;
    ++groups;
    if (*end == '\0') return groups >= 2;
    if (*end != '.') return false;
    p = end + 1;
  }
}

bool InputChecks::isFiniteNumber(const char* text) {
  if (!text) return false;
  const char* p = text;
  if (*p == '+' || *p == '-') ++p;
  const char* digitsEnd = skipDigits(p);
  bool mantissa = digitsEnd != p;
  p = digitsEnd;
  if (*p == '.') {
    const char* fractionEnd = skipDigits(p + 1);
    mantissa = mantissa || fractionEnd != p + 1;
    p = fractionEnd;
  }
  if (!mantissa) return false;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    const char* exponentEnd = skipDigits(q);
    if (exponentEnd == q) return false;
    p = exponentEnd;
  }
  if (*p != '\0') return false;
  const double value = strtod_l(text, nullptr, CLocaleScope::cLocale());
  return std::isfinite(value);
}

bool InputChecks::isUnsignedInteger(const char* text) {
  return text && *text && *skipDigits(text) == '\0';
}

bool InputChecks::isInteger(const char* text) {
  if (!text) return false;
  if (*text == '+' || *text == '-') ++text;
  return isUnsignedInteger(text);
}
