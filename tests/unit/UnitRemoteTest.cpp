// The unit served by the real library in kirven-host, called from this
// process over CORBA: restore from a case file and from a stored instance,
// ports and parameters, material objects served here, calculations, the
// report object, save, the remote logger, and the failures with every
// member of their exceptions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModelRepository.h"
#include "ScopedEnvironment.h"
#include "SimulatorLogger.h"
#include "SimulatorProcess.h"
#include "TempDir.h"
#include "UnitCase.h"
#include "UnitRemoteFixture.h"

using namespace CAPEOPEN100::Common::Error;
using namespace CAPEOPEN100::Business::UnitOp::Unit;
using CAPEOPEN100::Common::Collection::ICapeCollection_var;
using CAPEOPEN100::Common::Identification::ICapeIdentification;
using CAPEOPEN100::Common::Identification::ICapeIdentification_var;
using CAPEOPEN100::Common::Parameter::ICapeParameter;
using CAPEOPEN100::Common::Parameter::ICapeParameter_var;
using CAPEOPEN100::Common::Types::CAPE_INVALID;
using CAPEOPEN100::Common::Types::CAPE_NOT_VALIDATED;
using CAPEOPEN100::Common::Types::CAPE_VALID;
using MaterialObject = CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject;

namespace {

const char kInstance[] = "pumps/centrifugal/stage1/kirven/7:pipe.cas";
const char kModelFolder[] = "pumps/centrifugal/stage1/kirven";
const char kDownloadFailure[] = "ERROR:  Unable to download instance from VKR database.\n";

std::string nameOf(CORBA::Object_ptr p_pObject) { return UnitRemoteFixture::nameOf(p_pObject); }

class UnitRemoteTest : public UnitRemoteFixture {
protected:
  std::vector<std::string> names(ICapeCollection_var& p_collection) {
    return UnitRemoteFixture::names(p_collection.in());
  }
};

TEST_F(UnitRemoteTest, ANewUnitHasOnlyItsLoggerParameterAndNoPorts) {
  start(UnitCase().fixture());
  CORBA::String_var name = m_unit->GetComponentName();
  EXPECT_STREQ("KIRVEN Corba Solver", name.in());
  EXPECT_EQ(CAPE_NOT_VALIDATED, m_unit->GetValStatus());
  ICapeCollection_var ports = m_unit->GetPorts();
  EXPECT_EQ(0, ports->Count());
  ICapeCollection_var parameters = m_unit->GetParameters();
  EXPECT_EQ((std::vector<std::string>{"TorvaSolver_LoggerIOR"}), names(parameters));
  CORBA::Any_var ior = parameter("TorvaSolver_LoggerIOR")->GetValue();
  const char* text = nullptr;
  ASSERT_TRUE(ior.in() >>= text);
  EXPECT_STREQ("-1", text);

  // Fewer than two ports: invalid, with nothing to say.
  CORBA::String_var message;
  EXPECT_FALSE(m_unit->Validate(message.out()));
  EXPECT_STREQ("", message.in());
  EXPECT_EQ(CAPE_INVALID, m_unit->GetValStatus());

  EXPECT_TRUE(m_unit->InitProperties());
  m_unit->LoadProperties(CosPropertyService::PropertySet::_nil());
  m_unit->SaveProperties(CosPropertyService::PropertySet::_nil());
  m_unit->SetSimulationContext(CORBA::Object::_nil());
  EXPECT_CAPE_ERROR(m_unit->Edit(), ECapeNoImpl, 1, "The unit has no editor.", "ICapeUnit", "Edit");

  EXPECT_TRUE(m_pHost->traceHas("Entering ICapeUnitImpl Constructor"));
  EXPECT_TRUE(m_pHost->traceHas("Running the Serial KIRVEN solver"));
  terminate();
  EXPECT_TRUE(m_pHost->traceHas("Entering ICapeUnitImpl::Terminate()"));
  EXPECT_EQ(1, m_pHost->commandCount("file stop-transcript"));
}

// The main road, in either threading mode of the host.
class UnitMainRoadTest : public UnitRemoteTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnitMainRoadTest, RestoreConnectCalculateReportAndSave) {
  start(UnitCase().fixture(), {}, GetParam() ? std::vector<std::string>{"-multithreaded"} : std::vector<std::string>{});
  m_unit->Restore("pipe.cas");
  CORBA::String_var name = m_unit->GetComponentName();
  CORBA::String_var description = m_unit->GetComponentDescription();
  EXPECT_STREQ("Pipe", name.in());
  EXPECT_STREQ("A pipe with one inlet and one outlet", description.in());

