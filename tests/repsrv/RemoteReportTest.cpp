// The report object served by a process of its own over the scripted
// solver, called over loopback CORBA as the process simulator calls it: the
// answers are checked as they arrive, byte for byte.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CAPEOPEN100.hh"
#include "CTorvaCorbaManager.h"
#include "ReportServantCase.h"
#include "ScopedEnvironment.h"
#include "ScriptedSolver.h"
#include "ServerProcess.h"
#include "TempDir.h"

namespace {

using CAPEOPEN100::Business::UnitOp::Unit::CapeArrayOctet_var;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_var;
using CAPEOPEN100::Common::Error::ECapeUnknown;

// traceLines() cuts this prefix from the front of each trace entry, so the expected texts hold
// only the message that follows the tab.
const char kBridgePrefix[] = "KIRVEN CORBA Solver: \t";
const char kContour[] = "Contour/Pressure.../Static Pressure/isometric";
const char kContourFile[] = "isometric-pressure-contour.jpeg";
// This path is relative to the installation folder. writeScale() stores the scale image there, and
// the "scale filename" selection answers the installation folder joined with it.
const char kScalePath[] = "kirven19.2.0/addons/corba/lib/scale001.jpg";

// The explicit lengths keep the embedded zero bytes. Built from the literal alone, each string
// would end at its first \x00 and the byte-for-byte checks would test a shorter image.
const std::string kImage("\xff\xd8\xff\xe0\x00\x10JFIF\x00 contour \x00\x01\x02\x03\xfe\xff", 27);
const std::string kScale("\xff\xd8scale\x00\x00\x7f\x80\x81\x82", 14);
const std::string kResiduals("\xff\xd8 residual plot \x00\xff", 19);

// Accepts a line whose first eight characters are spaces or digits, with the last of them a digit,
// followed by three spaces: "      12   text" passes, while eight spaces, a line shorter than 11
// characters or a letter in the number fails. Lines that fail are continuations of the entry
// before them.
bool startsTraceLine(const std::string& p_stringLine) {
  if (p_stringLine.size() < 11 || p_stringLine.compare(8, 3, "   ") != 0) return false;
  for (int i = 0; i < 8; ++i) {
    const char c = p_stringLine[i];
    if (c != ' ' && (c < '0' || c > '9')) return false;
  }
  return p_stringLine[7] != ' ';
}

// Copies by length rather than reading a C string, so zero bytes inside an image record reach the
// comparison intact. The buffer stays owned by the sequence.
std::string bytes(const CAPEOPEN100::Business::UnitOp::Unit::CapeArrayOctet& p_answer) {
  return std::string(reinterpret_cast<const char*>(p_answer.get_buffer()), p_answer.length());
}

// The client's ORB goes with the last test.
class OrbEnvironment : public ::testing::Environment {
public:
  // A global environment tears down once, after every test has run. The ORB therefore outlives the
  // per-test getInstance()/releaseInstance() pairs and ends only when no test can use it.
  void TearDown() override { CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment(); }
};

::testing::Environment* const kOrbEnvironment =
    ::testing::AddGlobalTestEnvironment(new OrbEnvironment());

// A single-phase 3D case whose solver draws the static pressure contour of
// the isometric view and the residual plot.
ReportServantCase imageCase() {
  // The label and range values feed the scripted fixture. Only the part of the maximum before the
  // newline, "312.5", is expected in image records, while the "max value" selection answers both
  // lines.
  ReportServantCase c;
  c.m_stringLabel = "3D images";
  c.m_stringMaxValue = "312.5\nsecond line";
  // Each rule makes the scripted solver write the given bytes to the named file when the hard-copy
  // command arrives. The residuals command text ends in a space that the written file name does
  // not have.
  c.m_astringRules = {
      ReportServantCase::menuWrites(ReportServantCase::hardCopy(kContourFile), kContourFile, kImage),
      ReportServantCase::menuWrites(ReportServantCase::hardCopy("Residuals.jpeg "), "Residuals.jpeg",
                                    kResiduals)};
  return c;
}

class RemoteReportTest : public ::testing::Test {
public:
  // What KIRVEN_INC holds for the server.
  enum Installation { INSTALLED, UNSET, EMPTY };

protected:
  // The work folder is handed to the server and holds the fixture, the trace and the exported
  // files. The install folder is what KIRVEN_INC names in start().
  void SetUp() override {
    std::filesystem::create_directories(m_root.file("work"));
    std::filesystem::create_directories(m_root.file("install"));
    m_pManager = CTorvaCorbaManager::getInstance();
  }

  // Releases in the reverse of the order in which start() and SetUp() acquire things: the object
  // reference first, then the server process, then the manager instance.
  void TearDown() override {
    m_report = ICapeUnitReport::_nil();
    m_pServer.reset();
    CTorvaCorbaManager::releaseInstance();
  }

