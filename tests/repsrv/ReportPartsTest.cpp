// What the report object is built from, without a solver: the
// rewriting of exports, the fixed-width records, and the plots of image
// report paths.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReportExportRewriter.h"
#include "ReportFailure.h"
#include "ReportFile.h"
#include "ReportImagePlot.h"
#include "ReportRangeValue.h"
#include "ReportRecords.h"
#include "ReportServantCase.h"
#include "TempDir.h"

namespace {

typedef ReportRecords::CapeArrayOctet CapeArrayOctet;
using CAPEOPEN100::Business::UnitOp::Unit::CapeArrayOctet_var;

// Copies exactly length() bytes from the octet buffer, so zero bytes inside a record stay in the
// string and EXPECT_EQ compares records byte for byte.
std::string bytes(const CapeArrayOctet& p_answer) {
  return std::string(reinterpret_cast<const char*>(p_answer.get_buffer()), p_answer.length());
}

}  // namespace

// ---- Export rewriting ---------------------------------------------------------

struct RewriteCase {
  const char* name;
  // The raw export, header line included; everything up to the first line break is skipped as
  // header.
  std::string exported;
  // Selects five tokens per record when true and four when false.
  bool threeD;
  ReportExportRewriter::Form form;
  // The whole rewritten text: the record count on its own line, then one line per complete record.
  std::string expected;
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const RewriteCase& p_case, std::ostream* p_pStream) { *p_pStream << p_case.name; }

class ExportRewriteTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(ExportRewriteTest, CountsCompleteRecordsAndWritesTheForm) {
  const RewriteCase& c = GetParam();
  EXPECT_EQ(c.expected, ReportExportRewriter::rewrite(c.exported, c.threeD, c.form));
}

// The export arrives a window at a time: a header, a token or a record cut
// anywhere must give the same text.
TEST_P(ExportRewriteTest, PiecesCutAnywhereGiveTheSameText) {
  const RewriteCase& c = GetParam();
  // One room for every cut, sized by capacityFor from the export size; each rewriter writes from
  // its start, and only the first finish() bytes are read back.
  std::string text(ReportExportRewriter::capacityFor(c.exported.size()), '\0');
  // The cut runs up to and including the size, so both an empty first piece and an empty second
  // piece are fed.
  for (std::size_t cut = 0; cut <= c.exported.size(); ++cut) {
    ReportExportRewriter rewriter(c.threeD, c.form, &text[0], text.size());
    rewriter.feed(c.exported.data(), cut);
    rewriter.feed(c.exported.data() + cut, c.exported.size() - cut);
    EXPECT_EQ(c.expected, text.substr(0, rewriter.finish())) << "cut at " << cut;
  }
  // Feeding one byte at a time puts a piece boundary between every pair of bytes at once.
  ReportExportRewriter bytewise(c.threeD, c.form, &text[0], text.size());
  for (char byte : c.exported) bytewise.feed(&byte, 1);
  EXPECT_EQ(c.expected, text.substr(0, bytewise.finish()));
}

// Leading blanks and a bare line break; the 3D header ends with a carriage return and line break
// instead.
const char kHeader2D[] = "    nodenumber,  x-coordinate,  y-coordinate,   temperature\n";
const char kHeader3D[] = "nodenumber, x-coordinate, y-coordinate, z-coordinate, pressure\r\n";