  ICapeCollection_var ports = m_unit->GetPorts();
  EXPECT_EQ((std::vector<std::string>{"feed", "product"}), names(ports));
  EXPECT_EQ(CAPE_INLET, port("feed")->GetDirection());
  EXPECT_EQ(CAPE_OUTLET, port("product")->GetDirection());
  ICapeCollection_var parameters = m_unit->GetParameters();
  const std::vector<std::string> parameterNames = names(parameters);
  for (const char* expected : {"converged", "TorvaSolver_Instance", "TorvaSolver_LoggerIOR"}) {
    EXPECT_NE(parameterNames.end(), std::find(parameterNames.begin(), parameterNames.end(), expected)) << expected;
  }
  EXPECT_EQ(-1, longValue("TorvaSolver_Instance"));

  CORBA::String_var message;
  EXPECT_FALSE(m_unit->Validate(message.out()));
  EXPECT_STREQ("Null material object connected to port", message.in());
  EXPECT_EQ(CAPE_INVALID, m_unit->GetValStatus());
  connect();
  EXPECT_TRUE(m_unit->Validate(message.out()));
  EXPECT_STREQ("", message.in());
  EXPECT_EQ(CAPE_VALID, m_unit->GetValStatus());

  m_unit->Calculate();
  // Absolute pressure from the solver's gauge pressure, the solver's
  // temperature, and a flash to settle the rest.
  EXPECT_EQ((std::vector<double>{101575.0}), m_product->value("pressure", "Overall", ""));
  EXPECT_EQ((std::vector<double>{320.0}), m_product->value("temperature", "Overall", ""));
  EXPECT_EQ((std::vector<std::string>{"TP"}), m_product->flashes());
  EXPECT_EQ(1, longValue("converged"));

  ICapeUnitReport_var report = m_unit->GetReportObject();
  ICapeUnitReport_var again = m_unit->GetReportObject();
  EXPECT_TRUE(report->_is_equivalent(again.in()));
  EXPECT_EQ("Report Object", nameOf(report.in()));
  CORBA::String_var selected = report->GetSelectedReport();
  EXPECT_STREQ("true", selected.in());

  m_unit->Save("pipe.cas");
  EXPECT_EQ("saved case", m_pHost->dir().read("pipe.cas"));
  EXPECT_EQ("saved data", m_pHost->dir().read("pipe.dat"));
  EXPECT_EQ(-1, longValue("TorvaSolver_Instance"));
  terminate();
}

INSTANTIATE_TEST_SUITE_P(ThreadingModes, UnitMainRoadTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p_info) {
                           return p_info.param ? "Multithreaded" : "SingleThreaded";
                         });

TEST_F(UnitRemoteTest, ABusySolverIsAskedAgain) {
  UnitCase pipe;
  pipe.calculateAnswers = {"The application is busy.\\n", "The application is busy.\\n", "iterating\\n"};
  start(pipe.fixture());
  m_unit->Restore("pipe.cas");
  connect();
  m_unit->Calculate();
  EXPECT_EQ(2, m_pHost->traceCount("WARNING:  KIRVEN issued the message \"The application is busy.\" and "
                                   "returned control without iterating.  Trying again..."));
  EXPECT_EQ(1, longValue("converged"));
  terminate();
  EXPECT_EQ(3, m_pHost->commandCount("(co-calculate)"));
}

