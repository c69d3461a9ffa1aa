/*
 * Measures each character by its lead byte and by the continuation bytes that actually follow it,
 * then cuts texts at those boundaries by character count or by byte count. A stray or truncated
 * sequence is measured short, never longer than the bytes present.
 */
#include "Utf8Cut.h"

namespace {

bool isContinuationByte(unsigned char p_c) { return (p_c & 0xC0) == 0x80; }

// How many continuation bytes the byte leads; 0 for a byte that leads none.
std::size_t continuationsLed(unsigned char p_c) {
  if ((p_c & 0xE0) == 0xC0) return 1;
  if ((p_c & 0xF0) == 0xE0) return 2;
  if ((p_c & 0xF8) == 0xF0) return 3;
  return 0;
}

}  // namespace

std::size_t Utf8Cut::characterLength(const std::string& p_stringText, std::size_t p_nAt) {
  // For "é" (c3 a9), led is 1 and the loop stops at length 2; for a lone c3 at the end of the text
  // it stops at 1.
  const std::size_t led = continuationsLed(static_cast<unsigned char>(p_stringText[p_nAt]));
  std::size_t length = 1;
  while (length <= led && p_nAt + length < p_stringText.size() &&
         isContinuationByte(static_cast<unsigned char>(p_stringText[p_nAt + length]))) {
    ++length;
  }
  return length;
}

std::string Utf8Cut::toCharacters(const std::string& p_stringText, std::size_t p_nMaxCharacters) {
  std::size_t at = 0;
  for (std::size_t characters = 0; at < p_stringText.size(); ++characters) {
    // The check comes before each step, so a limit of 0 gives "" and a text with no more
    // characters than the limit comes back whole.
    if (characters == p_nMaxCharacters) return p_stringText.substr(0, at);
    at += characterLength(p_stringText, at);
  }
  return p_stringText;
}

std::string Utf8Cut::toBytes(const std::string& p_stringText, std::size_t p_nMaxBytes) {
  if (p_stringText.size() <= p_nMaxBytes) return p_stringText;
  std::size_t at = 0;
  for (;;) {
    const std::size_t next = at + characterLength(p_stringText, at);
    // For "aé" (61 c3 a9) with a limit of 2, é would end at 3, beyond 2, so "a" is returned. The
    // loop always ends, because the text is longer than the limit.
    if (next > p_nMaxBytes) return p_stringText.substr(0, at);
    at = next;
  }
}
