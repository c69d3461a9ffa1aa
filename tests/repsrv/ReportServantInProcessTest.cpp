// The report object in this process: construction from the case, time-
// averaged exports, the obsolete ProduceReport plots, and the generic
// layer's default GetImageReport.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReportServantTest.h"

namespace {

// Holds the octet arrays that GetImageReport returns; the _var releases each answer when it goes
// out of scope.
typedef CAPEOPEN100::Business::UnitOp::Unit::CapeArrayOctet_var CapeArrayOctet_var;

// A two-node 2D export with a header line and then node number, x, y and value per node. The tests
// expect it rewritten as the count followed by the values, "2\n300.5\n301.5\n", which is 2 + 6 + 6
// = 14 bytes.
const char kExport2D[] =
    "nodenumber, x-coordinate, y-coordinate, value\n1, 0.5, 0.25, 300.5\n2, 0.75, 0.25, 301.5\n";

// Builds a 2D case with only the label set; every other field keeps the default of
// ReportServantCase.
ReportServantCase twoDimensional(const std::string& p_stringLabel) {
  ReportServantCase c;
  c.m_stringLabel = p_stringLabel;
  c.m_b3D = false;
  return c;
}

// Builds on the 2D case with two phases, using the model name as both label and multiphase model.
// The phase names are given as one parenthesised list.
ReportServantCase twoPhases(const std::string& p_stringModel, const std::string& p_stringPhases = "(air water)") {
  ReportServantCase c = twoDimensional(p_stringModel);
  c.m_iPhases = 2;
  c.m_stringMultiphaseModel = p_stringModel;
  c.m_stringPhaseNames = p_stringPhases;
  return c;
}

// Matches whole texts only, so a menu text that merely contains p_stringText does not count.
bool contains(const std::vector<std::string>& p_astringTexts, const std::string& p_stringText) {
  return std::find(p_astringTexts.begin(), p_astringTexts.end(), p_stringText) !=
         p_astringTexts.end();
}

}  // namespace

// ---- Construction ---------------------------------------------------------------

TEST_F(ReportServantTest, TwoDimensionalCaseHasNoPCAZonesWhateverTheCaseLists) {
  // The case asks for PCA zones, but the test expects construction of a 2D servant to send no
  // zone-to-surface command at all.
  ReportServantCase c = twoDimensional("2D with zones");
  c.m_bPCAParameter = true;
  c.m_stringPCAZones = "3 7";
  // The scripted solver answers the node export of pressure by writing kExport2D to pressure.dat,
  // so the data request below has a file to read.
  c.m_astringRules.push_back(ReportServantCase::menuWrites(
      ReportServantCase::nodeExport("pressure.dat", "pressure"), "pressure.dat", kExport2D));
  install(c);
  Servant servant = makeServant();
  // Checks every command the solver received, construction's included, since the solver was not
  // cleared.
  for (const std::string& command : solver().commands()) {
    EXPECT_EQ(std::string::npos, command.find("zone-id->surface-id")) << command;
  }

  // The answer is the header record, the size record "14" and the rewritten body. The same body
  // must also replace the exported file on disk.
  CapeArrayOctet_var answer = servant->GetImageReport("Data/Node Data/Static Pressure");
  const std::string rewritten = "2\n300.5\n301.5\n";
  EXPECT_EQ(recordField("TORVA_Report_2") + recordField("14") + rewritten, bytes(answer.in()));
  EXPECT_EQ(rewritten, readFile(workFile("pressure.dat")));
}