TEST_F(UnitRemoteTest, AnUnsteadyRunHandsOverTheAveragesOfItsTimeSteps) {
  UnitCase pipe;
  pipe.unsteady = true;
  pipe.addParameter("timestep", "real", "0.01");
  pipe.addParameter("maximum-timesteps", "integer", "3");
  pipe.addParameter("maximum-iterations", "integer", "30");
  pipe.addParameter("time-average-outputs", "integer", "1");
  pipe.addParameter("wall-flux", "real", "0");
  pipe.outletPressures = {"100", "200", "600"};
  pipe.outletTemperatures = {"300", "330", "330"};
  // The real parameter the solver computes, at each time step.
  start("command exact (co-exec co-get-parameter-value 'wall-flux)\nanswer 1.5\nanswer 2.5\nanswer 5.0\nend\n" +
        pipe.fixture());
  m_unit->Restore("pipe.cas");
  connect();
  m_unit->Calculate();
  EXPECT_EQ((std::vector<double>{101325.0 + 300.0}), m_product->value("pressure", "Overall", ""));
  EXPECT_EQ((std::vector<double>{320.0}), m_product->value("temperature", "Overall", ""));
  EXPECT_EQ(1, m_pHost->traceCount("First results \"sample\" in time-averaged collection"));
  EXPECT_EQ(1, m_pHost->traceCount("Calculating running average:  Timestep #3"));
  terminate();
  EXPECT_EQ(3, m_pHost->commandCount("solve dual-time-iterate 1 30"));
  EXPECT_EQ(0, m_pHost->commandCount("(co-calculate)"));
  EXPECT_EQ("3", m_pHost->variable("cape-open/param/wall-flux"));
}

TEST_F(UnitRemoteTest, AnAveragedRunWithoutASampleHandsOverTheSolversOutlet) {
  // The journal read before the run leaves it no time step, so no average:
  // the outlet and the flow balance both take what the solver holds.
  UnitCase pipe;
  pipe.unsteady = true;
  pipe.addParameter("timestep", "real", "0.01");
  pipe.addParameter("maximum-timesteps", "integer", "3");
  pipe.addParameter("time-average-outputs", "integer", "1");
  pipe.addParameter("calculate-user-journal-activate", "integer", "1");
  pipe.addParameter("calculate-user-journal-name", "option", "shorten.jou");
  start("menu prefix file read-journal shorten.jou\nset cape-open/param/maximum-timesteps 0\nend\n" +
        pipe.fixture());
  m_unit->Restore("pipe.cas");
  connect();
  m_unit->Calculate();
  // 250 Pa gauge, 320 K; 0.553 kg/s of n2 and 0.168 of o2 are 25 mol/s.
  EXPECT_EQ((std::vector<double>{101325.0 + 250.0}), m_product->value("pressure", "Overall", ""));
  EXPECT_EQ((std::vector<double>{320.0}), m_product->value("temperature", "Overall", ""));
  const std::vector<double> flow = m_product->value("totalFlow", "Overall", "mole");
  ASSERT_EQ(1u, flow.size());
  EXPECT_NEAR(25.0, flow.front(), 1e-4);
  EXPECT_TRUE(m_pHost->traceHas("WARNING:  No time-averaged outputs were recorded for port product; it "
                                "is written from the current KIRVEN solution"));
  // The 0.721 kg/s out balance the feed's.
  EXPECT_EQ(1, longValue("converged"));
  terminate();
}

