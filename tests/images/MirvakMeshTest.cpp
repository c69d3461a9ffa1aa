// Mesh regeneration: boundary files, the generator's parameter journal and
// run script, the generator run with the stand-in generator, and the
// solver's reading of the new mesh.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <signal.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include "Mirvak.h"
#include "ProcessEnd.h"
#include "WorkingFolderTest.h"

namespace {

// The exact command the bridge sends to ask whether the case is unsteady; answering "#t" puts
// "unsteady" into the parameter journal and "#f" puts "steady".
const char kUnsteady[] = "(co-exec co-get-case-config 'rp-unsteady)";

struct Record {
  std::string cwd;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;
  // Returns the first matching entry; "<unset>" makes an absent variable fail an equality check
  // visibly instead of matching an empty expected value.
  std::string variable(const std::string& name) const {
    for (const auto& entry : env) {
      if (entry.first == name) return entry.second;
    }
    return "<unset>";
  }
};

// Each line is sorted by its four-character prefix; lines with any other prefix, such as the
// "pid=" lines read by generatorPids, are skipped.
Record parseRecord(const std::string& text) {
  Record record;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, 4, "cwd=") == 0) record.cwd = line.substr(4);
    if (line.compare(0, 4, "arg=") == 0) record.args.push_back(line.substr(4));
    if (line.compare(0, 4, "env=") == 0) {
      // The name runs from after "env=" to the first later '=', so "env=PATH=/a:/b" gives ("PATH",
      // "/a:/b") and any further '=' stays in the value.
      const std::size_t equals = line.find('=', 4);
      record.env.emplace_back(line.substr(4, equals - 4), line.substr(equals + 1));
    }
  }
  return record;
}

// Builds the whole expected parameterization_inputs.jou byte for byte, since the tests compare the
// entire file; parameters must be complete lines each ending in "\n", or "" for none.
std::string parameterJournal(const std::string& folder, const std::string& model,
                             const std::string& scale, const std::string& parameters,
                             const std::string& solver) {
  return "/ \n/\tparameterizaton_inputs.jou \n/ \n"
         "/ user-specified parameters for geometry parameterization in TORVA\n/\n/\n"
         "/ Location of journal files (KIRVEN_INC directory) \n"
         "$journal_directory = \"" +
         folder +
         "\"\n"
         "/ \n/ \n"
         "/ Name of the model\n"
         "$geometry_model_name = \"" +
         model +
         "\"\n"
         "/ \n/ \n"
         "/ Geometry scaling (=1 if Tolvar mesh is created in meters)\n"
         "$geometry_scale_factor = " +
         scale +
         "\n"
         "/ \n/ \n"
         "/ Parameters\n" +
         parameters +
         "/ \n/ \n"
         "/ Steady or Unsteady KIRVEN solver?\n"
         "$KIRVEN_solver = \"" +
         solver +
         "\"\n"
         "/ \n";
}

}  // namespace

class MirvakMeshTest : public WorkingFolderTest {
protected:
  void SetUp() override {
    WorkingFolderTest::SetUp();
    // This version is what puts "kirven6.3.26" into templateFolder and into the run script's
    // KIRVEN_LIB path.
    answerMenu("(getversion)", "6.3.26\n");
    setEnv("TOLVAR_STANDIN_RECORD", recordFile().c_str());
    setEnv("TOLVAR_STANDIN_EXIT", nullptr);
    setEnv("TOLVAR_STANDIN_OUTPUT", nullptr);
  }

  // Lies under installFolder, which SetUp names in KIRVEN_INC; it is the journal directory written
  // into the parameter journal and where copyTolvarJournalFiles finds its templates.
  std::string templateFolder() const { return installFolder() + "/kirven6.3.26/addons/corba/lib"; }
  // Kept in the root, outside the working folder, so a test can check its absence to show that the
  // generator never ran.
  std::string recordFile() const { return root() + "/standin-record.txt"; }

  // A generator home whose name needs quoting in a shell script, with the
  // stand-in generator installed for the version.
  std::string installGenerator(const std::string& version) {
    // The folder name holds a single quote, double quotes and a command substitution; if the run
    // script left it unquoted the shell would run touch and create "pwned", which the tests check
    // never appears.
    const std::string home = root() + "/kirven home's \"$(touch pwned)\"";
    const std::string bin = home + "/tolvar" + version + "/ntx86";
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink(TORVA_TOLVAR_STANDIN, bin + "/tolvar.exe");
    // With KIRVEN6_HOME set the script uses this home, not the KIRVEN_INC fallback, and gives no
    // warning.
    setEnv("KIRVEN6_HOME", home.c_str());
    return home;
  }

