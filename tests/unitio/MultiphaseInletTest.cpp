// Eulerian multiphase inlets: the stream set phase by phase.
#include <string>
#include <vector>

#include "MultiphaseCase.h"
#include "UnitStreamTest.h"

namespace {

const char kSetCommands[] = "(co-exec set-mp-bc ";

MultiphasePhase air() { return {"air", "gas", {{"air-h2o", "h2o"}, {"air-co2", "co2"}}}; }
MultiphasePhase water() { return {"water", "Liquid", {{"liq-h2o", "h2o"}}}; }

// The solver's values at a port: the same for every phase.
std::string boundaryRules(const std::string& p_stringPort, const std::string& p_stringType) {
  const std::string bc = "command regex ^\\(co-exec get-mp-bc '" + p_stringPort + " [0-9]+ \"";
  return "command exact (co-exec co-get-boundary-type '" + p_stringPort + ")\nanswer " +
         p_stringType + "\n" + bc + "temperature\"\\)$\nanswer 300\n" + bc +
         "pressure\"\\)$\nanswer 100\n" + bc + "mass-flow-rate\"\\)$\nanswer 0.2\n" + bc +
         "velocity-magnitude\"\\)$\nanswer 10\n" + bc + "mass-fractions\"\\)$\nanswer ()\n";
}

std::string commonRules(const std::string& p_stringPort) {
  return "command exact (co-exec co-get-port-domain '" + p_stringPort +
         ")\nanswer fluid\n"
         "command exact (co-exec co-get-public-species-count)\nanswer 2\n"
         "command regex ^\\(co-exec set-mp-bc \n"
         "command regex ^\\(co-exec co-set-port-condition \n"
         "var operating-pressure 101325\n";
}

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

class MultiphaseInletTest : public UnitStreamTest {
protected:
  // Vapour and liquid at 101825 Pa absolute and 350 K: 0.4 kg/s of vapour
  // (h2o 0.2, co2 0.8) and 0.6 kg/s of liquid.
  SimulatorMaterialObject& feed(const std::string& p_stringPort) {
    SimulatorMaterialObject& material = connect(p_stringPort);
    material.setNumComponents(2);
    material.setMolecularWeights({18.0, 44.0});
    material.setPhaseIds({"VAPOR", "Liquid"});
    material.setProp("pressure", "Overall", "", {101825.0});
    material.setProp("temperature", "Overall", "", {350.0});
    material.setProp("totalFlow", "Vapor", "mass", {0.4});
    material.setProp("totalFlow", "Liquid", "mass", {0.6});
    material.setProp("fraction", "Vapor", "mass", {0.2, 0.8});
    material.setProp("fraction", "Liquid", "mass", {1.0});
    return material;
  }