TEST_F(UnitRemoteTest, RestoreFromAStoredInstanceAndSaveANewOne) {
  // Both accounts as settings, which nothing may write down.
  ModelRepository repository;
  repository.writeConfiguration("version 3\ncfd-users 4\naccount chief adm1n-secret\naccount solver s0lver-secret\n");
  repository.addInstance(kModelFolder, 7, {{"pipe.cas", "stored case"}, {"pipe.dat", "stored data"}});
  start(UnitCase().fixture(), {{"TORVA_MODEL_REPOSITORY", repository.root()},
                               {"VKR_ADMIN_USER", "chief"},
                               {"VKR_ADMIN_PASSWORD", "adm1n-secret"},
                               {"VKR_SOLVER_USER", "solver"},
                               {"VKR_SOLVER_PASSWORD", "s0lver-secret"}});
  m_unit->Restore(kInstance);
  EXPECT_EQ("stored case", m_pHost->dir().read("pipe.cas"));
  EXPECT_EQ("stored data", m_pHost->dir().read("pipe.dat"));
  EXPECT_TRUE(m_pHost->traceHas("Model = /Repository/torvadb/pumps/centrifugal/stage1"));
  EXPECT_TRUE(m_pHost->traceHas("Solver = kirven"));
  EXPECT_TRUE(m_pHost->traceHas("getVKRServerVersion returned 3"));
  EXPECT_TRUE(m_pHost->traceHas("KIRVEN case file successfully downloaded"));
  EXPECT_TRUE(m_pHost->traceHas("Instance = 7"));
  // The administrator's login tells the count the solver's login passes.
  EXPECT_EQ("login chief Default 0 accepted\nlogin solver Default 4 accepted\n", repository.accessLog());
  ICapeCollection_var ports = m_unit->GetPorts();
  EXPECT_EQ(2, ports->Count());

  m_unit->Save(kInstance);
  EXPECT_EQ("saved case", repository.instanceFile(kModelFolder, 8, "pipe.cas"));
  EXPECT_EQ("saved data", repository.instanceFile(kModelFolder, 8, "pipe.dat"));
  EXPECT_EQ("stored case", repository.instanceFile(kModelFolder, 7, "pipe.cas"));
  EXPECT_TRUE(m_pHost->traceHas("The instance key is 8"));
  EXPECT_EQ(8, longValue("TorvaSolver_Instance"));
  terminate();
  for (const std::string& log : {m_pHost->trace(), repository.accessLog(), m_pHost->process().records()}) {
    EXPECT_EQ(std::string::npos, log.find("secret"));
  }
}

TEST_F(UnitRemoteTest, ADatabaseThatRefusesTheUnitIsReported) {
  struct Case {
    std::string configuration;
    bool database;
    std::string error;
  };
  const std::string version = "version 3\n" + ModelRepository::administrator();
  for (const Case& c : {Case{version, true, "Unable to log into VKR database"},
                        Case{version + ModelRepository::solver(), false, "TORVA Database is not instantiated"}}) {
    SCOPED_TRACE(c.error);
    ModelRepository repository;
    repository.addInstance(kModelFolder, 7, {{"pipe.cas", "stored case"}});
    repository.writeConfiguration(c.configuration);
    if (!c.database) repository.removeTorvaDatabase();
    start(UnitCase().fixture(), {{"TORVA_MODEL_REPOSITORY", repository.root()},
                                 {"MODELDATABASE_HOME", "http://db.example:8080/vkr/services/IngressBinding"}});
    // The simulator's user reads why in the error itself.
    const std::string description =
        kDownloadFailure + c.error + "\nThe server is looking in the following model database:\ndb.example:8080\n"
        "The model repository is the folder \"" + repository.root() + "\" (TORVA_MODEL_REPOSITORY)\n"
        "Make certain the Controller is looking in the same database";
    EXPECT_CAPE_ERROR(m_unit->Restore(kInstance), ECapeUnknown, 12, description.c_str(), "ICapeUnit", "Restore");
    EXPECT_TRUE(m_pHost->traceHas("ERROR:  " + c.error));
    EXPECT_TRUE(m_pHost->traceHas("The server is looking in the following model database:"));
    EXPECT_TRUE(m_pHost->traceHas("db.example:8080"));
    EXPECT_TRUE(m_pHost->traceHas("The model repository is the folder \"" + repository.root() +
                                  "\" (TORVA_MODEL_REPOSITORY)"));
    EXPECT_TRUE(m_pHost->traceHas("Make certain the Controller is looking in the same database"));
    EXPECT_EQ("case on disk", m_pHost->dir().read("pipe.cas"));
    terminate();
  }
}

