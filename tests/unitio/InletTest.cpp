// Inlet streams of a single-phase case: what the unit asks the material
// objects, what it sends the solver, and how it fails.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Mirvak.h"
#include "UnitStreamTest.h"

namespace {

// A prefix for sent() that matches each co-set- command, both port conditions and mass fractions.
const char kSetCommands[] = "(co-exec co-set-";
// The operation named in failures that setInletBoundaryConds raises and logs itself.
const char kInletOperation[] = "Calculate - setInletBoundaryConds";

// One inlet "feed-1" of domain "fluid" with two public species, written
// as a mass-flow inlet unless the test says otherwise.
std::string inletRules(const std::string& p_stringType = "mass-flow-inlet") {
  // An "exact" rule answers one literal command, and a "regex" rule answers every command that
  // matches. A regex rule with no answer line just accepts the command. The operating pressure of
  // 101325 makes the stream's 101825 Pa a gauge 500.
  return "command exact (co-exec co-get-port-domain 'feed-1)\nanswer fluid\n"
         "command exact (co-exec co-get-port-domain 'feed-2)\nanswer fluid\n"
         "command exact (co-exec co-get-public-species-count)\nanswer 2\n"
         "command exact (co-exec co-get-private-species-count)\nanswer 0\n"
         "command exact (co-exec co-get-pollutant-count)\nanswer 0\n"
         "command regex ^\\(co-exec co-get-boundary-type '\nanswer " +
         p_stringType +
         "\n"
         "command regex ^\\(co-exec co-set-port-condition \n"
         "command regex ^\\(co-exec co-set-port-mass-fracs \n"
         "var operating-pressure 101325\n";
}

// The inlet list is a parenthesised list of port names, and "product" is the only outlet.
CapeCase inletCase(const std::string& p_stringInlets = "(feed-1)") {
  CapeCase c;
  c.m_stringLabel = "single-phase inlets";
  c.m_stringInlets = p_stringInlets;
  c.m_stringOutlets = "(product)";
  return c;
}

class InletTest : public UnitStreamTest {
protected:
  // A material object of two components at 101825 Pa absolute and 350 K.
  SimulatorMaterialObject& feed(const std::string& p_stringPort = "feed-1") {
    // 0.5 kg/s with mass fractions 0.25 and 0.75, so a written inlet adds 0.5 to the flow balance
    // of domain "fluid".
    SimulatorMaterialObject& material = connect(p_stringPort);
    material.setNumComponents(2);
    material.setMolecularWeights({0.5, 0.4});
    material.setProp("pressure", "Overall", "", {101825.0});
    material.setProp("temperature", "Overall", "", {350.0});
    material.setProp("totalFlow", "Overall", "mass", {0.5});
    material.setProp("fraction", "Overall", "mass", {0.25, 0.75});
    return material;
  }

  // The stream on mole basis: 2 mol/s of half h2o, half co2, with the
  // molecular weights given.
  static SimulatorMaterialObject& molar(SimulatorMaterialObject& p_material,
                                        const std::vector<double>& p_adWeights) {
    // Molecular weights are in g/mol. For example, 2 mol/s x 0.5 x 18 is 18 g/s, which gives 0.018
    // kg/s of h2o.
    p_material.setMolecularWeights(p_adWeights);
    p_material.setProp("totalFlow", "Overall", "mole", {2.0});
    p_material.setProp("fraction", "Overall", "mole", {0.5, 0.5});
    return p_material;
  }