  // The processes the hanging stand-in noted: itself and its helper.
  std::vector<pid_t> generatorPids() {
    std::vector<pid_t> pids;
    std::istringstream lines(readFile(recordFile()));
    for (std::string line; std::getline(lines, line);) {
      if (line.compare(0, 4, "pid=") == 0) pids.push_back(std::stoi(line.substr(4)));
    }
    return pids;
  }

  // Waits up to 60 s for each process; one still running fails the test and is killed so it does
  // not outlive the test.
  void expectEnded(const std::vector<pid_t>& pids) {
    for (const pid_t pid : pids) {
      if (ProcessEnd::within(pid, std::chrono::seconds(60))) continue;
      ADD_FAILURE() << "process " << pid << " still runs";
      ::kill(pid, SIGKILL);  // the test leaves nothing behind
    }
  }

  // Writes minimal forms of the journals the copy and parameter steps would leave, so buildNewMesh
  // can be run on its own.
  void journalsInPlace() {
    writeFile("master_journal.jou", "/ master journal\n");
    writeFile("parameterization_inputs.jou", "$geometry_model_name = \"duct\"\n");
  }
};

// ---- Boundary files ----------------------------------------------------------

TEST_F(MirvakMeshTest, BoundaryFilesAnswerTheReplaceQuestionOnlyForAnExistingFile) {
  // Model name spelt with hyphens or underscores; an existing m.ip adds a second "yes" that
  // answers the solver's replace question.
  const struct {
    const char* parameter;
    bool existing;
    const char* interpolation;
  } cases[] = {
      {"geometry-model-name", false, "file interpolate write-data m.ip yes\n"},
      {"geometry-model-name", true, "file interpolate write-data m.ip yes yes\n"},
      {"geometry_model_name", true, "file interpolate write-data m.ip yes yes\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.parameter) + (c.existing ? " existing" : " new"));
    // The reset drops every rule, so the parameters and the catch-all menu rule are registered
    // again for each case, the catch-all last.
    solver().reset();
    caseParameters({{c.parameter, "m"}});
    acceptOtherMenus();
    // Removed first so a file left by the previous case does not turn a "new" case into an
    // "existing" one.
    std::filesystem::remove("m.ip");
    if (c.existing) writeFile("m.ip", "earlier interpolation data");

    Mirvak::writeBoundaryFile();

    // The last two commands must be write-bc and then write-data, in that order.
    const std::vector<std::string> commands = solver().commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(menu("file write-bc m.bc\n"), commands[commands.size() - 2]);
    EXPECT_EQ(menu(c.interpolation), commands.back());
  }
  // No error or warning was logged in any case.
  EXPECT_TRUE(errorLines().empty());
}

TEST_F(MirvakMeshTest, ModelNamesThatAreNoPlainFileNameAreRefused) {
  const struct {
    const char* value;
    const char* message;
  } cases[] = {
      {"#f", "ERROR:  geometry-model-name parameter is not defined"},
      {"../duct", "ERROR:  geometry-model-name is not a plain file name:  ../duct"},
      {"duct case", "ERROR:  geometry-model-name is not a plain file name:  duct case"},
      {"duct\nfile exit", "ERROR:  geometry-model-name is not a plain file name:  duct\nfile exit"},
      {"a..b", "ERROR:  geometry-model-name is not a plain file name:  a..b"},
      {"duct\"", "ERROR:  geometry-model-name is not a plain file name:  duct\""},
      {"", "ERROR:  geometry-model-name is not a plain file name:  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Each value is tried on writeBoundaryFile (method 0) and createParameterizatonFile (method
    // 1); both must refuse it with the same message.
    for (int method = 0; method < 2; ++method) {
      solver().reset();
      // Registered again because the reset above also removed the version answer set in SetUp.
      answerMenu("(getversion)", "6.3.26\n");
      // "#f" stands for a missing parameter: an empty list makes every existence query answer
      // "#f", giving the "not defined" message instead of the file-name one.
      if (std::string(c.value) == "#f") {
        caseParameters({});
      } else {
        caseParameters({{"geometry-model-name", c.value}});
      }
      // Cleared per call so errorLines holds exactly the one message of that call.
      m_log.clear();
      if (method == 0) {
        EXPECT_CAPE_UNKNOWN(Mirvak::writeBoundaryFile(), c.message, "writeBoundaryFile");
      } else {
        EXPECT_CAPE_UNKNOWN(Mirvak::createParameterizatonFile(), c.message,
                            "createParameterizatonFile");
      }
      EXPECT_EQ(std::vector<std::string>{c.message}, errorLines());
      // No "file ..." menu line may have been sent, so the solver wrote nothing for a refused
      // name.
      for (const std::string& command : solver().commands()) {
        EXPECT_EQ(std::string::npos, command.find("ti-menu-load-string \"file")) << command;
      }
    }
  }
  // Neither method wrote the journal for any refused value.
  EXPECT_FALSE(fileExists("parameterization_inputs.jou"));
}

// ---- Parameter journal --------------------------------------------------------

TEST_F(MirvakMeshTest, ParameterJournalHoldsTheCaseValuesAsRead) {
  // Only geometry-parameter-* entries become "$geometry_parameter_*" lines, in case order with
  // hyphens as underscores; timestep is left out, the model name and scale factor get their own
  // lines, and "-3E+2" is kept as text, not reformatted.
  caseParameters({{"geometry-model-name", "duct"},
                  {"geometry-scale-factor", "0.001"},
                  {"geometry-parameter-inlet-width", "0.25"},
                  {"timestep", "0.1"},
                  {"geometry_parameter_d", "-3E+2"}});
  answerCommand(kUnsteady, "#t");

  Mirvak::createParameterizatonFile();

  EXPECT_EQ(
      parameterJournal(templateFolder(), "duct", "0.001",
                       "$geometry_parameter_inlet_width = 0.25\n$geometry_parameter_d = -3E+2\n",
                       "unsteady"),
      readFile("parameterization_inputs.jou"));
  EXPECT_TRUE(errorLines().empty());
  // The trace shows the method ran to its end.
  EXPECT_TRUE(m_log.contains("Leaving Mirvak::createParameterizatonFile"));
}

// A name with a dot and hyphens counts as a plain file name; without geometry-scale-factor the
// journal gets scale 1 and a warning.
TEST_F(MirvakMeshTest, ParameterJournalDefaultsToMetres) {
  caseParameters({{"geometry_model_name", "duct-2.v1"}});
  answerCommand(kUnsteady, "#f");

  Mirvak::createParameterizatonFile();

  EXPECT_EQ(parameterJournal(templateFolder(), "duct-2.v1", "1", "", "steady"),
            readFile("parameterization_inputs.jou"));
  EXPECT_EQ(std::vector<std::string>{"WARNING:  \"geometry-scale-factor\" cape-open parameter not "
                                     "found.  Assuming mesh is created in meters."},
            errorLines());
}

// Each value must be refused: NaN, an overflowing exponent, infinity, hexadecimal, empty text, and
// text with a newline that would add a journal_directory line if copied in.
TEST_F(MirvakMeshTest, GeometryValuesMustBeFiniteNumbers) {
  const struct {
    const char* name;
    const char* value;
    const char* message;
  } cases[] = {
      {"geometry-scale-factor", "nan",
       "ERROR:  geometry-scale-factor is not a finite number:  nan"},
      {"geometry-scale-factor", "1e999",
       "ERROR:  geometry-scale-factor is not a finite number:  1e999"},
      {"geometry-parameter-w", "0.25\n$journal_directory = \"/\"",
       "ERROR:  Geometry parameter value is not a finite number:  geometry-parameter-w = "
       "0.25\n$journal_directory = \"/\""},
      {"geometry-parameter-w", "inf",
       "ERROR:  Geometry parameter value is not a finite number:  geometry-parameter-w = inf"},
      {"geometry_parameter_w", "0x10",
       "ERROR:  Geometry parameter value is not a finite number:  geometry_parameter_w = 0x10"},
      {"geometry_parameter_w", "",
       "ERROR:  Geometry parameter value is not a finite number:  geometry_parameter_w = "},
  };
  // Every refused call must leave this earlier journal untouched, as checked after the loop.
  writeFile("parameterization_inputs.jou", "the journal of the last good run");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    solver().reset();
    answerMenu("(getversion)", "6.3.26\n");
    answerCommand(kUnsteady, "#f");
    // Parameter cases carry a valid scale of "2" so that the error comes from the parameter, not
    // the scale.
    if (std::string(c.name) == "geometry-scale-factor") {
      caseParameters({{"geometry-model-name", "duct"}, {c.name, c.value}});
    } else {
      caseParameters(
          {{"geometry-model-name", "duct"}, {"geometry-scale-factor", "2"}, {c.name, c.value}});
    }
    m_log.clear();
    EXPECT_CAPE_UNKNOWN(Mirvak::createParameterizatonFile(), c.message,
                        "createParameterizatonFile");
    EXPECT_EQ(std::vector<std::string>{c.message}, errorLines());
  }
  EXPECT_EQ("the journal of the last good run", readFile("parameterization_inputs.jou"));
}

// An empty KIRVEN_INC names no folder, as an unset one does (not the root).
TEST_F(MirvakMeshTest, ParameterJournalNeedsKirvenInc) {
  caseParameters({{"geometry-model-name", "duct"}});
  // The cast lets the braced list deduce const char*; nullptr removes the variable and "" sets it
  // empty, and each has its own message.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(value ? "empty" : "unset");
    setEnv("KIRVEN_INC", value);
    EXPECT_CAPE_UNKNOWN(Mirvak::createParameterizatonFile(),
                        value ? "ERROR:  KIRVEN_INC environment variable is empty"
                              : "ERROR:  KIRVEN_INC environment variable not found",
                        "createParameterizatonFile");
    EXPECT_FALSE(fileExists("parameterization_inputs.jou"));
  }
}