  // Starts the server over the case; KIRVEN_INC names the installation
  // folder unless p_eInstallation says otherwise.
  void start(const ReportServantCase& p_case, Installation p_eInstallation = INSTALLED) {
    // The same fixture text is loaded into the in-process ScriptedSolver and written to
    // work/quellmont for the server. A fixture that fails to load stops start() with the parser's
    // message.
    const std::string fixture = p_case.fixture();
    std::string error;
    ASSERT_TRUE(ScriptedSolver::instance().loadFixtureText(fixture, &error)) << error;
    ScriptedSolver::instance().reset();
    writeFile(m_root.file("work/quellmont"), fixture);

    // INSTALLED names the install folder. EMPTY sets the variable to "", and UNSET removes it by
    // passing nullptr.
    const std::string folder = p_eInstallation == INSTALLED ? m_root.file("install") : "";
    // The variable only has to be in effect while the server process is created, so this guard's
    // scope ends with start().
    ScopedEnvironment installation("KIRVEN_INC", p_eInstallation == UNSET ? nullptr : folder.c_str());
    m_pServer = std::make_unique<ServerProcess>(REPSRV_REPORT_SERVER,
                                                std::vector<std::string>{m_root.file("work")},
                                                std::map<std::string, std::string>{},
                                                std::chrono::seconds(60));
    // An ASSERT inside this helper only returns from start(). The calling test carries on with
    // whatever m_report holds.
    ASSERT_TRUE(m_pServer->isReady()) << "the report server did not start";
    // The server publishes a stringified reference named "report", which the client's ORB turns
    // into a proxy. _narrow gives nil when the object is not an ICapeUnitReport, and the assertion
    // after it catches that.
    CORBA::Object_var object =
        m_pManager->getOrb()->string_to_object(m_pServer->getReference("report").c_str());
    m_report = ICapeUnitReport::_narrow(object.in());
    ASSERT_FALSE(CORBA::is_nil(m_report.in()));
  }

  // Writing the scale image is optional. Tests that skip it exercise the missing-scale path.
  void writeScale(const std::string& p_stringBytes) {
    writeFile(m_root.file("install/") + kScalePath, p_stringBytes);
  }

  // Parent folders are created first because kScalePath is nested. Binary mode keeps every byte,
  // and trunc makes a second write replace the first rather than extend it.
  static void writeFile(const std::string& p_stringPath, const std::string& p_stringContent) {
    std::filesystem::create_directories(std::filesystem::path(p_stringPath).parent_path());
    std::ofstream out(p_stringPath, std::ios::binary | std::ios::trunc);
    out << p_stringContent;
  }

