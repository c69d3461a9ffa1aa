/*
 * Character-level tests for outside names and numbers: isNamePart builds on
 * CommandText::isMenuWord, the other name tests build on isNamePart, and the version and integer
 * tests scan digits.
 */
#include "InputChecks.h"

#include <cstring>
#include <string>

#include "CommandText.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

const char* skipDigits(const char* p) {
  while (isDigit(*p)) ++p;
  return p;
}

}  // namespace

bool InputChecks::isNamePart(const char* text) {
  if (!text) return false;
  // An empty part is accepted here; callers that need a name reject it themselves.
  if (!*text) return true;
  return CommandText::isMenuWord(text) && std::strchr(text, '/') == nullptr;
}

bool InputChecks::isWorkingFileName(const char* text) {
  if (!text || !*text || !isNamePart(text)) return false;
  // "." and ".." hold word characters only, so isNamePart alone would let them name the folder or
  // its parent.
  return std::strcmp(text, ".") != 0 && std::strcmp(text, "..") != 0;
}

bool InputChecks::isNameList(const char* text) {
  if (!text || !*text) return false;
  const char* word = text;
  for (;;) {
    const char* end = std::strchr(word, ' ');
    const std::string part = end ? std::string(word, end) : std::string(word);
    // A leading, trailing or doubled blank yields an empty part and fails, e.g. "a  b".
    if (part.empty() || !isNamePart(part.c_str())) return false;
    if (!end) return true;
    word = end + 1;
  }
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
    // "2.4" gives two groups and passes; "2" gives one and fails; "2." fails at the empty group
    // after the dot.
    if (*end == '\0') return groups >= 2;
    if (*end != '.') return false;
    p = end + 1;
  }
}

bool InputChecks::isUnsignedInteger(const char* text) {
  return text && *text && *skipDigits(text) == '\0';
}
