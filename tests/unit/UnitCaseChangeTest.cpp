// A unit served by the real library in kirven-host that moves from one case
// to another, with the simulator's material objects in this process: what
// a calculation read from the first case never steers one of the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeshGeneratorSetUp.h"
#include "MultiphaseCase.h"
#include "UnitCase.h"
#include "UnitRemoteFixture.h"

using namespace CAPEOPEN100::Common::Error;

namespace {

// Reading "mixer.cas" or "pipe.cas" replaces the whole case with the
// fixture of that case, as reading a case file does.
const char kCaseFiles[] =
    "menu prefix rc \"mixer\ncase mixer.fixture\nend\n"
    "menu prefix rc \"pipe\ncase pipe.fixture\nend\n";

// The pipe as an unsteady single-phase case: no phases or journals of its
// own.
UnitCase unsteadyPipe() {
  UnitCase pipe;
  pipe.unsteady = true;
  pipe.addParameter("timestep", "real", "0.01");
  pipe.addParameter("maximum-timesteps", "integer", "2");
  pipe.addParameter("maximum-iterations", "integer", "30");
  return pipe;
}

// A mixer: air and water as Eulerian phases with the dense discrete phase
// model on, every user journal active, a mesh generator but no new mesh
// requested, the same ports, domain and public species as the pipe.
std::string mixerFixture() {
  UnitCase mixer;
  mixer.label = "mixer";
  mixer.caseName = "mixer";
  mixer.modelName = "Mixer";
  mixer.unsteady = true;
  mixer.addParameter("timestep", "real", "0.01");
  mixer.addParameter("maximum-timesteps", "integer", "2");
  mixer.addParameter("maximum-iterations", "integer", "30");
  mixer.addParameter("geometry-parameterization", "integer", "0");
  for (const char* journal : {"geometry", "calculate", "end", "unsteady-calculate", "unsteady-end"}) {
    mixer.addParameter(std::string(journal) + "-user-journal-activate", "integer", "1");
    mixer.addParameter(std::string(journal) + "-user-journal-name", "option",
                       std::string("\"") + journal + ".jou\"");
  }
  MultiphaseCase phases;
  phases.m_stringModel = "ddpm";
  phases.m_aPhases = {{"air", "Vapor", {{"n2", "n2"}, {"o2", "o2"}}}, {"water", "Liquid", {{"h2o", "h2o"}}}};
  const std::string bc = "command regex ^\\(co-exec get-mp-bc 'feed [0-9]+ \"";
  const std::string averaged = "command exact (co-exec get-mass-averaged 'product \"";
  const std::string integral = "command exact (co-exec get-mp-thread-integrals 'product ";
  return phases.rules() + "var dpm/dpm_vof? #t\n" +
         // The feed's phases before and after the unit sets them.
         bc + "temperature\"\\)$\nanswer 300\n" + bc + "pressure\"\\)$\nanswer 100\n" + bc +
         "mass-flow-rate\"\\)$\nanswer 0.2\n" + bc + "mass-fractions\"\\)$\nanswer ()\n" +
         "command regex ^\\(co-exec set-mp-bc 'feed \n" +
         // The air leaves through the product, the water stays.
         averaged + "air-temperature\")\nanswer 320\n" + averaged + "water-temperature\")\nanswer 320\n" +
         averaged + "pressure\")\nanswer 250\n" + integral + "0 \"mass-flow\")\nanswer -0.721\n" + integral +
         "1 \"mass-flow\")\nanswer 0\n" + integral + "0 \"species-mass-flow\")\nanswer (-0.553 -0.168)\n" +
         integral + "1 \"species-mass-flow\")\nanswer ()\n" + mixer.fixture();
}

class UnitCaseChangeTest : public UnitRemoteFixture {
protected:
  // Starts the host on the pipe; both cases' files lie in the working directory.
  void startWithBothCases(const UnitCase& p_pipe) {
    // The feed's air as the mixer's vapour phase.
    m_feed->load("prop totalFlow Vapor mass 0.721\nprop fraction Vapor mass 0.767 0.233\n");
    const std::string pipe = kCaseFiles + MeshGeneratorSetUp::rules() + p_pipe.fixture();
    start(pipe, m_meshGenerator.environment());
    m_pHost->dir().write("pipe.fixture", pipe);
    m_pHost->dir().write("mixer.fixture", kCaseFiles + MeshGeneratorSetUp::rules() + mixerFixture());
    m_pHost->dir().write("mixer.cas", "mixer case");
    m_pHost->dir().write("mixer.dat", "mixer data");
  }

  // The solver commands after the last Restore ended (its last step
  // publishes the unit's reference), up to the end of the host.
  std::vector<std::string> commandsAfterLastRestore() {
    const std::vector<std::string> all = m_pHost->commands();
    std::size_t last = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].find("(rpsetvar 'co-simulation/ior_ICapeUnit ") != std::string::npos) last = i + 1;
    }
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(last), all.end());
  }

  MeshGeneratorSetUp m_meshGenerator;
};