  // Reads the whole file in binary. A missing file yields an empty string, not an error.
  std::string workFile(const std::string& p_stringName) const {
    std::ifstream in(m_root.file("work/" + p_stringName), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The String_var frees the server's string at scope end, so it is copied into a std::string
  // first.
  std::string selection() {
    CORBA::String_var answer = m_report->GetSelectedReport();
    return answer.in();
  }

  std::string fetch(const std::string& p_stringName) {
    CapeArrayOctet_var answer = m_report->GetImageReport(p_stringName.c_str());
    return bytes(answer.in());
  }

  // The server's trace file, without line numbers and the bridge's prefix.
  std::vector<std::string> traceLines() const {
    std::vector<std::string> lines;
    std::ifstream file(m_root.file("work/trace.txt"));
    std::string line;
    const std::string prefix = kBridgePrefix;
    while (std::getline(file, line)) {
      if (startsTraceLine(line)) {
        // Eight columns of number plus three spaces: the message starts at index 11.
        std::string text = line.substr(11);
        if (text.compare(0, prefix.size(), prefix) == 0) text = text.substr(prefix.size());
        lines.push_back(text);
      } else if (!lines.empty()) {
        lines.back() += "\n" + line;
      }
    }
    return lines;
  }

  // Counts whole entries that equal the text, so an entry with continuation lines only matches
  // when the text holds them too.
  long traceCount(const std::string& p_stringText) const {
    const std::vector<std::string> lines = traceLines();
    return std::count(lines.begin(), lines.end(), p_stringText);
  }

  // True when the trace holds the lines in this order (others may stand
  // between them).
  bool traceHasInOrder(const std::vector<std::string>& p_astringLines) const {
    // The trace file is read afresh on every call, so a count taken after a request sees what that
    // request logged.
    const std::vector<std::string> lines = traceLines();
    auto at = lines.begin();
    for (const std::string& wanted : p_astringLines) {
      at = std::find(at, lines.end(), wanted);
      if (at == lines.end()) return false;
      ++at;
    }
    return true;
  }

  TempDir m_root;
  // The manager is not owned here. It is given back through releaseInstance() in TearDown().
  CTorvaCorbaManager* m_pManager = nullptr;
  std::unique_ptr<ServerProcess> m_pServer;
  ICapeUnitReport_var m_report;
};

// Fails the test when CALL returns normally, and compares every member of the ECapeUnknown it
// throws. Other exception types are not caught. do/while(0) lets the macro stand as a single
// statement.
#define EXPECT_ECAPE_UNKNOWN(CALL, CODE, DESCRIPTION, SCOPE, INTERFACE, OPERATION, MORE_INFO)  \
  do {                                                                                        \
    try {                                                                                     \
      CALL;                                                                                   \
      ADD_FAILURE() << "no ECapeUnknown from " #CALL;                                         \
    } catch (const ECapeUnknown& e_) {                                                        \
      EXPECT_EQ(CODE, e_.code);                                                               \
      EXPECT_STREQ(DESCRIPTION, static_cast<const char*>(e_.description));                    \
      EXPECT_STREQ(SCOPE, static_cast<const char*>(e_.scope));                                \
      EXPECT_STREQ(INTERFACE, static_cast<const char*>(e_.interfaceName));                    \
      EXPECT_STREQ(OPERATION, static_cast<const char*>(e_.operation));                        \
      EXPECT_STREQ(MORE_INFO, static_cast<const char*>(e_.moreInfo));                         \
    }                                                                                         \
  } while (0)

}  // namespace

TEST_F(RemoteReportTest, ListsReportsAndAnswersTheSelectionWords) {
  // No report is selected right after the server starts, so the selection is the empty string.
  start(imageCase());
  CORBA::String_var name = m_report->GetComponentName();
  EXPECT_STREQ("Report Object", name.in());
  EXPECT_TRUE(m_report->_is_a("IDL:CAPEOPEN100/Common/Identification/ICapeIdentification:1.0"));
  EXPECT_TRUE(m_report->_is_a("IDL:CAPEOPEN100/Business/UnitOp/Unit/ICapeUnitReport:1.0"));
  EXPECT_EQ("", selection());

  CAPEOPEN100::Common::Types::CapeArrayString_var reports = m_report->GetReports();
  ASSERT_EQ(1u, reports->length());
  EXPECT_STREQ("default report", reports[0].in());

  // "#t" and "#f" answer "true" and "false". "#T" and unknown names come back as sent, the
  // numbered reports answer nothing, and the range and scale entries answer the case's values.
  const std::vector<std::pair<std::string, std::string>> words = {
      {"#t", "true"},
      {"#f", "false"},
      {"#T", "#T"},
      {"report #1", ""},
      {"report #2", ""},
      {"max value", "312.5\nsecond line"},
      {"min value", "-4.25"},
      {"scale filename", m_root.file("install/") + kScalePath},
      {"Contour/Anything", "Contour/Anything"},
  };
  for (const auto& word : words) {
    m_report->SetSelectedReport(word.first.c_str());
    EXPECT_EQ(word.second, selection()) << word.first;
  }
  // Only the "#T" selection is expected to be logged, and exactly once.
  EXPECT_EQ(1, traceCount("Report selected = #T"));

  // Destroy succeeds twice in a row, and the object still answers afterwards.
  EXPECT_TRUE(m_report->Destroy());
  EXPECT_TRUE(m_report->Destroy());
  m_report->SetSelectedReport("residuals plot");
  CORBA::String_var produced = m_report->ProduceReport();
  EXPECT_STREQ("The report \"residuals plot\" has not been implemented", produced.in());
  // ProduceReport gives its message, yet the residual plot's file is still written to the work
  // folder.
  EXPECT_EQ(kResiduals, workFile("Residuals.jpeg"));

  // The answer holds 999 characters at most, whatever the selection.
  const std::string longSelection(1500, 'x');
  m_report->SetSelectedReport(longSelection.c_str());
  CORBA::String_var cut = m_report->ProduceReport();
  // The prefix "The report \"" is 12 characters, and 12 + 987 = 999, so the 1500 x's are cut after
  // 987 and the closing part of the message is lost.
  EXPECT_EQ("The report \"" + longSelection.substr(0, 987), std::string(cut.in()));
}

TEST_F(RemoteReportTest, ImageAndResidualRecordsAreFramedByteForByte) {
  writeScale(kScale);
  ReportServantCase c = imageCase();
  // The view of ProduceReport's plots.
  c.m_astringRules.push_back(
      "command exact (co-exec co-get-parameter-property 'model-views 'default-value)\nanswer isometric\n");
  start(c);
  const std::string drawn = "stringFile =  " + std::string(kContourFile);
  // An image record is five fields — the name, minimum, maximum, image size (27) and scale size
  // (14) — followed by the image bytes and then the scale bytes.
  const std::string image = recordField("TORVA_Report_1") + recordField("-4.25") +
                            recordField("312.5") + recordField(std::to_string(kImage.size())) +
                            recordField(std::to_string(kScale.size())) + kImage + kScale;

  EXPECT_EQ(image, fetch(kContour));
  EXPECT_EQ(kContour, selection());
  // Every drawing logs its file name once, so the count tells how often the contour was really
  // drawn.
  EXPECT_EQ(1, traceCount(drawn));
  // The same image again is not drawn again.
  EXPECT_EQ(image, fetch(kContour));
  EXPECT_EQ(1, traceCount(drawn));

  // The residual record has only the name and size fields before its bytes. Fetching it draws
  // something else, so the next contour is drawn again and the count rises to 2.
  EXPECT_EQ(recordField("TORVA_Report_0") + recordField(std::to_string(kResiduals.size())) + kResiduals,
            fetch("Residuals"));
  EXPECT_EQ(image, fetch(kContour));
  EXPECT_EQ(2, traceCount(drawn));

  // A completed calculation changes the solution every image shows.
  m_report->SetSelectedReport("#t");
  EXPECT_EQ(image, fetch(kContour));
  EXPECT_EQ(3, traceCount(drawn));

  // A plot of ProduceReport leaves another display, whose range the image
  // record would carry with the old picture.
  m_report->SetSelectedReport("temperature contour plot");
  CORBA::String_var produced = m_report->ProduceReport();
  // Drawing the temperature plot replaces the display, so the contour is drawn a fourth time even
  // though its name has not changed.
  EXPECT_EQ(1, traceCount("Creating temperature contour plot"));
  EXPECT_EQ(image, fetch(kContour));
  EXPECT_EQ(4, traceCount(drawn));
}

// A parameter row: a report to fetch under one broken condition, and the trace lines expected
// before the final "not available" line.
struct ImageFailure {
  const char* name;
  const char* report;
  std::string scale;  // empty: no scale image
  const char* maxValue;
  std::string residuals;
  RemoteReportTest::Installation installation;
  std::vector<std::string> logged;  // consecutive trace lines
};

// gtest prints parameters through this overload, so failures and the test list show the row's
// name.
void PrintTo(const ImageFailure& p_failure, std::ostream* p_pStream) { *p_pStream << p_failure.name; }

class RemoteImageFailureTest : public RemoteReportTest,
                               public ::testing::WithParamInterface<ImageFailure> {};

TEST_P(RemoteImageFailureTest, AnswersTheErrorRecordAndKeepsTheNameSelected) {
  const ImageFailure& f = GetParam();
  // An empty scale string means no scale image is written at all, which is the ScaleImageMissing
  // row.
  if (!f.scale.empty()) writeScale(f.scale);
  ReportServantCase c = imageCase();
  c.m_stringMaxValue = f.maxValue;
  // Rule 1 of imageCase() is the residual plot. Its bytes are replaced, so a row can give the
  // residual image a too-short content.
  c.m_astringRules[1] =
      ReportServantCase::menuWrites(ReportServantCase::hardCopy("Residuals.jpeg "), "Residuals.jpeg", f.residuals);
  start(c, f.installation);

  // A failure answers only the bare error record, and the failed report still stays the selection.
  EXPECT_EQ(recordField("TORVA_Report_Error"), fetch(f.report));
  EXPECT_EQ(f.report, selection());
  std::vector<std::string> logged = f.logged;
  logged.push_back(std::string("ERROR:  The image report is not available:   ") + f.report);
  EXPECT_TRUE(traceHasInOrder(logged)) << logged.front();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RemoteImageFailureTest,
    ::testing::Values(
        ImageFailure{"ScaleImageMissing", kContour, "", "1", kResiduals, RemoteReportTest::INSTALLED, {}},
        ImageFailure{"ScaleImageTooShort", kContour, "012345678", "1", kResiduals, RemoteReportTest::INSTALLED,
                     {"ERROR:  The image scale file size is zero"}},
        ImageFailure{"ResidualImageTooShort", "Residuals", kScale, "1", "012345678", RemoteReportTest::INSTALLED,
                     {"ERROR:  The image report file size is zero"}},
        ImageFailure{"RangeThatIsNoNumber", kContour, kScale, "#f", kResiduals, RemoteReportTest::INSTALLED,
                     {"ERROR:  The maximum of the display is not a number:  #f"}},
        ImageFailure{"UnknownReport", "Contour/Nothing/isometric", kScale, "1", kResiduals, RemoteReportTest::INSTALLED,
                     {"ERROR:  unable to create image file"}},
        ImageFailure{"NoInstallationFolder", kContour, kScale, "1", kResiduals, RemoteReportTest::UNSET,
                     {"ERROR:  KIRVEN_INC environment variable not found",
                      "ERROR:  An exception was thrown."}},
        ImageFailure{"EmptyInstallationFolder", kContour, kScale, "1", kResiduals, RemoteReportTest::EMPTY,
                     {"ERROR:  KIRVEN_INC environment variable is empty",
                      "ERROR:  An exception was thrown."}}));

TEST_F(RemoteReportTest, FailuresArriveWithTheirExceptionMembers) {
  // UNSET makes any answer that needs the installation folder fail.
  start(imageCase(), UNSET);
  m_report->SetSelectedReport("scale filename");
  // This exception's scope is a single space, while the bridge failures below carry an empty scope
  // and other interface and operation names.
  EXPECT_ECAPE_UNKNOWN(m_report->GetSelectedReport(), 1, "Unable to retrieve the selected report.",
                       " ", "ICapeUnitReport", "GetSelectedReport.",
                       "Server did not generate the requested report.");

  // The solver writes no image of the front view: the bridge's failure
  // reaches the caller, and the next request draws again.
  const char front[] = "Contour/Pressure.../Static Pressure/front";
  // The second attempt checks that the failure is not remembered. The trace count of 2 shows that
  // the server tried to draw both times.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_ECAPE_UNKNOWN(m_report->GetImageReport(front), 1,
                         "Unknown view - image was not successfully generated.", "",
                         "Mirvak API in Quellmont", "generateGraphics", "");
  }
  EXPECT_EQ(2, traceCount("stringFile =  front-pressure-contour.jpeg"));
}

