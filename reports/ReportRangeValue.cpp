/*
 * Parses a range limit with from_chars, which ignores the locale, and rewrites it within
 * kMaxLength characters. Blanks are trimmed and one plus sign is dropped before parsing; a partial
 * read, a non-number or an infinite value fails. The shortest round-trip text is kept when it
 * fits; otherwise each pass drops one significant digit and keeps the shorter of general and
 * scientific.
 */
#include "ReportRangeValue.h"

#include <charconv>
#include <cmath>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A negative precision asks for the shortest text that reads back exactly.
std::string toText(double p_dValue, std::chars_format p_eFormat, int p_iPrecision) {
  char text[64];
  const std::to_chars_result written =
      p_iPrecision < 0 ? std::to_chars(text, text + sizeof text, p_dValue)
                       : std::to_chars(text, text + sizeof text, p_dValue, p_eFormat, p_iPrecision);
  return std::string(text, written.ptr);
}

}  // namespace

bool ReportRangeValue::fieldText(const std::string& p_stringText, std::string& p_stringField) {
  std::size_t begin = 0;
  std::size_t end = p_stringText.size();
  while (begin < end && isBlank(p_stringText[begin])) ++begin;
  while (end > begin && isBlank(p_stringText[end - 1])) --end;
  // from_chars takes no plus sign of its own.
  if (begin < end && p_stringText[begin] == '+' &&
      (end - begin == 1 || p_stringText[begin + 1] != '-')) {
    // A lone "+" becomes empty and fails below; "+-1" keeps its plus, so from_chars rejects it.
    ++begin;
  }
  double value = 0.0;
  const char* first = p_stringText.data() + begin;
  const char* last = p_stringText.data() + end;
  const std::from_chars_result read = std::from_chars(first, last, value);
  // A trailing character, as in "1.5x", leaves read.ptr short of last.
  if (begin == end || read.ec != std::errc() || read.ptr != last || !std::isfinite(value)) {
    return false;
  }

  std::string text = toText(value, std::chars_format::general, -1);
  // Fewer significant digits until it fits; twelve always do
  // ("-1.23456789012e-300").
  for (int digits = 17; text.size() > kMaxLength && digits > 0; --digits) {
    const std::string general = toText(value, std::chars_format::general, digits);
    // Scientific precision counts digits after the point, so digits - 1 gives both forms the same
    // significant digits.
    const std::string scientific = toText(value, std::chars_format::scientific, digits - 1);
    text = general.size() <= scientific.size() ? general : scientific;
  }
  p_stringField = text;
  return true;
}