// In the first case the body holds 14 tokens; at four per record that makes 3 records, and "4" and
// "1.0" are dropped. VALUES keeps each record's last token (300.5, 301.5, 302.5). In the dense
// case, 14 tokens at five per record make 2 records: 30 bytes of text from a 28-byte export.
INSTANTIATE_TEST_SUITE_P(
    Forms, ExportRewriteTest,
    ::testing::Values(
        RewriteCase{"TwoDimensionalValuesDropATrailingPart",
                    std::string(kHeader2D) +
                        "1, 0.5, 0.25, 300.5\n2,0.75,0.25,301.5\n3 0.5 0.5\t302.5\n4, 1.0\n",
                    false, ReportExportRewriter::VALUES, "3\n300.5\n301.5\n302.5\n"},
        RewriteCase{"ThreeDimensionalPositionsWithTheFirstColumn",
                    std::string(kHeader3D) + "1, 0.1, 0.2, 0.3, 5\r\n2, 1.1, 1.2, 1.3, 6\r\n",
                    true, ReportExportRewriter::POSITIONS_WITH_FIRST_COLUMN,
                    "2\n1   0.1   0.2   0.3\n2   1.1   1.2   1.3\n"},
        RewriteCase{"TwoDimensionalPositionsWithTheFirstColumn",
                    std::string(kHeader2D) + "7, 0.5, 0.25, 300.5\n", false,
                    ReportExportRewriter::POSITIONS_WITH_FIRST_COLUMN, "1\n7   0.5   0.25\n"},
        RewriteCase{"TwoColumnsKeepTheFirstTwoCoordinates",
                    std::string(kHeader3D) + "1, 0.1, 0.2, 0.3, 5\n", true,
                    ReportExportRewriter::POSITIONS_TWO_COLUMNS, "1\n0.1   0.2\n"},
        RewriteCase{"RecordsMaySpanLinesAndEmptyTokensDoNotCount",
                    "header\r1,,\n 0.5 ,\t0.25\n\n300.5", false, ReportExportRewriter::VALUES,
                    "1\n300.5\n"},
        RewriteCase{"HeaderAloneGivesNoRecords", std::string(kHeader2D), false,
                    ReportExportRewriter::VALUES, "0\n"},
        RewriteCase{"TextWithoutALineBreakIsAllHeader", "1, 0.5, 0.25, 300.5", false,
                    ReportExportRewriter::VALUES, "0\n"},
        RewriteCase{"EmptyExport", "", true, ReportExportRewriter::VALUES, "0\n"},
        // The densest export there is: its first-column text is longer than
        // the export itself, and must still fit the room kept for it.
        RewriteCase{"DenseRecordsGrowInTheFirstColumnForm", "\n1,2,3,4,5\n6,7,8,9,0\n7,7,7,7",
                    true, ReportExportRewriter::POSITIONS_WITH_FIRST_COLUMN,
                    "2\n1   2   3   4\n6   7   8   9\n"}));

