// Eulerian multiphase inlets: the stream set phase by phase.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "MultiphaseCase.h"
#include "UnitStreamTest.h"

namespace {

// Prefix of every phase-level set command; passed to sent() as the filter, so each expectation
// lists only what the unit wrote to the phases.
const char kSetCommands[] = "(co-exec set-mp-bc ";
// Operation name the failures of the multiphase inlet path carry in the checks below.
const char kInletOperation[] = "Calculate - setMultiphaseInletBoundaryConds";

// Gas phase with two species; each pair maps a solver species to the component name the stream
// uses, and the three flags keep their false defaults.
MultiphasePhase air() { return {"air", "gas", {{"air-h2o", "h2o"}, {"air-co2", "co2"}}}; }
// Liquid phase with h2o alone, so the stream gives it a single fraction.
MultiphasePhase water() { return {"water", "Liquid", {{"liq-h2o", "h2o"}}}; }

// The solver's values at a port: the same for every phase.
std::string boundaryRules(const std::string& p_stringPort, const std::string& p_stringType) {
  // Regex prefix matching a get-mp-bc query for any phase index at this port; the answers (300,
  // 100, 0.2, 10) are the values the report prints before and after each phase is set.
  const std::string bc = "command regex ^\\(co-exec get-mp-bc '" + p_stringPort + " [0-9]+ \"";
  // p_stringType picks the inlet path the unit takes: mass-flow, velocity, pressure, or a zone
  // type it does not set.
  return "command exact (co-exec co-get-boundary-type '" + p_stringPort + ")\nanswer " +
         p_stringType + "\n" + bc + "temperature\"\\)$\nanswer 300\n" + bc +
         "pressure\"\\)$\nanswer 100\n" + bc + "mass-flow-rate\"\\)$\nanswer 0.2\n" + bc +
         "velocity-magnitude\"\\)$\nanswer 10\n" + bc + "mass-fractions\"\\)$\nanswer ()\n";
}

// Rules every case needs: the port's domain, a public species count of 2 to match the stream's two
// components, acceptance of any set-mp-bc and co-set-port-condition command (regex rules with no
// answer line), and an operating pressure of 101325 Pa, so the stream's 101825 Pa becomes the 500
// Pa gauge value the expectations show.
std::string commonRules(const std::string& p_stringPort) {
  return "command exact (co-exec co-get-port-domain '" + p_stringPort +
         ")\nanswer fluid\n"
         "command exact (co-exec co-get-public-species-count)\nanswer 2\n"
         "command regex ^\\(co-exec set-mp-bc \n"
         "command regex ^\\(co-exec co-set-port-condition \n"
         "var operating-pressure 101325\n";
}

// Two-phase case; p_stringInlets lists the ordinary inlets and p_stringUniqueInlets the per-phase
// ports, both as parenthesised lists, with one outlet.
CapeCase multiphaseCase(const std::string& p_stringInlets,
                        const std::string& p_stringUniqueInlets) {
  CapeCase c;
  c.m_stringLabel = "Eulerian multiphase inlets";
  c.m_iPhases = 2;
  c.m_stringInlets = p_stringInlets;
  c.m_stringUniqueInlets = p_stringUniqueInlets;
  c.m_stringOutlets = "(product)";
  return c;
}

// Fixture that feeds one port with a fixed two-phase stream and builds the unit from scripted
// rules plus the phase rules of a MultiphaseCase.
class MultiphaseInletTest : public UnitStreamTest {
protected:
  // Vapour and liquid at 101825 Pa absolute and 350 K: 0.4 kg/s of vapour
  // (h2o 0.2, co2 0.8) and 0.6 kg/s of liquid.
  SimulatorMaterialObject& feed(const std::string& p_stringPort) {
    // The material connected here is what the unit queries; every value set after it is what its
    // GetProp calls read back.
    SimulatorMaterialObject& material = connect(p_stringPort);
    material.setNumComponents(2);
    // Weights in the order h2o, co2, matching the names build gives with setMaterialNames.
    material.setMolecularWeights({18.0, 44.0});
    material.setPhaseIds({"VAPOR", "Liquid"});
    material.setProp("pressure", "Overall", "", {101825.0});
    material.setProp("temperature", "Overall", "", {350.0});
    // Phase flows 0.4 + 0.6 add up to the 1.0 kg/s the balance checks expect.
    material.setProp("totalFlow", "Vapor", "mass", {0.4});
    material.setProp("totalFlow", "Liquid", "mass", {0.6});
    // Vapour fractions are per component (h2o 0.2, co2 0.8); the liquid gives one fraction because
    // the water phase has only h2o.
    material.setProp("fraction", "Vapor", "mass", {0.2, 0.8});
    material.setProp("fraction", "Liquid", "mass", {1.0});
    return material;
  }