  void build(const std::string& p_stringRules = inletRules(),
             const CapeCase& p_case = inletCase()) {
    // The material names match the two public species that inletRules reports.
    buildUnit(p_case, p_stringRules);
    setMaterialNames({"h2o", "co2"});
    initDomains({"fluid"});
  }
};

TEST_F(InletTest, MassBasisStreamBecomesAMassFlowInletWithGaugePressure) {
  build();
  SimulatorMaterialObject& material = feed();

  m_pUnit->setInletBoundaryConds();

  // The material object's calls come in exactly this order: the component count first, then the
  // weights, then pressure, temperature, flow and fractions.
  EXPECT_EQ(
      texts(
          {plainCall("GetNumComponents"),
           MaterialCall{"", "GetComponentConstant", {"[molecularWeight]", "[h2o co2]"}},
           getProp("pressure", "Overall", {}, ""), getProp("temperature", "Overall", {}, ""),
           getProp("totalFlow", "Overall", {}, "mass"),
           getProp("fraction", "Overall", {"h2o", "co2"}, "mass")}),
      material.callTexts());
  // The solver's boundary pressure is gauge: 101825 - 101325.
  EXPECT_EQ((std::vector<std::string>{"(co-exec co-set-port-condition 'feed-1 \"massFlow\" 0.5)",
                                      "(co-exec co-set-port-condition 'feed-1 \"temperature\" 350)",
                                      "(co-exec co-set-port-condition 'feed-1 \"pressure\" 500)",
                                      "(co-exec co-set-port-mass-fracs 'feed-1 '(0.25 0.75) 0)"}),
            sent({kSetCommands}));
  EXPECT_DOUBLE_EQ(0.5, m_pUnit->m_flowBalance.sumInflows("fluid"));
  // The stored inlet pressure is absolute and single precision, not the gauge value sent.
  EXPECT_EQ(std::vector<float>{101825.0f}, m_pUnit->m_afTMOInletPressures);
  EXPECT_EQ(2, m_pUnit->m_clNrComponents);
  // On a mass basis the flag stays false, and the trace below still shows the weights read.
  EXPECT_FALSE(m_pUnit->m_bMolecularWeightsSet);
  EXPECT_TRUE(inOrder(
      trace(),
      {"Entering ICapeUnitImpl::setInletBoundaryConds", " ",
       "Setting the inlet boundary conditions for feed-1 ...", "The number of components is 2",
       "m_clNrComponents and iNrPublicSpecies are equal",
       "Molecular Weights returned:  MW(h2o) = 0.500   MW(co2) = 0.400   ",
       "WARNING:  Moleculare weights not available from the TMO ",
       "Mass Fraction for Component #1 = 0.250000", "Mass Fraction for Component #2 = 0.750000",
       "Setting a mass flow inlet in ICapeUnitImpl::setInletBoundaryConds",
       "Successfully set the pressure for feed-1"}));
}

TEST_F(InletTest, MolarStreamIsTurnedIntoMassFlowsWithTheMolecularWeights) {
  build();
  SimulatorMaterialObject& material = feed();
  material.setMolecularWeights({18.0, 44.0});
  material.setProp("totalFlow", "Overall", "mole", {2.0});
  material.setProp("fraction", "Overall", "mole", {0.5, 0.5});

  m_pUnit->setInletBoundaryConds();

  EXPECT_TRUE(m_pUnit->m_bMolecularWeightsSet);
  const std::vector<MaterialCall> calls = material.calls("GetProp");
  // The four GetProp calls are pressure, temperature, flow and fractions, so indices 2 and 3 are
  // the mole-basis requests.
  ASSERT_EQ(4u, calls.size());
  EXPECT_EQ(getProp("totalFlow", "Overall", {}, "mole").text(), calls[2].text());
  EXPECT_EQ(getProp("fraction", "Overall", {"h2o", "co2"}, "mole").text(), calls[3].text());
  // 2 mol/s x 0.5 x 18 g/mol and x 44 g/mol: 0.018 and 0.044 kg/s.
  EXPECT_NEAR(0.062, m_pUnit->m_flowBalance.sumInflows("fluid"), 1e-7);
  // 0.018 / 0.062 = 0.290323 and 0.044 / 0.062 = 0.709677.
  EXPECT_TRUE(inOrder(
      trace(), {"Total Mass Flow = 0.062000 kg/s", "Mass Fraction for Component #1 = 0.290323",
                "Mass Fraction for Component #2 = 0.709677"}));
  // The flow passes through single precision: 0.062 as a float prints as 0.06199999899.
  EXPECT_EQ((std::vector<std::string>{
                "(co-exec co-set-port-condition 'feed-1 \"massFlow\" 0.06199999899)",
                "(co-exec co-set-port-condition 'feed-1 \"temperature\" 350)",
                "(co-exec co-set-port-condition 'feed-1 \"pressure\" 500)",
                "(co-exec co-set-port-mass-fracs 'feed-1 '(0.290323 0.709677) 0)"}),
            sent({kSetCommands}));
}

// Zero, one zero, negative and NaN weights on feed-2 all fall back to the 18 and 44 that feed-1
// gave.
TEST_F(InletTest, AStreamWithoutMolecularWeightsTakesThoseAnEarlierStreamGave) {
  const double nan = std::nan("");
  const struct {
    const char* label;
    std::vector<double> weights;
  } cases[] = {
      {"none", {0.0, 0.0}},
      {"one of two", {18.0, 0.0}},
      {"negative and no number", {-18.0, nan}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case restarts and rebuilds, so no case sees weights that an earlier case left in the
    // unit.
    restart();
    build(inletRules(), inletCase("(feed-1 feed-2)"));
    molar(feed("feed-1"), {18.0, 44.0});
    molar(feed("feed-2"), c.weights);

    m_pUnit->setInletBoundaryConds();

    // 2 mol/s x 0.5 x 18 and 44 g/mol, for each stream: not 0, nor 1e-8.
    const std::string flow = "\"massFlow\" 0.06199999899)";
    EXPECT_EQ((std::vector<std::string>{"(co-exec co-set-port-condition 'feed-1 " + flow,
                                        "(co-exec co-set-port-condition 'feed-2 " + flow}),
              sent({"(co-exec co-set-port-condition 'feed-1 \"massFlow\"",
                    "(co-exec co-set-port-condition 'feed-2 \"massFlow\""}));
    // Two streams of 0.062 kg/s each.
    EXPECT_NEAR(0.124, m_pUnit->m_flowBalance.sumInflows("fluid"), 1e-7);
  }
}

TEST_F(InletTest, ACompoundWithoutAnyKnownMolecularWeightEndsTheInletBeforeItIsWritten) {
  build(inletRules(), inletCase("(feed-1 feed-2)"));
  // feed-1 carries only h2o, whose weight it gives: enough for the molar
  // request. feed-2 carries co2 as well, and nobody gave its weight.
  molar(feed("feed-1"), {18.0, 0.0}).setProp("fraction", "Overall", "mole", {1.0, 0.0});
  molar(feed("feed-2"), {0.0, 0.0});

  const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

  expectLoggedSolvingError(
      failure, 13,
      "ERROR:  No molecular weight is known for the compound co2 of the stream at feed-2.",
      kInletOperation);
  EXPECT_TRUE(sent({"(co-exec co-set-port-condition 'feed-2 ",
                    "(co-exec co-set-port-mass-fracs 'feed-2 "})
                  .empty());
  // feed-1's 2 mol/s of h2o.
  EXPECT_EQ((std::vector<double>{static_cast<double>(0.036f)}),
            m_pUnit->m_flowBalance.records().front().inflows);
}

TEST_F(InletTest, SmallMassFlowsBecomeNoFlowOrFail) {
  build();
  SimulatorMaterialObject& material = feed();
  const struct {
    double flow;
    bool fails;
  } cases[] = {{0.0, false}, {5e-7, true}, {-1e-9, false}, {-1e-7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flow);
    material.setProp("totalFlow", "Overall", "mass", {c.flow});
    // The same unit serves every case, so the balance is cleared and each case's sum starts at
    // zero.
    m_pUnit->m_flowBalance.clear();
    const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });
    if (c.fails) {
      EXPECT_EQ("ECapeSolvingError", failure.type);
      EXPECT_EQ(13, failure.code);
      EXPECT_EQ("ERROR:  The mass flow for port feed-1 is not greater than zero.",
                failure.description);
      EXPECT_EQ("ICapeUnit", failure.interfaceName);
      EXPECT_EQ("Calculate - setInletBoundaryConds", failure.operation);
      // A failing case records no inflow at all.
      EXPECT_EQ(0.0, m_pUnit->m_flowBalance.sumInflows("fluid"));
    } else {
      EXPECT_FALSE(failure.raised) << failure.description;
      // The no-flow value is held as the float 1e-8.
      EXPECT_DOUBLE_EQ(static_cast<double>(1e-8f), m_pUnit->m_flowBalance.sumInflows("fluid"));
    }
  }
}

