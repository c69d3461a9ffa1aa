#ifndef TORVA_REPORT_RANGE_VALUE_H
#define TORVA_REPORT_RANGE_VALUE_H

#include <string>

// The minimum or maximum of a display's range as the image record carries
// it: a text field of 19 characters at most. The solver's answer is read as
// a number and written as the shortest text that reads back as the same
// number; a number that needs more than 19 characters keeps as many
// significant digits as fit. Always in the "C" notation (a decimal point,
// no grouping), whatever locale the host has set.
class ReportRangeValue {
public:
  static const std::size_t kMaxLength = 19;

  // False, with p_stringField untouched, for a text that is not a finite
  // number (blanks around it are allowed).
  static bool fieldText(const std::string& p_stringText, std::string& p_stringField);

private:
  ReportRangeValue() = delete;
};

#endif