// The solver version goes into the journal directory path and KIRVEN_LIB; text with quotes and a
// newline, "..", or a space is refused by both methods before any file is written.
TEST_F(MirvakMeshTest, SolverVersionThatIsNoPlainNameBuildsNoPathOrFile) {
  setEnv("KIRVEN6_HOME", "/opt/kirven6");
  for (const char* version : {"6.3.26\"\n$journal_directory = \"/tmp", "../../../etc", "6 3"}) {
    SCOPED_TRACE(version);
    solver().reset();
    // The answer ends in a newline as in SetUp, which the bridge drops, since the message shows
    // the version without it.
    answerMenu("(getversion)", std::string(version) + "\n");
    caseParameters({{"geometry-model-name", "duct"}});
    const std::string message =
        std::string("ERROR:  The solver version is not a plain version text:  ") + version;
    EXPECT_CAPE_UNKNOWN(Mirvak::createParameterizatonFile(), message, "createParameterizatonFile");
    EXPECT_CAPE_UNKNOWN(Mirvak::createRunTolvarScript("2.4.6"), message, "createRunTolvarScript");
  }
  EXPECT_FALSE(fileExists("parameterization_inputs.jou"));
  EXPECT_FALSE(fileExists("run_tolvar.cmd"));
}

// ---- Run script ---------------------------------------------------------------

