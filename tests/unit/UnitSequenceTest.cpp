// Sequences of operations on the unit served by the real library in
// kirven-host, with the simulator's material objects in this process: an
// operation that fails, then the next one, which must find the unit as a
// freshly restored case would leave it; Restores that cannot load their
// case; Save and the model database; a second Restore of another case.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ModelRepository.h"
#include "TempDir.h"
#include "UnitCase.h"
#include "UnitRemoteFixture.h"

using namespace CAPEOPEN100::Common::Error;
using namespace CAPEOPEN100::Business::UnitOp::Unit;
using CAPEOPEN100::Common::Parameter::ICapeParameter_var;
using CAPEOPEN100::Common::Parameter::ICapeParameterSpec_var;

namespace {

const char kModelFolder[] = "pumps/centrifugal/stage1/kirven";
const char kInstance[] = "pumps/centrifugal/stage1/kirven/7:pipe.cas";
const char kCaseFailure[] = "Unable to load the KIRVEN case file. \n";
const char kDownloadFailure[] = "ERROR:  Unable to download instance from VKR database.\n";
const char kWrapperFailure[] = "An unknown exception was caught in the KIRVEN Wrapper.\n";
const char kBusy[] = "The application is busy.\\n";
// From now on every flash of the product fails.
const char kFailingFlash[] =
    "raise CalcEquilibrium ECapeComputation code=7 description=\"The flash did not converge.\"";

class UnitSequenceTest : public UnitRemoteFixture {
protected:
  void restoreAndConnect(const std::string& p_stringFixture,
                         const std::map<std::string, std::string>& p_environment = {}) {
    start(p_stringFixture, p_environment);
    m_unit->Restore("pipe.cas");
    connect();
  }

  std::string selectedReport() {
    ICapeUnitReport_var report = m_unit->GetReportObject();
    CORBA::String_var selected = report->GetSelectedReport();
    return selected.in();
  }

