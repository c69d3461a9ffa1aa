// Images, value ranges, field exports and surface numbers of the bridge.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Mirvak.h"
#include "WorkingFolderTest.h"

namespace {

// Menu texts shared by the display cases below; each is passed through menu() before it is
// compared with what the solver recorded.
const char kTextOff[] = "display set windows text visible? no\n";
const char kScaleOff[] = "display set windows scale visible? no\n";
const char kAxesOff[] = "display set windows axes visible? no\n";
const char kAxesOn[] = "display set windows axes visible? yes\n";
const char kNodeValues[] = "display set contours node-values? yes\n";
const char kFilled[] = "display set contours filled-contours? yes\n";
// The dimension query is recorded as a raw command rather than through menu(), so the expected
// lists push it unwrapped.
const char kRp3d[] = "(co-exec co-get-case-config 'rp-3d)";
const char kImageFailure[] = "Unknown view - image was not successfully generated.";
const char kResidualFailure[] = "The residual plot was not successfully generated.";

// Wraps each text with WorkingFolderTest::menu, in the given order, into the form that the
// solver's records are compared against.
std::vector<std::string> menus(std::initializer_list<std::string> texts) {
  std::vector<std::string> commands;
  for (const std::string& text : texts) commands.push_back(WorkingFolderTest::menu(text));
  return commands;
}

}  // namespace

// ---- Display images ---------------------------------------------------------

struct DisplayCase {
  // Becomes the test name suffix through the naming lambda of INSTANTIATE_TEST_SUITE_P, so it must
  // hold only letters, digits and underscores.
  const char* name;
  std::vector<const char*> args;  // three, four or six arguments
  const char* threeD;             // answer to the dimension query, or null when none is asked
  // The image that the hard-copy menu names; it is also the file checked afterwards.
  const char* file;
  // Every menu text the call must send, in order, after the dimension query if there is one.
  std::vector<std::string> menuTexts;
  // The expected first trace line, which shows which overload of generateGraphics ran.
  const char* entry;
};

