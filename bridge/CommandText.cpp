#include "CommandText.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "CLocaleScope.h"
#include "Mirvak.h"

namespace {

bool isAtom(const std::string& token) {
  if (token == "#t" || token == "#f") return true;
  return CommandText::isNumber(token.c_str()) || Mirvak::isSchemeSymbol(token.c_str());
}

// One open list of a quoted list: how many items it holds, and whether a
// "." has been read in it and how many items came after it.
struct ListLevel {
  int items = 0;
  int afterDot = -1;  // -1: no dot yet
};

// Counts one item of the list; after a dot only one may follow.
bool addItem(ListLevel& level) {
  if (level.afterDot >= 1) return false;
  if (level.afterDot == 0) level.afterDot = 1;
  ++level.items;
  return true;
}

bool addToken(std::vector<ListLevel>& levels, std::string& token) {
  if (token.empty()) return true;
  ListLevel& level = levels.back();
  bool ok = false;
  if (token == ".") {
    // A pair's dot stands after one item at least, once per list.
    ok = level.items > 0 && level.afterDot < 0;
    if (ok) level.afterDot = 0;
  } else {
    ok = isAtom(token) && addItem(level);
  }
  token.clear();
  return ok;
}

// A list body after "'(": atoms and nested lists separated by blanks, up to
// the parenthesis that closes the list, which must end the text.
bool isQuotedListBody(const char* p) {
  std::vector<ListLevel> levels(1);
  std::string token;
  for (; *p; ++p) {
    const char c = *p;
    if (c != ' ' && c != '(' && c != ')') {
      token += c;
      continue;
    }
    if (!addToken(levels, token)) return false;
    if (c == '(') {
      if (!addItem(levels.back())) return false;
      levels.emplace_back();
    } else if (c == ')') {
      if (levels.back().afterDot == 0) return false;  // nothing after the dot
      levels.pop_back();
      if (levels.empty()) return p[1] == '\0';
    }
  }
  return false;
}

// The decimal number syntax of the standard reader, matched from the
// front; each step answers where its part ends, or null.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* skipDigits(const char* p) {
  while (isDigit(*p)) ++p;
  return p;
}

bool startsNoCase(const char* text, const char* lower) {
  for (; *lower; ++text, ++lower) {
    if (std::tolower(static_cast<unsigned char>(*text)) != *lower) return false;
  }
  return true;
}

// An exponent, when a whole one follows; else the text stays where it was.
const char* afterExponent(const char* p) {
  if (*p == '\0' || std::strchr("eEsSfFdDlL", *p) == nullptr) return p;
  const char* q = p + 1;
  if (*q == '+' || *q == '-') ++q;
  const char* end = skipDigits(q);
  return end == q ? p : end;
}

// An unsigned integer, fraction or decimal: "12", "1/2", "1.", ".5", "1e3".
const char* afterUnsignedReal(const char* p) {
  const char* q = skipDigits(p);
  if (q != p) {
    if (*q == '/') {
      const char* end = skipDigits(q + 1);
      return end == q + 1 ? nullptr : end;
    }
    if (*q == '.') q = skipDigits(q + 1);
    return afterExponent(q);
  }
  if (*p != '.' || !isDigit(p[1])) return nullptr;
  return afterExponent(skipDigits(p + 1));
}

// A signed infinity or not-a-number, or an optionally signed unsigned real.
const char* afterReal(const char* p) {
  if ((*p == '+' || *p == '-') && (startsNoCase(p + 1, "inf.0") || startsNoCase(p + 1, "nan.0"))) {
    return p + 6;
  }
  return afterUnsignedReal(*p == '+' || *p == '-' ? p + 1 : p);
}

bool isImaginaryUnit(const char* p) { return (*p == 'i' || *p == 'I') && p[1] == '\0'; }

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

bool CommandText::reportsError(const char* output) {
  if (output == nullptr) return true;
  const char* line = output;
  while (*line != '\0') {
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    if (strncasecmp(p, "error", 5) == 0 && !std::isalpha(static_cast<unsigned char>(p[5]))) return true;
    const char* end = std::strchr(line, '\n');
    if (end == nullptr) break;
    line = end + 1;
  }
  return false;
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

bool CommandText::readsAsNumber(const char* text) {
  if (!text || !*text) return false;
  const bool hasSign = *text == '+' || *text == '-';
  const char* real = afterReal(text);
  if (real && *real == '\0') return true;
  // "+2i", "-i": an imaginary number needs its sign.
  if (hasSign && isImaginaryUnit(real ? real : text + 1)) return true;
  // "1+2i", "1-i", "1+inf.0i".
  if (!real || (*real != '+' && *real != '-')) return false;
  const char* imaginary = afterReal(real);
  return isImaginaryUnit(imaginary ? imaginary : real + 1);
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
