#include "CommandText.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CLocaleScope.h"
#include "Mirvak.h"

namespace {

bool isAtom(const std::string& token) {
  if (token.empty()) return false;
  if (token == "#t" || token == "#f") return true;
  for (char c : token) {
    if (!CommandText::isWordChar(c)) return false;
  }
  return true;
}

// A list body after "'(": atoms and nested lists separated by blanks, up to
// the parenthesis that closes the list, which must end the text.
bool isQuotedListBody(const char* p) {
  int depth = 1;
  std::string token;
  for (; *p; ++p) {
    const char c = *p;
    if (c == ' ' || c == '(' || c == ')') {
      if (!token.empty() && !isAtom(token)) return false;
      token.clear();
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) return p[1] == '\0';
    } else {
      token += c;
    }
  }
  return false;
}

}  // namespace

bool CommandText::escapeForMenuString(const char* text, std::string& out) {
  std::string inner;
  if (!Mirvak::escapeSchemeString(text, inner)) return false;
  return Mirvak::escapeSchemeString(inner.c_str(), out);
}

int CommandText::countEscapes(const std::string& literalContent) {
  int count = 0;
  for (std::size_t i = 0; i < literalContent.size(); ++i) {
    if (literalContent[i] == '\\') {
      ++count;
      ++i;
    }
  }
  return count;
}

bool CommandText::isWordChar(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return c != '\0' && std::strchr("-_.+*/<>=!?:$%&~^", c) != nullptr;
}

bool CommandText::isMenuWord(const char* text) {
  if (!text || !*text) return false;
  for (const char* p = text; *p; ++p) {
    if (!isWordChar(*p)) return false;
  }
  return true;
}

bool CommandText::isNumber(const char* text) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const double value = strtod_l(text, &end, CLocaleScope::cLocale());
  if (end == text || *end != '\0') return false;
  // strtod also reads blanks, "inf", "nan" and hexadecimal forms.
  for (const char* p = text; *p; ++p) {
    if (std::strchr("0123456789+-.eE", *p) == nullptr) return false;
  }
  return isFinite(value);
}

bool CommandText::isInteger(const char* text) {
  if (!text || !*text) return false;
  const char* p = (*text == '-' || *text == '+') ? text + 1 : text;
  if (!*p) return false;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

bool CommandText::isPlainDatum(const char* text) {
  if (!text || !*text) return false;
  if (text[0] == '\'' && text[1] == '(') return isQuotedListBody(text + 2);
  return isAtom(text);
}

int CommandText::leadingInt(const char* text) {
  if (!text) return 0;
  errno = 0;
  const long value = strtol_l(text, nullptr, 10, CLocaleScope::cLocale());
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

float CommandText::leadingFloat(const char* text) {
  if (!text) return 0.0f;
  const double value = strtod_l(text, nullptr, CLocaleScope::cLocale());
  if (value > 3.4028234663852886e38) return HUGE_VALF;
  if (value < -3.4028234663852886e38) return -HUGE_VALF;
  return static_cast<float>(value);
}

bool CommandText::isFinite(double value) { return std::isfinite(value); }

bool CommandText::requireSymbol(const char* name) {
  if (Mirvak::isSchemeSymbol(name)) return true;
  Mirvak::logError("ERROR:  Not a valid KIRVEN name, the command was not sent:  ", name);
  return false;
}

bool CommandText::requireString(const char* text, std::string& out) {
  if (Mirvak::escapeSchemeString(text, out)) return true;
  Mirvak::logError("ERROR:  A text with a control character cannot be sent to KIRVEN, "
                   "the command was not sent:  ", text);
  return false;
}

bool CommandText::requireMenuString(const char* text, std::string& out) {
  if (escapeForMenuString(text, out)) return true;
  Mirvak::logError("ERROR:  A text with a control character cannot be sent to KIRVEN, "
                   "the command was not sent:  ", text);
  return false;
}

bool CommandText::requireFinite(const float* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!isFinite(values[i])) return requireFinite(values[i]);
  }
  return true;
}

bool CommandText::requireFinite(double value) {
  if (isFinite(value)) return true;
  Mirvak::logError("ERROR:  A number that is not finite cannot be sent to KIRVEN, "
                   "the command was not sent.", nullptr);
  return false;
}
