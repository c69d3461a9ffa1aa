#ifndef TORVA_REPORT_EXPORT_REWRITER_H
#define TORVA_REPORT_EXPORT_REWRITER_H

#include <string>

// Rewrites the solver's ASCII export of node or cell data into the compact
// column forms of the data reports.
//
// The export's first line (up to the first carriage return or line feed) is
// a column header and is dropped; the rest is cut into tokens at blanks,
// tabs, line breaks and commas, empty tokens left out. A record is 4 tokens
// in two dimensions and 5 in three (number, coordinates, value); a
// trailing incomplete record is dropped. The new text is the number of
// complete records on the first line, then one line per record:
//   VALUES                       the last token
//   POSITIONS_WITH_FIRST_COLUMN  every token but the last, three blanks apart
//   POSITIONS_TWO_COLUMNS        the second and third tokens, three blanks apart
// Lines end in a bare line feed.
class ReportExportRewriter {
public:
  enum Form { VALUES, POSITIONS_WITH_FIRST_COLUMN, POSITIONS_TWO_COLUMNS };

  static std::string rewrite(const std::string& p_stringExport, bool p_b3D, Form p_eForm);

  // The whole content of a file; false when it cannot be opened or read.
  static bool readWhole(const std::string& p_stringPath, std::string& p_stringContent);
  // Replaces the file with the text; false when it cannot be written whole,
  // and then no file of that name is left.
  static bool writeWhole(const std::string& p_stringPath, const std::string& p_stringContent);

private:
  ReportExportRewriter() = delete;
};

#endif