TEST_F(UnitCaseChangeTest, ACaseRestoredAfterAnotherCalculatesAsInAFreshUnit) {
  struct Case {
    const char* label;
    bool remesh;
  };
  for (const Case& c :
       {Case{"a pipe that asks for a new mesh", true}, Case{"a pipe without a mesh generator", false}}) {
    SCOPED_TRACE(c.label);
    UnitCase pipe = unsteadyPipe();
    if (c.remesh) MeshGeneratorSetUp::requestRemesh(pipe);

    // A fresh unit on the pipe.
    startWithBothCases(pipe);
    m_unit->Restore("pipe.cas");
    connect();
    m_unit->Calculate();
    EXPECT_EQ(1, longValue("converged"));
    EXPECT_EQ(c.remesh, m_pHost->traceHas("Enabling Geometry Parameterization"));
    terminate();
    const std::vector<std::string> fresh = commandsAfterLastRestore();

    // A unit that calculated the mixer first.
    SetUp();
    startWithBothCases(pipe);
    m_unit->Restore("mixer.cas");
    connect();
    m_unit->Calculate();
    EXPECT_EQ(1, longValue("converged"));
    EXPECT_EQ(1, m_pHost->traceCount("The KIRVEN Dense Discrete Phase Model (DDPM) is active"));
    EXPECT_EQ(1, m_pHost->traceCount("Calling user journal file before Mirvak::calculateUnsteady()"));
    m_unit->Restore("pipe.cas");
    connect();
    m_unit->Calculate();
    EXPECT_EQ(1, longValue("converged"));
    EXPECT_EQ((std::vector<double>{101325.0 + 250.0}), m_product->value("pressure", "Overall", ""));
    terminate();
    EXPECT_EQ(fresh, commandsAfterLastRestore());
    SetUp();
  }
}

TEST_F(UnitCaseChangeTest, ARestoreThatFailsOnceTheCaseIsLoadedLeavesNothingToSaveOrCalculate) {
  const char kRefusal[] =
      "The Restore of duct.cas failed after KIRVEN had loaded its case: nothing is saved or calculated until "
      "a Restore succeeds.";
  struct Case {
    const char* step;
    const char* rule;
  };
  // The duct's case is read; then a step of the Restore fails. (The report
  // object's step fails only where memory runs out: see ReportAllocationTest.)
  for (const Case& c :
       {Case{"model information", "command exact (co-exec co-get-model-info 'name)\nanswer #f\n"},
        Case{"port collection", "command exact (co-exec co-get-ports 'inlet)\nanswer #f\n"}}) {
    SCOPED_TRACE(c.step);
    UnitCase duct;
    duct.caseName = "duct";
    duct.modelName = "Duct";
    const std::string caseFiles =
        "menu prefix rc \"duct\ncase duct.fixture\nend\nmenu prefix rc \"pipe\ncase pipe.fixture\nend\n";
    start(caseFiles + UnitCase().fixture());
    const TempDir& work = m_pHost->dir();
    work.write("pipe.fixture", caseFiles + UnitCase().fixture());
    work.write("duct.fixture", caseFiles + c.rule + duct.fixture());
    work.write("duct.cas", "duct case");
    work.write("duct.dat", "duct data");
    m_unit->Restore("pipe.cas");
    connect();
    m_unit->Calculate();

    EXPECT_THROW(m_unit->Restore("duct.cas"), CORBA::UserException);
    // Neither case is written under the other's name, nor calculated.
    EXPECT_CAPE_ERROR(m_unit->Save("pipe.cas"), ECapeUnknown, 1, kRefusal, "ICapeUnit", "Save");
    EXPECT_CAPE_ERROR(m_unit->Calculate(), ECapeUnknown, 1, kRefusal, "ICapeUnit", "Calculate");
    EXPECT_TRUE(m_pHost->traceHas(std::string("ERROR:  ") + kRefusal));
    // Nor after a Restore that does not reach the solver.
    EXPECT_THROW(m_unit->Restore("missing.cas"), ECapeUnknown);
    EXPECT_CAPE_ERROR(m_unit->Save("pipe.cas"), ECapeUnknown, 1, kRefusal, "ICapeUnit", "Save");
    EXPECT_EQ("case on disk", work.read("pipe.cas"));
    EXPECT_EQ("duct case", work.read("duct.cas"));

    // A Restore that succeeds ends the refusal.
    m_unit->Restore("pipe.cas");
    connect();
    m_unit->Calculate();
    EXPECT_EQ(1, longValue("converged"));
    m_unit->Save("pipe.cas");
    EXPECT_EQ("saved case", work.read("pipe.cas"));
    terminate();
    EXPECT_EQ(2, m_pHost->commandCount("(co-calculate)"));
    EXPECT_EQ(1, m_pHost->commandCount("\"wc "));
    SetUp();
  }
}

}  // namespace