TEST_F(MirvakMeshTest, RunScriptSetsTheGeneratorEnvironmentAndStartsIt) {
  // A fixed home lets the whole script be compared as text.
  setEnv("KIRVEN6_HOME", "/opt/kirven6");

  Mirvak::createRunTolvarScript("2.4.6");

  // Every path is single-quoted, PATH gets three generator folders in front of the double-quoted
  // old "$PATH", and the generator runs master_journal.jou.
  const std::string script =
      "set +x\n"
      "export KIRVEN_ARCH='ntx86'\n"
      "export KIRVEN_HOME='/opt/kirven6'\n"
      "export KIRVEN_INC='/opt/kirven6'\n"
      "export KIRVEN_LIB='/opt/kirven6/kirven6.3.26/addons/corba/lib'\n"
      "export KIRVEN_PROD='tolvar'\n"
      "export KIRVEN_PROD_DIR='/opt/kirven6/tolvar2.4.6'\n"
      "\n"
      "export TOLVAR='/opt/kirven6/tolvar2.4.6'\n"
      "export TOLVAR_BITMAP_PATH='/opt/kirven6/tolvar2.4.6/bitmaps'\n"
      "export TOLVAR_INTEROP_ROOT='/opt/kirven6/tolvar2.4.6/ntx86/interop_translator.exe'\n"
      "export TOLVAR_ROOT='/opt/kirven6/tolvar2.4.6'\n"
      "export PATH='/opt/kirven6/tolvar2.4.6/ntx86/xdll':"
      "'/opt/kirven6/tolvar2.4.6/ntx86/xdll/lib3dx/intel_a/code/bin':"
      "'/opt/kirven6/tolvar2.4.6/ntx86/xdll':\"$PATH\"\n"
      "\n"
      "'/opt/kirven6/tolvar2.4.6/ntx86/tolvar.exe' -device open -id output -inputfile "
      "master_journal.jou\n"
      "\n";
  EXPECT_EQ(script, readFile("run_tolvar.cmd"));
  // The log holds the whole script after a fixed lead-in.
  EXPECT_TRUE(m_log.contains("Tolvar run script contents:  \n" + script));
  EXPECT_TRUE(errorLines().empty());
}