// A database that cannot be reached for a setting names the setting to fix
// and the value it refused: in the error the simulator receives, and in the
// trace, or to the simulator's logger once one is attached. A password in
// the setting, in a URL's user information (whatever it holds), a query,
// a value without its scheme or in a file named by mistake, is shown
// nowhere.
TEST_F(UnitRemoteTest, ADatabaseSettingThatCannotBeUsedIsNamed) {
  const TempDir elsewhere;
  const std::string missing = elsewhere.path() + "/no-repository";
  const std::string passwords = elsewhere.write("pgpass", "host:5432:db:alice:s3cret\n");
  const std::string withSlash =
      elsewhere.write("home.txt", "http://alice:s3/cret@db.example:8080/vkr/services/IngressBinding\n");
  struct Case {
    const char* repository;  // TORVA_MODEL_REPOSITORY, null: unset
    const char* home;        // MODELDATABASE_HOME, null: unset
    bool logger;             // the simulator's logger is attached
    std::string repositoryLine;
    std::string locationLine;
  };
  const std::string kFolder = ": it must name the folder of the model repository";
  const std::string kNoUrl = "No database URL set for this machine: MODELDATABASE_HOME ";
  const std::string kHttps = "https://db.example/vkr/services/IngressBinding";
  const std::string kUrlForm = "an \"http://\" URL with a host, ending in \"/vkr/services/IngressBinding\"";
  const std::string kRefused = kNoUrl + "\"" + kHttps + "\" is refused: it must be " + kUrlForm;
  const std::string kUnset = "TORVA_MODEL_REPOSITORY is not set" + kFolder;
  const char kWithUser[] = "http://alice:s3cret@db.example:8080/vkr/services/IngressBinding";
  const char kHttpsWithUser[] = "https://alice:s3cret@db.example/vkr/services/IngressBinding";
  const std::string kBeforeAt = " (the text before its last \"@\" not shown, as it may hold a password)";
  const std::string kShownHost = "db.example:8080" + kBeforeAt;
  const std::string kNoFile = kNoUrl + "\"db.example:8080/vkr/services/IngressBinding\"" + kBeforeAt +
                              " names no file that can be read, and is not " + kUrlForm;
  for (const Case& c :
       {Case{nullptr, nullptr, false, kUnset, kNoUrl + "is not set"},
        Case{missing.c_str(), kHttps.c_str(), false,
             "TORVA_MODEL_REPOSITORY \"" + missing + "\" is not a folder" + kFolder, kRefused},
        Case{nullptr, kHttps.c_str(), true, kUnset, kRefused},
        Case{nullptr, kWithUser, true, kUnset, kShownHost},
        Case{nullptr, kWithUser, false, kUnset, kShownHost},
        Case{nullptr, "http://alice:s3/cret@db.example:8080/vkr/services/IngressBinding", false, kUnset, kShownHost},
        Case{nullptr, "http://alice:s3cret#1@db.example:8080/vkr/services/IngressBinding", true, kUnset, kShownHost},
        Case{nullptr, "http://alice:s3?cret@db.example:8080/vkr/services/IngressBinding", false, kUnset, kShownHost},
        Case{nullptr, withSlash.c_str(), true, kUnset, kShownHost},
        Case{nullptr, "alice:s3cret@db.example:8080/vkr/services/IngressBinding", false, kUnset, kNoFile},
        Case{nullptr, "http//alice:s3cret@db.example:8080/vkr/services/IngressBinding", true, kUnset, kNoFile},
        Case{nullptr, "http://db.example:8080/vkr/services/IngressBinding?password=s3cret", false, kUnset,
             kNoUrl + "\"http://db.example:8080/vkr/services/IngressBinding\" (the text from its first \"?\" or "
                      "\"#\" on not shown, as it may hold a password) is refused: it must be " + kUrlForm},
        Case{nullptr, kHttpsWithUser, true, kUnset,
             kNoUrl + "\"" + kHttps + "\"" + kBeforeAt + " is refused: it must be " + kUrlForm},
        Case{nullptr, passwords.c_str(), false, kUnset,
             kNoUrl + "\"" + passwords + "\" names a file whose first word is not " + kUrlForm}}) {
    SCOPED_TRACE(c.repositoryLine + ", " + c.locationLine + (c.logger ? ", with a logger" : ""));
    ScopedEnvironment repository("TORVA_MODEL_REPOSITORY", c.repository);
    ScopedEnvironment home("MODELDATABASE_HOME", c.home);
    start(UnitCase().fixture());
    std::unique_ptr<SimulatorProcess> simulator;
    if (c.logger) {
      simulator.reset(new SimulatorProcess("logger log\n"));
      ASSERT_TRUE(simulator->isReady()) << simulator->standardError();
      setLoggerIOR(simulator->reference("log"));
    }
    const std::string description = kDownloadFailure + std::string("Unable to log into VKR database\n") +
                                    "The server is looking in the following model database:\n" + c.locationLine +
                                    "\n" + c.repositoryLine +
                                    "\nMake certain the Controller is looking in the same database";
    EXPECT_CAPE_ERROR(m_unit->Restore(kInstance), ECapeUnknown, 12, description.c_str(), "ICapeUnit", "Restore");
    // The unit's lines go to the logger when one is attached, else to the trace.
    int logged = 0;
    std::string calls;
    if (simulator) {
      for (const std::string& call : simulator->calls("log")) {
        logged += call.find(c.repositoryLine) != std::string::npos;
        calls += call + "\n";
      }
    }
    EXPECT_EQ(c.logger ? 1 : 0, logged);
    EXPECT_EQ(c.logger, calls.find(c.locationLine) != std::string::npos) << calls;
    EXPECT_EQ(!c.logger, m_pHost->traceHas("ERROR:  Unable to log into VKR database"));
    EXPECT_EQ(!c.logger, m_pHost->traceHas(c.repositoryLine)) << m_pHost->trace();
    EXPECT_EQ(!c.logger, m_pHost->traceHas(c.locationLine)) << m_pHost->trace();
    for (const char* secret : {"cret", "alice"}) {
      EXPECT_EQ(std::string::npos, calls.find(secret)) << calls;
      EXPECT_FALSE(m_pHost->traceHas(secret)) << m_pHost->trace();
      EXPECT_EQ(std::string::npos, description.find(secret));
    }
    terminate();
  }
}