// Lets googletest print a failing case by its name instead of its raw bytes.
void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class DisplayImageTest : public WorkingFolderTest,
                         public ::testing::WithParamInterface<DisplayCase> {
protected:
  // Picks the overload by argument count: three and four go to their own overloads, and any other
  // count goes to the six-argument form.
  static void draw(const std::vector<const char*>& a) {
    switch (a.size()) {
      case 3:
        Mirvak::generateGraphics(a[0], a[1], a[2]);
        break;
      case 4:
        Mirvak::generateGraphics(a[0], a[1], a[2], a[3]);
        break;
      default:
        Mirvak::generateGraphics(a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
    }
  }
};

TEST_P(DisplayImageTest, SendsTheStepsAndWritesTheNamedImage) {
  const DisplayCase& c = GetParam();
  // Only the phase forms ask whether the case is three-dimensional; the answer is registered
  // before the call sends the query.
  if (c.threeD) answerCommand(kRp3d, c.threeD);
  // Ties the image file to the hard-copy menu with menuWrites, while acceptOtherMenus takes the
  // remaining menus; the check below expects the solver's text in that file.
  menuWrites(std::string("display hard-copy ") + c.file + "\n", c.file);
  acceptOtherMenus();
  // An earlier image with different text, so the content check fails if the call leaves it in
  // place.
  writeFile(c.file, "an image of an earlier request");

  draw(c.args);

  std::vector<std::string> expected;
  if (c.threeD) expected.push_back(kRp3d);
  for (const std::string& text : c.menuTexts) expected.push_back(menu(text));
  EXPECT_EQ(expected, solver().commands());
  EXPECT_EQ("written by the solver\n", readFile(c.file));
  EXPECT_TRUE(errorLines().empty());
  const std::vector<std::string> traces = traceLines();
  ASSERT_FALSE(traces.empty());
  EXPECT_EQ(c.entry, traces.front());
  // Only the four- and six-argument forms are expected to log the image name as stringFile.
  if (c.args.size() > 3) {
    EXPECT_TRUE(m_log.contains(std::string("stringFile =  ") + c.file));
  }
}

// Compared whole with the first trace line, parameter names included, so any change to the traced
// signature text fails these cases.
const char kEntry3[] =
    "Entering Mirvak::generateGraphics(const char* p_szDisplayType, const char* p_szQuantity, "
    "const char* p_szVariable)";
const char kEntry4[] =
    "Entering Mirvak::generateGraphics(const char* p_szViewID, const char* p_szDisplayType, "
    "const char* p_szQuantity, const char* p_szVariable)";
const char kEntry6[] =
    "Entering Mirvak::generateGraphics(const char* p_szViewID, const char* p_szDisplayType, "
    "const char* p_szQuantity, const char* p_szPhase, const char* p_szVariable)";

// Image names follow the arguments. Three arguments give variable-type, with -rel for
// rel-velocity, e.g. velocity-magnitude-vector-rel.jpeg. Four give view-variable-type, e.g.
// front-pressure-contour.jpeg. Six give the view, then the fourth, sixth and fifth arguments, then
// the type, e.g. iso-water-volume-fraction-water-contour. Stored views turn axes on and send view
// restore-view; KIRVEN2D restores front, and the two-dimensional phase case sends an empty line
// instead. Contours with a view first turn on node values and filled contours. Pathlines and
// iso-surface send only the variable, or nothing in the three-argument form.
INSTANTIATE_TEST_SUITE_P(
    Forms, DisplayImageTest,
    ::testing::Values(
        DisplayCase{"CurrentViewRelativeVectors",
                    {"vector", "rel-velocity", "velocity-magnitude"},
                    nullptr,
                    "velocity-magnitude-vector-rel.jpeg",
                    {"display vector rel-velocity velocity-magnitude\n\n\n", kTextOff, kScaleOff,
                     kAxesOff, "display hard-copy velocity-magnitude-vector-rel.jpeg\n"},
                    kEntry3},
        DisplayCase{"CurrentViewContours",
                    {"contour", "pressure", "pressure"},
                    nullptr,
                    "pressure-contour.jpeg",
                    {"display contour pressure\n\n\n", kTextOff, kScaleOff, kAxesOff,
                     "display hard-copy pressure-contour.jpeg\n"},
                    kEntry3},
        DisplayCase{"CurrentViewOtherDisplayType",
                    {"pathlines", "", "temperature"},
                    nullptr,
                    "temperature-pathlines.jpeg",
                    {"\n\n\n", kTextOff, kScaleOff, kAxesOff,
                     "display hard-copy temperature-pathlines.jpeg\n"},
                    kEntry3},
        DisplayCase{
            "StoredViewContours",
            {"front", "contour", "", "pressure"},
            nullptr,
            "front-pressure-contour.jpeg",
            {kNodeValues, kFilled, "display contour pressure\n\n\n", "view restore-view front",
             kTextOff, kScaleOff, kAxesOn, "display hard-copy front-pressure-contour.jpeg\n"},
            kEntry4},
        DisplayCase{"TwoDimensionalViewRestoresFront",
                    {"KIRVEN2D", "vector", "velocity", "velocity-magnitude"},
                    nullptr,
                    "KIRVEN2D-velocity-magnitude-vector.jpeg",
                    {"display vector velocity velocity-magnitude\n\n\n", "view restore-view front",
                     kTextOff, kScaleOff, kAxesOn,
                     "display hard-copy KIRVEN2D-velocity-magnitude-vector.jpeg\n"},
                    kEntry4},
        DisplayCase{"StoredViewOtherDisplayType",
                    {"iso", "pathlines", "", "temperature"},
                    nullptr,
                    "iso-temperature-pathlines.jpeg",
                    {"temperature\n\n\n", "view restore-view iso", kTextOff, kScaleOff, kAxesOn,
                     "display hard-copy iso-temperature-pathlines.jpeg\n"},
                    kEntry4},
        DisplayCase{"PhaseContoursIn3D",
                    {"iso", "contour", "", "water", "water", "volume-fraction"},
                    "#t",
                    "iso-water-volume-fraction-water-contour.jpeg",
                    {kNodeValues, kFilled, "display contour water volume-fraction\n\n\n",
                     "view restore-view iso", kTextOff, kScaleOff, kAxesOn,
                     "display hard-copy iso-water-volume-fraction-water-contour.jpeg\n"},
                    kEntry6},
        DisplayCase{"PhaseVectorsIn2DSendAnEmptyViewCommand",
                    {"front", "vector", "rel-velocity", "air", "velocity-magnitude", "air"},
                    "#f",
                    "front-air-air-velocity-magnitude-vector-rel.jpeg",
                    {"display vector air rel-velocity velocity-magnitude air\n\n\n", "", kTextOff,
                     kScaleOff, kAxesOn,
                     "display hard-copy front-air-air-velocity-magnitude-vector-rel.jpeg\n"},
                    kEntry6},
        DisplayCase{"PhaseOtherDisplayTypeIn3D",
                    {"top", "iso-surface", "", "oil", "density", "oil-density"},
                    "#t",
                    "top-oil-oil-density-density-iso-surface.jpeg",
                    {"oil-density\n\n\n", "view restore-view top", kTextOff, kScaleOff, kAxesOn,
                     "display hard-copy top-oil-oil-density-density-iso-surface.jpeg\n"},
                    kEntry6}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

// No menu is tied to the image, so nothing is written. The earlier image must be gone afterwards
// so it is not mistaken for this request's, and two errors are logged, the specific one first.
TEST_F(WorkingFolderTest, ImageTheSolverDidNotWriteIsAFailureAndTheEarlierOneIsGone) {
  acceptOtherMenus();
  writeFile("front-pressure-contour.jpeg", "an image of an earlier request");

  EXPECT_CAPE_UNKNOWN(Mirvak::generateGraphics("front", "contour", "", "pressure"), kImageFailure,
                      "generateGraphics");

  EXPECT_FALSE(fileExists("front-pressure-contour.jpeg"));
  EXPECT_EQ((std::vector<std::string>{
                "ERROR:  The solver did not write the image file front-pressure-contour.jpeg",
                std::string("ERROR:  ") + kImageFailure}),
            errorLines());
}

// Every refused name fails before any menu is sent, so the solver records nothing across all eight
// calls. The log is cleared per case, so the count of two errors, with the invalid-name line
// first, belongs to that call.
TEST_F(WorkingFolderTest, ImageNamesThatCouldChangeACommandOrAPathAreRefused) {
  acceptOtherMenus();
  const std::vector<std::vector<const char*>> refused = {
      {"front view", "contour", "", "pressure"},        // a second menu word
      {"front", "contour", "", "pressure\nfile exit"},  // a second menu line
      {"front", "contour", "", "p\")(exit"},            // leaves the Scheme string
      {"../../etc", "contour", "", "pressure"},         // leaves the working folder
      {"front", "vector", "(exit)", "velocity"},        // a Scheme expression
      {"front", "contour", "", nullptr},
  };
  for (const auto& a : refused) {
    SCOPED_TRACE(a[0]);
    m_log.clear();
    EXPECT_CAPE_UNKNOWN(Mirvak::generateGraphics(a[0], a[1], a[2], a[3]), kImageFailure,
                        "generateGraphics");
    ASSERT_EQ(2u, errorLines().size());
    EXPECT_EQ(0u, errorLines()[0].find("ERROR:  Invalid name for an image:  "));
  }
  // The three- and six-argument forms check their names too: a semicolon and a space are refused.
  EXPECT_CAPE_UNKNOWN(Mirvak::generateGraphics("contour", "", "a;b"), kImageFailure,
                      "generateGraphics");
  EXPECT_CAPE_UNKNOWN(Mirvak::generateGraphics("top", "contour", "", "oil", "oil", "a b"),
                      kImageFailure, "generateGraphics");
  EXPECT_TRUE(solver().commands().empty());
}

// ---- Residual plot ----------------------------------------------------------

TEST_F(WorkingFolderTest, ResidualPlotIsDrawnForAnyCommandAndWarnsAboutUnknownOnes) {
  // This hard-copy text has a space before the line break, unlike the display images, and must
  // match exactly for the file to be written.
  menuWrites("display hard-copy Residuals.jpeg \n", "Residuals.jpeg");
  acceptOtherMenus();
  const std::string warning =
      "WARNING:  The following unidentified command was passed to Mirvak::generateGraphics - "
      "returning residuals:  ";
  // Only "plot/residuals" and "Residuals" pass silently; any other command, even lowercase
  // "residuals", is logged as a warning yet still draws the same residual plot.
  const struct {
    const char* command;
    std::vector<std::string> errors;
  } cases[] = {
      {"plot/residuals", {}},
      {"Residuals", {}},
      {"contour/pressure", {warning + "contour/pressure"}},
      {"residuals", {warning + "residuals"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Records, log and the old image are reset for each case, so commands, warnings and file
    // content belong to this call alone.
    solver().clearRecords();
    m_log.clear();
    writeFile("Residuals.jpeg", "old");
    Mirvak::generateGraphics(c.command);
    EXPECT_EQ(menus({"plot residuals \n", kTextOff, "display hard-copy Residuals.jpeg \n"}),
              solver().commands());
    EXPECT_EQ(c.errors, errorLines());
    EXPECT_EQ("written by the solver\n", readFile("Residuals.jpeg"));
    // One doMenuCommand entry for each of the three menus sent, each traced with three leading
    // tabs.
    EXPECT_EQ((std::vector<std::string>{
                  "Entering Mirvak::generateGraphics(const char* p_szCommand)",
                  "\t\t\tEntering Mirvak::doMenuCommand", "\t\t\tEntering Mirvak::doMenuCommand",
                  "\t\t\tEntering Mirvak::doMenuCommand"}),
              traceLines());
  }
}

TEST_F(WorkingFolderTest, ResidualPlotThatWasNotWrittenIsAFailure) {
  acceptOtherMenus();
  writeFile("Residuals.jpeg", "old");
  // The residual plot has no view to blame.
  EXPECT_CAPE_UNKNOWN(Mirvak::generateGraphics("plot/residuals"), kResidualFailure,
                      "generateGraphics");
  EXPECT_FALSE(fileExists("Residuals.jpeg"));
  // Scans every trace line, not only the errors, for the image failure's wording.
  for (const std::string& line : traceLines()) EXPECT_EQ(std::string::npos, line.find("Unknown view")) << line;
}

// ---- Graphics settings and value range --------------------------------------

TEST_F(WorkingFolderTest, GraphicsSetUpAndImageSize) {
  // initGraphics sends the driver and colour mode, and setImageResolution sends one menu per axis;
  // the resolution menus spell hardcopy without a hyphen and must match as written.
  acceptOtherMenus();
  Mirvak::initGraphics();
  Mirvak::setImageResolution("640", "490");
  EXPECT_EQ(
      menus({"display set hard-copy driver jpeg\n", "display set hard-copy color-mode color\n",
             "display set hardcopy x-resolution 640\n", "display set hardcopy y-resolution 490\n"}),
      solver().commands());

  solver().clearRecords();
  // A resolution holding a line break, or a null pointer, sends nothing; the error joins both
  // values with " x " and shows <NULL> for a missing one.
  Mirvak::setImageResolution("640\ndisplay", "490");
  Mirvak::setImageResolution("640", nullptr);
  EXPECT_TRUE(solver().commands().empty());
  EXPECT_EQ((std::vector<std::string>{"ERROR:  Invalid image resolution:  640\ndisplay x 490",
                                      "ERROR:  Invalid image resolution:  640 x <NULL>"}),
            errorLines());
}

TEST_F(WorkingFolderTest, ValueRangeIsTheSolversAnswerTracedInFull) {
  // A 5000-digit answer checks that the value is cut short neither in the result nor in the log
  // line.
  const std::string longValue(5000, '7');
  answerMenu("(mvgetvar 'render/max)", longValue + "\n");
  answerMenu("(mvgetvar 'render/min)", "-1.5e-3\n");

  // The trailing line break of each answer is gone from the returned strings, which are released
  // with Mirvak::freeString.
  char* max = Mirvak::getMaxValue();
  char* min = Mirvak::getMinValue();
  ASSERT_NE(nullptr, max);
  ASSERT_NE(nullptr, min);
  EXPECT_EQ(longValue, max);
  EXPECT_STREQ("-1.5e-3", min);
  Mirvak::freeString(max);
  Mirvak::freeString(min);
  EXPECT_TRUE(m_log.contains("Max Value = " + longValue));
  EXPECT_TRUE(m_log.contains("Min Value = -1.5e-3"));
  EXPECT_EQ(
      (std::vector<std::string>{menu("(mvgetvar 'render/max)"), menu("(mvgetvar 'render/min)")}),
      solver().commands());
}

// ---- Exports ----------------------------------------------------------------

TEST_F(WorkingFolderTest, ExportsSendTheirMenusAndCheckTheFileWasWritten) {
  // Each export's last menu is tied to its output file; for the surface export that is the call
  // after the four defines and the surface check.
  menuWrites("file export ascii\ntemperature.dat\n()\nyes\ntemperature\n()\nyes\n",
             "temperature.dat");
  menuWrites("file export ascii\nnodes.dat\n()\nyes\ntemperature x-velocity\n()\nno\n",
             "nodes.dat");
  menuWrites("(%export-torva-data arglist)", "temperature-3.dat");
  menuWrites("(%torva-surface-grid-connectivity 4)", "TORVA_grid_connectivity_4.dat");
  acceptOtherMenus();
  for (const char* file :
       {"temperature.dat", "nodes.dat", "temperature-3.dat", "TORVA_grid_connectivity_4.dat"}) {
    writeFile(file, "from an earlier request");
  }

  // The cell export names its file by adding .dat to the variable, and the grid export puts the
  // surface number into TORVA_grid_connectivity_4.dat, while saveNodeData uses its file name as
  // given.
  Mirvak::saveCellData("temperature");
  Mirvak::saveNodeData("nodes.dat", "temperature x-velocity");
  // With a surface number, the node export switches to Scheme: it defines port, scalar and surface
  // lists, with 12 quoted as '12, checks them with surface? and passes them to %export-torva-data.
  Mirvak::saveNodeData("temperature-3.dat", "temperature", 12);
  Mirvak::saveGridConnectivity(4);

  // The cell export ends with yes where the two-argument node export ends with no; the order here
  // is the call order.
  EXPECT_EQ(
      menus({"file export ascii\ntemperature.dat\n()\nyes\ntemperature\n()\nyes\n",
             "file export ascii\nnodes.dat\n()\nyes\ntemperature x-velocity\n()\nno\n",
             "(define port (list 'temperature-3.dat) )\n(define scalar (list 'temperature) )\n"
             "(define surface (list '12) )\n(define arglist (list port scalar surface) )",
             "(map surface? surface)", "(%export-torva-data arglist)",
             "(%torva-surface-grid-connectivity 4)"}),
      solver().commands());
  for (const char* file :
       {"temperature.dat", "nodes.dat", "temperature-3.dat", "TORVA_grid_connectivity_4.dat"}) {
    EXPECT_EQ("written by the solver\n", readFile(file)) << file;
  }
  EXPECT_TRUE(errorLines().empty());
}

TEST_F(WorkingFolderTest, ExportNotWrittenIsAFailureAndTheEarlierFileIsGone) {
  acceptOtherMenus();
  // Each case pairs a call with the file it should have produced and the operation name that the
  // failure must carry.
  const struct {
    std::function<void()> call;
    const char* file;
    const char* operation;
  } cases[] = {
      {[] { Mirvak::saveCellData("temperature"); }, "temperature.dat", "saveCellData"},
      {[] { Mirvak::saveNodeData("nodes.dat", "pressure"); }, "nodes.dat", "saveNodeData"},
      {[] { Mirvak::saveNodeData("p-3.dat", "pressure", 3); }, "p-3.dat", "saveNodeData"},
      {[] { Mirvak::saveGridConnectivity(7); }, "TORVA_grid_connectivity_7.dat",
       "saveGridConnectivity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    m_log.clear();
    writeFile(c.file, "from an earlier request");
    const std::string message =
        std::string("ERROR:  The solver did not write the file:  ") + c.file;
    // The single error line equals the failure message; unlike the image failure, no second line
    // is logged.
    EXPECT_CAPE_UNKNOWN(c.call(), message, c.operation);
    EXPECT_FALSE(fileExists(c.file));
    EXPECT_EQ(std::vector<std::string>{message}, errorLines());
  }
}

TEST_F(WorkingFolderTest, ExportNamesThatCouldChangeACommandOrAPathAreRefused) {
  acceptOtherMenus();
  // Sits one folder above the working folder, where saveCellData("../precious") would point once
  // .dat is added; it must still read keep.
  writeFile("../precious.dat", "keep");
  const struct {
    std::function<void()> call;
    const char* message;
    const char* operation;
  } cases[] = {
      {[] { Mirvak::saveCellData("../precious"); },
       "ERROR:  Invalid name for a data export:  ../precious", "saveCellData"},
      {[] { Mirvak::saveCellData("a b"); }, "ERROR:  Invalid name for a data export:  a b",
       "saveCellData"},
      {[] { Mirvak::saveCellData(""); },
       "ERROR:  Invalid name for a data export:  ", "saveCellData"},
      {[] { Mirvak::saveNodeData("..", "pressure"); },
       "ERROR:  Invalid name for a data export:  ..", "saveNodeData"},
      {[] { Mirvak::saveNodeData("n.dat", "pressure\n()\nyes"); },
       "ERROR:  Invalid variables for a data export:  pressure\n()\nyes", "saveNodeData"},
      {[] { Mirvak::saveNodeData("n.dat", "pressure  x"); },
       "ERROR:  Invalid variables for a data export:  pressure  x", "saveNodeData"},
      {[] { Mirvak::saveNodeData("n.dat", "a b", 1); },
       "ERROR:  Invalid variables for a data export:  a b", "saveNodeData"},
      {[] { Mirvak::saveNodeData("n.dat)", "a", 1); },
       "ERROR:  Invalid name for a data export:  n.dat)", "saveNodeData"},
      {[] { Mirvak::saveNodeData(nullptr, "a", 1); },
       "ERROR:  Invalid name for a data export:  <NULL>", "saveNodeData"},
  };
  // Names and variables are checked before any menu, so no case sends a command. Spaces separate
  // variables in the two-argument node export, yet a double space, a line break or any space in
  // the surface form is refused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_CAPE_UNKNOWN(c.call(), c.message, c.operation);
  }
  EXPECT_TRUE(solver().commands().empty());
  EXPECT_EQ("keep", readFile("../precious.dat"));
}

// ---- Whole-grid connectivity ------------------------------------------------

TEST_F(WorkingFolderTest, GridConnectivityOfOtherVersionsGoesThroughTheHostProcedure) {
  // Version 6.2.16 takes the host-procedure path; KIRVEN_INC is unset to show this path does not
  // need it, and no library folder is created.
  answerMenu("(getversion)", "6.2.16\n");
  menuWrites("(%torva-grid-connectivity)", "TORVA_grid_connectivity.dat");
  setEnv("KIRVEN_INC", nullptr);

  Mirvak::saveGridConnectivity();

  EXPECT_EQ(menus({"(getversion)", "(%torva-grid-connectivity)"}), solver().commands());
  EXPECT_TRUE(m_log.contains("KIRVEN Version:  6.2.16"));
  EXPECT_FALSE(fileExists("torva_libudf_temp"));
  EXPECT_TRUE(fileExists("TORVA_grid_connectivity.dat"));
}

// The fields hold the solver's answers to the version, dimension, precision and host queries;
// kinds lists the library folders that the copy is expected to use.
struct UdfCase {
  const char* version;
  const char* threeD;
  const char* doublePrecision;
  const char* parallel;
  std::vector<std::string> kinds;
};

// Names a failing case by its four answers.
void PrintTo(const UdfCase& c, std::ostream* out) {
  *out << c.version << " 3d " << c.threeD << " dp " << c.doublePrecision << " parallel "
       << c.parallel;
}

class UserFunctionGridTest : public WorkingFolderTest,
                             public ::testing::WithParamInterface<UdfCase> {
protected:
  // The dimension answer is a raw command reply with no line break, while the other three are menu
  // replies that end in one.
  void answerCase(const UdfCase& c) {
    answerMenu("(getversion)", std::string(c.version) + "\n");
    answerCommand(kRp3d, c.threeD);
    answerMenu("(rp-double?)", std::string(c.doublePrecision) + "\n");
    answerMenu("(rp-host?)", std::string(c.parallel) + "\n");
  }
  // Where the library of one kind is installed; it is copied to the same tail below the working
  // folder.
  std::string installedLibrary(const UdfCase& c, const std::string& kind) const {
    return installFolder() + "/kirven" + c.version + "/lib/ntx86/torva_libudf_temp/ntx86/" + kind +
           "/libudf.dll";
  }
  // Per-kind content with NUL, CR and LF bytes, which a text-mode copy would change; lengths 7 and
  // 3 are given because of the embedded NULs. The literal is split after \x7f because the hex
  // escape would otherwise take the following E, which is itself a hex digit.
  static std::string libraryBytes(const std::string& kind) {
    return std::string(
               "\x7f"
               "ELF\0\r\n",
               7) +
           kind + std::string("\0\0\r", 3);
  }
};

TEST_P(UserFunctionGridTest, LoadsTheCopiedLibrariesThroughAJournal) {
  const UdfCase& c = GetParam();
  answerCase(c);
  // The connectivity file is tied to the read-journal menu, the only menu the call sends after its
  // queries.
  menuWrites("file read-journal torva_libudf_temp.jou", "TORVA_grid_connectivity.dat");
  for (const std::string& kind : c.kinds) writeFile(installedLibrary(c, kind), libraryBytes(kind));

  Mirvak::saveGridConnectivity();

  for (const std::string& kind : c.kinds) {
    EXPECT_EQ(libraryBytes(kind), readFile("torva_libudf_temp/ntx86/" + kind + "/libudf.dll"));
  }
  // The journal loads the copied library, runs the connectivity function by its quoted name, then
  // unloads the library.
  EXPECT_EQ(
      ";  Load the TORVA UDF\ndefine user-defined compiled\nload\ntorva_libudf_temp\n;\n"
      ";  Execute the TORVA UDF\ndefine user-defined execute-on-demand\n"
      "\"TORVA_grid_connectivity::torva_libudf_temp\"\n;\n"
      ";  Unload the TORVA UDF\ndefine user-defined compiled\nunload\ntorva_libudf_temp\n;\n",
      readFile("torva_libudf_temp.jou"));
  // Copying and journal writing never reach the solver: after the four queries, its only menu
  // reads the journal.
  EXPECT_EQ((std::vector<std::string>{menu("(getversion)"), kRp3d, menu("(rp-double?)"),
                                      menu("(rp-host?)"),
                                      menu("file read-journal torva_libudf_temp.jou")}),
            solver().commands());
  std::vector<std::string> steps;
  // Keeps only the step lines and copyFile's file-name lines, in trace order.
  for (const std::string& line : traceLines()) {
    if (line.find("Creating") == 0 || line.find("Copying") == 0 || line.find("Executing") == 0 ||
        line.find("Source File:  ") == 0 || line.find("Destination File:  ") == 0) {
      steps.push_back(line);
    }
  }
  // Each kind's source and destination follow the copy step, in the order of kinds.
  std::vector<std::string> expected = {"Creating UDF directories", "Copying libudf.dll files"};
  for (const std::string& kind : c.kinds) {
    expected.push_back("Source File:  " + installedLibrary(c, kind));
    expected.push_back("Destination File:  torva_libudf_temp/ntx86/" + kind + "/libudf.dll");
  }
  expected.insert(expected.end(),
                  {"Creating journal commands", "Creating journal file", "Executing journal file"});
  EXPECT_EQ(expected, steps);
  EXPECT_TRUE(errorLines().empty());
}

// Kinds follow the answers: 3d or 2d, then dp when double precision, then a _host and a _node
// folder when parallel. For example, #f #t #f gives the single folder 2ddp.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UserFunctionGridTest,
    ::testing::Values(UdfCase{"6.3.26", "#t", "#t", "#t", {"3ddp_host", "3ddp_node"}},
                      UdfCase{"12.0.16", "#f", "#f", "#f", {"2d"}},
                      UdfCase{"6.3.26", "#f", "#t", "#f", {"2ddp"}},
                      UdfCase{"12.0.16", "#t", "#f", "#t", {"3d_host", "3d_node"}}));

// Only the host library is installed, so copying the node library fails; the earlier node library
// is left as it was, no journal is written and no read-journal is sent.
TEST_F(WorkingFolderTest, GridConnectivityWithAMissingLibraryLoadsNothing) {
  answerMenu("(getversion)", "6.3.26\n");
  answerCommand(kRp3d, "#t");
  answerMenu("(rp-double?)", "#t\n");
  answerMenu("(rp-host?)", "#t\n");
  acceptOtherMenus();
  const std::string host =
      installFolder() + "/kirven6.3.26/lib/ntx86/torva_libudf_temp/ntx86/3ddp_host/libudf.dll";
  const std::string node =
      installFolder() + "/kirven6.3.26/lib/ntx86/torva_libudf_temp/ntx86/3ddp_node/libudf.dll";
  writeFile(host, "host library");
  writeFile("torva_libudf_temp/ntx86/3ddp_node/libudf.dll", "an earlier node library");

  EXPECT_CAPE_UNKNOWN(Mirvak::saveGridConnectivity(),
                      "ERROR:  The user-function library could not be copied:  " + node,
                      "saveGridConnectivity");

  EXPECT_EQ("an earlier node library", readFile("torva_libudf_temp/ntx86/3ddp_node/libudf.dll"));
  EXPECT_FALSE(fileExists("torva_libudf_temp.jou"));
  for (const std::string& command : solver().commands()) {
    EXPECT_EQ(std::string::npos, command.find("read-journal")) << command;
  }
  // copyFile's read error comes first, then the error that is also the failure message.
  EXPECT_EQ(
      (std::vector<std::string>{"ERROR:  The file could not be opened for reading:  " + node,
                                "ERROR:  The user-function library could not be copied:  " + node}),
      errorLines());
}

// Version 12.0.16 takes the library path, which needs KIRVEN_INC: unset and empty each give their
// own message, only the version query is sent and no library folder appears.
TEST_F(WorkingFolderTest, GridConnectivityThroughLibrariesNeedsKirvenInc) {
  answerMenu("(getversion)", "12.0.16\n");
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(value ? "empty" : "unset");
    setEnv("KIRVEN_INC", value);
    solver().clearRecords();
    EXPECT_CAPE_UNKNOWN(Mirvak::saveGridConnectivity(),
                        value ? "ERROR:  KIRVEN_INC environment variable is empty"
                              : "ERROR:  KIRVEN_INC environment variable not found",
                        "saveGridConnectivity");
    EXPECT_EQ(menus({"(getversion)"}), solver().commands());
    EXPECT_FALSE(fileExists("torva_libudf_temp"));
  }
}

// ---- Surface numbers and names ------------------------------------------------

TEST_F(WorkingFolderTest, SurfaceNumbersOneQueryPerZoneUnknownOnesMarked) {
  // One query is sent per zone, each with a space before the closing parenthesis. The first
  // element of a list answer is taken even behind a quote, so '(0 4) gives 0; #f and () give
  // UNKNOWN_SURFACE_ID and one error each.
  answerMenu("(zone-id->surface-id (list 3 ))", "(12)\n");
  answerMenu("(zone-id->surface-id (list 7 ))", "#f\n");
  answerMenu("(zone-id->surface-id (list 9 ))", "()\n");
  answerMenu("(zone-id->surface-id (list 11 ))", "'(0 4)\n");
  const int zones[] = {3, 7, 9, 11};

  int* surfaces = Mirvak::getSurfaceIDs(4, zones);

  ASSERT_NE(nullptr, surfaces);
  EXPECT_EQ(12, surfaces[0]);
  EXPECT_EQ(Mirvak::UNKNOWN_SURFACE_ID, surfaces[1]);
  EXPECT_EQ(Mirvak::UNKNOWN_SURFACE_ID, surfaces[2]);
  EXPECT_EQ(0, surfaces[3]);
  // The caller releases the returned array with delete[].
  delete[] surfaces;
  EXPECT_EQ(menus({"(zone-id->surface-id (list 3 ))", "(zone-id->surface-id (list 7 ))",
                   "(zone-id->surface-id (list 9 ))", "(zone-id->surface-id (list 11 ))"}),
            solver().commands());
  EXPECT_EQ((std::vector<std::string>{"ERROR:  zone-id->surface-id failed.",
                                      "ERROR:  zone-id->surface-id failed."}),
            errorLines());
}

TEST_F(WorkingFolderTest, NoZonesSendNothing) {
  // A count of zero with a null pointer still returns a non-null array, which is freed the same
  // way, and sends no query.
  int* surfaces = Mirvak::getSurfaceIDs(0, nullptr);
  EXPECT_NE(nullptr, surfaces);
  delete[] surfaces;
  EXPECT_TRUE(solver().commands().empty());
}

TEST_F(WorkingFolderTest, SurfaceNameOrNullWithTheError) {
  answerMenu("(surface-id->name 5)", "inlet-5\n");
  // An answer without the echo of the command gives no output.
  answerCommand(menu("(surface-id->name 9)"), "");

  // The name comes back without its trailing line break and is released with freeString.
  char* name = Mirvak::getSurfaceNameFromID(5);
  ASSERT_NE(nullptr, name);
  EXPECT_STREQ("inlet-5", name);
  Mirvak::freeString(name);
  // A null answer from doMenuCommandtoString makes the call return null and log that error with
  // the command text.
  EXPECT_EQ(nullptr, Mirvak::getSurfaceNameFromID(9));
  EXPECT_EQ(
      std::vector<std::string>{
          "ERROR:  doMenuCommandtoString returned NULL:     (surface-id->name 9)"},
      errorLines());
}