TEST_F(InletTest, ComponentCountThatDiffersFromTheCaseEndsTheInletBeforeTheSolverIsTouched) {
  // The rule placed before inletRules wins: the expected message shows 4 species, not inletRules'
  // 2.
  build("command exact (co-exec co-get-public-species-count)\nanswer 4\n" + inletRules());
  SimulatorMaterialObject& material = feed();
  // 3 components against the case's 4.
  material.setNumComponents(3);

  const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

  EXPECT_EQ("ECapeSolvingError", failure.type);
  EXPECT_EQ(13, failure.code);
  const std::string text =
      "ERROR:  There is an inconsistency in the number of species\n.The PME reports 3 species. "
      "\nThe KIRVEN case contains 4 species.\n";
  EXPECT_EQ(text, failure.description);
  EXPECT_EQ("Calculate - setInletBoundaryConds", failure.operation);
  EXPECT_TRUE(traceHas(text));
  EXPECT_TRUE(sent({kSetCommands}).empty());
  // No GetProp call shows the species check runs before any property is read.
  EXPECT_TRUE(material.calls("GetProp").empty());
}

TEST_F(InletTest, InletWithoutMaterialObjectFails) {
  build();
  const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });
  EXPECT_EQ("ECapeSolvingError", failure.type);
  EXPECT_EQ(13, failure.code);
  EXPECT_EQ("ERROR:  The material connection to feed-1 is invalid.", failure.description);
  EXPECT_EQ("", failure.scope);
  EXPECT_EQ("", failure.moreInfo);
}