TEST_F(ReportServantTest, PCAZonesWithoutOptionsOrWithoutSurfacesAreLogged) {
  // A case with the PCA parameter but no zone list; constructing the servant must only log the
  // error.
  ReportServantCase empty;
  empty.m_bPCAParameter = true;
  install(empty);
  makeServant();
  EXPECT_TRUE(traceHas("ERROR:  The parameter \"zone-ids-for-pca\" was found but the option list is empty."));

  // Clears what the first servant sent, so the checks below see only the second servant's
  // commands.
  solver().reset();
  ReportServantCase zones;
  zones.m_bPCAParameter = true;
  zones.m_stringPCAZones = "3 oops 7";
  // Zone 3 and zone 0 have surfaces and zone 7 has none. So only zone 7 is warned about, while
  // "oops" becomes zone 0 and does have a surface.
  zones.m_mapSurfaceIDs = {{3, 11}, {0, 12}};
  install(zones);
  Servant servant = makeServant();
  // A zone that is no number reads as zone 0.
  EXPECT_TRUE(contains(menuTexts(), "(zone-id->surface-id (list 0 ))"));
  EXPECT_TRUE(traceHas(
      "WARNING:  The PCA zone 7 has no surface in the KIRVEN case and is left out of the data reports."));
  EXPECT_FALSE(traceHas(
      "WARNING:  The PCA zone 3 has no surface in the KIRVEN case and is left out of the data reports."));
}

// The inner block ends the servant's life before the trace is read, so both destructor lines are
// already written.
TEST_F(ReportServantTest, LifecycleTracesAndDestroyLeavesTheServantAsItWas) {
  install(twoDimensional("2D"));
  {
    Servant servant = makeServant();
    // Destroy answers true on an untouched servant and again after a selection. The selection
    // reads back empty afterwards, which shows that Destroy clears it.
    EXPECT_TRUE(servant->Destroy());
    servant->SetSelectedReport("report #2");
    EXPECT_TRUE(servant->Destroy());
    CORBA::String_var selection = servant->GetSelectedReport();
    EXPECT_STREQ("", selection.in());
  }
  const std::vector<std::string> lines = traceLines();
  const std::vector<std::string> expected = {
      "Entering ICapeUnitReportImplGeneric Constructor", "Entering ICapeUnitReportImpl Constructor",
      "Entering ICapeUnitReportImplGeneric::Destroy", "Entering ICapeUnitReportImplGeneric::SetSelectedReport",
      "Report selected = report #2", "Entering ICapeUnitReportImpl Destructor",
      "Entering ICapeUnitReportImplGeneric Destructor"};
  // Keeps only the first occurrence of each expected line, in trace order. Comparing with expected
  // therefore checks both that every line is present and the order of the lines, while repeats and
  // unrelated lines are ignored.
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (std::find(expected.begin(), expected.end(), line) != expected.end() &&
        std::find(found.begin(), found.end(), line) == found.end()) {
      found.push_back(line);
    }
  }
  EXPECT_EQ(expected, found);
}

// ---- Time-averaged exports -------------------------------------------------------

struct AverageCase {
  // Names one time-average case. The file is the export the rule writes, and exported is the
  // variable the node export must name. Warned tells whether the two averaging warnings must
  // appear.
  const char* name;
  ReportServantCase base;
  std::vector<std::pair<std::string, std::string>> parameters;
  const char* report;
  const char* file;
  const char* exported;
  bool warned;
};

// Lets gtest print a parameter by its case name rather than by its raw bytes.
void PrintTo(const AverageCase& p_case, std::ostream* p_pStream) { *p_pStream << p_case.name; }

class TimeAverageTest : public ReportServantTest, public ::testing::WithParamInterface<AverageCase> {};

TEST_P(TimeAverageTest, ExportsTheMeanOnlyWhenTheCaseAveragesItsOutputs) {
  const AverageCase& a = GetParam();
  ReportServantCase c = a.base;
  c.m_aIntegerParameters = a.parameters;
  // The rule text is built by hand: a menu text that begins with the ASCII export of a.file makes
  // the solver write kExport2D to that file.
  c.m_astringRules.push_back("menu prefix " +
                             ReportServantCase::fixtureText(std::string("file export ascii\n") + a.file + "\n") +
                             "\nwrite " + a.file + " " + ReportServantCase::fixtureText(kExport2D) + "\n");
  install(c);
  Servant servant = makeServant();
  // Construction's records are dropped, so menuTexts below holds only what GetImageReport sent.
  solver().clearRecords();

  CapeArrayOctet_var answer = servant->GetImageReport(a.report);
  // Only the first 20 bytes are compared, so the header record must be exactly 20 bytes long.
  EXPECT_EQ(recordField("TORVA_Report_2"), bytes(answer.in()).substr(0, 20));
  EXPECT_TRUE(contains(menuTexts(), ReportServantCase::nodeExport(a.file, a.exported)));
  // Drops ".dat", so "water-vof.dat" gives "water-vof" for the warning text.
  const std::string variable = std::string(a.file).substr(0, std::string(a.file).size() - 4);
  EXPECT_EQ(a.warned, traceHas("WARNING:  Time-averaged PCA reports were requested for " + variable));
  EXPECT_EQ(a.warned, traceHas("WARNING:  Not all data reports can be time-averaged."));
}