  void build(const MultiphaseCase& p_phases, const std::string& p_stringRules,
             const CapeCase& p_case) {
    buildUnit(p_case, p_stringRules + p_phases.rules());
    setMaterialNames({"h2o", "co2"});
    initDomains({"fluid"});
    m_pUnit->m_bEulerianMultiphase = true;
  }
};

TEST_F(MultiphaseInletTest, OrdinaryPortSetsEachPhaseFromTheStream) {
  build({"euler-euler", {air(), water()}},
        commonRules("feed-1") + boundaryRules("feed-1", "mass-flow-inlet"),
        multiphaseCase("(feed-1)", ""));
  SimulatorMaterialObject& material = feed("feed-1");

  m_pUnit->setInletBoundaryConds();

  EXPECT_EQ((std::vector<std::string>{
                "(co-exec set-mp-bc 'feed-1 0 \"temperature\" 350.000000)",
                "(co-exec set-mp-bc 'feed-1 0 \"pressure\" 500.000000)",
                "(co-exec set-mp-bc 'feed-1 0 \"mass-flow-rate\" 0.400000)",
                "(co-exec set-mp-bc 'feed-1 0 \"mass-fractions\" '(0.200000 0.800000))",
                "(co-exec set-mp-bc 'feed-1 1 \"temperature\" 350.000000)",
                "(co-exec set-mp-bc 'feed-1 1 \"pressure\" 500.000000)",
                "(co-exec set-mp-bc 'feed-1 1 \"mass-flow-rate\" 0.600000)",
                "(co-exec set-mp-bc 'feed-1 1 \"mass-fractions\" '(1.000000))"}),
            sent({kSetCommands}));
  const std::vector<MaterialCall> props = material.calls("GetProp");
  ASSERT_EQ(7u, props.size());
  EXPECT_EQ(
      texts({getProp("pressure", "Overall", {}, ""), getProp("temperature", "Overall", {}, ""),
             getProp("totalFlow", "Vapor", {}, "mass"),
             getProp("fraction", "Vapor", {"h2o", "co2"}, "mass"),
             getProp("temperature", "Overall", {}, ""), getProp("totalFlow", "Liquid", {}, "mass"),
             getProp("fraction", "Liquid", {"h2o"}, "mass")}),
      texts(props));
  EXPECT_NEAR(1.0, m_pUnit->m_flowBalance.sumInflows("fluid"), 1e-7);
  ASSERT_EQ(2u, m_pUnit->m_flowBalance.records().front().inflows.size());
  // One absolute pressure for the port, whatever its phases.
  EXPECT_EQ(std::vector<float>{101825.0f}, m_pUnit->m_afTMOInletPressures);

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
  MultiphasePhase unique = water();
  unique.m_bUniquePort = true;
  build({"euler-euler", {air(), unique}},
        commonRules(name) + boundaryRules("feed-1-port-for-x", "mass-flow-inlet"),
        multiphaseCase("()", "(" + name + ")"));
  feed(name);

  m_pUnit->setInletBoundaryConds();

  EXPECT_EQ((std::vector<std::string>{
                "(co-exec set-mp-bc 'feed-1-port-for-x 1 \"temperature\" 350.000000)",
                "(co-exec set-mp-bc 'feed-1-port-for-x 1 \"pressure\" 500.000000)",
                "(co-exec set-mp-bc 'feed-1-port-for-x 1 \"mass-flow-rate\" 0.600000)",
                "(co-exec set-mp-bc 'feed-1-port-for-x 1 \"mass-fractions\" '(1.000000))"}),
            sent({kSetCommands}));
  EXPECT_EQ(std::vector<double>{0.6000000238418579},
            m_pUnit->m_flowBalance.records().front().inflows);
  EXPECT_EQ(std::vector<float>{101825.0f}, m_pUnit->m_afTMOInletPressures);
  const std::vector<std::string> lines = trace();
  bool found = false;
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
  EXPECT_TRUE(m_pUnit->m_flowBalance.records().front().inflows.empty());
  EXPECT_TRUE(m_pUnit->m_afTMOInletPressures.empty());
}

TEST_F(MultiphaseInletTest, PhaseMissingFromTheStreamGetsNoFlow) {
  build({"euler-euler", {air(), water()}},
        commonRules("feed-1") + boundaryRules("feed-1", "mass-flow-inlet"),
        multiphaseCase("(feed-1)", ""));
  SimulatorMaterialObject& material = feed("feed-1");
  material.setPhaseIds({"Vapor"});

  m_pUnit->setInletBoundaryConds();

  EXPECT_EQ((std::vector<std::string>{
                "(co-exec set-mp-bc 'feed-1 0 \"temperature\" 350.000000)",
                "(co-exec set-mp-bc 'feed-1 0 \"pressure\" 500.000000)",
                "(co-exec set-mp-bc 'feed-1 0 \"mass-flow-rate\" 0.400000)",
                "(co-exec set-mp-bc 'feed-1 0 \"mass-fractions\" '(0.200000 0.800000))",
                "(co-exec set-mp-bc 'feed-1 1 \"mass-flow-rate\" 0.000000)"}),
            sent({kSetCommands}));
  EXPECT_EQ((std::vector<double>{0.4000000059604645, 0.0}),
            m_pUnit->m_flowBalance.records().front().inflows);
  EXPECT_TRUE(traceHas("Setting the inlet mass flow rate to zero."));
}

TEST_F(MultiphaseInletTest, ParticleAndFrozenPhasesAreLeftAsTheyAre) {
  MultiphasePhase frozen = air();
  frozen.m_bFrozen = true;
  MultiphasePhase sand = {"sand", "Solid", {{"sand", "sand"}}};
  sand.m_bParticle = true;
  build({"ddpm", {frozen, water(), sand}},
        commonRules("feed-1") + boundaryRules("feed-1", "mass-flow-inlet"),
        multiphaseCase("(feed-1)", ""));
  feed("feed-1");

  m_pUnit->setInletBoundaryConds();

  const std::vector<std::string> commands = sent({kSetCommands});
  EXPECT_EQ(
      (std::vector<std::string>{"(co-exec set-mp-bc 'feed-1 0 \"temperature\" 350.000000)",
                                "(co-exec set-mp-bc 'feed-1 0 \"pressure\" 500.000000)",
                                "(co-exec set-mp-bc 'feed-1 0 \"mass-flow-rate\" 0.400000)",
                                "(co-exec set-mp-bc 'feed-1 1 \"temperature\" 350.000000)",
                                "(co-exec set-mp-bc 'feed-1 1 \"pressure\" 500.000000)",
                                "(co-exec set-mp-bc 'feed-1 1 \"mass-flow-rate\" 0.600000)",
                                "(co-exec set-mp-bc 'feed-1 1 \"mass-fractions\" '(1.000000))"}),
      commands);
  EXPECT_TRUE(sent({"(co-exec get-mp-bc 'feed-1 2 "}).empty());
  EXPECT_TRUE(traceHas("This phase corresponds to the DDPM particle phase."));
  bool found = false;
  for (const std::string& line : trace()) {
    if (line.find("Phase 2:  sand\nThe corresponding PME phase:  Solid\n"
                  "This phase corresponds to the DDPM particle phase.\n") != std::string::npos &&
        line.find("This phase has frozen composition\n") != std::string::npos) {
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(MultiphaseInletTest, VelocityInletIsSetFromThePhaseFlow) {
  const struct {
    const char* label;
    int spec;
    std::vector<std::string> expected;
  } cases[] = {
      // 0.5 kg/s over 0.01 m2 at 1000 kg/m3.
      {"normal", 2, {"(co-exec set-mp-bc 'feed-1 0 \"velocity-magnitude\" 0.050000)"}},
      // 10 m/s carry 1000 x 0.01 x 10 = 100 kg/s now; 0.5 kg/s wanted.
      {"magnitude and direction",
       0,
       {"(co-exec co-set-port-condition 'feed-1 \"vel-mag-dir\" 0.05000000075 0)"}},
      {"cylindrical",
       1,
       {"(co-exec co-set-port-condition 'feed-1 \"vel-cyl-radial\" 0.009999999776 0)",
        "(co-exec co-set-port-condition 'feed-1 \"vel-cyl-tangential\" 0.01999999955 0)",
        "(co-exec co-set-port-condition 'feed-1 \"vel-cyl-axial\" 0.02999999933 0)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    build(
        {"euler-euler", {air()}},
        std::string("command exact (co-exec co-get-velocity-spec 'feed-1)\nanswer ") +
            std::to_string(c.spec) +
            "\ncommand exact (co-exec co-get-port-surface-area 'feed-1)\nanswer 0.01\n"
            "command exact (co-exec co-get-port-density 'feed-1  0)\nanswer 1000\n"
            "command exact (co-exec co-get-port-condition 'feed-1 \"vel-mag-dir\" 0)\nanswer 10\n"
            "command exact (co-exec co-get-port-condition 'feed-1 \"vel-cyl-radial\" 0)\nanswer 2\n"
            "command exact (co-exec co-get-port-condition 'feed-1 \"vel-cyl-tangential\" 0)\n"
            "answer 4\n"
            "command exact (co-exec co-get-port-condition 'feed-1 \"vel-cyl-axial\" 0)\nanswer 6\n"
            "command regex ^\\(co-exec co-check-profile-condition \nanswer constant\n" +
            commonRules("feed-1") + boundaryRules("feed-1", "velocity-inlet"),
        multiphaseCase("(feed-1)", ""));
    SimulatorMaterialObject& material = feed("feed-1");
    material.setProp("totalFlow", "Vapor", "mass", {0.5});

    m_pUnit->setInletBoundaryConds();

    std::vector<std::string> expected = {"(co-exec set-mp-bc 'feed-1 0 \"temperature\" 350.000000)",
                                         "(co-exec set-mp-bc 'feed-1 0 \"pressure\" 500.000000)"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    expected.push_back("(co-exec set-mp-bc 'feed-1 0 \"mass-fractions\" '(0.200000 0.800000))");
    EXPECT_EQ(expected, sent({kSetCommands, "(co-exec co-set-port-condition "}));
    EXPECT_DOUBLE_EQ(0.5, m_pUnit->m_flowBalance.sumInflows("fluid"));
  }
}

TEST_F(MultiphaseInletTest, VelocityComponentWithAProfileEndsTheCall) {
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

  EXPECT_EQ("ECapeSolvingError", failure.type);
  EXPECT_EQ(1, failure.code);
  EXPECT_EQ("Improper Use of Boundary Profile:  feed-1", failure.description);
  EXPECT_EQ("Setting the velocity inlet BCs", failure.scope);
  EXPECT_EQ("ICapeUnit", failure.interfaceName);
  EXPECT_EQ("Calculate", failure.operation);
  EXPECT_EQ("Boundary profiles can not be used for velocity components", failure.moreInfo);
  EXPECT_TRUE(traceHas("ERROR:  Improper Use of Boundary Profile:  feed-1"));
  // The axial component is not asked; temperature and pressure stay set.
  EXPECT_TRUE(sent({"(co-exec co-check-profile-condition 'feed-1 \"vel-cyl-axial\""}).empty());
  EXPECT_EQ((std::vector<std::string>{"(co-exec set-mp-bc 'feed-1 0 \"temperature\" 350.000000)",
                                      "(co-exec set-mp-bc 'feed-1 0 \"pressure\" 500.000000)"}),
            sent({kSetCommands}));
}

TEST_F(MultiphaseInletTest, NormalVelocityWithoutDensityEndsTheCall) {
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
  EXPECT_TRUE(sent({"(co-exec set-mp-bc 'feed-1 0 \"velocity-magnitude\""}).empty());
}

TEST_F(MultiphaseInletTest, PressureInletBecomesAMassFlowInlet) {
  build({"euler-euler", {air()}},
        "menu prefix define boundary-condition zone-type \n"
        "menu prefix (set-direction-specification \n" +
            commonRules("feed-1") + boundaryRules("feed-1", "pressure-inlet"),
        multiphaseCase("(feed-1)", ""));
  feed("feed-1");

  m_pUnit->setInletBoundaryConds();

  EXPECT_EQ(
      (std::vector<std::string>{
          "(co-exec set-mp-bc 'feed-1 0 \"temperature\" 350.000000)",
          "(co-exec set-mp-bc 'feed-1 0 \"pressure\" 500.000000)",
          "(ti-menu-load-string \"define boundary-condition zone-type feed-1 mass-flow-inlet \n\")",
          "(ti-menu-load-string \"(set-direction-specification 'feed-1 1)\")",
          "(co-exec set-mp-bc 'feed-1 0 \"mass-flow-rate\" 0.400000)",
          "(co-exec set-mp-bc 'feed-1 0 \"mass-fractions\" '(0.200000 0.800000))"}),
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
  material.setNumComponents(5);

  const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

  EXPECT_EQ("ECapeSolvingError", failure.type);
  EXPECT_EQ(13, failure.code);
  EXPECT_EQ(
      "ERROR:  There is an inconsistency in the number of species\n.The PME reports 5 species. "
      "\nThe KIRVEN case contains 2 species.\n",
      failure.description);
  EXPECT_EQ("Calculate - setMultiphaseInletBoundaryConds", failure.operation);
  EXPECT_TRUE(sent({kSetCommands, "(co-exec get-mp-bc "}).empty());
}

TEST_F(MultiphaseInletTest, ModelPortsGoByTheModelInUse) {
  for (const bool ddpm : {false, true}) {
    SCOPED_TRACE(ddpm);
    restart();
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
    m_pUnit->m_bDenseDiscretePhaseModel = ddpm;
    SimulatorMaterialObject& material = feed("hx");
    material.setMolecularWeights({0.5, 0.4});
    material.setProp("totalFlow", "Overall", "mass", {0.3});
    material.setProp("fraction", "Overall", "mass", {0.5, 0.5});

    const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });
    EXPECT_FALSE(failure.raised) << failure.type << " " << failure.description;

    // With the dense discrete phase model a model port is an ordinary one.
    EXPECT_EQ(ddpm ? 3u : 0u, sent({"(co-exec co-set-model-port-condition 'hx "}).size());
    EXPECT_EQ(!ddpm,
              traceHas("ERROR:  Eulerain Multiphase models are not compatible with Model Ports"));
    EXPECT_TRUE(sent({kSetCommands}).empty());
  }
}

}  // namespace
