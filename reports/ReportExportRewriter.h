#ifndef TORVA_REPORT_EXPORT_REWRITER_H
#define TORVA_REPORT_EXPORT_REWRITER_H

#include <cstddef>
#include <string>

#include "ReportExportTokens.h"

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
//
// The export is fed in pieces of any size, in one pass, and the text is
// written straight into room the caller provides (capacityFor), so that an
// export of any size needs no more memory than its rewritten text. The
// separators are found a block of bytes at a time and each kept token is
// copied whole, so that the rewrite costs little more than reading the
// export.
class ReportExportRewriter {
public:
  enum Form { VALUES, POSITIONS_WITH_FIRST_COLUMN, POSITIONS_TWO_COLUMNS };

  // What the form does with a record: which of its tokens it keeps, and
  // how the walk gets past the others. Anything that must find exactly the
  // tokens the rewrite finds, with the same work, walks with it.
  struct Layout {
    Layout(bool p_b3D, Form p_eForm);

    // Walks the bytes with ReportExportTokens, for a handler of walkSparse
    // (unseen, passed, start, end): the tokens no call needs are passed by
    // their mask bits. A form that needs every token is walked token by
    // token: passing none of them gains nothing and would pay the count for
    // each.
    template <class Handler>
    void walk(const char* p_pFrom, const char* p_pEnd, bool& p_bInToken, Handler& p_handler) const {
      if (m_nFirstKept == 0 && m_nLastKept + 2 >= m_nWidth) {
        ReportExportTokens::walk(p_pFrom, p_pEnd, p_bInToken, p_handler);
      } else {
        ReportExportTokens::walkSparse(p_pFrom, p_pEnd, p_bInToken, p_handler);
      }
    }

    std::size_t m_nWidth;
    // The tokens of a record the form keeps, [first, last].
    std::size_t m_nFirstKept;
    std::size_t m_nLastKept;
    // Per token index, how many tokens from it on are neither kept nor end
    // a record: the walk passes them without a call.
    std::size_t m_aUnseen[5];
  };

  // The room the rewrite of an export of that many bytes may need at most:
  // a record of the first-column form can be a few bytes longer than its
  // tokens were, the others are always shorter.
  static std::size_t capacityFor(std::size_t p_nExportSize);

  // Writes the text into p_pOut, which holds p_nCapacity bytes.
  ReportExportRewriter(bool p_b3D, Form p_eForm, char* p_pOut, std::size_t p_nCapacity);

  // The next bytes of the export.
  void feed(const char* p_pData, std::size_t p_nSize);
  // Ends the export; answers the size of the text at p_pOut.
  std::size_t finish();

  // The rewrite of a whole export held in memory.
  static std::string rewrite(const std::string& p_stringExport, bool p_b3D, Form p_eForm);

  // Replaces the file with the bytes; false when they cannot be written
  // whole, and then no file of that name is left.
  static bool writeWhole(const std::string& p_stringPath, const char* p_pData, std::size_t p_nSize);

private:
  // Room kept at the start for the count line ("<count>\n").
  static const std::size_t kCountRoom = 21;
  // Tokens of at most this many bytes are copied in one fixed-size move.
  static const std::size_t kShortToken = 16;

  // Where the rewrite stands.
  struct Cursor {
    std::size_t m_nUsed = kCountRoom;
    std::size_t m_nRecordStart = kCountRoom;
    std::size_t m_nRecords = 0;
    // The token's index in its record: the one being read, or the next.
    std::size_t m_nToken = 0;
    bool m_bKeep = false;
    // Where the kept token's text begins in the piece being fed.
    const char* m_pKeptFrom = nullptr;
  };
  class Writer;

  [[noreturn]] static void overrun();

  Layout m_layout;
  char* m_pOut;
  std::size_t m_nCapacity;
  bool m_bHeader = true;
  bool m_bInToken = false;
  Cursor m_cursor;
};

#endif
