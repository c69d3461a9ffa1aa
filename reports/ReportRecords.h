#ifndef TORVA_REPORT_RECORDS_H
#define TORVA_REPORT_RECORDS_H

#include <cstddef>
#include <string>
#include <vector>

#include "CAPEOPEN100.hh"
#include "ReportExportRewriter.h"

class ReportFile;

// The answer of GetImageReport: a run of records, each a row of text fields
// followed by file bytes. A text field is 20 bytes wide (the surface-name
// field 1000) and holds zero-terminated text padded with zero bytes; sizes
// are decimal byte counts.
//
//   error          "TORVA_Report_Error"
//   residuals      "TORVA_Report_0", file size; the file
//   image          "TORVA_Report_1", minimum, maximum, image size, scale size;
//                  the image, then the scale image
//   data           "TORVA_Report_2", file size; the file
//   multi-surface  "TORVA_Report_3", surface count, surface names (1000 bytes);
//                  one data record per surface
//
// A text that does not fit its field, a file that cannot be read whole, or
// an answer too large for one sequence raises ReportFailure; no record is
// ever cut short. Every answer is a new sequence that owns its buffer, with
// length and maximum the buffer's size; only a rewritten data record keeps
// as its maximum the room its rewrite was given.
class ReportRecords {
public:
  typedef CAPEOPEN100::Business::UnitOp::Unit::CapeArrayOctet CapeArrayOctet;

  static const std::size_t kFieldWidth = 20;
  static const std::size_t kSurfaceNamesWidth = 1000;
  static const char kErrorName[];
  static const char kResidualsName[];
  static const char kImageName[];
  static const char kDataName[];
  static const char kMultiSurfaceName[];

  static CapeArrayOctet* error();
  // A residuals or data record: the name field, the size, the bytes.
  static CapeArrayOctet* file(const char* p_szName, ReportFile& p_file);
  static CapeArrayOctet* image(const std::string& p_stringMinimum,
                               const std::string& p_stringMaximum, ReportFile& p_image,
                               ReportFile& p_scale);
  // Rewrites the export, a window at a time, straight into a data record,
  // and writes the rewritten text to the output file (which may be the
  // export itself: it is read whole and closed first). A file that cannot be
  // written leaves no file of that name.
  static CapeArrayOctet* rewrittenData(ReportFile& p_export, bool p_b3D,
                                       ReportExportRewriter::Form p_eForm,
                                       const std::string& p_stringOutput);
  // The room a rewritten data record is given for the text of an export of
  // that many bytes: what the rewrite may need, within what one sequence
  // can hold.
  static std::size_t rewriteRoom(std::size_t p_nExportSize);
  // Asks for large pages over a room of a rewrite (a hint the kernel may
  // refuse; small rooms are left alone).
  static void adviseLargePages(char* p_pRoom, std::size_t p_nSize);
  static CapeArrayOctet* multiSurface(const std::string& p_stringCount,
                                      const std::string& p_stringNames,
                                      const std::vector<ReportFile*>& p_apFiles);

private:
  ReportRecords() = delete;
};

#endif