  static UnitCase unsteadyCase(const std::string& p_stringTimestep, const std::string& p_stringSteps) {
    UnitCase pipe;
    pipe.unsteady = true;
    if (!p_stringTimestep.empty()) pipe.addParameter("timestep", "real", p_stringTimestep);
    pipe.addParameter("maximum-timesteps", "integer", p_stringSteps);
    pipe.addParameter("maximum-iterations", "integer", "30");
    return pipe;
  }
};

// ---- Calculate ------------------------------------------------------------------

TEST_F(UnitSequenceTest, AFailedCalculationLeavesNoInflowForTheNext) {
  // The outlet's flow cannot be read once: the calculation fails after the
  // inlet's flow was recorded.
  UnitCase pipe;
  pipe.outletMassFlows = {"#f", "-0.721"};
  restoreAndConnect(pipe.fixture());
  EXPECT_THROW(m_unit->Calculate(), ECapeSolvingError);

  // Balanced and converged, as on a freshly restored case.
  m_unit->Calculate();
  EXPECT_EQ(1, longValue("converged"));
  EXPECT_EQ("true", selectedReport());
  EXPECT_EQ(2, m_pHost->traceCount("Initializing in ICapeUnitImpl::Calculate"));
  terminate();
}

TEST_F(UnitSequenceTest, ACalculationThatFailsAfterASuccessLeavesNoVerdict) {
  struct Case {
    const char* type;
    const char* converged;
    const char* notConverged;
  };
  // The verdict in the type the case declares "converged" with.
  for (const Case& c : {Case{"integer", "1", "0"}, Case{"real", "1", "0"}, Case{"option", "\"1\"", "\"0\""}}) {
    SCOPED_TRACE(c.type);
    UnitCase pipe;
    pipe.parameters = {{"converged", c.type, "0"}};
    restoreAndConnect(pipe.fixture());
    m_unit->Calculate();
    EXPECT_EQ(c.converged, m_pHost->variable("cape-open/param/converged"));
    EXPECT_EQ("true", selectedReport());

    // The product's flash fails once the solver has run.
    m_product->load(kFailingFlash);
    EXPECT_CAPE_ERROR(m_unit->Calculate(), ECapeSolvingError, 1, kWrapperFailure, "ICapeUnit", "Calculate");
    EXPECT_EQ(c.notConverged, m_pHost->variable("cape-open/param/converged"));
    // No selection, as in a unit that never calculated.
    EXPECT_EQ("", selectedReport());
    terminate();
    SetUp();
  }
}

TEST_F(UnitSequenceTest, AFailedAveragedRunLeavesNoSamplesForTheNext) {
  UnitCase pipe = unsteadyCase("0.01", "2");
  pipe.addParameter("time-average-outputs", "integer", "1");
  pipe.outletPressures = {"100", "200", "600"};
  restoreAndConnect(pipe.fixture());
  m_product->load("raise CalcEquilibrium@1 ECapeComputation code=7 description=\"The flash did not converge.\"");
  EXPECT_CAPE_ERROR(m_unit->Calculate(), ECapeSolvingError, 1, kWrapperFailure, "ICapeUnit", "Calculate");

  // Two time steps at 600: their average alone.
  m_unit->Calculate();
  EXPECT_EQ((std::vector<double>{101325.0 + 600.0}), m_product->value("pressure", "Overall", ""));
  EXPECT_EQ(2, m_pHost->traceCount("First results \"sample\" in time-averaged collection"));
  terminate();
}

TEST_F(UnitSequenceTest, PollutantPassesGiveBackEveryEquationAndTheParticleTracking) {
  UnitCase pipe = unsteadyCase("0.01", "5");
  pipe.addParameter("post-process-pollutant-models", "integer", "1");
  // The pollutant pass of the first calculation meets a case it cannot run.
  restoreAndConnect(pipe.fixture() +
                    "command exact (co-exec co-get-parameter-value 'maximum-iterations)\n"
                    "answer 30\nanswer lots\nanswer 30\n"
                    "command exact (co-exec co-get-active-equations)\nanswer (flow pollutant-no energy)\n"
                    "command exact (co-exec co-get-active-pollutant-names)\nanswer (no)\n"
                    "command exact (co-exec co-get-dpm-iterations)\nanswer 5\n"
                    "menu prefix solve set equations \n"
                    "menu prefix define models dpm interaction \n"
                    "var sg-dpm #t\n");
  EXPECT_CAPE_ERROR(m_unit->Calculate(), ECapeSolvingError, 12,
                    "ERROR:  An unknown exception was caught in Mirvak::calculateUnsteady.\n", "ICapeUnit",
                    "Calculate");
  m_unit->Calculate();
  terminate();

  std::vector<std::string> switches;
  for (const std::string& command : m_pHost->commands()) {
    for (const char* setting : {"solve set equations ", "per-dpm-iter "}) {
      const std::size_t start = command.find(setting);
      if (start == std::string::npos) continue;
      const std::size_t from = start + std::string(setting).size();
      switches.push_back(command.substr(from, command.find("\\n", from) - from));
    }
  }
  // Both calculations alike: the flow alone, the pollutants alone without
  // particle tracking, then the tracking and every equation back.
  const std::vector<std::string> one = {"flow yes", "pollutant-no no", "energy yes", "flow no",
                                        "pollutant-no yes", "energy no", "0", "5",
                                        "flow yes", "pollutant-no yes", "energy yes"};
  std::vector<std::string> both = one;
  both.insert(both.end(), one.begin(), one.end());
  EXPECT_EQ(both, switches);
}

TEST_F(UnitSequenceTest, AFailedRemeshStaysRequested) {
  // No model name: the mesh cannot be rebuilt.
  UnitCase pipe;
  pipe.addParameter("geometry-parameterization", "integer", "1");
  restoreAndConnect(pipe.fixture());
  EXPECT_THROW(m_unit->Calculate(), ECapeUnknown);
  EXPECT_EQ("1", m_pHost->variable("cape-open/param/geometry-parameterization"));
  // Not a calculation on the old mesh: the remesh is tried again.
  EXPECT_THROW(m_unit->Calculate(), ECapeUnknown);
  EXPECT_EQ(2, m_pHost->traceCount("Enabling Geometry Parameterization"));
  terminate();
}

TEST_F(UnitSequenceTest, AveragedRealParametersGoBackAsTheNumbersTheyAre) {
  UnitCase pipe = unsteadyCase("1e-07", "1");
  pipe.addParameter("time-average-outputs", "integer", "1");
  restoreAndConnect(pipe.fixture());
  m_unit->Calculate();
  EXPECT_EQ("1e-07", m_pHost->variable("cape-open/param/timestep"));
  m_unit->Calculate();
  terminate();
  int steps = 0;
  for (const std::string& command : m_pHost->commands()) {
    if (command.find("solve set timestep ") == std::string::npos) continue;
    EXPECT_NE(std::string::npos, command.find("solve set timestep 1e-07\\n")) << command;
    ++steps;
  }
  EXPECT_EQ(2, steps);
}

TEST_F(UnitSequenceTest, AnAverageTheCaseCannotTakeFailsTheCalculation) {
  UnitCase pipe = unsteadyCase("0.01", "1");
  pipe.addParameter("time-average-outputs", "integer", "1");
  // The first run's sample and write-back meet a real parameter whose name
  // cannot go into a command; then the case lists only its time step.
  restoreAndConnect("command exact (co-exec co-get-parameters 'real)\n"
                    "answer (timestep wall|flux)\nanswer (timestep wall|flux)\nanswer (timestep)\nend\n" +
                    pipe.fixture());
  const char kRefused[] = "ERROR:  KIRVEN cannot take the value 0 of the parameter wall|flux.";
  EXPECT_CAPE_ERROR(m_unit->Calculate(), ECapeSolvingError, 1, kRefused, "ICapeUnit", "Calculate");
  EXPECT_TRUE(m_pHost->traceHas(kRefused));
  EXPECT_EQ(0u, m_product->value("pressure", "Overall", "").size());

  m_unit->Calculate();
  EXPECT_EQ((std::vector<double>{101575.0}), m_product->value("pressure", "Overall", ""));
  EXPECT_EQ(1, longValue("converged"));
  terminate();
}

// An average beyond the doubles would go back as the symbol inf, which the
// case would read as a variable: nothing goes back, and once the case holds
// a number again the unit calculates.
TEST_F(UnitSequenceTest, AnAverageThatIsNoFiniteNumberIsNotWrittenBack) {
  UnitCase pipe = unsteadyCase("0.01", "1");
  pipe.addParameter("time-average-outputs", "integer", "1");
  pipe.addParameter("wall-flux", "real", "1e400");
  restoreAndConnect(pipe.fixture());
  const char kNotFinite[] =
      "ERROR:  The time-averaged value of the parameter wall-flux is not a finite number; no value "
      "was written back to the KIRVEN case.";
  EXPECT_CAPE_ERROR(m_unit->Calculate(), ECapeSolvingError, 1, kNotFinite, "ICapeUnit", "Calculate");
  EXPECT_TRUE(m_pHost->traceHas(kNotFinite));
  EXPECT_EQ("1e400", m_pHost->variable("cape-open/param/wall-flux"));
  EXPECT_EQ("0.01", m_pHost->variable("cape-open/param/timestep"));

  CORBA::Any flux;
  flux <<= 2.5;
  parameter("wall-flux")->SetValue(flux);
  m_unit->Calculate();
  EXPECT_EQ(1, longValue("converged"));
  terminate();
  EXPECT_EQ(0, m_pHost->commandCount("'wall-flux inf"));
  EXPECT_EQ(1, m_pHost->commandCount("(co-exec co-set-parameter-value 'timestep 0.01)"));
  EXPECT_EQ("2.5", m_pHost->variable("cape-open/param/wall-flux"));
}

TEST_F(UnitSequenceTest, AveragingWithoutTimeStepsHandsOverTheSteadySolution) {
  struct Case {
    const char* label;
    const char* timestep;
    const char* steps;
  };
  for (const Case& c : {Case{"no timestep", "", "3"}, Case{"no time step to take", "0.01", "0"}}) {
    SCOPED_TRACE(c.label);
    UnitCase pipe = unsteadyCase(c.timestep, c.steps);
    pipe.addParameter("time-average-outputs", "integer", "1");
    restoreAndConnect(pipe.fixture());
    m_unit->Calculate();
    EXPECT_TRUE(m_pHost->traceHas("ERROR:  Unsteady solver is enabled, but \"timestep\" or \"maximum-timesteps\" "
                                  "parameter not defined"));
    EXPECT_EQ((std::vector<double>{101575.0}), m_product->value("pressure", "Overall", ""));
    EXPECT_EQ(1, longValue("converged"));
    terminate();
    EXPECT_EQ(1, m_pHost->commandCount("(co-calculate)"));
    EXPECT_EQ(0, m_pHost->commandCount("dual-time-iterate"));
  }
}

TEST_F(UnitSequenceTest, ASolverThatNeverIteratedHasNotConverged) {
  struct Case {
    const char* label;
    bool unsteady;
  };
  for (const Case& c : {Case{"five busy steady answers", false}, Case{"a busy unsteady run", true}}) {
    SCOPED_TRACE(c.label);
    UnitCase pipe = c.unsteady ? unsteadyCase("0.01", "5") : UnitCase();
    pipe.calculateAnswers = {kBusy, kBusy, kBusy, kBusy, kBusy, "iterating\\n"};
    pipe.unsteadyAnswers = {kBusy, "iterating\\n"};
    restoreAndConnect(pipe.fixture());
    m_unit->Calculate();
    EXPECT_EQ(0, longValue("converged"));
    EXPECT_EQ("false", selectedReport());
    // The solver iterates again: converged as its residuals say.
    m_unit->Calculate();
    EXPECT_EQ(1, longValue("converged"));
    EXPECT_EQ("true", selectedReport());
    terminate();
  }
}

// ---- Restore and Save -------------------------------------------------------------

TEST_F(UnitSequenceTest, ARestoreThatCannotLoadItsCaseChangesNothing) {
  ModelRepository repository;
  repository.addInstance(kModelFolder, 7, {{"pipe.cas", "stored case"}, {"pipe.dat", "stored data"}});
  TempDir elsewhere;
  elsewhere.write("pipe.cas", "elsewhere");
  // The solver writes the case under its absolute name too.
  start("menu regex ^wc \"/.*/pipe\"\nwrite pipe.cas saved case\n"
        "menu regex ^wd \"/.*/pipe\\.dat\"\nwrite pipe.dat saved data\n" + UnitCase().fixture(),
        {{"TORVA_MODEL_REPOSITORY", repository.root()},
         {"MODELDATABASE_HOME", "http://db.example:8080/vkr/services/IngressBinding"}});
  const TempDir& work = m_pHost->dir();
  work.write("other.cas", "stale case");
  std::filesystem::create_directory(work.file("cases"));
  work.write("cases/pipe.cas", "case in a folder");
  m_unit->Restore("pipe.cas");
  ICapeUnitPort_var feed = port("feed");
  const std::vector<std::string> parameters = parameterNames();

  // The description: the failure's own text, then why.
  struct Case {
    std::string storage;
    CORBA::Long code;
    std::string description;
  };
  const std::string instance = "pumps/centrifugal/stage1/kirven/7:";
  const std::string caseFailure = kCaseFailure;
  const std::string downloadFailure = kDownloadFailure;
  const std::string lookingIn = "The server is looking in the following model database:\ndb.example:8080\n"
                                "The model repository is the folder \"" + repository.root() +
                                "\" (TORVA_MODEL_REPOSITORY)\nMake certain the Controller is looking in the "
                                "same database";
  const std::string outside = "The local case file of a stored instance must lie in the working directory:  ";
  for (const Case& c :
       {Case{"missing.cas", 1, caseFailure + "The KIRVEN case file cannot be read:  missing.cas"},
        Case{"pi\x01pe.cas", 1, caseFailure + "The name of the KIRVEN case file cannot be sent to KIRVEN."},
        Case{"pump.CAS", 1,
             caseFailure + "The storage names no KIRVEN case file (ending in \".cas\", \".cas.gz\" or "
                           "\".cas.GZ\"):  pump.CAS"},
        // The instance's local file lies outside the working directory, or below it.
        Case{instance + elsewhere.file("pipe.cas"), 1, caseFailure + outside + elsewhere.file("pipe.cas")},
        Case{instance + "cases/pipe.cas", 1, caseFailure + outside + "cases/pipe.cas"},
        // The instance lacks the case file, is not there, or names no model.
        Case{instance + "other.cas", 12,
             downloadFailure + "The KIRVEN case was not successfully donwloaded\nThe stored instance holds no "
                               "file \"other.cas\"\n" + lookingIn},
        Case{"pumps/centrifugal/stage1/kirven/99:pipe.cas", 12,
             downloadFailure + "The download from the model database failed:  no such instance"},
        Case{"pumps/../stage1/kirven/7:pipe.cas", 12,
             downloadFailure + "The storage string names no model instance:  pumps/../stage1/kirven/7"}}) {
    SCOPED_TRACE(c.storage);
    EXPECT_CAPE_ERROR(m_unit->Restore(c.storage.c_str()), ECapeUnknown, c.code, c.description.c_str(), "ICapeUnit",
                      "Restore");
    EXPECT_EQ(CAPE_INLET, feed->GetDirection());
    EXPECT_EQ(parameters, parameterNames());
    EXPECT_EQ("case on disk", work.read("pipe.cas"));
  }
  EXPECT_EQ("stale case", work.read("other.cas"));
  EXPECT_TRUE(m_pHost->traceHas("ERROR:  The KIRVEN case was not successfully donwloaded"));

  // Still the unit of the local case: Save writes its files and files no instance.
  m_unit->Save(kInstance);
  EXPECT_EQ("saved case", work.read("pipe.cas"));
  EXPECT_FALSE(repository.hasInstance(kModelFolder, 8));

  // An instance whose local file is named by its absolute path in the working directory.
  m_unit->Restore((instance + work.file("pipe.cas")).c_str());
  EXPECT_EQ("stored case", work.read("pipe.cas"));
  EXPECT_THROW(feed->GetDirection(), CORBA::OBJECT_NOT_EXIST);
  m_unit->Save(kInstance);
  EXPECT_EQ("saved case", repository.instanceFile(kModelFolder, 8, "pipe.cas"));
  terminate();
  // Read: the first case and the last, nothing between.
  EXPECT_EQ(2, m_pHost->commandCount("\"rc "));
}

TEST_F(UnitSequenceTest, SaveFilesExactlyTheFilesItWroteAlsoAsAModelsFirstInstance) {
  ModelRepository repository;
  repository.addInstance(kModelFolder, 7,
                         {{"pump.cas", "stored case"}, {"pump.dat", "stored data"}, {"notes.txt", "notes"}});
  UnitCase pump;
  pump.caseName = "pump";
  start(pump.fixture(), {{"TORVA_MODEL_REPOSITORY", repository.root()}});
  m_unit->Restore("pumps/centrifugal/stage1/kirven/7:pump.cas");
  EXPECT_EQ("notes", m_pHost->dir().read("notes.txt"));

  m_unit->Save("fans/axial/stage2/kirven/0:pump.cas");
  EXPECT_EQ((std::set<std::string>{"pump.cas", "pump.dat"}), repository.instanceFiles("fans/axial/stage2/kirven", 1));
  EXPECT_EQ("saved case", repository.instanceFile("fans/axial/stage2/kirven", 1, "pump.cas"));
  EXPECT_EQ("saved data", repository.instanceFile("fans/axial/stage2/kirven", 1, "pump.dat"));
  EXPECT_EQ(1, longValue("TorvaSolver_Instance"));
  terminate();
  // Nothing of the transfers is left lying about.
  for (const auto& entry : std::filesystem::directory_iterator(m_pHost->dir().path())) {
    EXPECT_NE(0u, entry.path().filename().string().rfind(".torva-", 0)) << entry.path();
  }
}

TEST_F(UnitSequenceTest, AnInstanceRestoreReadsOnlyTheFilesThatArrivedWithIt) {
  struct Case {
    const char* label;
    std::map<std::string, std::string> files;
    int dataReads;
  };
  // The working directory holds a data file of an earlier run, "pipe.dat".
  for (const Case& c : {Case{"case and data", {{"pipe.cas", "stored case"}, {"pipe.dat", "stored data"}}, 1},
                        Case{"case alone", {{"pipe.cas", "stored case"}}, 0}}) {
    SCOPED_TRACE(c.label);
    ModelRepository repository;
    repository.addInstance(kModelFolder, 7, c.files);
    start(UnitCase().fixture(), {{"TORVA_MODEL_REPOSITORY", repository.root()}});
    m_unit->Restore(kInstance);
    EXPECT_EQ(c.dataReads == 0,
              m_pHost->traceHas("The stored instance holds no data file: KIRVEN reads its case alone."));
    connect();
    m_unit->Calculate();
    EXPECT_EQ(1, longValue("converged"));
    m_unit->Save("pumps/centrifugal/stage1/kirven/0:pipe.cas");
    EXPECT_EQ((std::set<std::string>{"pipe.cas", "pipe.dat"}), repository.instanceFiles(kModelFolder, 8));
    terminate();
    // The case's own Scheme file is loaded either way.
    EXPECT_EQ(c.dataReads, m_pHost->commandCount("\"rd "));
    EXPECT_EQ(1, m_pHost->commandCount("(co-exec co-load-model-scheme-file)"));
    SetUp();
  }
}

TEST_F(UnitSequenceTest, ASecondRestoreReplacesThePortsAndParametersOfTheFirst) {
  UnitCase duct;
  duct.label = "duct";
  duct.threeD = true;
  duct.caseName = "duct";
  duct.modelName = "Duct";
  duct.inlets = "(inlet-a inlet-b)";
  duct.outlets = "(outlet)";
  duct.parameters = {{"converged", "integer", "0"}, {"duct-length", "real", "2.5"}};
  UnitCase pipe;
  pipe.addParameter("pipe-roughness", "real", "0.001");
  // Reading the duct's case file replaces the whole case.
  start("menu prefix rc \"duct\ncase duct.fixture\nend\n" + pipe.fixture());
  m_pHost->dir().write("duct.fixture", duct.fixture());
  m_pHost->dir().write("duct.cas", "duct case");
  m_pHost->dir().write("duct.dat", "duct data");

  m_unit->Restore("pipe.cas");
  EXPECT_EQ((std::vector<std::string>{"feed", "product"}), portNames());
  // A 2-D case gets the velocity components and the PCA map.
  EXPECT_EQ((std::vector<std::string>{"TorvaSolver_AvailableReports", "TorvaSolver_Instance", "TorvaSolver_LoggerIOR",
                                      "TorvaSolver_PCAAvailableReportsMap", "converged", "pipe-roughness",
                                      "velocity-components"}),
            parameterNames());
  ICapeUnitPort_var feed = port("feed");
  ICapeParameter_var converged = parameter("converged");
  ICapeParameter_var logger = parameter("TorvaSolver_LoggerIOR");
  // One specification of each kind the first case had: public, computed
  // and the library's own.
  std::vector<ICapeParameterSpec_var> specifications;
  for (const char* name : {"converged", "pipe-roughness", "velocity-components", "TorvaSolver_Instance"})
    specifications.push_back(parameter(name)->GetSpecification());
  ICapeParameterSpec_var loggerSpecification = logger->GetSpecification();

  m_unit->Restore("duct.cas");
  CORBA::String_var name = m_unit->GetComponentName();
  EXPECT_STREQ("Duct", name.in());
  EXPECT_EQ((std::vector<std::string>{"inlet-a", "inlet-b", "outlet"}), portNames());
  // A 3-D case without PCA zones gets neither.
  EXPECT_EQ((std::vector<std::string>{"TorvaSolver_AvailableReports", "TorvaSolver_Instance", "TorvaSolver_LoggerIOR",
                                      "converged", "duct-length"}),
            parameterNames());
  // What the first case had is gone, as a released object is; the unit's
  // own logger parameter stays as it was.
  EXPECT_THROW(feed->GetDirection(), CORBA::OBJECT_NOT_EXIST);
  EXPECT_THROW(CORBA::Any_var(converged->GetValue()), CORBA::OBJECT_NOT_EXIST);
  // So are their specifications, which went with them.
  for (const ICapeParameterSpec_var& specification : specifications)
    EXPECT_THROW(specification->GetType(), CORBA::OBJECT_NOT_EXIST);
  EXPECT_EQ(CAPEOPEN100::Common::Parameter::CAPE_OPTION, loggerSpecification->GetType());
  EXPECT_TRUE(logger->_is_equivalent(parameter("TorvaSolver_LoggerIOR").in()));
  EXPECT_EQ("TorvaSolver_LoggerIOR", nameOf(logger.in()));
  EXPECT_EQ(-1, longValue("TorvaSolver_Instance"));
  terminate();
}

}  // namespace