namespace {

// The rewrite as its rules read, a token at a time: what the block-wise
// rewrite must give byte for byte.
std::string plainRewrite(const std::string& p_stringExport, bool p_b3D, ReportExportRewriter::Form p_eForm) {
  // Only these five bytes split tokens; every other byte, NUL included, is token text.
  const std::string separators(" \t\r\n,");
  std::vector<std::string> tokens;
  // Tokens start at the first line break, so the header is skipped; with no break at all, at is
  // npos and the text is just "0\n".
  std::size_t at = p_stringExport.find_first_of("\r\n");
  while (at != std::string::npos && at < p_stringExport.size()) {
    const std::size_t start = p_stringExport.find_first_not_of(separators, at);
    // Only separators are left, so no further token follows.
    if (start == std::string::npos) break;
    at = p_stringExport.find_first_of(separators, start);
    // A token with no separator after it runs to the end of the export.
    tokens.push_back(p_stringExport.substr(start, at == std::string::npos ? std::string::npos : at - start));
  }
  const std::size_t width = p_b3D ? 5 : 4;
  // Integer division drops a trailing partial record, e.g. 10 tokens at width 4 give 2 records.
  const std::size_t records = tokens.size() / width;
  std::string text = std::to_string(records) + "\n";
  for (std::size_t r = 0; r < records; ++r) {
    const std::string* t = &tokens[r * width];
    switch (p_eForm) {
      case ReportExportRewriter::VALUES:
        // The record's last token, e.g. "300.5" of "1, 0.5, 0.25, 300.5".
        text += t[width - 1];
        break;
      case ReportExportRewriter::POSITIONS_WITH_FIRST_COLUMN:
        // The first width-1 tokens joined by three blanks: in 2D, "7 0.5 0.25 300.5" gives "7
        // 0.5   0.25".
        for (std::size_t i = 0; i + 1 < width; ++i) text += (i ? "   " : "") + t[i];
        break;
      case ReportExportRewriter::POSITIONS_TWO_COLUMNS:
        // Tokens 1 and 2 for both widths; the first column and any later tokens are left out.
        text += t[1] + "   " + t[2];
        break;
    }
    text += "\n";
  }
  return text;
}

// Exports that put separators and token ends on every byte of a block and
// of a piece: runs of separators, tokens of 1 to 90 bytes (longer than a
// block), and bytes that are no separator however near they look (NUL,
// '+', bytes above 127).
std::vector<std::string> trickyExports() {
  std::vector<std::string> exports;
  // A fixed seed, so every run builds the same exports and a failure repeats.
  unsigned long long state = 0x9e3779b97f4a7c15ull;
  // An xorshift step; next(n) gives a value from 0 to n-1.
  auto next = [&state](unsigned p_nBelow) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<unsigned>(state % p_nBelow);
  };
  const std::string separators(" \t\r\n,");
  // The explicit length 21 keeps the NUL and the bytes after it in the string.
  const std::string text("0123456789.-+eE\0\x7f\x80\xff\x1f!", 21);
  for (int n = 0; n < 60; ++n) {
    // The three kinds of start are no header line, a header ending in a carriage return and line
    // break, and a one-byte header. With no header line, the first break of the body ends the
    // header.
    std::string exported = n % 3 == 0 ? "" : n % 3 == 1 ? "head, er\r\n" : "h\n";
    // Each export grows to at least 64 + 0..399 bytes; the last token may take it further.
    const std::size_t size = 64 + next(400);
    while (exported.size() < size) {
      // Between tokens go 1 to 3 separators, drawn from all five.
      for (unsigned i = 1 + next(3); i > 0; --i) exported += separators[next(5)];
      // One token in eight is 17 to 90 bytes long; the rest are 1 to 16.
      const unsigned length = next(8) == 0 ? 17 + next(74) : 1 + next(16);
      for (unsigned i = 0; i < length; ++i) exported += text[next(static_cast<unsigned>(text.size()))];
    }
    exports.push_back(exported);
  }
  // A separator on the last byte of each block, then on the first.
  exports.push_back("\n" + std::string(62, '7') + ",1 2 3 4" + std::string(60, '8') + " 9 ");
  // Here the blank lands at offset 64, one byte later than the comma above.
  exports.push_back("\n" + std::string(63, '7') + " 1 2 3" + std::string(58, '8') + ",9");
  return exports;
}

}  // namespace

// Separators are found a block at a time and tokens copied whole: wherever a
// block or a piece begins or ends, in a token or a run of separators, the
// text is the plain rewrite's.
TEST(ExportRewriteBlocksTest, EveryCutOfBlocksAndPiecesGivesThePlainText) {
  const ReportExportRewriter::Form forms[] = {ReportExportRewriter::VALUES,
                                              ReportExportRewriter::POSITIONS_WITH_FIRST_COLUMN,
                                              ReportExportRewriter::POSITIONS_TWO_COLUMNS};
  // Piece sizes on both sides of 16 and 64, plus single bytes and a piece longer than 64.
  const std::size_t pieceSizes[] = {1, 3, 15, 16, 17, 63, 64, 65, 100};
  for (const std::string& exported : trickyExports()) {
    // One room per export, shared by both dimensions and all three forms.
    std::string text(ReportExportRewriter::capacityFor(exported.size()), '\0');
    for (bool threeD : {false, true}) {
      for (ReportExportRewriter::Form form : forms) {
        // The token-at-a-time rewrite above is the reference for the one-shot and the piece-wise
        // rewrites alike.
        const std::string expected = plainRewrite(exported, threeD, form);
        EXPECT_EQ(expected, ReportExportRewriter::rewrite(exported, threeD, form)) << exported;
        for (std::size_t piece : pieceSizes) {
          ReportExportRewriter rewriter(threeD, form, &text[0], text.size());
          // std::min shortens the last piece to whatever bytes remain.
          for (std::size_t at = 0; at < exported.size(); at += piece) {
            rewriter.feed(exported.data() + at, std::min(piece, exported.size() - at));
          }
          EXPECT_EQ(expected, text.substr(0, rewriter.finish())) << "pieces of " << piece << ": " << exported;
        }
        // The text must not depend on what the room held before.
        std::fill(text.begin(), text.end(), '#');
      }
    }
  }
}

