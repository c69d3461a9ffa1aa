// Inlet streams across calculations, with the unit served by the real
// library in kirven-host and the simulator's material objects in this
// process: what each Calculate sends for a stream, and the failures that
// reach the simulator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UnitCase.h"
#include "UnitRemoteFixture.h"

using namespace CAPEOPEN100::Common::Error;
using MaterialObject = CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject;

namespace {

// A second feed "a-feed", handled before "feed" (the ports go by name), of
// 2 mol/s, or 0.062 kg/s: its material object gives the molecular weights
// of the script.
std::string secondFeedRules() {
  return "command exact (co-exec co-get-port-domain 'a-feed)\nanswer fluid\nend\n"
         "command exact (co-exec co-get-boundary-type 'a-feed)\nanswer mass-flow-inlet\nend\n"
         "command regex ^\\(co-exec co-set-port-condition 'a-feed \nend\n"
         "command regex ^\\(co-exec co-set-port-mass-fracs 'a-feed \nend\n";
}

std::string secondFeedScript(const std::string& p_stringWeights) {
  return "count 2\nweights " + p_stringWeights +
         "\nphases Vapor\npressure 200000\ntemperature 300\n"
         "flow mass 0.062\nfractions mass 0.29 0.71\nflow mole 2\nfractions mole 0.5 0.5\n";
}

class UnitInletTest : public UnitRemoteFixture {
protected:
  // Restores the pipe with both feeds and connects them.
  void startWithSecondFeed(const std::string& p_stringWeights) {
    UnitCase pipe;
    pipe.inlets = "(a-feed feed)";
    start(secondFeedRules() + pipe.fixture());
    m_unit->Restore("pipe.cas");
    connect();
    m_secondFeed = new SimulatorMaterialObject("a-feed");
    m_secondFeed->load(secondFeedScript(p_stringWeights));
    MaterialObject::_var_type reference = m_secondFeed->_this();
    port("a-feed")->Connect(reference.in());
  }

  // The commands, once the host has ended, whose text starts with the part.
  std::vector<std::string> commandsStartingWith(const std::string& p_stringPart) {
    std::vector<std::string> found;
    for (const std::string& command : m_pHost->commands()) {
      if (command.compare(0, p_stringPart.size(), p_stringPart) == 0) found.push_back(command);
    }
    return found;
  }

