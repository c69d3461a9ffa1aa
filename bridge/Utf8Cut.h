#ifndef TORVA_UTF8_CUT_H
#define TORVA_UTF8_CUT_H

#include <cstddef>
#include <string>

// Cuts of a client's UTF-8 text that never split a character. A byte that
// belongs to no character (a continuation byte without its lead, a lead
// whose continuation bytes are missing) counts as one character of its
// own, so that every text, valid or not, is cut where its limit says.
class Utf8Cut {
public:
  // The text up to, and without, its character number p_nMaxCharacters + 1.
  static std::string toCharacters(const std::string& p_stringText, std::size_t p_nMaxCharacters);
  // The longest start of the text that holds at most p_nMaxBytes bytes and
  // ends at a character boundary (at most three bytes short of the limit).
  static std::string toBytes(const std::string& p_stringText, std::size_t p_nMaxBytes);

private:
  Utf8Cut() = delete;
  // The length in bytes of the character that begins at the position.
  static std::size_t characterLength(const std::string& p_stringText, std::size_t p_nAt);
};

#endif