TEST_F(RemoteReportTest, DataReportsOfTheWholeDomain) {
  ReportServantCase c;
  c.m_stringLabel = "2D data";
  c.m_b3D = false;
  // The header line is skipped, and each following row gives its last comma-separated field as a
  // value.
  const std::string header = "    nodenumber,  x-coordinate,  y-coordinate,  value\n";
  // The connectivity file is passed on byte for byte, including its "\r\n".
  const std::string grid = "3 2\n1 2 3\n2 3 4\r\n";
  c.m_astringRules = {
      ReportServantCase::menuWrites(ReportServantCase::nodeExport("pressure.dat", "pressure"),
                                    "pressure.dat",
                                    header + "1, 0.5, 0.25, 101.5\n2, 0.75, 0.25, 102.5\n"
                                             "3,0.5,0.5,\t103.5\r\n4, 1.0\n"),
      ReportServantCase::menuWrites(ReportServantCase::nodeExport("temperature.dat", "temperature"),
                                    "temperature.dat", header + "1, 0.5, 0.25, 300\n2, 0.75, 0.5, 301\n"),
      ReportServantCase::menuWrites("(%torva-grid-connectivity)", "TORVA_grid_connectivity.dat", grid)};
  start(c);

  // These are a count line and then one value per line. The length is 2 + 6 + 6 + 6 = 20 bytes,
  // hence the size field "20".
  const std::string values = "3\n101.5\n102.5\n103.5\n";
  EXPECT_EQ(recordField("TORVA_Report_2") + recordField("20") + values,
            fetch("Data/Node Data/Static Pressure"));
  // The server rewrites the exported file in place with the same text it answers.
  EXPECT_EQ(values, workFile("pressure.dat"));

  // Positions come from the temperature export: the x and y fields of each row, joined by three
  // spaces.
  const std::string positions = "2\n0.5   0.25\n0.75   0.5\n";
  EXPECT_EQ(recordField("TORVA_Report_2") + recordField(std::to_string(positions.size())) + positions,
            fetch("Data/Node Data/Node Positions"));

  EXPECT_EQ(recordField("TORVA_Report_2") + recordField(std::to_string(grid.size())) + grid,
            fetch("Data/Node Data/Grid Connectivity"));
}