  PortableServer::Servant_var<SimulatorMaterialObject> m_secondFeed;
};

TEST_F(UnitInletTest, AFeedWithoutMolecularWeightsKeepsItsFlowInEveryCalculation) {
  // The air feed gives weights and is handled after a-feed: what it set in
  // one calculation must not turn a-feed's request molar in the next.
  startWithSecondFeed("0 0");
  m_unit->Calculate();
  m_unit->Calculate();
  terminate();

  const std::string flow = "(co-exec co-set-port-condition 'a-feed \"massFlow\" 0.06199999899)";
  EXPECT_EQ((std::vector<std::string>{flow, flow}),
            commandsStartingWith("(co-exec co-set-port-condition 'a-feed \"massFlow\""));
}

TEST_F(UnitInletTest, ACompoundWithoutAnyMolecularWeightFailsTheCalculationUntilOneIsGiven) {
  // a-feed gives the weight of n2 alone (enough for the molar request, and
  // for its own stream of n2); the air feed gives none.
  startWithSecondFeed("28 0");
  m_secondFeed->setProp("fraction", "Overall", "mole", {1.0, 0.0});
  m_feed->setMolecularWeights({0.0, 0.0});
  EXPECT_CAPE_ERROR(m_unit->Calculate(), ECapeSolvingError, 13,
                    "ERROR:  No molecular weight is known for the compound o2 of the stream at "
                    "feed.",
                    "ICapeUnit", "Calculate - setInletBoundaryConds");

  // The air feed's weights once given, the same unit calculates.
  m_feed->setMolecularWeights({28.0, 32.0});
  m_unit->Calculate();
  terminate();

  // Nothing of the air feed was written by the failed calculation: 25 mol/s
  // of air is 0.721 kg/s.
  EXPECT_EQ((std::vector<std::string>{"(co-exec co-set-port-condition 'feed \"massFlow\" "
                                      "0.7209999561)"}),
            commandsStartingWith("(co-exec co-set-port-condition 'feed \"massFlow\""));
}

TEST_F(UnitInletTest, AFeedValueTheSolverCannotTakeFailsTheCalculationBeforeTheInletIsWritten) {
  start(UnitCase().fixture());
  m_unit->Restore("pipe.cas");
  connect();
  m_feed->setProp("pressure", "Overall", "", {std::nan("")});
  EXPECT_CAPE_ERROR(m_unit->Calculate(), ECapeSolvingError, 13,
                    "ERROR:  The material object connected to feed gave a pressure that is not a "
                    "finite single-precision number.",
                    "ICapeUnit", "Calculate - setInletBoundaryConds");

  m_feed->setProp("pressure", "Overall", "", {200000.0});
  m_unit->Calculate();
  terminate();
  // Only the second calculation wrote the inlet, and all of it.
  EXPECT_EQ(1, m_pHost->commandCount("(co-exec co-set-port-condition 'feed \"massFlow\""));
  EXPECT_EQ(1, m_pHost->commandCount("(co-exec co-set-port-condition 'feed \"temperature\""));
  EXPECT_EQ(1, m_pHost->commandCount("(co-exec co-set-port-condition 'feed \"pressure\""));
}

TEST_F(UnitInletTest, AModelPortOfAnEulerianMultiphaseCaseFailsTheCalculation) {
  // Two phases, and a model port handled before the feed.
  start(
      "command exact (co-exec get-mp-phases-count)\nanswer 2\nend\n"
      "command exact (co-exec get-mp-active-model)\nanswer euler-euler\nend\n"
      "command exact (co-exec get-mp-phases-name)\nanswer (air water)\nend\n"
      "command regex ^\\(co-exec get-pme-phase \nanswer gas\nend\n"
      "command regex ^\\(co-exec get-mp-phase-species \nanswer (n2 o2)\nend\n"
      "command regex ^\\(co-exec get-pme-specie [01] \"n2\"\\)$\nanswer n2\nend\n"
      "command regex ^\\(co-exec get-pme-specie [01] \"o2\"\\)$\nanswer o2\nend\n"
      "command exact (co-exec co-get-model-ports 'inlet)\nanswer (a-hx)\nend\n"
      "command exact (co-exec co-get-port-domain 'a-hx)\nanswer fluid\nend\n" +
      UnitCase().fixture());
  m_unit->Restore("pipe.cas");
  connect();
  EXPECT_CAPE_ERROR(m_unit->Calculate(), ECapeSolvingError, 13,
                    "ERROR:  Eulerain Multiphase models are not compatible with Model Ports",
                    "ICapeUnit", "Calculate - setInletBoundaryConds");
  terminate();
  // The calculation stopped at the port: nothing was solved.
  EXPECT_EQ(0, m_pHost->commandCount("(co-calculate)"));
}

// The pipe as an Euler-Euler case of air (n2, o2) and water (liq-o2, whose
// simulator component is o2); its feed a velocity inlet by cylindrical
// components, 0.01 m2, each phase 1000 kg/m3. Air enters at (1, 1, 1) with
// 40 kg/s through the face. Water's flow through the face and its
// components answer, in turn, each calculation that asks them.
std::string eulerianPipeRules(const std::string& p_stringWaterFlows,
                              const std::vector<std::string>& p_astringWaterComponents) {
  std::string rules =
      "command exact (co-exec get-mp-phases-count)\nanswer 2\nend\n"
      "command exact (co-exec get-mp-active-model)\nanswer euler-euler\nend\n"
      "command exact (co-exec get-mp-phases-name)\nanswer (air water)\nend\n"
      "command exact (co-exec get-pme-phase 0)\nanswer gas\nend\n"
      "command exact (co-exec get-pme-phase 1)\nanswer Liquid\nend\n"
      "command exact (co-exec get-mp-phase-species 0)\nanswer (n2 o2)\nend\n"
      "command exact (co-exec get-mp-phase-species 1)\nanswer (liq-o2)\nend\n"
      "command exact (co-exec get-pme-specie 0 \"n2\")\nanswer n2\nend\n"
      "command exact (co-exec get-pme-specie 0 \"o2\")\nanswer o2\nend\n"
      "command exact (co-exec get-pme-specie 1 \"liq-o2\")\nanswer o2\nend\n"
      "command regex ^\\(co-exec (create-unique-port|frozen-composition)\\? [01]\\)$\n"
      "answer #f\nend\n"
      "menu regex ^\\(lagrangian-phase\\? \"(air|water)\"\\)$\nanswer #f\nend\n"
      "command exact (co-exec co-get-boundary-type 'feed)\nanswer velocity-inlet\nend\n"
      "command exact (co-exec co-get-velocity-spec 'feed)\nanswer 1\nend\n"
      "command exact (co-exec co-get-port-surface-area 'feed)\nanswer 0.01\nend\n"
      "command regex ^\\(co-exec co-get-port-density 'feed  [01]\\)$\nanswer 1000\nend\n"
      "command regex ^\\(co-exec co-check-profile-condition 'feed \nanswer constant\nend\n"
      "command regex ^\\(co-exec get-mp-bc 'feed [01] \"mass-fractions\"\\)$\nanswer ()\nend\n"
      "command regex ^\\(co-exec get-mp-bc 'feed \nanswer 0\nend\n"
      "command regex ^\\(co-exec set-mp-bc 'feed \nend\n"
      "command exact (co-exec get-mp-thread-integrals 'feed 0 \"mass-flow\")\nanswer -40\nend\n"
      "command regex ^\\(co-exec co-get-port-condition 'feed \"vel-cyl-[a-z]+\" 0\\)$\n"
      "answer 1\nend\n"
      "command exact (co-exec get-mp-thread-integrals 'feed 1 \"mass-flow\")\n" +
      p_stringWaterFlows + "end\n";
  const char* const components[] = {"radial", "tangential", "axial"};
  for (std::size_t c = 0; c < 3; ++c) {
    rules += std::string("command exact (co-exec co-get-port-condition 'feed \"vel-cyl-") +
             components[c] + "\" 1)\n" + p_astringWaterComponents[c] + "end\n";
  }
  // The product: 0.4 kg/s of air at 300 K, 0.6 kg/s of water at 310 K.
  const std::string averaged = "command exact (co-exec get-mass-averaged 'product \"";
  const std::string integral = "command exact (co-exec get-mp-thread-integrals 'product ";
  rules += averaged + "air-temperature\")\nanswer 300\nend\n" + averaged +
           "water-temperature\")\nanswer 310\nend\n" + averaged + "pressure\")\nanswer 250\nend\n" +
           integral + "0 \"mass-flow\")\nanswer -0.4\nend\n" + integral +
           "1 \"mass-flow\")\nanswer -0.6\nend\n" + integral +
           "0 \"species-mass-flow\")\nanswer (-0.3)\nend\n" + integral +
           "1 \"species-mass-flow\")\nanswer ()\nend\n";
  return rules;
}

class UnitEulerianInletTest : public UnitInletTest {
protected:
  // The pipe's feed: 0.4 kg/s of air and, while it has water, 0.6 kg/s of it.
  void feedPhases(bool p_bWater) {
    m_feed->setPhaseIds(p_bWater ? std::vector<std::string>{"Vapor", "Liquid"}
                                 : std::vector<std::string>{"Vapor"});
  }

