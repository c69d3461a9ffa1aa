#ifndef TORVA_C_CHARACTER_ESCAPE_H
#define TORVA_C_CHARACTER_ESCAPE_H

#include <cstdint>
#include <functional>
#include <string>

// The ASCII escapes in which a text reaches a peer that cannot take it as it
// is. A byte that neither starts nor continues a well-formed UTF-8 character
// (an overlong form, a surrogate, anything above U+10FFFF, a lead whose
// continuation bytes are missing) becomes "\xNN"; a well-formed character
// the peer cannot take becomes "\uXXXX", or "\UXXXXXXXX" beyond the Basic
// Multilingual Plane; hex digits in lower case. ASCII is taken by every
// peer and always stays; everything else stays as it is, backslashes too.
class CCharacterEscape {
public:
  // Whether the peer takes the character of that code point (never asked
  // for ASCII).
  using Takes = std::function<bool(std::uint32_t)>;

  // False, and p_stringEscaped untouched, when the text can go as it is
  // (the usual case costs one pass and no copy); true with the escaped
  // copy otherwise.
  static bool escape(const char* p_szText, const Takes& p_fnTakes, std::string& p_stringEscaped);

private:
  CCharacterEscape() = delete;
};

#endif