TEST(ExportFilesTest, RewrittenDataIsTheRecordAndTheFileAtOnce) {
  TempDir directory;
  // The trailing "3, 1.0" is an incomplete record, so 10 tokens give 2 records.
  const std::string exported =
      std::string(kHeader2D) + "1, 0.5, 0.25, 300.5\n2, 0.75, 0.25, 301.5\n3, 1.0";
  // 14 bytes: 2 for "2\n" and 6 each for the two values.
  const std::string text = "2\n300.5\n301.5\n";

  // Rewritten in place, as node values are.
  const std::string path = directory.write("temperature.dat", exported);
  ReportFile source(path);
  // The output path is the source's own path, so the export file is overwritten by its rewrite.
  CapeArrayOctet_var record =
      ReportRecords::rewrittenData(source, false, ReportExportRewriter::VALUES, path);
  // The record is a 20-byte name field, a 20-byte field holding the text size "14", then the text
  // itself.
  EXPECT_EQ(recordField("TORVA_Report_2") + recordField(std::to_string(text.size())) + text,
            bytes(record.in()));
  // The record's buffer may be larger than the bytes it holds.
  EXPECT_GE(record->maximum(), record->length());
  EXPECT_EQ(text, directory.read("temperature.dat"));
  // rewrittenData leaves the source file closed once it has read it.
  EXPECT_FALSE(source.isOpen());

  // An output that cannot be written fails and leaves nothing.
  ReportFile again(directory.write("pressure.dat", exported));
  // The output folder does not exist, so the write fails with ReportFailure.
  EXPECT_THROW(ReportRecords::rewrittenData(again, false, ReportExportRewriter::VALUES,
                                            directory.file("no/such/folder.dat")),
               ReportFailure);
  EXPECT_FALSE(directory.exists("no/such/folder.dat"));
}

// The room a rewritten record is given: never less than the rewrite may
// need, never more than one answer holds; a large room gains at most a large
// page of address space.
TEST(ExportFilesTest, RewriteRoomHoldsEveryRewriteWithinOneAnswer) {
  // The largest octet count minus the name and size fields that precede the text in one record.
  const std::uint64_t limit = std::numeric_limits<CORBA::ULong>::max() - 2 * ReportRecords::kFieldWidth;
  // Sizes from empty to 3000000000 bytes; the min on the next line bounds the need by the limit
  // wherever capacityFor exceeds it.
  for (const std::uint64_t size : {std::uint64_t(0), std::uint64_t(1000), std::uint64_t(48) << 20,
                                   std::uint64_t(134000000), std::uint64_t(3000000000)}) {
    SCOPED_TRACE(size);
    const std::uint64_t needed = std::min<std::uint64_t>(ReportExportRewriter::capacityFor(size), limit);
    const std::uint64_t room = ReportRecords::rewriteRoom(size);
    EXPECT_GE(room, needed);
    EXPECT_LE(room, limit);
    // 2 << 20 bytes is the largest room allowed beyond what is needed.
    EXPECT_LE(room - needed, std::uint64_t(2) << 20);
  }
}