  void build(const MultiphaseCase& p_phases, const std::string& p_stringRules,
             const CapeCase& p_case) {
    // Test rules go ahead of the phase rules, so an earlier rule wins, as the velocity cases rely
    // on.
    buildUnit(p_case, p_stringRules + p_phases.rules());
    setMaterialNames({"h2o", "co2"});
    initDomains({"fluid"});
    // The Eulerian flag is set on the built unit before any test calls it.
    m_pUnit->m_bEulerianMultiphase = true;
  }
};

// Each phase gets temperature, gauge pressure (101825 - 101325 = 500), its own flow and its own
// fractions, in that order; phase 0 takes the Vapor values, phase 1 the Liquid ones.
TEST_F(MultiphaseInletTest, OrdinaryPortSetsEachPhaseFromTheStream) {
  build({"euler-euler", {air(), water()}},
        commonRules("feed-1") + boundaryRules("feed-1", "mass-flow-inlet"),
        multiphaseCase("(feed-1)", ""));
  SimulatorMaterialObject& material = feed("feed-1");

  m_pUnit->setInletBoundaryConds();

  EXPECT_EQ((std::vector<std::string>{
                "(co-exec set-mp-bc 'feed-1 0 \"temperature\" 350)",
                "(co-exec set-mp-bc 'feed-1 0 \"pressure\" 500)",
                "(co-exec set-mp-bc 'feed-1 0 \"mass-flow-rate\" 0.4)",
                "(co-exec set-mp-bc 'feed-1 0 \"mass-fractions\" '(0.2 0.8))",
                "(co-exec set-mp-bc 'feed-1 1 \"temperature\" 350)",
                "(co-exec set-mp-bc 'feed-1 1 \"pressure\" 500)",
                "(co-exec set-mp-bc 'feed-1 1 \"mass-flow-rate\" 0.6)",
                "(co-exec set-mp-bc 'feed-1 1 \"mass-fractions\" '(1))"}),
            sent({kSetCommands}));
  // Seven reads: the overall pressure once, then per phase temperature, flow and fractions, so
  // temperature is read twice but pressure only once; fractions are asked by the phase's component
  // names, {h2o, co2} for vapour and {h2o} for liquid.
  const std::vector<MaterialCall> props = material.calls("GetProp");
  ASSERT_EQ(7u, props.size());
  EXPECT_EQ(
      texts({getProp("pressure", "Overall", {}, ""), getProp("temperature", "Overall", {}, ""),
             getProp("totalFlow", "Vapor", {}, "mass"),
             getProp("fraction", "Vapor", {"h2o", "co2"}, "mass"),
             getProp("temperature", "Overall", {}, ""), getProp("totalFlow", "Liquid", {}, "mass"),
             getProp("fraction", "Liquid", {"h2o"}, "mass")}),
      texts(props));
  // 0.4 + 0.6 held as floats; the tolerance absorbs the rounding, and the balance holds one inflow
  // per phase.
  EXPECT_NEAR(1.0, m_pUnit->m_flowBalance.sumInflows("fluid"), 1e-7);
  ASSERT_EQ(2u, m_pUnit->m_flowBalance.records().front().inflows.size());
  // One absolute pressure for the port, whatever its phases.
  EXPECT_EQ(std::vector<float>{101825.0f}, m_pUnit->m_afTMOInletPressures);

  // Both blocks show the scripted get-mp-bc answers, because the scripted solver returns the same
  // values after a set as before.
  const std::string block =
      "\tInlet Temperature:  300.000000\n\tInlet Pressure:  100.000000\n"
      "\tInlet Flow Rate:  0.200000\n\tInlet Mass Fractions:  ";
  const std::string text =
      "Setting the inlet boundary conditions port:  feed-1"
      "\n\nMultiphase Model Information: \n\n"
      "Number of Phases:  2\n"
      "The Active Model:  euler-euler\n\n"
      "Unique Inlet Ports:  \n\n"
      "Phase 0:  air\nThe corresponding PME phase:  gas\n"
      "Components:  air-h2o   air-co2   \nCorresponding PME Components:  h2o   co2   \n"
      "\n\tBoundary Conditions Before: \n" +
      block +
      "0.000000   1.000000   \n"
      "\nSetting boundary conditions for this phase/port\n"
      "\n\tBoundary Conditions After: \n" +
      block +
      "0.000000   1.000000   \n\n"
      "Phase 1:  water\nThe corresponding PME phase:  Liquid\n"
      "Components:  liq-h2o   \nCorresponding PME Components:  h2o   \n"
      "\n\tBoundary Conditions Before: \n" +
      block +
      "1.000000   \n"
      "\nSetting boundary conditions for this phase/port\n"
      "\n\tBoundary Conditions After: \n" +
      block + "1.000000   \n\n";
  // The trace entries must appear in this sequence; the whole phase report is a single entry.
  EXPECT_TRUE(inOrder(
      trace(),
      {"Entering ICapeUnitImpl::setMultiphaseInletBoundaryConds",
       "Setting the inlet boundary conditions port:  feed-1", "The number of components is 2",
       "m_clNrComponents and iNrPublicSpecies are equal", "Setting the inlet mass flow rate.",
       "Setting Inlet Mass Fractions", text, "Leaving setMultiphaseInletBoundaryConds"}));
}

TEST_F(MultiphaseInletTest, UniquePortSetsOnlyItsPhaseOnTheCasePort) {
  // The name splits at the last separator: case port "feed-1-port-for-x".
  const std::string name = "in_uq__feed-1-port-for-x-port-for-water";
  // Only the water phase owns a unique port, so only phase 1 is set, on the case port split out of
  // the name.
  MultiphasePhase unique = water();
  unique.m_bUniquePort = true;
  // Boundary rules answer for the case port rather than the unique name, since the queries go to
  // the port the name splits out.
  build({"euler-euler", {air(), unique}},
        commonRules(name) + boundaryRules("feed-1-port-for-x", "mass-flow-inlet"),
        multiphaseCase("()", "(" + name + ")"));
  feed(name);

  m_pUnit->setInletBoundaryConds();

  EXPECT_EQ((std::vector<std::string>{
                "(co-exec set-mp-bc 'feed-1-port-for-x 1 \"temperature\" 350)",
                "(co-exec set-mp-bc 'feed-1-port-for-x 1 \"pressure\" 500)",
                "(co-exec set-mp-bc 'feed-1-port-for-x 1 \"mass-flow-rate\" 0.6)",
                "(co-exec set-mp-bc 'feed-1-port-for-x 1 \"mass-fractions\" '(1))"}),
            sent({kSetCommands}));
  // Only the water flow is recorded: 0.6 as a float widened to double.
  EXPECT_EQ(std::vector<double>{0.6000000238418579},
            m_pUnit->m_flowBalance.records().front().inflows);
  EXPECT_EQ(std::vector<float>{101825.0f}, m_pUnit->m_afTMOInletPressures);
  const std::vector<std::string> lines = trace();
  bool found = false;
  // The unique-port report and the phase's own note must sit in the same trace entry.
  for (const std::string& line : lines) {
    if (line.find("This port corresponds to a \"unique\" port in the KIRVEN case\n"
                  "This \"unique\" port corresponds to the phase:  water\n"
                  "This \"unique\" port corresponds to the actual port in the KIRVEN case:  "
                  "feed-1-port-for-x\n\n") != std::string::npos &&
        line.find("This phase corresponds to a \"unique\" port\n"
                  "This phase corresponds to this \"unique\" port\n") != std::string::npos) {
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(MultiphaseInletTest, OrdinaryPortLeavesPhasesWithTheirOwnPortsAlone) {
  MultiphasePhase first = air();
  MultiphasePhase second = water();
  // Both phases own unique ports, so the ordinary port feed-1 sets neither of them.
  first.m_bUniquePort = second.m_bUniquePort = true;
  build({"euler-euler", {first, second}},
        commonRules("feed-1") + boundaryRules("feed-1", "mass-flow-inlet"),
        multiphaseCase("(feed-1)", ""));
  feed("feed-1");

  m_pUnit->setInletBoundaryConds();

  EXPECT_TRUE(sent({kSetCommands}).empty());
  // The report blocks are read all the same, before and after.
  EXPECT_EQ(4u, sent({"(co-exec get-mp-bc 'feed-1 0 \"temperature\")",
                      "(co-exec get-mp-bc 'feed-1 1 \"temperature\")"})
                    .size());
  // With no phase set, neither an inflow nor a port pressure is recorded.
  EXPECT_TRUE(m_pUnit->m_flowBalance.records().front().inflows.empty());
  EXPECT_TRUE(m_pUnit->m_afTMOInletPressures.empty());
}

TEST_F(MultiphaseInletTest, PhaseMissingFromTheStreamGetsNoFlow) {
  build({"euler-euler", {air(), water()}},
        commonRules("feed-1") + boundaryRules("feed-1", "mass-flow-inlet"),
        multiphaseCase("(feed-1)", ""));
  SimulatorMaterialObject& material = feed("feed-1");
  // The stream lists only the vapour phase, so the water phase has no values to take.
  material.setPhaseIds({"Vapor"});

  m_pUnit->setInletBoundaryConds();

  // The missing phase gets a zero mass flow alone: no temperature, pressure or fractions.
  EXPECT_EQ((std::vector<std::string>{
                "(co-exec set-mp-bc 'feed-1 0 \"temperature\" 350)",
                "(co-exec set-mp-bc 'feed-1 0 \"pressure\" 500)",
                "(co-exec set-mp-bc 'feed-1 0 \"mass-flow-rate\" 0.4)",
                "(co-exec set-mp-bc 'feed-1 0 \"mass-fractions\" '(0.2 0.8))",
                "(co-exec set-mp-bc 'feed-1 1 \"mass-flow-rate\" 0)"}),
            sent({kSetCommands}));
  // Vapour 0.4 as a float widened to double, then the liquid's zero.
  EXPECT_EQ((std::vector<double>{0.4000000059604645, 0.0}),
            m_pUnit->m_flowBalance.records().front().inflows);
  EXPECT_TRUE(traceHas("Setting the inlet mass flow rate to zero."));
}

TEST_F(MultiphaseInletTest, SmallFlowsAndFractionsReachTheSolverAsTheBalanceRecordsThem) {
  build({"euler-euler", {air(), water()}},
        commonRules("feed-1") + boundaryRules("feed-1", "mass-flow-inlet"),
        multiphaseCase("(feed-1)", ""));
  SimulatorMaterialObject& material = feed("feed-1");
  // Values below 1e-6 must reach the solver unchanged; 3e-7 and 4e-7 print as 3e-07 and 4e-07.
  material.setProp("totalFlow", "Liquid", "mass", {3e-7});
  material.setProp("fraction", "Vapor", "mass", {4e-7, 0.9999996});

  m_pUnit->setInletBoundaryConds();

  const std::vector<std::string> commands = sent({kSetCommands});
  // Indexes 0 to 3 are phase 0 (temperature, pressure, flow, fractions) and 4 to 7 phase 1, so 3
  // is the vapour fractions and 6 the liquid flow.
  ASSERT_EQ(8u, commands.size());
  EXPECT_EQ("(co-exec set-mp-bc 'feed-1 0 \"mass-fractions\" '(4e-07 0.9999996))", commands[3]);
  EXPECT_EQ("(co-exec set-mp-bc 'feed-1 1 \"mass-flow-rate\" 3e-07)", commands[6]);
  // The balance holds the float of 3e-7, the same value that was sent.
  EXPECT_EQ((std::vector<double>{0.4000000059604645, static_cast<double>(3e-7f)}),
            m_pUnit->m_flowBalance.records().front().inflows);
}

TEST_F(MultiphaseInletTest, AStreamWithoutAMolecularWeightLeavesTheOneAnEarlierStreamGave) {
  build({"euler-euler", {air(), water()}},
        commonRules("feed-1") + boundaryRules("feed-1", "mass-flow-inlet"),
        multiphaseCase("(feed-1)", ""));
  // The stream gives 0 for h2o, so it has no weight for that component; co2 keeps 44.
  feed("feed-1").setMolecularWeights({0.0, 44.0});
  // What an earlier inlet of the pass gave.
  m_pUnit->m_adMolecularWeights.length(2);
  m_pUnit->m_adMolecularWeights[0] = 18.0;
  m_pUnit->m_adMolecularWeights[1] = 30.0;

  // Called directly with the port and its domain rather than through setInletBoundaryConds.
  m_pUnit->setMultiphaseInletBoundaryConds(port("feed-1"), "fluid");

  // The later inlets and the outlets convert with both: h2o's held weight,
  // co2's from this stream.
  ASSERT_EQ(2u, m_pUnit->m_adMolecularWeights.length());
  // 18 is the held weight, kept because the stream's 0 did not replace it; the held 30 for co2
  // gave way to the stream's 44.
  EXPECT_EQ(18.0, m_pUnit->m_adMolecularWeights[0]);
  EXPECT_EQ(44.0, m_pUnit->m_adMolecularWeights[1]);
}

TEST_F(MultiphaseInletTest, ParticleAndFrozenPhasesAreLeftAsTheyAre) {
  MultiphasePhase frozen = air();
  frozen.m_bFrozen = true;
  // Particle phase at index 2, alongside a frozen phase 0 and an ordinary phase 1.
  MultiphasePhase sand = {"sand", "Solid", {{"sand", "sand"}}};
  sand.m_bParticle = true;
  build({"ddpm", {frozen, water(), sand}},
        commonRules("feed-1") + boundaryRules("feed-1", "mass-flow-inlet"),
        multiphaseCase("(feed-1)", ""));
  feed("feed-1");

  m_pUnit->setInletBoundaryConds();

  const std::vector<std::string> commands = sent({kSetCommands});
  // Frozen phase 0 gets no mass-fractions command, phase 1 gets all four, and the particle phase
  // none.
  EXPECT_EQ(
      (std::vector<std::string>{"(co-exec set-mp-bc 'feed-1 0 \"temperature\" 350)",
                                "(co-exec set-mp-bc 'feed-1 0 \"pressure\" 500)",
                                "(co-exec set-mp-bc 'feed-1 0 \"mass-flow-rate\" 0.4)",
                                "(co-exec set-mp-bc 'feed-1 1 \"temperature\" 350)",
                                "(co-exec set-mp-bc 'feed-1 1 \"pressure\" 500)",
                                "(co-exec set-mp-bc 'feed-1 1 \"mass-flow-rate\" 0.6)",
                                "(co-exec set-mp-bc 'feed-1 1 \"mass-fractions\" '(1))"}),
      commands);
  // Even the report reads are skipped for the particle phase.
  EXPECT_TRUE(sent({"(co-exec get-mp-bc 'feed-1 2 "}).empty());
  EXPECT_TRUE(traceHas("This phase corresponds to the DDPM particle phase."));
  bool found = false;
  // The frozen note of phase 0 and the particle note of phase 2 must be in the same trace entry.
  for (const std::string& line : trace()) {
    if (line.find("Phase 2:  sand\nThe corresponding PME phase:  Solid\n"
                  "This phase corresponds to the DDPM particle phase.\n") != std::string::npos &&
        line.find("This phase has frozen composition\n") != std::string::npos) {
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

// A velocity inlet of 0.01 m2 where the phase has 1000 kg/m3, a current
// velocity of 10 m/s (cylindrical: 2, 4, 6) and the given flow through
// the face.
std::string velocityRules(int p_iSpec, const std::string& p_stringPhaseFlow) {
  // p_iSpec picks the specification: 0 magnitude and direction, 1 cylindrical components, 2 normal
  // to the face, going by the cases. p_stringPhaseFlow is the solver's current flow of phase 0;
  // the cases give it negative, and only its size enters the scaling.
  return std::string("command exact (co-exec co-get-velocity-spec 'feed-1)\nanswer ") +
         std::to_string(p_iSpec) +
         "\ncommand exact (co-exec co-get-port-surface-area 'feed-1)\nanswer 0.01\n"
         "command exact (co-exec co-get-port-density 'feed-1  0)\nanswer 1000\n"
         "command exact (co-exec get-mp-thread-integrals 'feed-1 0 \"mass-flow\")\nanswer " +
         p_stringPhaseFlow +
         "\ncommand exact (co-exec co-get-port-condition 'feed-1 \"vel-mag-dir\" 0)\nanswer 10\n"
         "command exact (co-exec co-get-port-condition 'feed-1 \"vel-cyl-radial\" 0)\nanswer 2\n"
         "command exact (co-exec co-get-port-condition 'feed-1 \"vel-cyl-tangential\" 0)\n"
         "answer 4\n"
         "command exact (co-exec co-get-port-condition 'feed-1 \"vel-cyl-axial\" 0)\nanswer 6\n"
         "command regex ^\\(co-exec co-check-profile-condition \nanswer constant\n";
}

TEST_F(MultiphaseInletTest, VelocityInletCarriesThePhaseFlow) {
  // The phase is to carry 0.5 kg/s; the normal velocity that carries it is
  // 0.5 / (0.01 x 1000) = 0.05 m/s.
  const std::string normal = "(co-exec set-mp-bc 'feed-1 0 \"velocity-magnitude\" 0.05)";
  // The 0.05 m/s written through the magnitude condition; 0.05 as a float prints as 0.05000000075.
  const std::string magnitude =
      "(co-exec co-set-port-condition 'feed-1 \"vel-mag-dir\" 0.05000000075 0)";
  const char kZeroMagnitude[] =
      "command exact (co-exec co-get-port-condition 'feed-1 \"vel-mag-dir\" 0)\nanswer 0\n";
  const char kAxialNormal[] =
      "command exact (co-exec co-get-port-face-normal 'feed-1)\nanswer (0 0 2)\n";
  // label names the case in failure output; spec, phaseFlow and rules feed velocityRules; flow is
  // the stream's vapour flow; expected holds the velocity commands that fall between pressure and
  // fractions.
  const struct {
    const char* label;
    int spec;
    const char* phaseFlow;
    const char* rules;  // before the others, so that they win
    double flow;
    std::vector<std::string> expected;
  } cases[] = {
      {"normal", 2, "-60", "", 0.5, {normal}},
      // 10 m/s at 60 degrees to the normal carry 50 kg/s: 10 x 0.5 / 50.
      {"magnitude and direction",
       0,
       "-50",
       "",
       0.5,
       {"(co-exec co-set-port-condition 'feed-1 \"vel-mag-dir\" 0.09999999404 0)"}},
      // The components carry 60 kg/s: each scaled by 0.5 / 60.
      {"cylindrical",
       1,
       "-60",
       "",
       0.5,
       {"(co-exec co-set-port-condition 'feed-1 \"vel-cyl-radial\" 0.01666666754 0)",
        "(co-exec co-set-port-condition 'feed-1 \"vel-cyl-tangential\" 0.03333333507 0)",
        "(co-exec co-set-port-condition 'feed-1 \"vel-cyl-axial\" 0.05000000447 0)"}},
      // No flow of the phase to scale from (a case that starts without it,
      // or the zero flow of an earlier calculation): the velocity goes into
      // what the specification reads, the magnitude keeping its direction,
      // the components along the face normal.
      {"magnitude and direction without flow", 0, "0", "", 0.5, {magnitude}},
      {"magnitude and direction without a current magnitude", 0, "-50", kZeroMagnitude, 0.5,
       {magnitude}},
      {"cylindrical without flow",
       1,
       "0",
       kAxialNormal,
       0.5,
       {"(co-exec co-set-port-condition 'feed-1 \"vel-cyl-radial\" 0 0)",
        "(co-exec co-set-port-condition 'feed-1 \"vel-cyl-tangential\" 0 0)",
        "(co-exec co-set-port-condition 'feed-1 \"vel-cyl-axial\" 0.05000000075 0)"}},
      // A stream without the phase's flow needs no direction.
      {"cylindrical without flow in the solver or the stream",
       1,
       "0",
       "",
       0.0,
       {"(co-exec co-set-port-condition 'feed-1 \"vel-cyl-radial\" 0 0)",
        "(co-exec co-set-port-condition 'feed-1 \"vel-cyl-tangential\" 0 0)",
        "(co-exec co-set-port-condition 'feed-1 \"vel-cyl-axial\" 0 0)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts over and builds its own unit, so no earlier case's commands or balance
    // remain.
    restart();
    build({"euler-euler", {air()}},
          c.rules + velocityRules(c.spec, c.phaseFlow) + commonRules("feed-1") +
              boundaryRules("feed-1", "velocity-inlet"),
          multiphaseCase("(feed-1)", ""));
    SimulatorMaterialObject& material = feed("feed-1");
    // Only the vapour flow differs between cases; the single air phase takes the Vapor values.
    material.setProp("totalFlow", "Vapor", "mass", {c.flow});

    m_pUnit->setInletBoundaryConds();

    // Velocity inlets get no mass-flow-rate command; the velocity commands come between pressure
    // and fractions.
    std::vector<std::string> expected = {"(co-exec set-mp-bc 'feed-1 0 \"temperature\" 350)",
                                         "(co-exec set-mp-bc 'feed-1 0 \"pressure\" 500)"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    expected.push_back("(co-exec set-mp-bc 'feed-1 0 \"mass-fractions\" '(0.2 0.8))");
    EXPECT_EQ(expected, sent({kSetCommands, "(co-exec co-set-port-condition "}));
    // 0.5 and 0.0 are exact as floats, so the recorded inflow equals the stream flow exactly.
    EXPECT_DOUBLE_EQ(c.flow, m_pUnit->m_flowBalance.sumInflows("fluid"));
  }
}

TEST_F(MultiphaseInletTest, ComponentsWithoutAFlowToScaleOrAFaceNormalEndTheCall) {
  // What the case answers for the face normal.
  for (const char* answer : {"#f", "(0 1)", "(0 0 0)"}) {
    SCOPED_TRACE(answer);
    restart();
    // Cylindrical spec with zero flow in the solver, so the components cannot be scaled and need a
    // normal the answer does not give.
    build({"euler-euler", {air()}},
          std::string("command exact (co-exec co-get-port-face-normal 'feed-1)\nanswer ") + answer +
              "\n" + velocityRules(1, "0") + commonRules("feed-1") +
              boundaryRules("feed-1", "velocity-inlet"),
          multiphaseCase("(feed-1)", ""));
    feed("feed-1");

    const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

    // Never success with the phase left out.
    expectLoggedSolvingError(
        failure, 13,
        "ERROR:  KIRVEN gives no face normal at feed-1 for the velocity components of the phase "
        "Vapor, which has no flow through the face to take their direction from.",
        kInletOperation);
    // The failure comes before any set and before any inflow is recorded.
    EXPECT_TRUE(sent({kSetCommands, "(co-exec co-set-port-condition "}).empty());
    EXPECT_TRUE(m_pUnit->m_flowBalance.records().front().inflows.empty());
  }
}

TEST_F(MultiphaseInletTest, VelocityComponentWithAProfileEndsTheCall) {
  // Radial reads constant and tangential reads profile, so the check stops at the tangential
  // component.
  build({"euler-euler", {air()}},
        "command exact (co-exec co-get-velocity-spec 'feed-1)\nanswer 1\n"
        "command exact (co-exec co-get-port-surface-area 'feed-1)\nanswer 0.01\n"
        "command exact (co-exec co-get-port-density 'feed-1  0)\nanswer 1000\n"
        "command exact (co-exec co-check-profile-condition 'feed-1 \"vel-cyl-radial\" 0)\n"
        "answer constant\n"
        "command exact (co-exec co-check-profile-condition 'feed-1 \"vel-cyl-tangential\" 0)\n"
        "answer profile\n" +
            commonRules("feed-1") + boundaryRules("feed-1", "velocity-inlet"),
        multiphaseCase("(feed-1)", ""));
  feed("feed-1");

  const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

  // Code 1 and the velocity scope set this failure apart from the code 13 failures of the stream
  // checks.
  EXPECT_EQ("ECapeSolvingError", failure.type);
  EXPECT_EQ(1, failure.code);
  EXPECT_EQ("Improper Use of Boundary Profile:  feed-1", failure.description);
  EXPECT_EQ("Setting the velocity inlet BCs", failure.scope);
  EXPECT_EQ("ICapeUnit", failure.interfaceName);
  EXPECT_EQ("Calculate", failure.operation);
  EXPECT_EQ("Boundary profiles can not be used for velocity components", failure.moreInfo);
  EXPECT_TRUE(traceHas("ERROR:  Improper Use of Boundary Profile:  feed-1"));
  // The axial component is not asked; nothing of the port is set.
  EXPECT_TRUE(sent({"(co-exec co-check-profile-condition 'feed-1 \"vel-cyl-axial\""}).empty());
  EXPECT_TRUE(sent({kSetCommands, "(co-exec co-set-port-condition "}).empty());
  EXPECT_TRUE(m_pUnit->m_flowBalance.records().front().inflows.empty());
}

TEST_F(MultiphaseInletTest, NothingOfThePortIsWrittenUntilEveryValueIsKnown) {
  const double nan = std::nan("");
  const struct {
    const char* label;
    std::function<void(SimulatorMaterialObject&)> spoil;
    std::string description;
  } cases[] = {
      {"no pressure", [](SimulatorMaterialObject& m) { m.setProp("pressure", "Overall", "", {}); },
       "ERROR:  The material object connected to feed-1 gave no pressure for the phase Vapor."},
      {"pressure that is no number",
       [nan](SimulatorMaterialObject& m) { m.setProp("pressure", "Overall", "", {nan}); },
       "ERROR:  The material object connected to feed-1 gave a pressure for the phase Vapor that "
       "is not a finite single-precision number."},
      // Finite, but not as the float the solver holds it in.
      {"pressure beyond single precision",
       [](SimulatorMaterialObject& m) { m.setProp("pressure", "Overall", "", {1e39}); },
       "ERROR:  The material object connected to feed-1 gave a pressure for the phase Vapor that "
       "is not a finite single-precision number."},
      {"no temperature",
       [](SimulatorMaterialObject& m) { m.setProp("temperature", "Overall", "", {}); },
       "ERROR:  The material object connected to feed-1 gave no temperature."},
      {"infinite temperature",
       [](SimulatorMaterialObject& m) {
         // Infinity fails the same finite check as NaN.
         m.setProp("temperature", "Overall", "", {std::numeric_limits<double>::infinity()});
       },
       "ERROR:  The material object connected to feed-1 gave a temperature for the phase Vapor "
       "that is not a finite single-precision number."},
      // The second phase: the first one is not set either.
      {"no flow of the liquid",
       [](SimulatorMaterialObject& m) { m.setProp("totalFlow", "Liquid", "mass", {}); },
       "ERROR:  The material object connected to feed-1 gave no total flow for the phase Liquid."},
      {"flow of the liquid that is no number",
       [nan](SimulatorMaterialObject& m) { m.setProp("totalFlow", "Liquid", "mass", {nan}); },
       "ERROR:  The material object connected to feed-1 gave a total flow for the phase Liquid "
       "that is not a finite single-precision number."},
      {"flow of the liquid beyond single precision",
       [](SimulatorMaterialObject& m) { m.setProp("totalFlow", "Liquid", "mass", {-1e39}); },
       "ERROR:  The material object connected to feed-1 gave a total flow for the phase Liquid "
       "that is not a finite single-precision number."},
      {"short fractions",
       [](SimulatorMaterialObject& m) { m.setProp("fraction", "Vapor", "mass", {0.2}); },
       "ERROR:  The material object connected to feed-1 gave 1 fractions for the 2 components of "
       "the phase Vapor."},
      {"fraction that is no number",
       [nan](SimulatorMaterialObject& m) { m.setProp("fraction", "Liquid", "mass", {nan}); },
       "ERROR:  The material object connected to feed-1 gave a mass fraction for the phase Liquid "
       "that is not a finite single-precision number."},
  };
  // A zone type the unit does not set: only the recorded inflow would show
  // a flow that is no number.
  for (const char* type : {"mass-flow-inlet", "outflow"}) {
    // Each failure is tried with both zone types, so the checks run even where the unit sets no
    // flow.
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(type) + ": " + c.label);
      restart();
      build({"euler-euler", {air(), water()}},
            commonRules("feed-1") + boundaryRules("feed-1", type), multiphaseCase("(feed-1)", ""));
      // One value of the freshly fed stream is spoiled before the call.
      c.spoil(feed("feed-1"));

      const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

      expectLoggedSolvingError(failure, 13, c.description, kInletOperation);
      EXPECT_TRUE(sent({kSetCommands}).empty());
      EXPECT_TRUE(m_pUnit->m_flowBalance.records().front().inflows.empty());
      EXPECT_TRUE(m_pUnit->m_afTMOInletPressures.empty());

      // With a stream that can be written the same port is set in full.
      feed("feed-1");
      // The same port is called again after feeding the full stream, showing the failed call left
      // nothing in the way.
      m_pUnit->setInletBoundaryConds();
      // Eight sets for the two phases of a mass-flow inlet, six for outflow.
      EXPECT_EQ(std::string(type) == "mass-flow-inlet" ? 8u : 6u, sent({kSetCommands}).size());
      EXPECT_NEAR(1.0, m_pUnit->m_flowBalance.sumInflows("fluid"), 1e-7);
      EXPECT_EQ(std::vector<float>{101825.0f}, m_pUnit->m_afTMOInletPressures);
    }
  }
}

TEST_F(MultiphaseInletTest, GaugePressureBeyondSinglePrecisionEndsTheCallBeforeAnythingIsSet) {
  build({"euler-euler", {air(), water()}},
        commonRules("feed-1") + boundaryRules("feed-1", "mass-flow-inlet") +
            "var operating-pressure -1e38\n",
        multiphaseCase("(feed-1)", ""));
  // Operating pressure -1e38 and stream pressure 3e38 each fit a float, but the gauge value 3e38 -
  // (-1e38) = 4e38 is above the float maximum of about 3.4e38.
  feed("feed-1").setProp("pressure", "Overall", "", {3e38});

  const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

  expectLoggedSolvingError(
      failure, 13,
      "ERROR:  The gauge pressure of the phase Vapor at feed-1 is not a finite single-precision "
      "number.",
      kInletOperation);
  EXPECT_TRUE(sent({kSetCommands}).empty());
  EXPECT_TRUE(m_pUnit->m_flowBalance.records().front().inflows.empty());
}

TEST_F(MultiphaseInletTest, StreamOfAnotherProcessIsSetWholeOrNotAtAll) {
  // The simulator lists its phases in an order of its own.
  const std::string stream =
      "material feed\ncomponents h2o co2\nweights 18 44\nphases Liquid VAPOR\n"
      "pressure 101825\ntemperature 350\n"
      "prop totalFlow Vapor mass 0.4\nprop totalFlow Liquid mass 0.6\n"
      "prop fraction Vapor mass 0.2 0.8\nprop fraction Liquid mass 1\n";
  // misbehaviour is appended after the good stream lines; an empty one leaves the stream whole.
  const struct {
    const char* label;
    std::string misbehaviour;
    const char* type;  // of the failure; empty: none
    long code;
    std::string description;
  } cases[] = {
      {"a stream that can be written", "", "", 0, ""},
      {"short fractions", "prop fraction Vapor mass 0.2\n", "ECapeSolvingError", 13,
       "ERROR:  The material object connected to feed-1 gave 1 fractions for the 2 components of "
       "the phase Vapor."},
      {"a flow that is no number", "prop totalFlow Liquid mass nan\n", "ECapeSolvingError", 13,
       "ERROR:  The material object connected to feed-1 gave a total flow for the phase Liquid "
       "that is not a finite single-precision number."},
      {"no pressure", "prop pressure Overall -\n", "ECapeSolvingError", 13,
       "ERROR:  The material object connected to feed-1 gave no pressure for the phase Vapor."},
      // The material object's own error reaches the caller as it is.
      {"a refused request",
       "raise GetProp:fraction ECapeSolvingError code=42 description=\"no such basis\"\n",
       "ECapeSolvingError", 42, "no such basis"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    build({"euler-euler", {air(), water()}},
          commonRules("feed-1") + boundaryRules("feed-1", "mass-flow-inlet"),
          multiphaseCase("(feed-1)", ""));
    // The stream is served by a separate simulator process; isReady stops the case early and shows
    // that process's error output.
    SimulatorProcess simulator(stream + c.misbehaviour);
    ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
    // Port feed-1 reads the remote material named feed.
    connectRemote(simulator, "feed-1", "feed");

    const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

    EXPECT_EQ(c.type, failure.type);
    // Empty type: the call must succeed, with both phases set in full.
    if (*c.type == '\0') {
      EXPECT_EQ(8u, sent({kSetCommands}).size());
      EXPECT_NEAR(1.0, m_pUnit->m_flowBalance.sumInflows("fluid"), 1e-7);
      EXPECT_EQ(std::vector<float>{101825.0f}, m_pUnit->m_afTMOInletPressures);
      continue;
    }
    EXPECT_EQ(c.code, failure.code);
    EXPECT_EQ(c.description, failure.description);
    // On any failure, nothing is set and nothing is recorded.
    EXPECT_TRUE(sent({kSetCommands}).empty());
    EXPECT_TRUE(m_pUnit->m_flowBalance.records().front().inflows.empty());
    EXPECT_TRUE(m_pUnit->m_afTMOInletPressures.empty());
  }
}

TEST_F(MultiphaseInletTest, NormalVelocityWithoutDensityEndsTheCall) {
  // With density 0, the normal velocity 0.4 / (0.01 × 0) has no value, so the call fails.
  build({"euler-euler", {air()}},
        "command exact (co-exec co-get-velocity-spec 'feed-1)\nanswer 2\n"
        "command exact (co-exec co-get-port-surface-area 'feed-1)\nanswer 0.01\n"
        "command exact (co-exec co-get-port-density 'feed-1  0)\nanswer 0\n" +
            commonRules("feed-1") + boundaryRules("feed-1", "velocity-inlet"),
        multiphaseCase("(feed-1)", ""));
  feed("feed-1");

  const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

  EXPECT_EQ("ECapeSolvingError", failure.type);
  const std::string text =
      "ERROR:  KIRVEN reports no surface area or density of phase 0 at feed-1; the inlet velocity "
      "cannot be set from the stream's flow.";
  EXPECT_EQ(text, failure.description);
  EXPECT_TRUE(traceHas(text));
  // The velocity is never written once the failure is raised.
  EXPECT_TRUE(sent({"(co-exec set-mp-bc 'feed-1 0 \"velocity-magnitude\""}).empty());
}

TEST_F(MultiphaseInletTest, PressureInletBecomesAMassFlowInlet) {
  // Menu prefix rules accept the zone-type change and the direction command the unit sends.
  build({"euler-euler", {air()}},
        "menu prefix define boundary-condition zone-type \n"
        "menu prefix (set-direction-specification \n" +
            commonRules("feed-1") + boundaryRules("feed-1", "pressure-inlet"),
        multiphaseCase("(feed-1)", ""));
  feed("feed-1");

  m_pUnit->setInletBoundaryConds();

  // The zone type switches to mass-flow-inlet after temperature and pressure and before the flow,
  // with direction specification 1.
  EXPECT_EQ(
      (std::vector<std::string>{
          "(co-exec set-mp-bc 'feed-1 0 \"temperature\" 350)",
          "(co-exec set-mp-bc 'feed-1 0 \"pressure\" 500)",
          "(ti-menu-load-string \"define boundary-condition zone-type feed-1 mass-flow-inlet \n\")",
          "(ti-menu-load-string \"(set-direction-specification 'feed-1 1)\")",
          "(co-exec set-mp-bc 'feed-1 0 \"mass-flow-rate\" 0.4)",
          "(co-exec set-mp-bc 'feed-1 0 \"mass-fractions\" '(0.2 0.8))"}),
      sent({kSetCommands, "(ti-menu-load-string \"define", "(ti-menu-load-string \"(set-"}));
  EXPECT_TRUE(
      traceHas("WARNING: Pressure inlets are not supported.  Changing inlet type to mass flow "
               "inlet."));
  EXPECT_DOUBLE_EQ(0.4000000059604645, m_pUnit->m_flowBalance.sumInflows("fluid"));
}

TEST_F(MultiphaseInletTest, ComponentCountThatDiffersEndsTheCallBeforeAnythingIsSet) {
  build({"euler-euler", {air(), water()}},
        commonRules("feed-1") + boundaryRules("feed-1", "mass-flow-inlet"),
        multiphaseCase("(feed-1)", ""));
  SimulatorMaterialObject& material = feed("feed-1");
  // The stream reports 5 components against the case's 2 public species.
  material.setNumComponents(5);

  const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

  EXPECT_EQ("ECapeSolvingError", failure.type);
  EXPECT_EQ(13, failure.code);
  EXPECT_EQ(
      "ERROR:  There is an inconsistency in the number of species\n.The PME reports 5 species. "
      "\nThe KIRVEN case contains 2 species.\n",
      failure.description);
  EXPECT_EQ("Calculate - setMultiphaseInletBoundaryConds", failure.operation);
  // Neither sets nor report reads are sent, so the count check comes before any per-phase work.
  EXPECT_TRUE(sent({kSetCommands, "(co-exec get-mp-bc "}).empty());
}

TEST_F(MultiphaseInletTest, ModelPortsGoByTheModelInUse) {
  const char kRefused[] = "ERROR:  Eulerain Multiphase models are not compatible with Model Ports";
  for (const bool ddpm : {false, true}) {
    SCOPED_TRACE(ddpm);
    restart();
    // No ordinary inlets; the only inlet is the model port hx.
    CapeCase c = multiphaseCase("()", "");
    c.m_stringModelInlets = "(hx)";
    build({"euler-euler", {air()}},
          "command exact (co-exec co-get-model-port-type 'hx)\nanswer none\n"
          "command exact (co-exec co-get-pollutant-count)\nanswer 0\n"
          "command exact (co-exec co-get-private-species-count)\nanswer 0\n"
          "command regex ^\\(co-exec co-set-model-port-condition \n"
          "var cape-open/none/hx/mass-fracs (0 0)\n" +
              commonRules("hx"),
          c);
    // The dense discrete phase flag is set between the build and the call, and it alone decides
    // the outcome.
    m_pUnit->m_bDenseDiscretePhaseModel = ddpm;
    SimulatorMaterialObject& material = feed("hx");
    material.setMolecularWeights({0.5, 0.4});
    // The overall 0.3 kg/s is what the balance records when the model port is accepted.
    material.setProp("totalFlow", "Overall", "mass", {0.3});
    material.setProp("fraction", "Overall", "mass", {0.5, 0.5});

    const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

    // With the dense discrete phase model a model port is an ordinary one;
    // in any other Eulerian model it could not carry its stream in.
    if (ddpm) {
      EXPECT_FALSE(failure.raised) << failure.type << " " << failure.description;
      EXPECT_NEAR(0.3, m_pUnit->m_flowBalance.sumInflows("fluid"), 1e-7);
    } else {
      EXPECT_EQ("ECapeSolvingError", failure.type);
      EXPECT_EQ(13, failure.code);
      EXPECT_EQ(kRefused, failure.description);
      EXPECT_EQ("ICapeUnit", failure.interfaceName);
      EXPECT_EQ("Calculate - setInletBoundaryConds", failure.operation);
      EXPECT_TRUE(m_pUnit->m_flowBalance.records().front().inflows.empty());
    }
    // Three model-port condition commands with DDPM, none when the port is refused.
    EXPECT_EQ(ddpm ? 3u : 0u, sent({"(co-exec co-set-model-port-condition 'hx "}).size());
    EXPECT_EQ(!ddpm, traceHas(kRefused));
    // No phase-level set is sent in either case.
    EXPECT_TRUE(sent({kSetCommands}).empty());
  }
}

}  // namespace