// With KIRVEN6_HOME unset or empty the script takes its home from KIRVEN_INC, which SetUp points
// at installFolder, and warns which case applied.
TEST_F(MirvakMeshTest, RunScriptFallsBackToKirvenInc) {
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(value ? "empty" : "unset");
    setEnv("KIRVEN6_HOME", value);
    m_log.clear();
    Mirvak::createRunTolvarScript("2.4.6");

    const std::string script = readFile("run_tolvar.cmd");
    const std::string home = installFolder();
    EXPECT_NE(std::string::npos, script.find("export KIRVEN_HOME='" + home + "'\n"));
    EXPECT_NE(std::string::npos, script.find("export KIRVEN_INC='" + home + "'\n"));
    EXPECT_NE(std::string::npos,
              script.find("export KIRVEN_LIB='" + home + "/kirven6.3.26/addons/corba/lib'\n"));
    EXPECT_NE(std::string::npos, script.find("'" + home + "/tolvar2.4.6/ntx86/tolvar.exe' -device"));
    EXPECT_EQ(std::vector<std::string>{std::string("WARNING:  KIRVEN6_HOME environment variable ") +
                                       (value ? "is empty" : "not found") +
                                       "; using KIRVEN_INC.  This will NOT work with KIRVEN 12."},
              errorLines());
  }
}

// SetUp already unset KIRVEN6_HOME; with KIRVEN_INC gone too there is no home, so the step fails
// and writes no script.
TEST_F(MirvakMeshTest, RunScriptNeedsAHomeFolder) {
  setEnv("KIRVEN_INC", nullptr);
  EXPECT_CAPE_UNKNOWN(Mirvak::createRunTolvarScript("2.4.6"),
                      "ERROR:  KIRVEN_INC environment variable not found", "createRunTolvarScript");
  EXPECT_FALSE(fileExists("run_tolvar.cmd"));
}

// Refused: quotes, command substitution, a single number "2", an empty part "2..4", leading or
// trailing dots, empty text, "#f" and a trailing newline.
TEST_F(MirvakMeshTest, GeneratorVersionsMustBeDottedNumbers) {
  setEnv("KIRVEN6_HOME", "/opt/kirven6");
  writeFile("run_tolvar.cmd", "the script of the last good run");
  for (const char* version : {"2.4.6'; touch pwned; '", "$(touch pwned)", "2", "2..4", "2.4.",
                              ".2.4", "", "#f", "2.4.6\n"}) {
    SCOPED_TRACE(version);
    m_log.clear();
    const std::string message =
        std::string("ERROR:  geometry-tolvar-version is not a dotted version number:  ") + version;
    EXPECT_CAPE_UNKNOWN(Mirvak::createRunTolvarScript(version), message, "createRunTolvarScript");
    EXPECT_EQ(std::vector<std::string>{message}, errorLines());
  }
  // A null version is reported as "<NULL>" in the same message.
  EXPECT_CAPE_UNKNOWN(Mirvak::createRunTolvarScript(nullptr),
                      "ERROR:  geometry-tolvar-version is not a dotted version number:  <NULL>",
                      "createRunTolvarScript");
  // The earlier script survives every refused call.
  EXPECT_EQ("the script of the last good run", readFile("run_tolvar.cmd"));
}

// ---- Generator run --------------------------------------------------------------