TEST_F(UnitRemoteTest, SaveFailuresBecomeOneException) {
  ModelRepository repository;
  repository.addInstance(kModelFolder, 7, {{"pipe.cas", "stored case"}, {"pipe.dat", "stored data"}});
  start(UnitCase().fixture(), {{"TORVA_MODEL_REPOSITORY", repository.root()}});
  const char kSaveFailure[] = "Unable to save the KIRVEN case/data files.";

  // Nothing restored: no case file to write.
  EXPECT_CAPE_ERROR(m_unit->Save("pipe.cas"), ECapeUnknown, 1, kSaveFailure, "ICapeUnit", "Save");
  EXPECT_EQ(2, m_pHost->traceCount("ERROR:  Unable to save the KIRVEN case/data files."));

  // The upload is refused once the solver's account is gone.
  m_unit->Restore(kInstance);
  repository.writeConfiguration("version 3\n" + ModelRepository::administrator());
  EXPECT_CAPE_ERROR(m_unit->Save(kInstance), ECapeUnknown, 1, kSaveFailure, "ICapeUnit", "Save");
  EXPECT_TRUE(m_pHost->traceHas("ERROR:  Unable to upload instance to Model database"));
  EXPECT_FALSE(repository.hasInstance(kModelFolder, 8));
  EXPECT_EQ(-1, longValue("TorvaSolver_Instance"));
  terminate();
}