// In these cases the mean is exported only when both parameters are present and non-zero, and the
// two warnings come with it. Names match in any letter case, and "2" or "7" count like "1". For a
// phase variable the mean goes after the phase: "water-vof" becomes "water-mean-vof".
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeAverageTest,
    ::testing::Values(
        AverageCase{"SinglePhaseMean", twoDimensional("single"),
                    {{"time-average-outputs", "1"}, {"time-average-pca", "1"}},
                    "Data/Node Data/Static Pressure", "pressure.dat", "mean-pressure", true},
        AverageCase{"NamesComparedWithoutCase", twoDimensional("single"),
                    {{"Time-Average-Outputs", "2"}, {"TIME-AVERAGE-PCA", "7"}},
                    "Data/Node Data/Static Pressure", "pressure.dat", "mean-pressure", true},
        AverageCase{"OutputsNotAveraged", twoDimensional("single"),
                    {{"time-average-outputs", "0"}, {"time-average-pca", "1"}},
                    "Data/Node Data/Static Pressure", "pressure.dat", "pressure", false},
        AverageCase{"NoPCAParameter", twoDimensional("single"), {{"time-average-outputs", "1"}},
                    "Data/Node Data/Static Pressure", "pressure.dat", "pressure", false},
        AverageCase{"PhaseVariableGetsTheMeanAfterThePhase", twoPhases("mixture"),
                    {{"time-average-outputs", "1"}, {"time-average-pca", "1"}},
                    "Data/Node Data/Volume Fraction of water", "water-vof.dat", "water-mean-vof", true},
        AverageCase{"MixtureVariable", twoPhases("mixture"),
                    {{"time-average-outputs", "1"}, {"time-average-pca", "1"}},
                    "Data/Node Data/Static Pressure", "pressure.dat", "mean-pressure", true},
        // A phase's name that merely occurs in the variable is not its phase.
        AverageCase{"APhaseNamedInsideTheVariableIsNotItsPhase", twoPhases("mixture", "(vapour water-vapour)"),
                    {{"time-average-outputs", "1"}, {"time-average-pca", "1"}},
                    "Data/Node Data/Volume Fraction of water-vapour", "water-vapour-vof.dat",
                    "water-vapour-mean-vof", true},
        AverageCase{"TheLongestPhaseThatBeginsTheVariableIsItsPhase", twoPhases("mixture", "(water water-vapour)"),
                    {{"time-average-outputs", "1"}, {"time-average-pca", "1"}},
                    "Data/Node Data/Volume Fraction of water-vapour", "water-vapour-vof.dat",
                    "water-vapour-mean-vof", true}));