TEST_F(RemoteReportTest, DataReportsPerPCAZone) {
  ReportServantCase c;
  c.m_stringLabel = "3D zones";
  c.m_bPCAParameter = true;
  // Zones 3 and 7 map to surfaces 11 and 12. Zone 9 has no surface ID, so it is only warned about
  // at start.
  c.m_stringPCAZones = "3 7 9";
  c.m_mapSurfaceIDs = {{3, 11}, {7, 12}};
  c.m_mapSurfaceNames = {{11, "inlet-3"}, {12, "outlet-7"}};
  const std::string header = "nodenumber, x-coordinate, y-coordinate, z-coordinate, value\n";
  c.m_astringRules = {
      ReportServantCase::menuWrites(ReportServantCase::surfaceExport("pressure_3.dat", "pressure", 11),
                                    "pressure_3.dat", header + "1, 0, 0, 0, 1.5\n2, 1, 0, 0, 2.5\n"),
      ReportServantCase::menuWrites(ReportServantCase::surfaceExport("pressure_7.dat", "pressure", 12),
                                    "pressure_7.dat", header + "5, 0, 1, 0, 7.25\n6 1 1 0 8.25 7 1\n"),
      ReportServantCase::menuWrites(ReportServantCase::surfaceExport("temperature-3.dat", "temperature", 11),
                                    "temperature-3.dat", header + "1, 0.1, 0.2, 0.3, 300\n"),
      ReportServantCase::menuWrites(ReportServantCase::surfaceExport("temperature-7.dat", "temperature", 12),
                                    "temperature-7.dat", header + "5, 1.1, 1.2, 1.3, 301\n"),
      ReportServantCase::menuWrites("(%torva-surface-grid-connectivity 3)", "TORVA_grid_connectivity_3.dat",
                                    "zone 3 connectivity\n"),
      ReportServantCase::menuWrites("(%torva-surface-grid-connectivity 7)", "TORVA_grid_connectivity_7.dat",
                                    "zone 7 connectivity\n"),
      // Zone 7's export of the temperature holds no record.
      ReportServantCase::menuWrites(ReportServantCase::surfaceExport("temperature_3.dat", "temperature", 11),
                                    "temperature_3.dat", header + "1, 0, 0, 0, 300\n2, 0, 0, 1, 301\n"),
      ReportServantCase::menuWrites(ReportServantCase::surfaceExport("temperature_7.dat", "temperature", 12),
                                    "temperature_7.dat", header),
      // Zone 7's export of the density is not written at all.
      ReportServantCase::menuWrites(ReportServantCase::surfaceExport("density_3.dat", "density", 11),
                                    "density_3.dat", header + "1, 0, 0, 0, 1.2\n2, 0, 0, 1, 1.3\n"),
      ReportServantCase::menuAccepts(ReportServantCase::surfaceExport("density_7.dat", "density", 12))};
  start(c);
  EXPECT_EQ(1, traceCount(
                   "WARNING:  The PCA zone 9 has no surface in the KIRVEN case and is left out of the data reports."));

  // A zone report opens with the zone count and the surface names joined by ", ". Then one data
  // record follows per zone, in the order of m_stringPCAZones.
  const std::string head = recordField("TORVA_Report_3") + recordField("2") +
                           recordField("inlet-3, outlet-7", 1000);
  auto data = [](const std::string& p_stringBytes) {
    return recordField("TORVA_Report_2") + recordField(std::to_string(p_stringBytes.size())) + p_stringBytes;
  };
  EXPECT_EQ(head + data("2\n1.5\n2.5\n") + data("2\n7.25\n8.25\n"),
            fetch("Data/Node Data/Static Pressure"));
  // The row "6 1 1 0 8.25 7 1" is split on spaces, and its fifth field, 8.25, is kept.
  EXPECT_EQ("2\n7.25\n8.25\n", workFile("pressure_7.dat"));
  EXPECT_EQ(1, traceCount("Calling Mirvak::saveNodeData for surface:  outlet-7"));

  // In 3D the positions carry the node number and x, y and z. They are taken from the hyphenated
  // temperature exports, not the ones that Static Temperature uses.
  EXPECT_EQ(head + data("1\n1   0.1   0.2   0.3\n") + data("1\n5   1.1   1.2   1.3\n"),
            fetch("Data/Node Data/Node Positions"));
  EXPECT_EQ(1, traceCount("The file was successfully opened:  temperature-7.dat"));

  EXPECT_EQ(head + data("zone 3 connectivity\n") + data("zone 7 connectivity\n"),
            fetch("Data/Node Data/Grid Connectivity"));

  // One zone without data fails the whole report. No partial record of zone 3 is sent.
  EXPECT_EQ(recordField("TORVA_Report_Error"), fetch("Data/Node Data/Static Temperature"));
  EXPECT_TRUE(traceHasInOrder({"ERROR:  The image report file size is zero",
                               "ERROR:  The image report is not available:   Data/Node Data/Static Temperature"}));

  EXPECT_EQ(recordField("TORVA_Report_Error"), fetch("Data/Node Data/Density"));
  EXPECT_TRUE(traceHasInOrder({"ERROR:  The solver did not write the file:  density_7.dat",
                               "ERROR:  The image report is not available:   Data/Node Data/Density"}));
  // The next request is answered as ever.
  EXPECT_EQ(head + data("2\n1.5\n2.5\n") + data("2\n7.25\n8.25\n"),
            fetch("Data/Node Data/Static Pressure"));
}