TEST_F(UnitRemoteTest, CalculateFailuresKeepTheirMembers) {
  start(UnitCase().fixture());
  m_unit->Restore("pipe.cas");
  EXPECT_CAPE_ERROR(m_unit->Calculate(), ECapeSolvingError, 13, "ERROR:  The material connection to feed is invalid.",
                    "ICapeUnit", "Calculate - setInletBoundaryConds");
  connect();
  m_product->load(
      "raise CalcEquilibrium ECapeComputation code=7 description=\"The flash did not converge.\" "
      "scope=flowsheet");
  EXPECT_CAPE_ERROR(m_unit->Calculate(), ECapeSolvingError, 1, "An unknown exception was caught in the KIRVEN Wrapper.\n",
                    "ICapeUnit", "Calculate");
  terminate();
}

// The case names its journals; a name that is no plain word reaches the
// text interface in quotes, never as words of its own.
TEST_F(UnitRemoteTest, JournalNamesOfTheCaseThatAreNoPlainWordGoInQuotes) {
  UnitCase pipe;
  pipe.addParameter("calculate-user-journal-activate", "integer", "1");
  pipe.addParameter("calculate-user-journal-name", "option", "a[exit]");
  pipe.addParameter("end-user-journal-activate", "integer", "1");
  pipe.addParameter("end-user-journal-name", "option", "after.jou");
  start(pipe.fixture());
  m_unit->Restore("pipe.cas");
  connect();
  m_unit->Calculate();
  terminate();
  std::vector<std::string> journals;
  for (const std::string& command : m_pHost->commands()) {
    if (command.find("file read-journal") != std::string::npos) journals.push_back(command);
  }
  EXPECT_EQ((std::vector<std::string>{"(ti-menu-load-string \"file read-journal \\\"a[exit]\\\"\\n\")",
                                      "(ti-menu-load-string \"file read-journal after.jou\\n\")"}),
            journals);
}

// A client's text reaches the trace inside the numbered line that logs it:
// a line break in a storage string, an instance path or a report selection
// cannot start a line that reads as an entry of its own.
TEST_F(UnitRemoteTest, TextsFromTheClientCannotForgeTraceLines) {
  start(UnitCase().fixture());
  // No colon: in a storage string one would end the instance part.
  const std::string forged = "\n      99   forged entry\r\x1b[2K";
  const std::string shown = "\\n      99   forged entry\\r\\x1b[2K";
  EXPECT_THROW(m_unit->Restore(("pipe.cas" + forged).c_str()), ECapeUnknown);
  EXPECT_THROW(m_unit->Restore(("pumps/x" + forged + "/stage/kirven/7:pipe.cas").c_str()), ECapeUnknown);
  m_unit->Restore("pipe.cas");
  ICapeUnitReport_var report = m_unit->GetReportObject();
  report->SetSelectedReport(("Residuals" + forged).c_str());
  terminate();

  EXPECT_TRUE(m_pHost->traceHas("The \"storage\" parameter contains:  pipe.cas" + shown));
  EXPECT_TRUE(m_pHost->traceHas("Model = /Repository/torvadb/pumps/x" + shown + "/stage"));
  EXPECT_TRUE(m_pHost->traceHas("ERROR:  The storage string names no model instance:  pumps/x" +
                                shown + "/stage/kirven/7"));
  EXPECT_TRUE(m_pHost->traceHas("Report selected = Residuals" + shown));
  // Every line of the file is an entry, numbered one after the other.
  std::istringstream file(m_pHost->trace());
  std::string line;
  int lines = 0;
  int number = 0;
  while (std::getline(file, line)) {
    if (lines++ == 0) number = std::atoi(line.c_str());
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%8d   ", number++);
    ASSERT_EQ(0, line.compare(0, 11, prefix)) << line;
  }
  EXPECT_GT(lines, 20);
}