TEST_F(MirvakMeshTest, RemeshRunsTheGeneratorInTheWorkingFolderAndReadsTheNewMesh) {
  const std::string home = installGenerator("2.4.6");
  // Templates for copyTolvarJournalFiles, which copies them into the working folder.
  writeFile(templateFolder() + "/master_journal.jou", "/ master journal\n");
  writeFile(templateFolder() + "/kirven_journal.jou", "/ kirven journal\n");
  caseParameters({{"geometry-model-name", "duct"},
                  {"geometry-scale-factor", "1"},
                  {"geometry-parameter-length", "2.5"}});
  answerCommand(kUnsteady, "#f");
  // readNewMesh loads the model scheme file after reading the journal; "#t" reports success.
  answerCommand("(co-exec co-load-model-scheme-file)", "#t");
  acceptOtherMenus();

  Mirvak::copyTolvarJournalFiles();
  Mirvak::writeBoundaryFile();
  Mirvak::createParameterizatonFile();
  // Cleared so the checked log holds only what buildNewMesh and readNewMesh log.
  m_log.clear();
  Mirvak::buildNewMesh();
  // Dropped so commands() holds only what readNewMesh sends.
  solver().clearRecords();
  Mirvak::readNewMesh();

  const Record record = parseRecord(readFile(recordFile()));
  // canonical resolves the temporary root, so the generator's recorded folder can be compared as
  // the working folder.
  EXPECT_EQ(std::filesystem::canonical(workFolder()).string(), record.cwd);
  EXPECT_EQ((std::vector<std::string>{"-device", "open", "-id", "output", "-inputfile",
                                      "master_journal.jou"}),
            record.args);
  const std::string tolvar = home + "/tolvar2.4.6";
  EXPECT_EQ(tolvar, record.variable("TOLVAR"));
  EXPECT_EQ(tolvar, record.variable("TOLVAR_ROOT"));
  EXPECT_EQ(tolvar, record.variable("KIRVEN_PROD_DIR"));
  EXPECT_EQ(home, record.variable("KIRVEN_HOME"));
  EXPECT_EQ(home, record.variable("KIRVEN_INC"));
  EXPECT_EQ("ntx86", record.variable("KIRVEN_ARCH"));
  // The three generator folders lead PATH unquoted after the shell expands them, followed by the
  // earlier PATH.
  EXPECT_EQ(0u, record.variable("PATH").find(tolvar + "/ntx86/xdll:" + tolvar +
                                             "/ntx86/xdll/lib3dx/intel_a/code/bin:" + tolvar +
                                             "/ntx86/xdll:"));
  // The generator's database is removed; its mesh stays for the solver.
  EXPECT_FALSE(fileExists("output.dbs"));
  EXPECT_EQ("tolvar-standin mesh duct\n$journal_directory = \"" + templateFolder() +
                "\"\n$geometry_model_name = \"duct\"\n$geometry_scale_factor = 1\n"
                "$geometry_parameter_length = 2.5\n$KIRVEN_solver = \"steady\"\n",
            readFile("duct.msh"));
  // Neither folder got "pwned": the quoted home name was never run as a command.
  EXPECT_FALSE(fileExists("pwned"));
  EXPECT_FALSE(fileExists(root() + "/pwned"));

  // With no geometry-tolvar-version the step warns and uses 2.4.6.
  EXPECT_EQ((std::vector<std::string>{"WARNING:  Tolvar version not specified",
                                      "Specifying Tolvar version as 2.4.6"}),
            errorLines());
  // The three step markers must appear in this order, whatever other trace lines come between
  // them.
  std::vector<std::string> steps;
  for (const std::string& line : traceLines()) {
    if (line == "Creating Tolvar script" || line == "Calling Tolvar run script" ||
        line == "Removing Tolvar .dbs file") {
      steps.push_back(line);
    }
  }
  EXPECT_EQ((std::vector<std::string>{"Creating Tolvar script", "Calling Tolvar run script",
                                      "Removing Tolvar .dbs file"}),
            steps);
  // readNewMesh sends exactly these two commands, the journal read first.
  EXPECT_EQ((std::vector<std::string>{menu("file read-journal kirven_journal_file.jou"),
                                      "(co-exec co-load-model-scheme-file)"}),
            solver().commands());
}

// geometry-tolvar-version picks the tolvar2.5.1 folder with no warning; timestep is ignored.
TEST_F(MirvakMeshTest, GeneratorVersionComesFromTheCase) {
  const std::string home = installGenerator("2.5.1");
  caseParameters({{"timestep", "1"}, {"geometry-tolvar-version", "2.5.1"}});
  journalsInPlace();

  Mirvak::buildNewMesh();

  EXPECT_EQ(home + "/tolvar2.5.1", parseRecord(readFile(recordFile())).variable("TOLVAR"));
  EXPECT_TRUE(errorLines().empty());
  EXPECT_FALSE(fileExists("output.dbs"));
}