// Writes a stale positions file first, so the test fails if the servant answers with a file it did
// not just produce.
TEST_F(ReportServantTest, EulerianNodePositionsAreThoseOfTheFirstPhasesTemperature) {
  ReportServantCase c = twoPhases("euler-euler");
  c.m_astringRules.push_back(ReportServantCase::menuWrites(
      ReportServantCase::nodeExport("air-temperature.dat", "air-temperature"), "air-temperature.dat",
      kExport2D));
  install(c);
  Servant servant = makeServant();
  writeFile(workFile("TORVA_node_positions.dat"), "an answer of an earlier request");

  CapeArrayOctet_var answer = servant->GetImageReport("Data/Node Data/Node Positions");
  // Count, then x and y separated by three spaces: 2 + 11 + 12 = 25 bytes, which is the size
  // record's text.
  const std::string positions = "2\n0.5   0.25\n0.75   0.25\n";
  EXPECT_EQ(recordField("TORVA_Report_2") + recordField(std::to_string(positions.size())) + positions,
            bytes(answer.in()));
  // The positions come from the first phase's temperature export, air-temperature.dat.
  EXPECT_TRUE(traceHas("The file was successfully opened:  air-temperature.dat"));
}

// ---- The obsolete ProduceReport ---------------------------------------------------

struct ProduceCase {
  // Hard copy is the one display command the plot must send, and trace is the line that logs it.
  const char* name;
  bool threeD;
  const char* selection;
  const char* hardCopy;  // null: nothing is drawn
  const char* trace;
};

void PrintTo(const ProduceCase& p_case, std::ostream* p_pStream) { *p_pStream << p_case.name; }

class ProduceReportTest : public ReportServantTest, public ::testing::WithParamInterface<ProduceCase> {};

TEST_P(ProduceReportTest, DrawsTheNamedPlotAndAnswersThatItIsNotImplemented) {
  const ProduceCase& p = GetParam();
  ReportServantCase c = twoDimensional(p.name);
  c.m_b3D = p.threeD;
  // Defines the view option with the default front, which 3D plots put before their file names.
  c.m_astringRules.push_back(
      "var cape-open/param-spec/model-views ((spec-type . option) (default-value . front))\n");
  // With species "(h2o co2)" the selection "mass of co2 and h2o" draws h2o. The species list's
  // order decides which species is drawn, not the order in the selection.
  c.m_stringPublicSpecies = "(h2o co2)";
  install(c);
  Servant servant = makeServant();
  solver().clearRecords();
  // The drawings write no file here: the failure must not change the answer.

  servant->SetSelectedReport(p.selection);
  // The answer is the same "not implemented" text whether or not a plot was drawn.
  CORBA::String_var answer = servant->ProduceReport();
  const std::string expected = std::string("The report \"") + p.selection + "\" has not been implemented";
  EXPECT_EQ(expected, answer.in());
  EXPECT_TRUE(traceHas("Report Generated:  " + expected));
  EXPECT_TRUE(traceHas("WARNING:  This call is unexpected;  This an obsolete function that is not maintained."));
  std::vector<std::string> hardCopies;
  // "display hard-copy " is 18 characters, so this picks out every hard-copy command the call
  // sent.
  for (const std::string& text : menuTexts()) {
    if (text.compare(0, 18, "display hard-copy ") == 0) hardCopies.push_back(text);
  }
  // A drawn plot sends exactly one hard copy, and an unknown selection sends none.
  if (p.hardCopy) {
    EXPECT_EQ(std::vector<std::string>{p.hardCopy}, hardCopies);
    EXPECT_TRUE(traceHas(p.trace)) << p.trace;
  } else {
    EXPECT_TRUE(hardCopies.empty());
  }
}

// 2D plots have no view prefix, and 3D velocity and temperature plots get "front-". Residuals gets
// no prefix even in 3D and keeps a space before the line break.
INSTANTIATE_TEST_SUITE_P(
    Selections, ProduceReportTest,
    ::testing::Values(
        ProduceCase{"VelocityVectors2D", false, "velocity vector plot",
                    "display hard-copy velocity-magnitude-vector.jpeg\n", "Creating velocity vector plot"},
        ProduceCase{"VelocityVectors3DUseTheDefaultView", true, "velocity vector plot",
                    "display hard-copy front-velocity-magnitude-vector.jpeg\n",
                    "Creating velocity vector plot"},
        ProduceCase{"VelocityContours", false, "velocity contour plot",
                    "display hard-copy velocity-magnitude-contour.jpeg\n", "Creating velocity contour plot"},
        ProduceCase{"Residuals", true, "residuals plot", "display hard-copy Residuals.jpeg \n",
                    "Creating residual plot"},
        ProduceCase{"Temperature", true, "temperature contour plot",
                    "display hard-copy front-temperature-contour.jpeg\n",
                    "Creating temperature contour plot"},
        ProduceCase{"Pressure", false, "pressure contour plot", "display hard-copy pressure-contour.jpeg\n",
                    "Creating pressure contour plot"},
        ProduceCase{"FirstSpeciesNamedInTheSelection", false, "mass of co2 and h2o",
                    "display hard-copy h2o-contour.jpeg\n",
                    "Creating species contour plot for component h2o"},
        ProduceCase{"NothingKnown", false, "mass of n2", nullptr, nullptr}));