  void startEulerian(const std::string& p_stringRules) {
    start(p_stringRules + UnitCase().fixture());
    m_unit->Restore("pipe.cas");
    connect();
    m_feed->setProp("totalFlow", "Vapor", "mass", {0.4});
    m_feed->setProp("totalFlow", "Liquid", "mass", {0.6});
    m_feed->setProp("fraction", "Vapor", "mass", {0.79, 0.21});
    m_feed->setProp("fraction", "Liquid", "mass", {1.0});
  }

  // What each calculation wrote into water's velocity components.
  std::vector<std::string> waterComponentsWritten() {
    std::vector<std::string> written;
    const std::string set = "(co-exec co-set-port-condition 'feed \"vel-cyl-";
    for (const std::string& command : commandsStartingWith(set)) {
      if (command.size() > 2 && command.compare(command.size() - 3, 3, " 1)") == 0) {
        written.push_back(command);
      }
    }
    return written;
  }
};

std::vector<std::string> waterComponents(const std::string& p_stringRadial,
                                         const std::string& p_stringTangential,
                                         const std::string& p_stringAxial) {
  const std::string set = "(co-exec co-set-port-condition 'feed \"vel-cyl-";
  return {set + "radial\" " + p_stringRadial + " 1)",
          set + "tangential\" " + p_stringTangential + " 1)",
          set + "axial\" " + p_stringAxial + " 1)"};
}

std::vector<std::string> joined(const std::vector<std::vector<std::string>>& p_aParts) {
  std::vector<std::string> all;
  for (const std::vector<std::string>& part : p_aParts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

TEST_F(UnitEulerianInletTest, APhaseThatLeftTheFeedEntersAgainTheWayItLeft) {
  // Water flows 60 kg/s through the face at (2, 4, 6); the solver then
  // holds what the unit wrote: (0.02, 0.04, 0.06), then zeros and no flow.
  startEulerian(eulerianPipeRules("answer -60\nanswer 0\n",
                                  {"answer 2\nanswer 0.02\nanswer 0\n",
                                   "answer 4\nanswer 0.04\nanswer 0\n",
                                   "answer 6\nanswer 0.06\nanswer 0\n"}));
  feedPhases(true);
  m_unit->Calculate();
  feedPhases(false);
  m_unit->Calculate();
  feedPhases(true);
  m_unit->Calculate();
  terminate();

  EXPECT_EQ(joined({// Scaled by 0.6 / 60.
                    waterComponents("0.02000000142", "0.04000000283", "0.06000000238"),
                    // No water in the stream.
                    waterComponents("0", "0", "0"),
                    // 0.6 / (1000 x 0.01) = 0.06 m/s along (2, 4, 6).
                    waterComponents("0.01603567414", "0.03207134828", "0.04810702801")}),
            waterComponentsWritten());
}

TEST_F(UnitEulerianInletTest, ADirectionTheUnitRememberedIsNotUsedForTheNextCase) {
  // The duct: the same ports and phases, water at rest in its feed.
  UnitCase duct;
  duct.label = "duct";
  duct.caseName = "duct";
  startEulerian("menu prefix rc \"duct\ncase duct.fixture\nend\n" +
                eulerianPipeRules("answer -60\n", {"answer 2\n", "answer 4\n", "answer 6\n"}));
  m_pHost->dir().write(
      "duct.fixture",
      eulerianPipeRules("answer 0\n", {"answer 0\n", "answer 0\n", "answer 0\n"}) + duct.fixture());
  m_pHost->dir().write("duct.cas", "duct case");
  m_pHost->dir().write("duct.dat", "duct data");
  feedPhases(true);
  m_unit->Calculate();
  feedPhases(false);
  m_unit->Calculate();

  m_unit->Restore("duct.cas");
  connect();
  feedPhases(true);
  EXPECT_CAPE_ERROR(m_unit->Calculate(), ECapeSolvingError, 13,
                    "ERROR:  The velocity components of the phase water at feed are all zero and "
                    "no direction they had is known: the velocity that carries the phase's flow "
                    "cannot be set.",
                    "ICapeUnit", "Calculate - setMultiphaseInletBoundaryConds");
  terminate();

  // Nothing of the feed was written by the duct's calculation.
  EXPECT_EQ(joined({waterComponents("0.02000000142", "0.04000000283", "0.06000000238"),
                    waterComponents("0", "0", "0")}),
            waterComponentsWritten());
  EXPECT_EQ(2, m_pHost->commandCount("(co-exec set-mp-bc 'feed 0 \"temperature\""));
}

}  // namespace