TEST_F(MirvakMeshTest, GeneratorThatFailsOrLeavesNoOutputIsAFailure) {
  // The same path installGenerator builds, so the "generator missing" case can delete the link.
  const std::string generator =
      root() + "/kirven home's \"$(touch pwned)\"/tolvar2.4.6/ntx86/tolvar.exe";
  const struct {
    const char* name;
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"failing exit status", [this] { setEnv("TOLVAR_STANDIN_EXIT", "3"); },
       "ERROR:  The Tolvar run script ended with exit status 3"},
      {"no output, an earlier database present",
       [this] {
         setEnv("TOLVAR_STANDIN_OUTPUT", "none");
         writeFile("output.dbs", "database of an earlier run");
       },
       "ERROR:  The Tolvar mesh generator left no output file output.dbs"},
      {"parameter journal missing", [] { std::filesystem::remove("parameterization_inputs.jou"); },
       "ERROR:  The Tolvar run script ended with exit status 4"},
      {"generator missing", [&generator] { std::filesystem::remove(generator); },
       "ERROR:  The Tolvar run script ended with exit status 127"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    solver().reset();
    answerMenu("(getversion)", "6.3.26\n");
    caseParameters({{"geometry-tolvar-version", "2.4.6"}});
    // The home is rebuilt each time because the "generator missing" case deletes the link.
    std::filesystem::remove_all(root() + "/kirven home's \"$(touch pwned)\"");
    installGenerator("2.4.6");
    journalsInPlace();
    // Reset before arrange so one case's exit or output setting does not carry into the next.
    setEnv("TOLVAR_STANDIN_EXIT", nullptr);
    setEnv("TOLVAR_STANDIN_OUTPUT", nullptr);
    c.arrange();
    m_log.clear();

    EXPECT_CAPE_UNKNOWN(Mirvak::buildNewMesh(), c.message, "buildNewMesh");

    EXPECT_EQ(std::vector<std::string>{c.message}, errorLines());
    // Whatever the failure, no output.dbs remains.
    EXPECT_FALSE(fileExists("output.dbs"));
  }
}

// The refusal comes from createRunTolvarScript inside buildNewMesh, so no script, record or
// "pwned" file appears.
TEST_F(MirvakMeshTest, RefusedGeneratorVersionRunsNothing) {
  installGenerator("2.4.6");
  journalsInPlace();
  caseParameters({{"geometry-tolvar-version", "2.4.6'; touch pwned; '"}});

  EXPECT_CAPE_UNKNOWN(Mirvak::buildNewMesh(),
                      "ERROR:  geometry-tolvar-version is not a dotted version number:  2.4.6'; "
                      "touch pwned; '",
                      "createRunTolvarScript");

  EXPECT_FALSE(fileExists("run_tolvar.cmd"));
  EXPECT_FALSE(fileExists(recordFile()));
  EXPECT_FALSE(fileExists("pwned"));
}

// Without its template the master journal is left empty (an earlier copy
// is cleared): the step fails before the generator could run a stale one.
TEST_F(MirvakMeshTest, MissingTemplateOrKirvenIncFailsTheStepWithoutRunningTheGenerator) {
  const char* const message =
      "ERROR:  Tolvar journal file master_journal.jou not found; the mesh generator was not run";
  const struct {
    const char* name;
    bool kirvenInc;
    bool masterTemplate;
  } cases[] = {{"no master template", true, false}, {"KIRVEN_INC unset", false, true}};
  installGenerator("2.4.6");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed and written again only when the case has a template.
    std::filesystem::remove(templateFolder() + "/master_journal.jou");
    if (c.masterTemplate) writeFile(templateFolder() + "/master_journal.jou", "/ master journal\n");
    writeFile(templateFolder() + "/kirven_journal.jou", "/ kirven journal\n");
    setEnv("KIRVEN_INC", c.kirvenInc ? installFolder().c_str() : nullptr);
    caseParameters({{"geometry-tolvar-version", "2.4.6"}});
    // The journals of an earlier good run are still in the working folder.
    journalsInPlace();
    // Removed so its absence after buildNewMesh shows the generator did not run in this case.
    std::filesystem::remove(recordFile());
    Mirvak::copyTolvarJournalFiles();
    // The copy step emptied the earlier master journal instead of keeping it.
    EXPECT_EQ("", readFile("master_journal.jou"));
    m_log.clear();

    EXPECT_CAPE_UNKNOWN(Mirvak::buildNewMesh(), message, "buildNewMesh");

    EXPECT_EQ(std::vector<std::string>{message}, errorLines());
    EXPECT_FALSE(fileExists(recordFile())) << "the generator ran";
  }
}