TEST_F(InletTest, InletWithoutPressureFailsBeforeAnythingIsSent) {
  // feed-2 is listed first, but feed-1 is handled first.
  build(inletRules(), inletCase("(feed-2 feed-1)"));
  SimulatorMaterialObject& first = feed("feed-1");
  // An empty value list means the object gave no pressure.
  first.setProp("pressure", "Overall", "", {});
  feed("feed-2");

  const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

  // feed-1 first (the collection's name order): a pressure of 0 would take
  // the inlets' mean pressure for the pressure drop with it.
  EXPECT_EQ("ECapeSolvingError", failure.type);
  EXPECT_EQ(13, failure.code);
  EXPECT_EQ("ERROR:  The material object connected to feed-1 gave no pressure.",
            failure.description);
  EXPECT_EQ("Calculate - setInletBoundaryConds", failure.operation);
  EXPECT_TRUE(traceHas(failure.description));
  // Nothing is recorded, even for feed-2, which had a full stream.
  EXPECT_TRUE(m_pUnit->m_afTMOInletPressures.empty());
  EXPECT_TRUE(m_pUnit->m_flowBalance.records().front().inflows.empty());
  EXPECT_TRUE(sent({kSetCommands}).empty());

  // Once it gives one, both inlets are set.
  first.setProp("pressure", "Overall", "", {101825.0});
  m_pUnit->setInletBoundaryConds();
  // Two inlets at 0.5 kg/s sum to 1.0, with four set commands each, so eight in all.
  EXPECT_EQ((std::vector<float>{101825.0f, 101825.0f}), m_pUnit->m_afTMOInletPressures);
  EXPECT_DOUBLE_EQ(1.0, m_pUnit->m_flowBalance.sumInflows("fluid"));
  EXPECT_EQ(8u, sent({kSetCommands}).size());
}

TEST_F(InletTest, InletWithoutTemperatureOrFlowFails) {
  const struct {
    const char* property;
    const char* basis;
    const char* description;
  } cases[] = {
      {"temperature", "", "ERROR:  The material object connected to feed-1 gave no temperature."},
      {"totalFlow", "mass", "ERROR:  The material object connected to feed-1 gave no total flow."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.property);
    restart();
    build();
    // An empty value for temperature or for the mass-basis total flow.
    feed().setProp(c.property, "Overall", c.basis, {});

    const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

    EXPECT_EQ("ECapeSolvingError", failure.type);
    EXPECT_EQ(13, failure.code);
    EXPECT_EQ(c.description, failure.description);
    EXPECT_EQ("Calculate - setInletBoundaryConds", failure.operation);
    EXPECT_TRUE(traceHas(c.description));
    EXPECT_TRUE(m_pUnit->m_flowBalance.records().front().inflows.empty());
    EXPECT_TRUE(sent({kSetCommands}).empty());
  }
}