TEST_F(UnitRemoteTest, TheRemoteLoggerIsAttachedOnceItsReferenceIsSet) {
  start(UnitCase().fixture());
  m_unit->Restore("pipe.cas");
  m_unit->Initialize();
  // Restore and Initialize each tried.
  EXPECT_EQ(2, m_pHost->traceCount("attemptTorvaLoggerConnection called before IOR set - returning"));

  // A reference whose object is gone by the time the unit asks what it
  // is: the operation still succeeds, without a logger.
  CORBA::Any value;
  {
    PortableServer::Servant_var<SimulatorMaterialObject> gone = new SimulatorMaterialObject("gone");
    MaterialObject::_var_type reference = gone->_this();
    value <<= UnitHost::iorOf(reference.in()).c_str();
    parameter("TorvaSolver_LoggerIOR")->SetValue(value);
    PortableServer::POA_var poa = gone->_default_POA();
    PortableServer::ObjectId_var id = poa->servant_to_id(gone.in());
    poa->deactivate_object(id.in());
  }
  m_unit->Initialize();
  EXPECT_TRUE(m_pHost->traceHas("ERROR:  iTorvaLogger is NIL in attemptTorvaLoggerConnection"));

  // A reference that names no logger.
  MaterialObject::_var_type notALogger = m_feed->_this();
  value <<= UnitHost::iorOf(notALogger.in()).c_str();
  parameter("TorvaSolver_LoggerIOR")->SetValue(value);
  m_unit->Initialize();
  EXPECT_TRUE(m_pHost->traceHas("ERROR:  iTorvaLogger is NIL in attemptTorvaLoggerConnection"));

  PortableServer::Servant_var<SimulatorLogger> logger = new SimulatorLogger("log");
  TORVA::ILogger_var reference = logger->_this();
  value <<= UnitHost::iorOf(reference.in()).c_str();
  parameter("TorvaSolver_LoggerIOR")->SetValue(value);
  m_unit->Initialize();
  const std::vector<std::string> texts = logger->texts();
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Pipe:\tTorva Logger connected to ICapeUnit"));
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(),
                                   "Pipe:\tTorva Logger conected with the collection of ports"));

  // Attached for good: the next operations log there and try no more.
  logger->clear();
  m_unit->Initialize();
  ICapeCollection_var ports = m_unit->GetPorts();
  ports->Count();
  const std::vector<std::string> later = logger->texts();
  EXPECT_NE(later.end(), std::find(later.begin(), later.end(), "Pipe:\tEntering ICapeUnitImpl::Initialize"));
  EXPECT_NE(later.end(), std::find(later.begin(), later.end(), "Port Collection:\tEntering ICapeCollectionImplGeneric::Count"));
  EXPECT_EQ(later.end(), std::find(later.begin(), later.end(),
                                   "Pipe:\tCalling attemptTorvaLoggerConnection in ICapeUnitImpl::Initialize"));
  terminate();
}

TEST_F(UnitRemoteTest, DestroyEndsTheServer) {
  start(UnitCase().fixture());
  EXPECT_TRUE(m_unit->Destroy());
  ASSERT_TRUE(m_pHost->process().waitForExit(std::chrono::milliseconds(30000)));
  EXPECT_EQ(0, m_pHost->process().exitCode()) << m_pHost->process().standardError();
  EXPECT_TRUE(m_pHost->traceHas("Entering ICapeUnitImplGeneric::Destroy"));
}

}  // namespace
