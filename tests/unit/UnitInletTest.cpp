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

}  // namespace