TEST_F(InletTest, EveryValueIsCheckedBeforeTheFirstIsWritten) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* label;
    bool molar;
    std::function<void(SimulatorMaterialObject&)> spoil;
    std::string description;
  } cases[] = {
      // The pressure is written last: the flow and the temperature went
      // before it.
      {"pressure that is no number", false,
       [nan](SimulatorMaterialObject& m) { m.setProp("pressure", "Overall", "", {nan}); },
       "ERROR:  The material object connected to feed-1 gave a pressure that is not a finite "
       "single-precision number."},
      // Finite, but not as the float the solver holds it in.
      {"pressure beyond single precision", false,
       [](SimulatorMaterialObject& m) { m.setProp("pressure", "Overall", "", {1e39}); },
       "ERROR:  The material object connected to feed-1 gave a pressure that is not a finite "
       "single-precision number."},
      {"infinite temperature", false,
       [inf](SimulatorMaterialObject& m) { m.setProp("temperature", "Overall", "", {inf}); },
       "ERROR:  The material object connected to feed-1 gave a temperature that is not a finite "
       "single-precision number."},
      {"mass flow beyond single precision", false,
       [](SimulatorMaterialObject& m) { m.setProp("totalFlow", "Overall", "mass", {1e39}); },
       "ERROR:  The material object connected to feed-1 gave a total flow that is not a finite "
       "single-precision number."},
      {"mass fraction that is no number", false,
       [nan](SimulatorMaterialObject& m) { m.setProp("fraction", "Overall", "mass", {0.25, nan}); },
       "ERROR:  The material object connected to feed-1 gave a mass fraction that is not a finite "
       "single-precision number."},
      // Not taken for a flow that is not greater than zero.
      {"mole fraction that is no number", true,
       [nan](SimulatorMaterialObject& m) { m.setProp("fraction", "Overall", "mole", {nan, 0.5}); },
       "ERROR:  The material object connected to feed-1 gave a mole fraction that is not a finite "
       "single-precision number."},
      {"molar flow that is no number", true,
       [nan](SimulatorMaterialObject& m) { m.setProp("totalFlow", "Overall", "mole", {nan}); },
       "ERROR:  The material object connected to feed-1 gave a total flow that is not a finite "
       "single-precision number."},
      // Every value fits, their product does not.
      {"molar flow whose mass flow is beyond single precision", true,
       [](SimulatorMaterialObject& m) {
         // 1e38 mol/s x 1e6 g/mol gives 1e41 kg/s, past the largest float, which is about 3.4e38.
         m.setMolecularWeights({1e6, 1e6});
         m.setProp("totalFlow", "Overall", "mole", {1e38});
       },
       "ERROR:  The mass flow of the stream at feed-1 is not a finite single-precision number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    build();
    SimulatorMaterialObject& material = feed();
    // Molar cases first become a valid mole-basis stream, and then one value is spoiled.
    if (c.molar) molar(material, {18.0, 44.0});
    c.spoil(material);

    const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

    expectLoggedSolvingError(failure, 13, c.description, kInletOperation);
    EXPECT_TRUE(sent({kSetCommands}).empty());
    EXPECT_TRUE(m_pUnit->m_flowBalance.records().front().inflows.empty());
    EXPECT_TRUE(m_pUnit->m_afTMOInletPressures.empty());

    // With a stream that can be written the same inlet is set in full.
    SimulatorMaterialObject& sound = feed();
    if (c.molar) molar(sound, {18.0, 44.0});
    m_pUnit->setInletBoundaryConds();
    EXPECT_EQ(4u, sent({kSetCommands}).size());
    // 0.062 kg/s for the molar stream with weights 18 and 44, or the 0.5 kg/s that feed() sets.
    EXPECT_NEAR(c.molar ? 0.062 : 0.5, m_pUnit->m_flowBalance.sumInflows("fluid"), 1e-7);
  }
}

TEST_F(InletTest, GaugePressureBeyondSinglePrecisionIsRefusedBeforeTheZoneIsTouched) {
  for (const char* type : {"mass-flow-inlet", "pressure-inlet"}) {
    SCOPED_TRACE(type);
    restart();
    // This rule follows inletRules' own operating pressure, and the expected failure shows it is
    // the value used. 3e38 fits a float, but 3e38 - (-1e38) = 4e38 does not.
    build(inletRules(type) + "var operating-pressure -1e38\n");
    feed().setProp("pressure", "Overall", "", {3e38});

    const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

    expectLoggedSolvingError(
        failure, 13, "ERROR:  The gauge pressure for feed-1 is not a finite single-precision number.",
        kInletOperation);
    // No zone-type menu command is sent either, so the pressure-inlet path also stops before it
    // changes the zone.
    EXPECT_TRUE(sent({kSetCommands, "(ti-menu-load-string \"define"}).empty());
    EXPECT_TRUE(m_pUnit->m_flowBalance.records().front().inflows.empty());
  }
}

TEST_F(InletTest, PortsAreHandledInNameOrder) {
  CapeCase c = inletCase("(b-in a-in)");
  // The domain rules for a-in and b-in come first, because the default rules answer only feed-1
  // and feed-2.
  build(
      "command exact (co-exec co-get-port-domain 'a-in)\nanswer fluid\n"
      "command exact (co-exec co-get-port-domain 'b-in)\nanswer fluid\n" +
          inletRules(),
      c);
  feed("a-in");
  feed("b-in");
  m_pUnit->setInletBoundaryConds();
  // The domain queries show a-in handled before b-in, although the case lists b-in first.
  EXPECT_EQ((std::vector<std::string>{"(co-exec co-get-port-domain 'a-in)",
                                      "(co-exec co-get-port-domain 'b-in)"}),
            sent({"(co-exec co-get-port-domain "}));
  EXPECT_DOUBLE_EQ(1.0, m_pUnit->m_flowBalance.sumInflows("fluid"));
}