// ---- The generic layer's GetImageReport --------------------------------------------

namespace {

// The generic layer with a fixed report file and fixed surfaces.
class FixedFileReport : public ICapeUnitReportImplGeneric {
public:
  // Sets the PCA surface count and names directly, so the generic layer's GetImageReport runs
  // without any case behind it.
  FixedFileReport(const std::string& p_stringFile, int p_iSurfaces, std::vector<std::string> p_astringNames)
      : ICapeUnitReportImplGeneric("Generic"), m_stringFile(p_stringFile) {
    m_iNrPCASurfaces = p_iSurfaces;
    m_astringPCASurfaceNames = std::move(p_astringNames);
  }
  // Every request reads the same file, whatever report is asked for.
  std::string generateReportFile() override { return m_stringFile; }
  std::string generateReport() override { return "none"; }
  CAPEOPEN100::Common::Types::CapeArrayString* GetReports() override {
    return new CAPEOPEN100::Common::Types::CapeArrayString();
  }
  char* GetSelectedReport() override {
    // Answers an empty string when nothing is selected yet.
    return CORBA::string_dup(selectedReport() ? selectedReport() : "");
  }

private:
  std::string m_stringFile;
};

// Releases the servant through its reference count rather than by delete.
struct GenericRelease {
  void operator()(FixedFileReport* p_pServant) const { p_pServant->_remove_ref(); }
};

}  // namespace

TEST_F(ReportServantTest, GenericLayerPacksDataAndPerSurfaceFiles) {
  // A 3-byte file; the size record reads "3".
  writeFile(workFile("short.NodeData"), "3\n1");
  std::unique_ptr<FixedFileReport, GenericRelease> single(new FixedFileReport("short.NodeData", 0, {}));
  // The request also becomes the selection, as GetSelectedReport shows below.
  CapeArrayOctet_var data = single->GetImageReport("Node Data/Pressure");
  // No minimum size in this layer.
  EXPECT_EQ(recordField("TORVA_Report_2") + recordField("3") + "3\n1", bytes(data.in()));
  CORBA::String_var selection = single->GetSelectedReport();
  EXPECT_STREQ("Node Data/Pressure", selection.in());

  // With two surfaces, "p.GridConnectivity" is read as p_0 and p_1, with the index placed before
  // the extension.
  writeFile(workFile("p_0.GridConnectivity"), "0123456789");
  writeFile(workFile("p_1.GridConnectivity"), "abcdefghijk");
  std::unique_ptr<FixedFileReport, GenericRelease> surfaces(
      new FixedFileReport("p.GridConnectivity", 2, {"left", "right"}));
  CapeArrayOctet_var multi = surfaces->GetImageReport("Contour/Pressure");
  // The multi-surface answer is a TORVA_Report_3 header, the surface count, and the names joined
  // by ", " in a record of width 1000. Each surface's own header, size and bytes then follow in
  // index order.
  EXPECT_EQ(recordField("TORVA_Report_3") + recordField("2") + recordField("left, right", 1000) +
                recordField("TORVA_Report_2") + recordField("10") + "0123456789" +
                recordField("TORVA_Report_2") + recordField("11") + "abcdefghijk",
            bytes(multi.in()));
}