// Euler-Euler node positions are exported as the temperature of the first
// phase whose name the export command takes; with none, they are not
// offered at all.
TEST_F(RemoteReportTest, EulerianNodePositionsSkipPhaseNamesTheExportRefuses) {
  struct PhasesCase {
    const char* phases;
    const char* scalar;  // null: no node positions
  };
  // Names holding "|" are skipped, so the first remaining phase decides which export supplies the
  // positions. With no remaining phase, the report fails.
  const PhasesCase cases[] = {{"(air water)", "air-temperature"},
                              {"(a|b water)", "water-temperature"},
                              {"(a|b c|d)", nullptr}};
  const std::string positions = "2\n0.5   0.25\n0.75   0.25\n";
  for (const PhasesCase& p : cases) {
    SCOPED_TRACE(p.phases);
    ReportServantCase c;
    c.m_stringLabel = "2D euler-euler";
    c.m_b3D = false;
    c.m_iPhases = 2;
    c.m_stringMultiphaseModel = "euler-euler";
    c.m_stringPhaseNames = p.phases;
    // Both exports are always scripted, so the chosen file shows which phase was used.
    for (const char* scalar : {"air-temperature", "water-temperature"}) {
      const std::string file = std::string(scalar) + ".dat";
      c.m_astringRules.push_back(ReportServantCase::menuWrites(
          ReportServantCase::nodeExport(file, scalar), file,
          "x\n1, 0.5, 0.25, 300.5\n2, 0.75, 0.25, 301.5\n"));
    }
    start(c);
    const std::string answer = fetch("Data/Node Data/Node Positions");
    if (p.scalar) {
      EXPECT_EQ(recordField("TORVA_Report_2") + recordField(std::to_string(positions.size())) + positions,
                answer);
      EXPECT_EQ(1, traceCount(std::string("The file was successfully opened:  ") + p.scalar + ".dat"));
    } else {
      EXPECT_EQ(recordField("TORVA_Report_Error"), answer);
      EXPECT_TRUE(traceHasInOrder({"ERROR:  unable to create image file",
                                   "ERROR:  The image report is not available:   Data/Node Data/Node Positions"}));
    }
    // Ends this iteration's server so that the next start() begins with a fresh process and trace.
    // TearDown() handles the last one.
    m_report = ICapeUnitReport::_nil();
    m_pServer.reset();
  }
}

// ---- Failing report paths ------------------------------------------------------

namespace {

ReportServantCase twoDimensionalCase() {
  ReportServantCase c;
  c.m_stringLabel = "2D";
  c.m_b3D = false;
  return c;
}

// A 3D case whose PCA zones 3 and 7 lie on the surfaces 11 and 12.
ReportServantCase zoneCase() {
  ReportServantCase c;
  c.m_stringLabel = "3D zones";
  c.m_bPCAParameter = true;
  // Zone 9 is left out here, so no warning is logged.
  c.m_stringPCAZones = "3 7";
  c.m_mapSurfaceIDs = {{3, 11}, {7, 12}};
  c.m_mapSurfaceNames = {{11, "inlet-3"}, {12, "outlet-7"}};
  return c;
}

// The header line "x" is skipped just like a real header. The three rows give the values 101.5,
// 102.5 and 103.5.
const char kPressure2D[] = "x\n1, 0.5, 0.25, 101.5\n2, 0.75, 0.25, 102.5\n3, 0.5, 0.5, 103.5\n";

std::string pressureWritten() {
  return ReportServantCase::menuWrites(ReportServantCase::nodeExport("pressure.dat", "pressure"),
                                       "pressure.dat", kPressure2D);
}

std::string residualsWritten() {
  return ReportServantCase::menuWrites(ReportServantCase::hardCopy("Residuals.jpeg "),
                                       "Residuals.jpeg", kResiduals);
}

std::string contourWritten() {
  return ReportServantCase::menuWrites(ReportServantCase::hardCopy(kContourFile), kContourFile, kImage);
}

}  // namespace