// ---- Records ------------------------------------------------------------------

TEST(ReportRecordsTest, EveryRecordIsLaidOutByteForByte) {
  TempDir directory;
  const std::string image("\xff\xd8\x00image\x00\x01\x02\xff", 13);
  const std::string scale("scale\x00\x00\x7f\x80\x81", 10);
  ReportFile imageFile(directory.write("image.jpeg", image));
  ReportFile scaleFile(directory.write("scale.jpg", scale));

  // The error record is only its name field: 20 bytes, with a buffer of exactly that size.
  CapeArrayOctet_var error = ReportRecords::error();
  EXPECT_EQ(recordField("TORVA_Report_Error"), bytes(error.in()));
  EXPECT_EQ(20u, error->maximum());

  // Both value texts fit their 20-byte fields: "1234567890123456789" is 19 bytes.
  CapeArrayOctet_var record = ReportRecords::image("-4.25", "1234567890123456789", imageFile, scaleFile);
  EXPECT_EQ(recordField("TORVA_Report_1") + recordField("-4.25") + recordField("1234567890123456789") +
                recordField("13") + recordField("10") + image + scale,
            bytes(record.in()));
  // Here the buffer is exactly the record's size.
  EXPECT_EQ(record->length(), record->maximum());

  ReportFile data(directory.write("pressure.dat", "3\n1.5\n2.5\n3.5\n"));
  // 14 is the byte count of "3\n1.5\n2.5\n3.5\n": 2 + 4 + 4 + 4.
  CapeArrayOctet_var residuals = ReportRecords::file(ReportRecords::kResidualsName, data);
  EXPECT_EQ(recordField("TORVA_Report_0") + recordField("14") + "3\n1.5\n2.5\n3.5\n",
            bytes(residuals.in()));

  ReportFile first(directory.write("p_3.dat", "1\n10.25\n"));
  ReportFile second(directory.write("p_7.dat", "2\n1\n2\n"));
  CapeArrayOctet_var surfaces =
      ReportRecords::multiSurface("2", "inlet, outlet", std::vector<ReportFile*>{&first, &second});
  // The names get a 1000-byte field. Each file then follows as a record of its own, with sizes 8
  // ("1\n10.25\n") and 6 ("2\n1\n2\n").
  EXPECT_EQ(recordField("TORVA_Report_3") + recordField("2") + recordField("inlet, outlet", 1000) +
                recordField("TORVA_Report_2") + recordField("8") + "1\n10.25\n" +
                recordField("TORVA_Report_2") + recordField("6") + "2\n1\n2\n",
            bytes(surfaces.in()));
}

TEST(ReportRecordsTest, TextsThatDoNotFitTheirFieldFailInsteadOfBeingCut) {
  TempDir directory;
  ReportFile imageFile(directory.write("image.jpeg", "0123456789"));
  ReportFile scaleFile(directory.write("scale.jpg", "0123456789"));
  // A 20-character text fails a 20-byte field, while 19 characters fit at the image record above,
  // so a field keeps at least one zero byte after its text.
  EXPECT_THROW(ReportRecords::image("12345678901234567890", "1", imageFile, scaleFile), ReportFailure);
  // An embedded zero byte inside the text also fails.
  EXPECT_THROW(ReportRecords::image("1", std::string("1\0" "2", 3), imageFile, scaleFile), ReportFailure);
  EXPECT_THROW(ReportRecords::multiSurface("0", std::string(1000, 'n'), std::vector<ReportFile*>()), ReportFailure);
  CapeArrayOctet_var fits = ReportRecords::multiSurface("0", std::string(999, 'n'), std::vector<ReportFile*>());
  // 1040 = 20 for the name, 20 for the count and 1000 for the names, with no file records after
  // them.
  EXPECT_EQ(1040u, fits->length());
}