TEST_F(InletTest, VelocityInletIsScaledToTheStream) {
  const struct {
    const char* label;
    int spec;
    std::vector<std::string> expected;
  } cases[] = {
      // 10 m/s for 2 kg/s of the current solution, 3 kg/s wanted.
      {"magnitude and direction",
       0,
       {"(co-exec co-set-port-condition 'feed-1 \"vel-mag-dir\" 15)",
        "(co-exec co-set-port-condition 'feed-1 \"temp\" 350)"}},
      {"cylindrical",
       1,
       {"(co-exec co-set-port-condition 'feed-1 \"vel-cyl-radial\" 3)",
        "(co-exec co-set-port-condition 'feed-1 \"vel-cyl-tangential\" 6)",
        "(co-exec co-set-port-condition 'feed-1 \"vel-cyl-axial\" 9)",
        "(co-exec co-set-port-condition 'feed-1 \"temp\" 350)"}},
      // 3 kg/s over 0.5 m2 at 1.2 kg/m3.
      {"normal",
       2,
       {"(co-exec co-set-port-condition 'feed-1 \"vel-mag-normal\" 5)",
        "(co-exec co-set-port-condition 'feed-1 \"temp\" 350)"}},
      {"other", 7, {"(co-exec co-set-port-condition 'feed-1 \"temp\" 350)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    // The port answers 2 kg/s of flow in the current solution, a surface area of 0.5 m2 and a
    // density of 1.2 kg/m3. Its velocity components are 10 for magnitude and 2, 4 and 6 for
    // cylindrical.
    build(
        std::string("command exact (co-exec co-get-velocity-spec 'feed-1)\nanswer ") +
        std::to_string(c.spec) +
        "\ncommand exact (co-exec co-get-port-surface-area 'feed-1)\nanswer 0.5\n"
        "command exact (co-exec co-get-port-flow-rate 'feed-1)\nanswer 2\n"
        "command exact (co-exec co-get-port-density 'feed-1 )\nanswer 1.2\n"
        "command exact (co-exec co-get-port-condition 'feed-1 \"vel-mag-dir\" )\nanswer 10\n"
        "command exact (co-exec co-get-port-condition 'feed-1 \"vel-cyl-radial\" )\nanswer 2\n"
        "command exact (co-exec co-get-port-condition 'feed-1 \"vel-cyl-tangential\" )\nanswer 4\n"
        "command exact (co-exec co-get-port-condition 'feed-1 \"vel-cyl-axial\" )\nanswer 6\n"
        "command regex ^\\(co-exec co-check-profile-condition \nanswer constant\n" +
        inletRules("velocity-inlet"));
    SimulatorMaterialObject& material = feed();
    // Wanting 3 kg/s scales each velocity by 3/2: 10 becomes 15, and 2, 4, 6 become 3, 6, 9. The
    // normal spec is 3 / (0.5 x 1.2) = 5 m/s. Spec 7 sets only the temperature, under "temp"
    // rather than "temperature".
    material.setProp("totalFlow", "Overall", "mass", {3.0});

    m_pUnit->setInletBoundaryConds();

    std::vector<std::string> expected = c.expected;
    // The mass fractions follow last whatever the velocity spec.
    expected.push_back("(co-exec co-set-port-mass-fracs 'feed-1 '(0.25 0.75) 0)");
    EXPECT_EQ(expected, sent({kSetCommands}));
    EXPECT_DOUBLE_EQ(3.0, m_pUnit->m_flowBalance.sumInflows("fluid"));
  }
}

TEST_F(InletTest, VelocityInletThatCannotBeScaledFails) {
  const struct {
    const char* label;
    const char* rules;
    std::vector<std::string> errors;
    std::vector<std::string> profileQueries;
  } cases[] = {
      {"profile on the tangential component",
       "command exact (co-exec co-get-velocity-spec 'feed-1)\nanswer 1\n"
       "command exact (co-exec co-get-port-flow-rate 'feed-1)\nanswer 2\n"
       "command exact (co-exec co-check-profile-condition 'feed-1 \"vel-cyl-tangential\" )\n"
       "answer profile\n"
       "command regex ^\\(co-exec co-check-profile-condition \nanswer constant\n",
       {"ERROR:  Improper Use of Boundary Profile:  feed-1"},
       {"(co-exec co-check-profile-condition 'feed-1 \"vel-cyl-radial\" )",
        "(co-exec co-check-profile-condition 'feed-1 \"vel-cyl-tangential\" )"}},
      {"no flow in the current solution",
       "command exact (co-exec co-get-velocity-spec 'feed-1)\nanswer 0\n"
       "command exact (co-exec co-get-port-flow-rate 'feed-1)\nanswer 0\n",
       {"ERROR:  KIRVEN reports no mass flow through feed-1; the inlet velocity cannot be scaled "
        "to the stream's flow."},
       {}},
      {"no density at the boundary",
       "command exact (co-exec co-get-velocity-spec 'feed-1)\nanswer 2\n"
       "command exact (co-exec co-get-port-flow-rate 'feed-1)\nanswer 2\n"
       "command exact (co-exec co-get-port-density 'feed-1 )\nanswer 0\n",
       {"ERROR:  KIRVEN reports no surface area or density at feed-1; the inlet velocity cannot "
        "be set from the stream's flow."},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    build(std::string(c.rules) +
          "command exact (co-exec co-get-port-surface-area 'feed-1)\nanswer 0.5\n"
          "command exact (co-exec co-get-port-density 'feed-1 )\nanswer 1.2\n" +
          inletRules("velocity-inlet"));
    feed();

    // Each specific reason reaches only the trace. The caller gets a generic error with code 1,
    // scope "Setting the velocity inlet BCs" and operation "Calculate".
    const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

    EXPECT_EQ("ECapeSolvingError", failure.type);
    EXPECT_EQ(1, failure.code);
    const std::string text =
        "ERROR:  An unknown exception occured while setting inlet boundary conditions";
    EXPECT_EQ(text, failure.description);
    EXPECT_EQ("Setting the velocity inlet BCs", failure.scope);
    EXPECT_EQ("ICapeUnit", failure.interfaceName);
    EXPECT_EQ("Calculate", failure.operation);
    EXPECT_EQ("Occured in ICapeUnitImpl::setVelocityInletBC", failure.moreInfo);
    std::vector<std::string> errors = c.errors;
    errors.push_back(text);
    EXPECT_TRUE(inOrder(trace(), errors));
    // The flow and density cases fail before any profile is checked.
    EXPECT_EQ(c.profileQueries, sent({"(co-exec co-check-profile-condition "}));
    EXPECT_TRUE(sent({kSetCommands}).empty());
  }
}

TEST_F(InletTest, PressureInletBecomesAMassFlowInletKeepingTheSolversFlow) {
  build(
      "command exact (co-exec co-get-port-flow-rate 'feed-1)\nanswer 1.75\n"
      "menu prefix define boundary-condition zone-type \n" +
      inletRules("pressure-inlet"));
  feed();

  m_pUnit->setInletBoundaryConds();

  // The zone becomes a mass-flow inlet first. Its massFlow is the solver's 1.75 kg/s, not the
  // stream's 0.5.
  EXPECT_EQ(
      (std::vector<std::string>{
          "(ti-menu-load-string \"define boundary-condition zone-type feed-1 mass-flow-inlet \n\")",
          "(co-exec co-set-port-condition 'feed-1 \"massFlow\" 1.75)",
          "(co-exec co-set-port-condition 'feed-1 \"temperature\" 350)",
          "(co-exec co-set-port-condition 'feed-1 \"pressure\" 500)",
          "(co-exec co-set-port-mass-fracs 'feed-1 '(0.25 0.75) 0)"}),
      sent({kSetCommands, "(ti-menu-load-string \"define"}));
  // The balance still records the stream's own 0.5 kg/s.
  EXPECT_DOUBLE_EQ(0.5, m_pUnit->m_flowBalance.sumInflows("fluid"));
}

TEST_F(InletTest, UnknownBoundaryTypeGetsOnlyItsFractionsAndNoneWithThePDFModel) {
  for (const bool pdf : {false, true}) {
    SCOPED_TRACE(pdf);
    restart();
    // A wall gets only its mass fractions, and none at all when the case config answers #t for
    // sg-pdf. The flow balance records 0.5 in both cases.
    build(std::string("command exact (co-exec co-get-case-config 'sg-pdf)\nanswer ") +
          (pdf ? "#t" : "#f") + "\n" + inletRules("wall"));
    feed();
    m_pUnit->setInletBoundaryConds();
    EXPECT_EQ(
        pdf ? std::vector<std::string>{}
            : std::vector<std::string>{"(co-exec co-set-port-mass-fracs 'feed-1 '(0.25 0.75) 0)"},
        sent({kSetCommands}));
    EXPECT_DOUBLE_EQ(0.5, m_pUnit->m_flowBalance.sumInflows("fluid"));
  }
}

TEST_F(InletTest, MaterialObjectFailuresReachTheCallerByKind) {
  const struct {
    std::string raised;
    std::string type;
    long code;
    std::string description;
    std::string operation;
  } cases[] = {
      // The CAPE-OPEN errors the pass lets through keep every member.
      {"ECapeSolvingError", "ECapeSolvingError", 7, "no flash", "GetProp"},
      {"ECapeUnknown", "ECapeUnknown", 8, "no idea", "GetProp"},
      // Every other failure becomes the pass's own.
      {"ECapeInvalidArgument", "ECapeUnknown", 13,
       "ERROR:  An error condition occurred in setting the inlet port boundary conditions for "
       "feed-1.  ",
       "Calculate - setInletBoundaryConds()"},
      {"BAD_PARAM", "ECapeUnknown", 13,
       "ERROR:  An error condition occurred in setting the inlet port boundary conditions for "
       "feed-1.  ",
       "Calculate - setInletBoundaryConds()"},
  };
  build();
  SimulatorMaterialObject& material = feed();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " " + c.description);
    // Clearing the triggers leaves only this case's raise on GetProp.
    material.behaviour().clearTriggers();
    // The behaviour script makes GetProp throw the named error with the given code and
    // description.
    material.load("raise GetProp " + c.raised + " code=" + std::to_string(c.code) +
                  " description=\"" + c.description + "\"");
    const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });
    // ECapeSolvingError and ECapeUnknown come through unchanged. ECapeInvalidArgument and
    // BAD_PARAM become ECapeUnknown with code 13 and the unit's own message and operation.
    EXPECT_EQ(c.type, failure.type);
    EXPECT_EQ(c.code, failure.code);
    EXPECT_EQ(c.description, failure.description);
    EXPECT_EQ(c.operation, failure.operation);
  }
  EXPECT_TRUE(
      traceHas("ERROR:  An error condition occurred in setting the inlet port boundary "
               "conditions for feed-1.  "));
  EXPECT_TRUE(sent({kSetCommands}).empty());
}