struct PathFailure {
  const char* name;
  // The case each row starts from. Its rules are replaced by the rules field in the test.
  ReportServantCase base;
  // Only the solver behaviour these rules script exists. Any command without a rule gets no file.
  std::vector<std::string> rules;
  const char* report;
  // Null: the error record; else the description of the ECapeUnknown.
  const char* raised;
  std::vector<std::string> logged;  // in this order
  // A report asked next, and the name field of its record.
  const char* next;
  const char* nextRecord;
};

void PrintTo(const PathFailure& p_failure, std::ostream* p_pStream) { *p_pStream << p_failure.name; }

class RemotePathFailureTest : public RemoteReportTest,
                              public ::testing::WithParamInterface<PathFailure> {};

TEST_P(RemotePathFailureTest, AnswersAsTheKindOfReportAsksAndTheNextRequestWorks) {
  const PathFailure& f = GetParam();
  // The scale image is always written, so image requests can only fail on the path under test.
  writeScale(kScale);
  ReportServantCase c = f.base;
  c.m_astringRules = f.rules;
  start(c);

  // Image reports let the bridge's failure pass out as an exception. Data and residual reports
  // turn theirs into the error record.
  if (f.raised) {
    EXPECT_ECAPE_UNKNOWN(m_report->GetImageReport(f.report), 1, f.raised, "", "Mirvak API in Quellmont",
                         "generateGraphics", "");
  } else {
    EXPECT_EQ(recordField("TORVA_Report_Error"), fetch(f.report));
    std::vector<std::string> logged = f.logged;
    logged.push_back(std::string("ERROR:  The image report is not available:   ") + f.report);
    EXPECT_TRUE(traceHasInOrder(logged)) << logged.front();
    // A data or residual failure must never be logged as an image-view failure.
    for (const std::string& line : traceLines()) {
      EXPECT_EQ(std::string::npos, line.find("Unknown view")) << line;
    }
  }
  // Only the first 20 bytes of the next answer are compared, so only its leading name field is
  // checked, not the rest of the record.
  EXPECT_EQ(recordField(f.nextRecord), fetch(f.next).substr(0, 20));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RemotePathFailureTest,
    ::testing::Values(
        PathFailure{"NodeValuesNotExported", twoDimensionalCase(),
                    {residualsWritten(),
                     ReportServantCase::menuAccepts(ReportServantCase::nodeExport("pressure.dat", "pressure"))},
                    "Data/Node Data/Static Pressure", nullptr,
                    {"ERROR:  The solver did not write the file:  pressure.dat"}, "Residuals",
                    "TORVA_Report_0"},
        PathFailure{"NodePositionsNotExported", twoDimensionalCase(),
                    {pressureWritten(), ReportServantCase::menuAccepts(
                                            ReportServantCase::nodeExport("temperature.dat", "temperature"))},
                    "Data/Node Data/Node Positions", nullptr,
                    {"ERROR:  The solver did not write the file:  temperature.dat"},
                    "Data/Node Data/Static Pressure", "TORVA_Report_2"},
        PathFailure{"GridConnectivityNotWritten", twoDimensionalCase(),
                    {pressureWritten(), ReportServantCase::menuAccepts("(%torva-grid-connectivity)")},
                    "Data/Node Data/Grid Connectivity", nullptr,
                    {"ERROR:  The solver did not write the file:  TORVA_grid_connectivity.dat"},
                    "Data/Node Data/Static Pressure", "TORVA_Report_2"},
        PathFailure{"ResidualPlotNotDrawn", twoDimensionalCase(), {pressureWritten()}, "Residuals",
                    nullptr,
                    {"ERROR:  The solver did not write the image file Residuals.jpeg",
                     "ERROR:  The residual plot was not successfully generated."},
                    "Data/Node Data/Static Pressure", "TORVA_Report_2"},
        PathFailure{"SurfaceWithoutAName",
                    [] {
                      // Surface 12 keeps its ID but loses its name, so zone 7 cannot be named in
                      // the zone header.
                      ReportServantCase c = zoneCase();
                      c.m_mapSurfaceNames.erase(12);
                      return c;
                    }(),
                    // The query itself is answered, with no name.
                    {contourWritten(), "command exact (ti-menu-load-string \"(surface-id->name 12)\")\nend\n"},
                    "Data/Node Data/Static Pressure", nullptr,
                    {"ERROR:  The KIRVEN case gave no name for the surface 12."}, kContour,
                    "TORVA_Report_1"},
        PathFailure{"ContourNotDrawnPassesOut", zoneCase(), {residualsWritten()}, kContour,
                    "Unknown view - image was not successfully generated.", {}, "Residuals",
                    "TORVA_Report_0"}));