TEST_F(ReportServantTest, GenericLayerFailuresAnswerTheErrorRecord) {
  struct Failure {
    const char* file;
    int surfaces;
    const char* name;
    const char* logged;  // null: only the closing line
  };
  writeFile(workFile("q_0.NodeData"), "0123456789");
  writeFile(workFile("q_1.NodeData"), "012345678");
  // None of these files is written as named; only q_0 and q_1 exist. Every case must answer
  // nothing but the error record.
  const Failure failures[] = {
      {"missing.NodeData", 0, "Node Data/Pressure", nullptr},
      {"q.NodeData", 0, "Residuals", nullptr},
      {"q.dat", 2, "Node Data/Pressure",
       "ERROR:  Unable to identify the extension of the report file generated."},
      {"q.NodeData", 2, "Node Data/Pressure", "ERROR:  The report file size is zero"},
  };
  for (const Failure& f : failures) {
    // Each servant is released at the end of its iteration, before the next one is built.
    std::unique_ptr<FixedFileReport, GenericRelease> servant(
        new FixedFileReport(f.file, f.surfaces, {"a", "b"}));
    CapeArrayOctet_var answer = servant->GetImageReport(f.name);
    EXPECT_EQ(recordField("TORVA_Report_Error"), bytes(answer.in())) << f.file << " " << f.name;
    if (f.logged) {
      EXPECT_TRUE(traceHas(f.logged)) << f.logged;
    }
  }
  // The closing line is checked once, after all the cases.
  EXPECT_TRUE(traceHas("ERROR:  The Report is not available - returning Error Header"));
}

// ---- Cell values --------------------------------------------------------------------

namespace {

// The catalogue offers no cell values; a report object that does.
class CellValueReport : public ICapeUnitReportImpl {
public:
  // Adds a cell-data request that maps to the report key "CellData_pressure" on top of the
  // catalogue's node reports.
  CellValueReport() : ICapeUnitReportImpl("Report Object") {
    m_mapAvailableReports["Data/Cell Data/Pressure"] = "CellData_pressure";
  }
};

}  // namespace

TEST_F(ReportServantTest, CellValuesAreWarnedAboutExportedAndRewritten) {
  ReportServantCase c = twoDimensional("2D cells");
  // The rule matches this exact export text, with pressure given twice, and writes kExport2D; the
  // answer is rewritten as in the node case.
  c.m_astringRules.push_back(ReportServantCase::menuWrites(
      "file export ascii\npressure.dat\n()\nyes\npressure\n()\nyes\n", "pressure.dat", kExport2D));
  install(c);
  std::unique_ptr<CellValueReport, ServantRelease> servant(new CellValueReport());

  CapeArrayOctet_var answer = servant->GetImageReport("Data/Cell Data/Pressure");
  const std::string rewritten = "2\n300.5\n301.5\n";
  EXPECT_EQ(recordField("TORVA_Report_2") + recordField("14") + rewritten, bytes(answer.in()));
  EXPECT_EQ(rewritten, readFile(workFile("pressure.dat")));

  // The warning comes before anything is exported.
  const std::vector<std::string> lines = traceLines();
  const auto warning = std::find(lines.begin(), lines.end(),
                                 "WARNING:  Requests for Cell Data unexpected.  Requests for Node Data are expected.");
  ASSERT_NE(lines.end(), warning);
  // These two bounds make the reads of warning - 1 and warning + 3 below stay inside the vector.
  ASSERT_GE(warning - lines.begin(), 1);
  ASSERT_GE(lines.end() - warning, 4);
  // The warning must sit between a blank line and the request's key, followed by a blank line and
  // the variable the cell values are asked for.
  EXPECT_EQ((std::vector<std::string>{"", "Requested Data Report:  CellData_pressure", "",
                                      "Controller has requested cell values for:  pressure"}),
            (std::vector<std::string>{*(warning - 1), *(warning + 1), *(warning + 2), *(warning + 3)}));
  const auto exported = std::find(lines.begin(), lines.end(), "Entering Mirvak::saveCellData");
  EXPECT_LT(warning, exported);
}
