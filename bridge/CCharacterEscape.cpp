#include "CCharacterEscape.h"

#include <cstdio>
#include <cstring>

namespace {

bool isContinuation(unsigned char p_c) { return (p_c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character that starts at p_pText and
// its code point; 0 when no well-formed character starts there. The ranges
// of the second byte rule out overlong forms, surrogates and code points
// above U+10FFFF.
std::size_t decode(const unsigned char* p_pText, std::uint32_t& p_uCodePoint) {
  const unsigned char lead = p_pText[0];
  std::size_t length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    p_uCodePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    p_uCodePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    p_uCodePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (p_pText[1] < low || p_pText[1] > high) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    // The terminating zero is no continuation byte: a cut character ends here.
    if (!isContinuation(p_pText[i])) return 0;
    p_uCodePoint = (p_uCodePoint << 6) | (p_pText[i] & 0x3F);
  }
  return length;
}

}  // namespace

bool CCharacterEscape::escape(const char* p_szText, const Takes& p_fnTakes, std::string& p_stringEscaped) {
  if (p_szText == nullptr) return false;
  const unsigned char* const text = reinterpret_cast<const unsigned char*>(p_szText);
  std::string escaped;
  bool changed = false;
  // Bytes up to here that went as they are but are not in the copy yet.
  std::size_t pending = 0;
  std::size_t at = 0;
  char code[16];
  while (text[at] != 0) {
    if (text[at] < 0x80) {
      ++at;
      continue;
    }
    std::uint32_t codePoint = 0;
    const std::size_t length = decode(text + at, codePoint);
    if (length != 0 && p_fnTakes(codePoint)) {
      at += length;
      continue;
    }
    if (!changed) {
      escaped.reserve(std::strlen(p_szText) + 16);
      changed = true;
    }
    escaped.append(p_szText + pending, at - pending);
    if (length == 0) {
      std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned>(text[at]));
      at += 1;
    } else {
      std::snprintf(code, sizeof code, codePoint <= 0xFFFF ? "\\u%04x" : "\\U%08x",
                    static_cast<unsigned>(codePoint));
      at += length;
    }
    escaped += code;
    pending = at;
  }
  if (!changed) return false;
  escaped.append(p_szText + pending, at - pending);
  p_stringEscaped.swap(escaped);
  return true;
}