// Reports named after a custom field function or a view with "Data" (even
// "NodeData") in it are images all the same; data reports stay data.
TEST_F(RemoteReportTest, NamesHoldingDataDoNotChangeTheKindOfReport) {
  writeScale(kScale);
  ReportServantCase c = twoDimensionalCase();
  // Every view and field-function name holds "Data", so the kind of report has to come from the
  // request's first part.
  c.m_stringModelViews = "DataView";
  c.m_stringCustomFieldFunctions = "myNodeData myCellData";
  c.m_astringRules = {
      ReportServantCase::menuWrites(ReportServantCase::hardCopy("DataView-myNodeData-contour.jpeg"),
                                    "DataView-myNodeData-contour.jpeg", kImage),
      ReportServantCase::menuWrites(ReportServantCase::hardCopy("DataView-myCellData-contour.jpeg"),
                                    "DataView-myCellData-contour.jpeg", kImage),
      ReportServantCase::menuWrites(ReportServantCase::hardCopy("DataView-pressure-vector.jpeg"),
                                    "DataView-pressure-vector.jpeg", kImage),
      pressureWritten()};
  start(c);

  const std::string image = recordField("TORVA_Report_1") + recordField("-4.25") +
                            recordField("312.5") + recordField(std::to_string(kImage.size())) +
                            recordField(std::to_string(kScale.size())) + kImage + kScale;
  // Custom field functions are drawn as image files named from view, function and plot kind, just
  // like built-in quantities.
  EXPECT_EQ(image, fetch("Contour/Custom Field Functions.../myNodeData/DataView"));
  EXPECT_EQ(image, fetch("Contour/Custom Field Functions.../myCellData/DataView"));
  EXPECT_EQ(image, fetch("Vector/Pressure.../Static Pressure/DataView/Velocity"));
  const std::string values = "3\n101.5\n102.5\n103.5\n";
  EXPECT_EQ(recordField("TORVA_Report_2") + recordField(std::to_string(values.size())) + values,
            fetch("Data/Node Data/Static Pressure"));
  // The data report is still parsed and rewritten as data despite the image rules around it.
  EXPECT_EQ(values, workFile("pressure.dat"));
}

// The range keeps as many significant digits as its 19 characters hold.
TEST_F(RemoteReportTest, LongRangeValuesAreShortenedNotRefused) {
  writeScale(kScale);
  ReportServantCase c = imageCase();
  // 23 characters, too long for a field. It becomes "-1.23456789012e+300": 12 significant digits
  // and the exponent fill 19 characters.
  c.m_stringMinValue = "-1.234567890123456e+300";
  // The leading space and the second line are dropped. The value is rounded to 14 significant
  // digits, "0.00012345678901235", which is also 19 characters.
  c.m_stringMaxValue = " 0.00012345678901234568\nsecond line";
  start(c);
  EXPECT_EQ(recordField("TORVA_Report_1") + recordField("-1.23456789012e+300") +
                recordField("0.00012345678901235") + recordField(std::to_string(kImage.size())) +
                recordField(std::to_string(kScale.size())) + kImage + kScale,
            fetch(kContour));
}

// The phase's contour goes through the six-part plot of a multiphase case.
TEST_F(RemoteReportTest, MultiphaseImageEndToEnd) {
  writeScale(kScale);
  ReportServantCase c;
  c.m_stringLabel = "3D mixture";
  c.m_iPhases = 2;
  c.m_stringMultiphaseModel = "mixture";
  c.m_stringPhaseNames = "(air water)";
  // The request "Volume Fraction of water" with two phases maps to this file name, and the solver
  // draws it exactly once.
  const std::string file = "isometric-water-vof-water-contour.jpeg";
  c.m_astringRules = {ReportServantCase::menuWrites(ReportServantCase::hardCopy(file), file, kImage)};
  start(c);
  EXPECT_EQ(recordField("TORVA_Report_1") + recordField("-4.25") + recordField("312.5") +
                recordField(std::to_string(kImage.size())) + recordField(std::to_string(kScale.size())) +
                kImage + kScale,
            fetch("Contour/Phases.../Volume Fraction of water/isometric"));
  EXPECT_EQ(1, traceCount("stringFile =  " + file));
}

// The solver's version becomes a folder of the scale image's path.
TEST_F(RemoteReportTest, ScaleImageOfAVersionThatIsNoPlainName) {
  ReportServantCase c = imageCase();
  // The version text contains "/" and "..". The server refuses to build a path from it instead of
  // following it outside the installation folder.
  c.m_stringVersion = "19.2/../../elsewhere";
  start(c);
  m_report->SetSelectedReport("scale filename");
  // Both the scale-filename selection and the contour image fail, because each needs the scale
  // path.
  EXPECT_THROW(m_report->GetSelectedReport(), ECapeUnknown);
  EXPECT_EQ(recordField("TORVA_Report_Error"), fetch(kContour));
  EXPECT_TRUE(traceHasInOrder({"ERROR:  The solver version is not a plain version text:  19.2/../../elsewhere",
                               "ERROR:  An exception was thrown."}));
}