TEST(ReportFileTest, OnlyARegularFileOpensAndItMustBeReadAsMeasured) {
  TempDir directory;
  EXPECT_FALSE(ReportFile(directory.file("missing.jpeg")).isOpen());
  // A directory exists but is no regular file, so it does not open.
  EXPECT_FALSE(ReportFile(directory.path()).isOpen());

  const std::string path = directory.write("grows.dat", "0123456789");
  ReportFile grows(path);
  ASSERT_TRUE(grows.isOpen());
  // The size is measured when the file is opened; readInto must then read exactly that many bytes.
  EXPECT_EQ(10u, grows.size());
  // The file now holds more bytes than were measured, so reading fails instead of truncating.
  directory.write("grows.dat", "0123456789 and more");
  std::string target(10, '\0');
  EXPECT_THROW(grows.readInto(reinterpret_cast<CORBA::Octet*>(&target[0])), ReportFailure);

  directory.write("shrinks.dat", "0123456789");
  ReportFile shrinks(directory.file("shrinks.dat"));
  directory.write("shrinks.dat", "0123");
  // Fewer bytes than measured fail too.
  EXPECT_THROW(shrinks.readInto(reinterpret_cast<CORBA::Octet*>(&target[0])), ReportFailure);

  // A file that cannot be read never turns into a record.
  ReportFile missing(directory.file("missing.jpeg"));
  // A file that never opened throws instead of yielding an empty record.
  EXPECT_THROW(ReportRecords::file(ReportRecords::kDataName, missing), ReportFailure);
}

// ---- Range values -----------------------------------------------------------------

TEST(RangeValueTest, NumbersOfAnyMagnitudeFitTheFieldAndReadBackWithinTheDigitsKept) {
  const char* const numbers[] = {
      "0", "-0", "312.5", "-4.25", "1e-05", "+2.5", "  7.75\t", "0.1", "-0.1",
      "3.141592653589793", "-2.718281828459045", "0.00012345678901234568",
      "-0.00012345678901234568", "123456789012345678901234567890", "1.7976931348623157e308",
      "-1.7976931348623157e+308", "2.2250738585072014e-308", "4.9406564584124654e-324",
      "-1.234567890123456e+300", "-1.234567890123456e-300", "99999999999999999999",
      "0.000000000000000000001", "101325.00000000001", "-273.15"};
  for (const char* number : numbers) {
    std::string field;
    ASSERT_TRUE(ReportRangeValue::fieldText(number, field)) << number;
    // At most 19 bytes, leaving at least one zero byte in a 20-byte field.
    EXPECT_LE(field.size(), 19u) << number;
    const double expected = std::strtod(number, nullptr);
    const double back = std::strtod(field.c_str(), nullptr);
    // Twelve significant digits always fit; a text that fitted already is
    // kept to the last bit.
    EXPECT_LE(std::fabs(back - expected), 5e-12 * std::fabs(expected)) << number << " -> " << field;
    // Only texts already within 19 bytes and without blanks must come back bit for bit; "  7.75\t"
    // is excluded by its blanks.
    if (std::string(number).size() <= 19 && std::strchr(number, ' ') == nullptr) {
      EXPECT_EQ(expected, back) << number << " -> " << field;
    }
  }
  // The field starts as "kept" so the check after the loop shows that every rejected text leaves
  // the field unchanged.
  std::string field = "kept";
  // The rejected texts are empty or blank text, non-numbers, trailing junk, a decimal comma,
  // non-finite values and overflow, hex, doubled signs and two numbers.
  for (const char* text : {"", "  ", "#f", "abc", "1.5x", "1,5", "nan", "inf", "-inf", "1e999",
                           "0x10", "+-1", "--1", "1 2"}) {
    EXPECT_FALSE(ReportRangeValue::fieldText(text, field)) << text;
  }
  EXPECT_EQ("kept", field);
}