// A generator that does not end is stopped with everything it started once
// the setting's time is up; its output goes and the step fails.
TEST_F(MirvakMeshTest, GeneratorThatDoesNotEndIsStoppedWithItsWholeGroup) {
  installGenerator("2.4.6");
  caseParameters({{"geometry-tolvar-version", "2.4.6"}});
  journalsInPlace();
  setEnv("TOLVAR_STANDIN_HANG", "1");
  setEnv("TORVA_MESH_GENERATOR_TIMEOUT_S", "1");
  const char* const message =
      "ERROR:  The Tolvar run script did not end within 1 seconds and was stopped";

  EXPECT_CAPE_UNKNOWN(Mirvak::buildNewMesh(), message, "buildNewMesh");

  EXPECT_EQ(std::vector<std::string>{message}, errorLines());
  EXPECT_FALSE(fileExists("output.dbs"));
  const std::vector<pid_t> pids = generatorPids();
  ASSERT_EQ(2u, pids.size()) << "the generator and its helper";
  expectEnded(pids);

  // The next run, with a generator that ends, succeeds.
  setEnv("TOLVAR_STANDIN_HANG", nullptr);
  m_log.clear();
  // With the hang removed, the same setup succeeds, so nothing left by the stopped run blocks the
  // next one.
  EXPECT_NO_THROW(Mirvak::buildNewMesh());
  EXPECT_TRUE(errorLines().empty());
}

// A generator whose processes all end on the termination ends the step
// then, not once the grace they would have had to end is over.
TEST_F(MirvakMeshTest, GeneratorStoppedAtItsLimitEndsAsSoonAsItsGroupHasEnded) {
  installGenerator("2.4.6");
  caseParameters({{"geometry-tolvar-version", "2.4.6"}});
  journalsInPlace();
  setEnv("TOLVAR_STANDIN_HANG", "2");
  setEnv("TORVA_MESH_GENERATOR_TIMEOUT_S", "1");

  const auto start = std::chrono::steady_clock::now();
  EXPECT_CAPE_UNKNOWN(Mirvak::buildNewMesh(),
                      "ERROR:  The Tolvar run script did not end within 1 seconds and was stopped",
                      "buildNewMesh");
  const long long tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();

  // A behaviour bound with room for a loaded machine: the grace alone is 5 s.
  EXPECT_LT(tookMs, 1000 + 2500);
  // Both processes noted their ids and both must have ended.
  const std::vector<pid_t> pids = generatorPids();
  EXPECT_EQ(2u, pids.size()) << "the generator and its helper";
  expectEnded(pids);
}

// Empty, zero, negative, non-numeric and fractional values fall back to 3600 seconds; values above
// 604800, including one past 64 bits, are held at 604800; in each case the run still succeeds with
// one warning quoting the value.
TEST_F(MirvakMeshTest, UnusableTimeoutSettingIsNamedWithWhatIsUsedInstead) {
  installGenerator("2.4.6");
  caseParameters({{"geometry-tolvar-version", "2.4.6"}});
  const std::string range = "\" is not a whole number from 1 to 604800; using 3600 seconds";
  const std::string held = "\" is above its maximum of 604800; using 604800 seconds";
  const struct {
    const char* value;
    std::string warning;
  } cases[] = {
      {"", range},           {"0", range},           {"-5", range},          {"ten", range},
      {"1.5", range},        {"604801", held},       {"99999999999999999999", held},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Written before each run so every case starts from the same journals.
    journalsInPlace();
    setEnv("TORVA_MESH_GENERATOR_TIMEOUT_S", c.value);
    m_log.clear();
    EXPECT_NO_THROW(Mirvak::buildNewMesh());
    EXPECT_EQ(std::vector<std::string>{std::string("WARNING:  TORVA_MESH_GENERATOR_TIMEOUT_S=\"") +
                                       c.value + c.warning},
              errorLines());
  }
}