TEST_F(InletTest, MolecularWeightsOfTheWrongCountOrKindInvalidateTheUnit) {
  build();
  SimulatorMaterialObject& material = feed();
  // Three weights for two species.
  material.setMolecularWeights({18.0, 44.0, 2.0});
  Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });
  EXPECT_EQ("ECapeUnknown", failure.type);
  EXPECT_EQ(13, failure.code);
  EXPECT_EQ(
      "The number of molecular weights reported by TMO is different that the number of species",
      failure.description);
  EXPECT_EQ("setMolecularWeights", failure.operation);
  // This failure also marks the unit invalid.
  EXPECT_EQ(CAPEOPEN100::Common::Types::CAPE_INVALID, m_pUnit->m_eValidationStatus);

  CAPEOPEN100::Common::Types::CapeArrayVariant words;
  words.length(2);
  // A string among the weights is refused even though the other entry is a number.
  words[0] <<= "18";
  words[1] <<= 44.0;
  material.setComponentConstant("molecularWeight", words);
  failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });
  EXPECT_EQ("ECapeUnknown", failure.type);
  EXPECT_EQ("The molecular weights reported by TMO are not numbers", failure.description);
  EXPECT_TRUE(traceHas("ERROR:  The molecular weights reported by TMO are not numbers"));
  EXPECT_TRUE(sent({kSetCommands}).empty());
}

TEST_F(InletTest, ShortFractionAnswerFailsInsteadOfReadingPastIt) {
  build();
  SimulatorMaterialObject& material = feed();
  // A single fraction for two components.
  material.setProp("fraction", "Overall", "mass", {1.0});
  const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });
  EXPECT_EQ("ECapeSolvingError", failure.type);
  EXPECT_EQ(13, failure.code);
  EXPECT_EQ("ERROR:  The material object connected to feed-1 gave 1 fractions for 2 components.",
            failure.description);
  EXPECT_TRUE(sent({kSetCommands}).empty());
}

}  // namespace