// ---- Image paths ----------------------------------------------------------------

struct PlotCase {
  const char* name;
  // Parts separated by slashes; which part means what depends on multiphase.
  const char* path;
  bool multiphase;
  // view, display type, quantity, phase, variable, field; then the file
  std::vector<std::string> expected;
};

void PrintTo(const PlotCase& p_case, std::ostream* p_pStream) { *p_pStream << p_case.name; }

class ImagePlotTest : public ::testing::TestWithParam<PlotCase> {};

TEST_P(ImagePlotTest, SplitsThePathIntoThePlotAndItsFile) {
  const PlotCase& c = GetParam();
  ReportImagePlot plot;
  // parse returns false for a path that is not a plot; these cases all parse.
  ASSERT_TRUE(plot.parse(c.path, c.multiphase));
  EXPECT_EQ(c.expected, (std::vector<std::string>{plot.view(), plot.displayType(), plot.quantity(),
                                                  plot.phase(), plot.variable(), plot.field(),
                                                  plot.fileName()}));
}

// A single-phase path reads view/display/[quantity]/variable and its file view-variable-display. A
// multiphase path reads view/display/phase/[quantity]/variable/field and its file
// view-phase-field-variable-display. A contour has no quantity, and its variable repeats the
// phase. "-rel" is added when the quantity is rel-velocity, and blanks become dashes in the
// variable and field but not in the view.
INSTANTIATE_TEST_SUITE_P(
    Paths, ImagePlotTest,
    ::testing::Values(
        PlotCase{"SinglePhaseContour", "isometric/contour/pressure", false,
                 {"isometric", "contour", "", "", "pressure", "", "isometric-pressure-contour.jpeg"}},
        PlotCase{"SinglePhaseVector", "front/vector/velocity/temperature", false,
                 {"front", "vector", "velocity", "", "temperature", "", "front-temperature-vector.jpeg"}},
        PlotCase{"RelativeVelocityGetsRel", "top/vector/rel-velocity/pressure", false,
                 {"top", "vector", "rel-velocity", "", "pressure", "",
                  "top-pressure-vector-rel.jpeg"}},
        PlotCase{"BlanksOfTheVariableBecomeDashes", "Side View/contour/mass fraction", false,
                 {"Side View", "contour", "", "", "mass-fraction", "",
                  "Side View-mass-fraction-contour.jpeg"}},
        PlotCase{"MultiphaseContour", "isometric/contour/water/vof", true,
                 {"isometric", "contour", "", "water", "water", "vof",
                  "isometric-water-vof-water-contour.jpeg"}},
        PlotCase{"MultiphaseVector", "isometric/vector/air/rel-velocity/mixture/pressure", true,
                 {"isometric", "vector", "rel-velocity", "air", "mixture", "pressure",
                  "isometric-air-pressure-mixture-vector-rel.jpeg"}},
        PlotCase{"MultiphaseFieldBlanksBecomeDashes", "front/vector/air/velocity/water/static pressure",
                 true,
                 {"front", "vector", "velocity", "air", "water", "static-pressure",
                  "front-air-static-pressure-water-vector.jpeg"}},
        PlotCase{"PartsBeyondTheSixthAreNotUsed", "v/vector/air/velocity/water/t/extra/more", true,
                 {"v", "vector", "velocity", "air", "water", "t", "v-air-t-water-vector.jpeg"}}));

TEST(ImagePlotPathTest, OnlyContourAndVectorDisplaysArePlots) {
  ReportImagePlot plot;
  // A single part has no display.
  EXPECT_FALSE(plot.parse("contour", false));
  // The display must be exactly "contour" or "vector"; "contours" is refused.
  EXPECT_FALSE(plot.parse("isometric/contours/pressure", false));
  EXPECT_FALSE(plot.parse("vectors-view/pathlines/pressure", true));
}
