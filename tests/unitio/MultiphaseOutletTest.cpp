// Eulerian multiphase outlets: the phases combined into one stream.
#include <string>
#include <vector>

#include "MultiphaseCase.h"
#include "UnitStreamTest.h"
#include "TraceLog.h"

namespace {

// Public species names in the order the material object receives fractions, so each expected
// fraction pair reads h2o first, co2 second; co2, the last, takes the whole fraction when a stream
// carries no species flow, e.g. {0.0, 1.0} in StreamWithoutFlowIsTheLastSpeciesAlone.
const std::vector<std::string> kNames = {"h2o", "co2"};

// Gas phase whose two solver species map to h2o and co2; the solver answers one species flow fewer
// than it has species, and the last species gets the rest of the phase flow, as the trace shows:
// 0.2 - 0.05 leaves 0.15 for air-co2.
MultiphasePhase air() { return {"air", "gas", {{"air-h2o", "h2o"}, {"air-co2", "co2"}}}; }
// Liquid phase with a single species, so its empty species-flow answer leaves all 0.3 kg/s to h2o.
MultiphasePhase water() { return {"water", "Liquid", {{"liq-h2o", "h2o"}}}; }

// The solver's values at port "product": air at 300 K, 0.2 kg/s of which
// 0.05 h2o; water at 320 K, 0.3 kg/s; 50 Pa gauge.
std::string outletRules(const std::string& p_stringPort = "product") {
  // Both prefixes end open so each rule below appends the quantity name, or the phase index and
  // integral name, and the closing text of the exact command.
  const std::string averaged = "command exact (co-exec get-mass-averaged '" + p_stringPort + " \"";
  const std::string integral =
      "command exact (co-exec get-mp-thread-integrals '" + p_stringPort + " ";
  // Flows come back negative as leaving the domain and are written as positive; the expected
  // results are 312 K, (300*0.2 + 320*0.3)/0.5, 50 + 101325 = 101375 Pa, 0.5 kg/s and fractions
  // (0.05 + 0.3)/0.5 = 0.7 h2o and 0.15/0.5 = 0.3 co2.
  return "command exact (co-exec co-get-port-domain 'product)\nanswer fluid\n" + averaged +
         "air-temperature\")\nanswer 300\n" + averaged + "water-temperature\")\nanswer 320\n" +
         averaged + "pressure\")\nanswer 50\n" + integral + "0 \"mass-flow\")\nanswer -0.2\n" +
         integral + "1 \"mass-flow\")\nanswer -0.3\n" + integral +
         "0 \"species-mass-flow\")\nanswer (-0.05)\n" + integral +
         "1 \"species-mass-flow\")\nanswer ()\n"
         "command exact (co-exec co-get-public-species-count)\nanswer 2\n"
         "command exact (co-exec co-get-public-species)\nanswer (h2o co2)\n"
         "var operating-pressure 101325\n";
}

// outletRules() for air and water at these places in the case's list.
std::string phaseFlowRules(int p_iAir, int p_iWater) {
  // Tests that put a particle phase among the fluids need the flow answers at the fluids' own
  // indices, so these rules give the same air and water values at p_iAir and p_iWater.
  const std::string integral = "command exact (co-exec get-mp-thread-integrals 'product ";
  const std::string air = std::to_string(p_iAir) + " ";
  const std::string water = std::to_string(p_iWater) + " ";
  // Placed ahead of outletRules(), whose flow rules for indices 0 and 1 still follow; the expected
  // 312 K with air at index 1 relies on these earlier rules answering, because outletRules() would
  // give index 1 the water flow.
  return integral + air + "\"mass-flow\")\nanswer -0.2\n" + integral + water +
         "\"mass-flow\")\nanswer -0.3\n" + integral + air +
         "\"species-mass-flow\")\nanswer (-0.05)\n" + integral + water +
         "\"species-mass-flow\")\nanswer ()\n" + outletRules();
}

// One inlet and one outlet, both named in parenthesised lists; a unique outlet is added only when
// a test passes its name, already wrapped in parentheses.
CapeCase outletCase(const std::string& p_stringUniqueOutlets = "") {
  CapeCase c;
  c.m_stringLabel = "Eulerian multiphase outlets";
  c.m_iPhases = 2;
  c.m_stringInlets = "(feed)";
  c.m_stringOutlets = "(product)";
  // Empty by default, so "product" is an ordinary outlet that collects the phases without a port
  // of their own.
  c.m_stringUniqueOutlets = p_stringUniqueOutlets;
  return c;
}

// What the simulator's material object took, but the component count its
// port asks when it is connected: each call begins with its expected text.
void expectWritten(const SimulatorProcess& p_simulator, const std::string& p_stringName,
                   const std::vector<std::string>& p_astringStarts) {
  // Only the simulator's calls for the named material are checked; the component-count queries are
  // left out because their number depends on how the port connects, not on what is written.
  std::vector<std::string> written;
  for (const std::string& call : p_simulator.calls(p_stringName)) {
    // Compares only the first eight characters, so every GetNumCo... query is dropped whatever
    // follows.
    if (call.compare(0, 8, "GetNumCo") != 0) written.push_back(call);
  }
  // A count mismatch stops here with the whole written list printed, so the per-call checks below
  // never index past either vector.
  ASSERT_EQ(p_astringStarts.size(), written.size()) << ::testing::PrintToString(written);
  for (std::size_t i = 0; i < written.size(); ++i) {
    // Each expected entry is a prefix the call must start with (find returns 0), which lets a test
    // give "[0.6999999" or "[312" without the full printed digits of the remote side.
    EXPECT_EQ(0u, written[i].find(p_astringStarts[i])) << written[i];
  }
}

// Fixture for the multiphase outlet path: build() prepares the unit and its scripted solver, and
// transfer() runs the outlet call on one port; tests that repeat a case call restart() first so
// each case starts from a fresh unit.
class MultiphaseOutletTest : public UnitStreamTest {
protected:
  // Every case has a single domain, "fluid", and the two material names in kNames; only the phase
  // list, the solver rules and the case description vary.
  void build(const MultiphaseCase& p_phases, const std::string& p_stringRules,
             const CapeCase& p_case = outletCase()) {
    // The test's rules come before the phase model's own rules, so a test can answer a command the
    // phase rules would also answer.
    buildUnit(p_case, p_stringRules + p_phases.rules());
    setMaterialNames(kNames);
    initDomains({"fluid"});
    // Set after buildUnit because it is a field on the unit that buildUnit creates.
    m_pUnit->m_bEulerianMultiphase = true;
    // Equal inflow and outflow of 0.5 give the inflow-outflow ratio of 1 that the first test finds
    // in the trace; tests that call initDomains again and add other flows change this ratio, down
    // to the divide-by-zero failure of the last test.
    m_pUnit->m_flowBalance.addInflow("fluid", 0.5f);
    m_pUnit->m_flowBalance.addOutflow("fluid", 0.5f);
  }

  // Runs only the multiphase outlet routine for one port, without the unit's full outlet pass that
  // setOutletBoundaryConds makes.
  void transfer(const std::string& p_stringPort) {
    CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var outlet = port(p_stringPort);
    // in() hands over the reference while the _var keeps ownership, so the port is released when
    // outlet goes out of scope.
    m_pUnit->setMultiphaseOutletBoundaryConds(outlet.in());
  }
};

// Baseline: both phases leave through the ordinary port, so the stream carries their combined flow
// at the flow-weighted temperature, and the trace logs the case's phase description before the
// flash.
TEST_F(MultiphaseOutletTest, OrdinaryOutletCombinesThePhasesIntoOneStream) {
  // Rules for air at index 0 and water at index 1, the order of the phase list.
  build({"euler-euler", {air(), water()}}, outletRules());
  SimulatorMaterialObject& material = connect("product");

  transfer("product");

  // The phases' temperatures weighted by their flows (300 K at 0.2 kg/s,
  // 320 K at 0.3 kg/s); the port's pressure; the flows of both.
  expectCalls({setProp("temperature", "Overall", {}, "", {312.0}),
               setProp("pressure", "Overall", {}, "", {101375.0}),
               setProp("totalFlow", "Overall", {}, "mass", {0.5}),
               setProp("fraction", "Overall", kNames, "mass", {0.7, 0.3}), flash("TP")},
              material.calls());
  // The log block as built for the trace: per phase its temperature, the port pressure as the
  // solver's gauge 50, its flow and the mass flows per species, the last being the remainder.
  const std::string text =
      "\nSetting the outlet boundary conditions for port:  product"
      "\n\nMultiphase Model Information: \n\n"
      "Number of Phases:  2\nThe Active Model:  euler-euler\n\nUnique Outlet Ports:  \n\n"
      "Phase 0:  air\nThe corresponding PME phase:  gas\n"
      "Components:  air-h2o   air-co2   \nCorresponding PME Components:  h2o   co2   \n"
      "\n\tBoundary Conditions: \n\tOutlet Temperature:  300.000000\n"
      "\tOutlet Pressure:  50.000000\n\tOutlet Flow Rate:  0.200000\n"
      "\tOutlet Mass Flow Rates:  0.050000   0.150000   \n\n"
      "Phase 1:  water\nThe corresponding PME phase:  Liquid\n"
      "Components:  liq-h2o   \nCorresponding PME Components:  h2o   \n"
      "\n\tBoundary Conditions: \n\tOutlet Temperature:  320.000000\n"
      "\tOutlet Pressure:  50.000000\n\tOutlet Flow Rate:  0.300000\n"
      "\tOutlet Mass Flow Rates:  0.300000   \n\n";
  // inOrder requires these lines in this sequence, so the ratio check comes before the phase
  // description and both before the flash request.
  EXPECT_TRUE(inOrder(trace(), {"Entering ICapeUnitImpl::setMultiphaseOutletBoundaryConds",
                                "The inflow-outflow ratio is 1.000000", TraceLog::oneLine(text.c_str()),
                                "Requesting a 'TP' flash from the TMO"}));
}

// Dense discrete phase case with the particle phase last: the two fluids are still combined into
// the stream while the particle phase adds nothing.
TEST_F(MultiphaseOutletTest, DenseDiscretePhaseOutletWritesInTheLastFluidPhase) {
  MultiphasePhase sand = {"sand", "Solid", {{"sand", "sand"}}};
  sand.m_bParticle = true;
  // Both rules answer #t for the dpm_vof variable, the menu query and the command that checks the
  // variable exists.
  build({"ddpm", {air(), water(), sand}},
        "menu exact (rpgetvar 'dpm/dpm_vof?)\nanswer #t\n"
        "command exact (co-exec co-rpvar-exist? 'dpm/dpm_vof?)\nanswer #t\n" +
            outletRules());
  // Set after build() because build() creates the unit whose flag this is.
  m_pUnit->m_bDenseDiscretePhaseModel = true;
  SimulatorMaterialObject& material = connect("product");

  transfer("product");

  expectCalls({setProp("temperature", "Overall", {}, "", {312.0}),
               setProp("pressure", "Overall", {}, "", {101375.0}),
               setProp("totalFlow", "Overall", {}, "mass", {0.5}),
               setProp("fraction", "Overall", kNames, "mass", {0.7, 0.3}), flash("TP")},
              material.calls());
  // The trace marks the port as ordinary and the particle phase as one whose outputs come through
  // other means.
  EXPECT_TRUE(traceHas("This is not a model port."));
  EXPECT_TRUE(
      traceHas("This phase corresponds to the DDPM particle phase.  Outputs must be "
               "obtained via a UDF and model ports"));
  // No flow integral is asked for index 2, the particle phase.
  EXPECT_TRUE(sent({"(co-exec get-mp-thread-integrals 'product 2 "}).empty());
}

// The fluid phases are found by their particle flag and unique-port flag, not by their place in
// the list, so the flow integrals must be asked at whatever index each fluid holds.
TEST_F(MultiphaseOutletTest, FluidPhasesAreKnownByKindWhereverTheyStand) {
  MultiphasePhase sand = {"sand", "Solid", {{"sand", "sand"}}};
  sand.m_bParticle = true;
  MultiphasePhase ownPort = water();
  ownPort.m_bUniquePort = true;
  // Same results as the first test: with both fluids at the port the particle phase changes
  // nothing.
  const std::vector<MaterialCall> bothPhases = {
      setProp("temperature", "Overall", {}, "", {312.0}),
      setProp("pressure", "Overall", {}, "", {101375.0}),
      setProp("totalFlow", "Overall", {}, "mass", {0.5}),
      setProp("fraction", "Overall", kNames, "mass", {0.7, 0.3}), flash("TP")};
  // air and water give the indices phaseFlowRules answers for, matching each case's phase list.
  const struct {
    const char* label;
    std::vector<MultiphasePhase> phases;
    int air, water;
    std::vector<MaterialCall> expected;
  } cases[] = {
      {"particle phase between the fluids", {air(), sand, water()}, 0, 2, bothPhases},
      {"particle phase first", {sand, air(), water()}, 1, 2, bothPhases},
      // The last phase leaves through a port of its own: air alone, with
      // its own temperature.
      {"last phase with a port of its own",
       {air(), ownPort},
       0,
       1,
       {setProp("temperature", "Overall", {}, "", {300.0}),
        setProp("pressure", "Overall", {}, "", {101375.0}),
        setProp("totalFlow", "Overall", {}, "mass", {0.2}),
        setProp("fraction", "Overall", kNames, "mass", {0.25, 0.75}), flash("TP")}},
  };
  // restart() before each build so no unit, rule set or material calls carry over from the
  // previous case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    // Particle phase in the list, so the DDPM rules are needed as well as the flow rules at this
    // case's indices.
    build({"ddpm", c.phases},
          "menu exact (rpgetvar 'dpm/dpm_vof?)\nanswer #t\n"
          "command exact (co-exec co-rpvar-exist? 'dpm/dpm_vof?)\nanswer #t\n" +
              phaseFlowRules(c.air, c.water));
    m_pUnit->m_bDenseDiscretePhaseModel = true;
    SimulatorMaterialObject& material = connect("product");

    transfer("product");

    // In the unique-port case air alone is written: 300 K, 0.2 kg/s and fractions 0.05/0.2 = 0.25
    // h2o, 0.75 co2.
    expectCalls(c.expected, material.calls());
  }
}

// The material object lives in a separate simulator process, so the written values are seen
// through its recorded calls, and a failure it raises must reach the caller with its type, code
// and description.
TEST_F(MultiphaseOutletTest, OutletOfAnotherProcessTakesTheFluidPhases) {
  MultiphasePhase sand = {"sand", "Solid", {{"sand", "sand"}}};
  sand.m_bParticle = true;
  const struct {
    const char* label;
    std::string misbehaviour;
    bool refuses;
  } cases[] = {
      {"an object that takes the stream", "", false},
      {"an object that refuses the composition",
       "raise SetProp:fraction ECapeSolvingError code=7 description=refused\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    build({"ddpm", {air(), sand, water()}},
          "menu exact (rpgetvar 'dpm/dpm_vof?)\nanswer #t\n"
          "command exact (co-exec co-rpvar-exist? 'dpm/dpm_vof?)\nanswer #t\n" +
              phaseFlowRules(0, 2));
    m_pUnit->m_bDenseDiscretePhaseModel = true;
    // The script declares a material "product" with the same two components; the refusing case
    // adds a rule that makes the fraction SetProp raise error code 7.
    SimulatorProcess simulator("material product\ncomponents h2o co2\n" + c.misbehaviour);
    ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
    connectRemote(simulator, "product", "product");

    // failureOf catches what transfer throws, so a refusal is checked through the returned Failure
    // instead of ending the test.
    const Failure failure = failureOf([this] { transfer("product"); });

    // Both fluid phases' temperature and flow; no flash after a refusal.
    const std::vector<std::string> expected = {
        "SetProp(temperature, Overall, [], , , [312",
        "SetProp(pressure, Overall, [], , , [101375])",
        "SetProp(totalFlow, Overall, [], , mass, [0.5",
        "SetProp(fraction, Overall, [h2o co2], , mass, [0.6999999", "CalcEquilibrium(TP, [])"};
    // After a refused fraction no CalcEquilibrium follows, so the last expected entry is cut off.
    expectWritten(simulator, "product",
                  std::vector<std::string>(expected.begin(), expected.end() - (c.refuses ? 1 : 0)));
    // An empty type means nothing was raised.
    EXPECT_EQ(c.refuses ? "ECapeSolvingError" : "", failure.type);
    if (c.refuses) {
      EXPECT_EQ(7, failure.code);
      EXPECT_EQ("refused", failure.description);
    }
  }
}

// Each case leaves no fluid phase at the port: only the particle phase, every fluid on its own
// port, averaged records with no samples, or a unique port whose phase is not a fluid of the
// solver; each ends in error 13 before anything is written.
TEST_F(MultiphaseOutletTest, OutletWithoutAFluidPhaseFails) {
  MultiphasePhase sand = {"sand", "Solid", {{"sand", "sand"}}};
  sand.m_bParticle = true;
  MultiphasePhase ownPort = water();
  ownPort.m_bUniquePort = true;
  const struct {
    const char* label;
    std::string port;
    std::vector<MultiphasePhase> phases;
    bool averaged;
    int temperatureSamples;  // of the averaged record
  } cases[] = {
      {"only the particle phase", "product", {sand}, false, 1},
      {"every other phase with a port of its own", "product", {sand, ownPort}, false, 1},
      {"averaged, every other phase with a port of its own", "product", {sand, ownPort}, true, 1},
      // Its phases are the port's, but no sample found one leaving.
      {"averaged, no phase left in any sample", "product", {sand, air()}, true, 0},
      {"unique port of no solver phase", "out_uq_product-port-for-steam", {air(), ownPort}, false, 1},
      {"unique port of the particle phase", "out_uq_product-port-for-sand", {air(), sand}, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    // Any port other than "product" is passed as a unique outlet of the case.
    const bool unique = c.port != "product";
    // The port-domain rule for this case's port comes first, since outletRules() only answers it
    // for "product".
    build({"ddpm", c.phases},
          "menu exact (rpgetvar 'dpm/dpm_vof?)\nanswer #t\n"
          "command exact (co-exec co-rpvar-exist? 'dpm/dpm_vof?)\nanswer #t\n"
          "command exact (co-exec co-get-port-domain '" +
              c.port + ")\nanswer fluid\n" + outletRules(),
          outletCase(unique ? "(" + c.port + ")" : ""));
    m_pUnit->m_bDenseDiscretePhaseModel = true;
    // In the averaged cases the stored record belongs to this port; temperatureSamples is the
    // count of samples in which a phase was found leaving.
    if (c.averaged) {
      m_pUnit->m_bTimeAverageOutputs = true;
      PortOutputRecord record;
      record.portName = c.port;
      record.massFractions = {0.5, 0.5};
      record.temperatureSamples = c.temperatureSamples;
      // Replaces the whole store, so this record is the only one.
      m_pUnit->m_timeAverageStore.portOutputs = {record};
    }
    SimulatorMaterialObject& material = connect(c.port);

    // c is captured by reference because transfer needs this case's port.
    const Failure failure = failureOf([this, &c] { transfer(c.port); });

    EXPECT_EQ("ECapeSolvingError", failure.type);
    EXPECT_EQ(13, failure.code);
    const std::string text =
        "ERROR:  No fluid phase of the KIRVEN case leaves through the outlet "
        "port " +
        c.port + ": the stream cannot be set.";
    EXPECT_EQ(text, failure.description);
    EXPECT_EQ("Calculate - setMultiphaseOutletBoundaryConds", failure.operation);
    EXPECT_TRUE(traceHas(text));
    // No property and no flash.
    EXPECT_TRUE(material.calls().empty()) << ::testing::PrintToString(texts(material.calls()));
  }
}

// A phase that has no flow at the port must not count toward the temperature, even though the
// solver answers for it.
TEST_F(MultiphaseOutletTest, TemperatureComesFromThePhasesThatLeave) {
  // A phase that does not leave through the port has no flow there, and the
  // solver no temperature of it ("#f", which the bridge reads as 300 K).
  const std::string integral = "command exact (co-exec get-mp-thread-integrals 'product ";
  const std::string averaged = "command exact (co-exec get-mass-averaged 'product \"";
  // Zero flow and "#f" for air; these rules come before outletRules(), so they are answered for
  // air in place of its 300 K and 0.2 kg/s.
  const std::string noAir = integral + "0 \"mass-flow\")\nanswer 0\n" + averaged +
                            "air-temperature\")\nanswer #f\n";
  const std::string noWater = integral + "1 \"mass-flow\")\nanswer 0\n" + averaged +
                              "water-temperature\")\nanswer #f\n";
  const struct {
    const char* label;
    std::string rules;
    std::vector<std::string> written;  // the starts of the calls, none when it fails
  } cases[] = {
      {"air leaves at 330 K, water is not at the port",
       averaged + "air-temperature\")\nanswer 330\n" + noWater,
       {"SetProp(temperature, Overall, [], , , [330])",
        "SetProp(pressure, Overall, [], , , [101375])",
        "SetProp(totalFlow, Overall, [], , mass, [0.2",
        "SetProp(fraction, Overall, [h2o co2], , mass, [0.2499999", "CalcEquilibrium(TP, [])"}},
      {"water leaves at 320 K, air is not at the port",
       noAir,
       {"SetProp(temperature, Overall, [], , , [320])",
        "SetProp(pressure, Overall, [], , , [101375])",
        "SetProp(totalFlow, Overall, [], , mass, [0.3",
        "SetProp(fraction, Overall, [h2o co2], , mass, [1 0])", "CalcEquilibrium(TP, [])"}},
      {"no phase leaves", noAir + noWater, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    // Each case's rules precede outletRules(), so they override the default answers for the phases
    // they name.
    build({"euler-euler", {air(), water()}}, c.rules + outletRules());
    SimulatorProcess simulator("material product\ncomponents h2o co2\n");
    ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
    connectRemote(simulator, "product", "product");

    const Failure failure = failureOf([this] { transfer("product"); });

    // With an empty list every non-GetNumCo call fails the check, so the failing case writes
    // nothing at all.
    expectWritten(simulator, "product", c.written);
    // Cases that write must raise nothing; the case with no phase leaving must fail with the same
    // message as the tests above.
    if (c.written.empty()) {
      EXPECT_EQ("ECapeSolvingError", failure.type);
      EXPECT_EQ(13, failure.code);
      EXPECT_EQ(
          "ERROR:  No fluid phase of the KIRVEN case leaves through the outlet port product: the "
          "stream cannot be set.",
          failure.description);
      EXPECT_EQ("Calculate - setMultiphaseOutletBoundaryConds", failure.operation);
    } else {
      EXPECT_FALSE(failure.raised) << failure.description;
    }
  }
}

// Under VOF the temperature and pressure are asked once at the port, not per phase, while the
// flows are still integrated per phase.
TEST_F(MultiphaseOutletTest, VofOutletTakesPhaseNamesItDoesNotSend) {
  // The VOF model has one temperature and one pressure at the port for all
  // phases; the oil phase has the case's own name, "\xc3\xb6l".
  const MultiphasePhase oil = {"\xc3\xb6l", "Liquid", {{"liq-h2o", "h2o"}}};
  // The port variables answer 310 K and 50 Pa gauge; 50 + 101325 gives the 101375 Pa expected
  // below.
  build({"vof", {air(), oil}},
        "command exact (co-exec co-get-port-variable 'product \"temperature\")\nanswer 310\n"
        "command exact (co-exec co-get-port-variable 'product \"pressure\")\nanswer 50\n" +
            outletRules());
  SimulatorMaterialObject& material = connect("product");

  transfer("product");

  expectCalls({setProp("temperature", "Overall", {}, "", {310.0}),
               setProp("pressure", "Overall", {}, "", {101375.0}),
               setProp("totalFlow", "Overall", {}, "mass", {0.5}),
               setProp("fraction", "Overall", kNames, "mass", {0.7, 0.3}), flash("TP")},
              material.calls());
  // Under VOF no per-phase mass-averaged value is asked.
  EXPECT_TRUE(sent({"(co-exec get-mass-averaged "}).empty());
}

// With air carrying 1e-41 kg/s, all of it in co2 (its species list answers 0 for h2o), and water
// none, the stream comes out as the last species alone.
TEST_F(MultiphaseOutletTest, StreamWithoutFlowIsTheLastSpeciesAlone) {
  // These flow rules precede outletRules(), so they replace its -0.2, -0.3 and -0.05 answers.
  build({"euler-euler", {air(), water()}},
        "command exact (co-exec get-mp-thread-integrals 'product 0 \"mass-flow\")\nanswer 1e-41\n"
        "command exact (co-exec get-mp-thread-integrals 'product 1 \"mass-flow\")\nanswer 0\n"
        "command exact (co-exec get-mp-thread-integrals 'product 0 \"species-mass-flow\")\n"
        "answer (0)\n" +
            outletRules());
  SimulatorMaterialObject& material = connect("product");

  transfer("product");

  const std::vector<MaterialCall> calls = material.calls();
  // Five calls are required first so calls[3], the fraction, can be indexed.
  ASSERT_EQ(5u, calls.size());
  // Only the fraction is checked: {0, 1}, co2 being last in kNames.
  expectCalls({setProp("fraction", "Overall", kNames, "mass", {0.0, 1.0})}, {calls[3]});
}

// The outlet pressure is the mean of the TMO inlet pressures less the mean of the solver's inlet
// pressures plus the port's gauge pressure; when the two lists differ in length each list's own
// mean is still used.
TEST_F(MultiphaseOutletTest, PressureDropTakesTheMeansOfTheInletPressures) {
  const struct {
    const char* label;
    std::vector<float> kirven;
    std::vector<float> tmo;
    double pressure;
  } cases[] = {
      // 101475 - (150 - 50).
      {"same length", {100.0f, 200.0f}, {101425.0f, 101525.0f}, 101375.0},
      {"different lengths", {100.0f, 200.0f}, {101425.0f, 101525.0f, 101625.0f}, 101425.0},
  };
  // Second case: TMO mean (101425 + 101525 + 101625)/3 = 101525, less 150 - 50, gives 101425.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    build({"euler-euler", {air(), water()}}, outletRules());
    SimulatorMaterialObject& material = connect("product");
    // Flag and inlet lists are set after connect and before transfer, the only point at which they
    // are read.
    m_pUnit->m_bCalculatePressureDrop = true;
    m_pUnit->m_afKirvenInletPressures = c.kirven;
    m_pUnit->m_afTMOInletPressures = c.tmo;

    transfer("product");

    // calls()[1] is the pressure SetProp in this write order.
    expectCalls({setProp("pressure", "Overall", {}, "", {c.pressure})}, {material.calls()[1]});
    // The warning and the two sizes are expected in the trace only when the lengths differ; for
    // equal lengths inOrder must return false.
    const bool warned = c.kirven.size() != c.tmo.size();
    EXPECT_EQ(warned,
              inOrder(trace(),
                      {"WARNING:  m_afTMOInletPressures and m_afKirvenInletPressures "
                       "are not the same length",
                       "m_afKirvenInletPressures.size() = 2", "m_afTMOInletPressures.size() = 3"}));
  }
}

// The full outlet pass asks the solver for the domain names, each domain's outlets and the inlet
// pressures, stores those pressures and then writes each outlet, the multiphase path included.
TEST_F(MultiphaseOutletTest, DispatcherTakesThePredictedInletPressures) {
  build({"euler-euler", {air(), water()}},
        "command exact (co-exec co-get-domain-names 'dummy)\nanswer (fluid)\n"
        "command exact (co-exec co-get-domain-outlets 'fluid)\nanswer (product)\n"
        "command exact (co-exec get-mass-averaged 'feed \"pressure\")\nanswer 100\n" +
            outletRules());
  // Called again, as in the later tests, so the balance holds only the inflow added next and the
  // outflow the pass records.
  initDomains({"fluid"});
  m_pUnit->m_flowBalance.addInflow("fluid", 0.5f);
  SimulatorMaterialObject& material = connect("product");
  m_pUnit->m_bCalculatePressureDrop = true;
  m_pUnit->m_afTMOInletPressures = {101425.0f};

  // The whole unit's outlet pass, not transfer(), so the feed pressure is read through the
  // domain's inlet.
  m_pUnit->setOutletBoundaryConds();

  // The feed's gauge pressure of 100 as answered for 'feed.
  EXPECT_EQ(std::vector<float>{100.0f}, m_pUnit->m_afKirvenInletPressures);
  // The phases' outflows, 0.2 and 0.3 kg/s; 101425 - (100 - 50).
  EXPECT_NEAR(0.5, m_pUnit->m_flowBalance.sumOutflows("fluid"), 1e-7);
  // With a single inlet the means are the values themselves: 101425 - (100 - 50) = 101375.
  expectCalls({setProp("temperature", "Overall", {}, "", {312.0}),
               setProp("pressure", "Overall", {}, "", {101375.0}),
               setProp("totalFlow", "Overall", {}, "mass", {0.5}),
               setProp("fraction", "Overall", kNames, "mass", {0.7, 0.3}), flash("TP")},
              material.calls());
}

// A phase with its own port is written to that port alone, without the ordinary port's combining.
TEST_F(MultiphaseOutletTest, UniqueOutletWritesItsPhaseAtOnce) {
  const std::string name = "out_uq_product-port-for-water";
  MultiphasePhase unique = water();
  unique.m_bUniquePort = true;
  build({"euler-euler", {air(), unique}},
        "command exact (co-exec co-get-port-domain '" + name + ")\nanswer fluid\n" + outletRules(),
        outletCase("(" + name + ")"));
  // connect and transfer use the unique port's name, while the rules keep asking the solver about
  // 'product.
  SimulatorMaterialObject& material = connect(name);

  transfer(name);

  // Water alone: 320 K, 0.3 kg/s, and fractions {1, 0} since its one species is h2o.
  expectCalls({setProp("temperature", "Overall", {}, "", {320.0}),
               setProp("pressure", "Overall", {}, "", {101375.0}),
               setProp("totalFlow", "Overall", {}, "mass", {0.3}),
               setProp("fraction", "Overall", kNames, "mass", {1.0, 0.0}), flash("TP")},
              material.calls());
  // The block is looked for within any trace line, since oneLine puts it on one line that other
  // text may share.
  bool found = false;
  for (const std::string& line : trace()) {
    found = found || line.find(TraceLog::oneLine(
                         "This phase corresponds to this \"unique\" port\n"
                         "\n\tBoundary Conditions: \n\tOutlet Temperature:  320.000000\n"
                         "\tOutlet Pressure:  50.000000\n\tOutlet Flow Rate:  0.300000\n"
                         "\tOutlet Mass Flow Rates:  0.300000   \n\n")) != std::string::npos;
  }
  // The air phase's temperature is never asked when only the water's port is written.
  EXPECT_TRUE(found);
  // The air phase has no port of its own: nothing is read for it.
  EXPECT_TRUE(sent({"(co-exec get-mass-averaged 'product \"air-temperature\")"}).empty());
}

// Several solver species mapping to one public component are summed into that component's flow.
TEST_F(MultiphaseOutletTest, UniqueOutletAddsUpSpeciesOfOneComponent) {
  // Of 0.3 kg/s, two species that stand for h2o carry 0.1 and 0.05, co2
  // the remaining 0.15.
  const std::string name = "out_uq_product-port-for-water";
  MultiphasePhase unique = {
      "water", "Liquid", {{"liq-h2o", "h2o"}, {"liq-d2o", "h2o"}, {"liq-co2", "co2"}}};
  unique.m_bUniquePort = true;
  // The species-flow rule comes before outletRules() and gives two values for three species, the
  // last taking the rest.
  build({"euler-euler", {air(), unique}},
        "command exact (co-exec co-get-port-domain '" + name +
            ")\nanswer fluid\n"
            "command exact (co-exec get-mp-thread-integrals 'product 1 \"species-mass-flow\")\n"
            "answer (-0.1 -0.05)\n" +
            outletRules(),
        outletCase("(" + name + ")"));
  SimulatorMaterialObject& material = connect(name);

  transfer(name);

  // Only the flow and fraction calls are checked: h2o 0.1 + 0.05 = 0.15, co2 0.15, so {0.5, 0.5}
  // of 0.3 kg/s.
  expectCalls({setProp("totalFlow", "Overall", {}, "mass", {0.3}),
               setProp("fraction", "Overall", kNames, "mass", {0.5, 0.5})},
              {material.calls()[2], material.calls()[3]});
}

// A species whose component is not among the public species adds to the total flow but not to any
// fraction.
TEST_F(MultiphaseOutletTest, SpeciesOutsideThePublicSpeciesAreLeftOut) {
  MultiphasePhase brine = {"water", "Liquid", {{"liq-h2o", "h2o"}, {"liq-nacl", "nacl"}}};
  // liq-h2o is given 0.1 of water's 0.3 kg/s, leaving 0.2 to liq-nacl, the last species.
  build({"euler-euler", {air(), brine}},
        "command exact (co-exec get-mp-thread-integrals 'product 1 \"species-mass-flow\")\n"
        "answer (-0.1)\n" +
            outletRules());
  SimulatorMaterialObject& material = connect("product");

  transfer("product");

  // h2o 0.05 + 0.1, co2 0.15; the 0.2 kg/s of nacl count only in the flow.
  expectCalls({setProp("totalFlow", "Overall", {}, "mass", {0.5}),
               setProp("fraction", "Overall", kNames, "mass", {0.5, 0.5})},
              {material.calls()[2], material.calls()[3]});
}

// Without the dense discrete phase model a model outlet fails with error 13 before any property is
// written.
TEST_F(MultiphaseOutletTest, ModelPortsNeedTheDenseDiscretePhaseModel) {
  CapeCase c = outletCase();
  // "hx" listed as a model outlet of the case, in the same parenthesised form.
  c.m_stringModelOutlets = "(hx)";
  build({"euler-euler", {air(), water()}},
        "command exact (co-exec co-get-port-domain 'hx)\nanswer fluid\n" + outletRules(), c);
  SimulatorMaterialObject& material = connect("hx");

  // Failure is caught so its fields can be checked.
  const Failure failure = failureOf([this] { transfer("hx"); });

  EXPECT_EQ("ECapeSolvingError", failure.type);
  EXPECT_EQ(13, failure.code);
  EXPECT_EQ(
      "ERROR:  This is a model port.  Model ports are not compatible with Eulerian multiphase "
      "models.",
      failure.description);
  EXPECT_EQ("Calculate - setMultiphaseOutletBoundaryConds", failure.operation);
  // No SetProp and no flash reached the material object.
  EXPECT_TRUE(material.calls().empty());
}

// With the dense discrete phase model on, a model outlet is handed to the single-phase outlet
// path, which reads the model port's conditions rather than any phase values.
TEST_F(MultiphaseOutletTest, ModelPortOfADenseDiscretePhaseCaseIsASinglePhaseOutlet) {
  CapeCase c = outletCase();
  c.m_stringModelOutlets = "(hx)";
  // The model port gives 20 Pa gauge, 400 K, 0.5 kg/s and fractions (0.4 0.6).
  build({"euler-euler", {air(), water()}},
        "command exact (co-exec co-get-port-domain 'hx)\nanswer fluid\n"
        "command exact (co-exec co-get-model-port-type 'hx)\nanswer burner\n"
        "command exact (co-exec co-get-model-port-condition 'hx \"pressure\")\nanswer 20\n"
        "command exact (co-exec co-get-model-port-condition 'hx \"temperature\")\nanswer 400\n"
        "command exact (co-exec co-get-model-port-condition 'hx \"flow-rate\")\nanswer 0.5\n"
        "command exact (co-exec co-get-model-port-mass-fracs 'hx)\nanswer (0.4 0.6)\n"
        "command exact (co-exec co-get-private-species-count)\nanswer 0\n" +
            outletRules(),
        c);
  // Set before connect, as the flag decides the path taken on transfer.
  m_pUnit->m_bDenseDiscretePhaseModel = true;
  SimulatorMaterialObject& material = connect("hx");

  transfer("hx");

  // The single-phase path writes pressure before temperature and fraction before flow; 20 + 101325
  // = 101345.
  expectCalls({setProp("pressure", "Overall", {}, "", {101345.0}),
               setProp("temperature", "Overall", {}, "", {400.0}),
               setProp("fraction", "Overall", kNames, "mass", {0.4, 0.6}),
               setProp("totalFlow", "Overall", {}, "mass", {0.5}), flash("TP")},
              material.calls());
  // The trace records the hand-off to the single-phase path.
  EXPECT_TRUE(traceHas("This is a model port.  Calling setOutletBoundaryConds"));
}

// With averaged outputs the port is written from its stored record and the solver is not asked for
// any phase value.
TEST_F(MultiphaseOutletTest, TimeAveragedOutletWritesTheStoredRecord) {
  build({"euler-euler", {air(), water()}}, outletRules());
  SimulatorMaterialObject& material = connect("product");
  // Pressure drop is turned on, but the averaged path writes the record's 40 Pa plus 101325 =
  // 101365 Pa.
  m_pUnit->m_bTimeAverageOutputs = true;
  m_pUnit->m_bCalculatePressureDrop = true;
  PortOutputRecord record;
  record.portName = "product";
  record.temperature = 310.0;
  record.pressure = 40.0;
  record.totalMassFlow = 0.6;
  // -0.1 is dropped to 0 and 0.6 becomes the whole, giving {1.0, 0.0}.
  record.massFractions = {0.6, -0.1};
  record.speciesMassFlows = {0.36, 0.0};
  m_pUnit->m_timeAverageStore.portOutputs = {record};

  transfer("product");

  // The averaged pressure ignores the pressure drop; negative fractions go.
  expectCalls({setProp("temperature", "Overall", {}, "", {310.0}),
               setProp("pressure", "Overall", {}, "", {101365.0}),
               setProp("totalFlow", "Overall", {}, "mass", {0.6}),
               setProp("fraction", "Overall", kNames, "mass", {1.0, 0.0}), flash("TP")},
              material.calls());
  EXPECT_TRUE(traceHas("ERROR:  pressure drop calculations not implemented"));
  // Neither a mass-averaged value nor a flow integral was asked.
  EXPECT_TRUE(sent({"(co-exec get-mass-averaged ", "(co-exec get-mp-thread-integrals "}).empty());
}

// For a unique port with averaging on, the record's temperature is used when samples counted a
// phase leaving; with none the solver's value for the phase is used.
TEST_F(MultiphaseOutletTest, TimeAveragedUniqueOutletWithoutATemperatureTakesTheSolvers) {
  // The averages of a unique port: its phase left in some samples, or in
  // none, when the solver's answer (here 320 K) is what the port has when
  // not averaged.
  const std::string name = "out_uq_product-port-for-water";
  const struct {
    const char* label;
    int temperatureSamples;
    double totalMassFlow;
    std::vector<double> massFractions;
    std::vector<std::string> written;  // the starts of the calls
  } cases[] = {
      {"left in two samples", 2, 0.6, {0.6, 0.4},
       {"SetProp(temperature, Overall, [], , , [310])", "SetProp(pressure, Overall, [], , , [101365])",
        "SetProp(totalFlow, Overall, [], , mass, [0.6", "SetProp(fraction, Overall, [h2o co2], , mass, [0.6",
        "CalcEquilibrium(TP, [])"}},
      {"left in none", 0, 0.0, {0.0, 0.0},
       {"SetProp(temperature, Overall, [], , , [320])", "SetProp(pressure, Overall, [], , , [101365])",
        "SetProp(totalFlow, Overall, [], , mass, [0])", "SetProp(fraction, Overall, [h2o co2], , mass, [0 1])",
        "CalcEquilibrium(TP, [])"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    MultiphasePhase unique = water();
    unique.m_bUniquePort = true;
    build({"euler-euler", {air(), unique}},
          "command exact (co-exec co-get-port-domain '" + name + ")\nanswer fluid\n" + outletRules(),
          outletCase("(" + name + ")"));
    m_pUnit->m_bTimeAverageOutputs = true;
    PortOutputRecord record;
    record.portName = name;
    // With no samples the record's temperature is left at 0, so 320 K below can only come from the
    // solver.
    record.temperature = c.temperatureSamples > 0 ? 310.0 : 0.0;
    record.temperatureSamples = c.temperatureSamples;
    record.pressure = 40.0;
    record.totalMassFlow = c.totalMassFlow;
    record.massFractions = c.massFractions;
    record.speciesMassFlows = {0.0, 0.0};
    m_pUnit->m_timeAverageStore.portOutputs = {record};
    SimulatorProcess simulator("material product\ncomponents h2o co2\n");
    ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
    // The unit's port is the unique one, while the remote material is named "product".
    connectRemote(simulator, name, "product");

    const Failure failure = failureOf([this, &name] { transfer(name); });

    EXPECT_FALSE(failure.raised) << failure.description;
    // In the none case the zero flow writes [0] and fractions [0 1], co2 taking all; the record's
    // 40 Pa gives 101365 in both cases.
    expectWritten(simulator, "product", c.written);
  }
}

// Averaging is on but the port has no record of its own, so it is written from the current solver
// answers and a warning says so.
TEST_F(MultiphaseOutletTest, TimeAveragedOutletWithoutItsOwnRecordTakesTheSolversValues) {
  // The store holds another port's averages only, or none at all.
  PortOutputRecord vent;
  vent.portName = "vent";
  // Values far from any expected result, so writing them would show in the checks.
  vent.temperature = 999.0;
  vent.pressure = 7.0;
  vent.totalMassFlow = 5.0;
  vent.massFractions = {0.5, 0.5};
  vent.speciesMassFlows = {2.5, 2.5};
  const std::string unique = "out_uq_product-port-for-water";
  const std::vector<std::string> wholeStream = {
      "SetProp(temperature, Overall, [], , , [312", "SetProp(pressure, Overall, [], , , [101375])",
      "SetProp(totalFlow, Overall, [], , mass, [0.5",
      "SetProp(fraction, Overall, [h2o co2], , mass, [0.6999999", "CalcEquilibrium(TP, [])"};
  const struct {
    const char* label;
    std::string port;
    std::vector<PortOutputRecord> store;
    std::vector<std::string> written;  // the starts of the calls
  } cases[] = {
      {"ordinary port, another port's record", "product", {vent}, wholeStream},
      {"ordinary port, no record", "product", {}, wholeStream},
      {"unique port, another port's record",
       unique,
       {vent},
       {"SetProp(temperature, Overall, [], , , [320])",
        "SetProp(pressure, Overall, [], , , [101375])",
        "SetProp(totalFlow, Overall, [], , mass, [0.3",
        "SetProp(fraction, Overall, [h2o co2], , mass, [1 0])", "CalcEquilibrium(TP, [])"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    // Only the water phase gets the unique flag, and only when the case's port is the unique one.
    const bool isUnique = c.port == unique;
    MultiphasePhase liquid = water();
    liquid.m_bUniquePort = isUnique;
    build({"euler-euler", {air(), liquid}},
          "command exact (co-exec co-get-port-domain '" + c.port + ")\nanswer fluid\n" +
              outletRules(),
          outletCase(isUnique ? "(" + c.port + ")" : ""));
    m_pUnit->m_bTimeAverageOutputs = true;
    m_pUnit->m_timeAverageStore.portOutputs = c.store;
    SimulatorProcess simulator("material product\ncomponents h2o co2\n");
    ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
    connectRemote(simulator, c.port, "product");

    transfer(c.port);

    // Ordinary port: the combined stream as in the first test; unique port: water alone at 320 K
    // and 0.3 kg/s.
    expectWritten(simulator, "product", c.written);
    // The warning names the port actually being written.
    EXPECT_TRUE(traceHas("WARNING:  No time-averaged outputs were recorded for port " + c.port +
                         "; it is written from the current KIRVEN solution"));
  }
}

// When a port without a record falls back to solver answers, the flow it writes is also the
// outflow recorded in the balance, so the domain's inflow of 0.5 is matched.
TEST_F(MultiphaseOutletTest, TimeAveragedOutletWithoutItsOwnRecordCountsTheFlowItIsWrittenWith) {
  build({"euler-euler", {air(), water()}},
        "command exact (co-exec co-get-domain-names 'dummy)\nanswer (fluid)\n"
        "command exact (co-exec co-get-domain-outlets 'fluid)\nanswer (product)\n" +
            outletRules());
  initDomains({"fluid"});
  m_pUnit->m_flowBalance.addInflow("fluid", 0.5f);
  m_pUnit->m_bTimeAverageOutputs = true;
  SimulatorProcess simulator("material product\ncomponents h2o co2\n");
  ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
  connectRemote(simulator, "product", "product");

  // The full pass is needed for the outflow to be recorded in the flow balance.
  m_pUnit->setOutletBoundaryConds();

  // The 0.5 kg/s written is the outflow the balance holds: the domain balances.
  expectWritten(simulator, "product",
                {"SetProp(temperature, Overall, [], , , [312",
                 "SetProp(pressure, Overall, [], , , [101375])",
                 "SetProp(totalFlow, Overall, [], , mass, [0.5",
                 "SetProp(fraction, Overall, [h2o co2], , mass, [0.6999999",
                 "CalcEquilibrium(TP, [])"});
  // The first record holds the outflows for the domain; one entry, the outlet's 0.5 kg/s.
  const std::vector<double>& outflows = m_pUnit->m_flowBalance.records().front().outflows;
  ASSERT_EQ(1u, outflows.size());
  EXPECT_NEAR(0.5, outflows.front(), 1e-7);
  // Inflow 0.5 and recorded outflow 0.5.
  EXPECT_TRUE(m_pUnit->m_flowBalance.isBalanced("fluid"));
}

// With inflow but no outflow the inflow-outflow ratio cannot be formed, and the call fails before
// any property is written.
TEST_F(MultiphaseOutletTest, DomainWithoutOutflowFailsBeforeAnythingIsWritten) {
  build({"euler-euler", {air(), water()}}, outletRules());
  initDomains({"fluid"});
  // Only an inflow after initDomains, so the outflow sum the ratio divides by is 0.
  m_pUnit->m_flowBalance.addInflow("fluid", 2.0f);
  SimulatorMaterialObject& material = connect("product");

  const Failure failure = failureOf([this] { transfer("product"); });

  EXPECT_EQ("ECapeSolvingError", failure.type);
  EXPECT_EQ(13, failure.code);
  // Same error code and operation as the other failures, with the ratio's own message.
  EXPECT_EQ("ERROR:  A divide by zero error occurred in calculating clfInflowOutflowRatio.",
            failure.description);
  EXPECT_EQ("Calculate - setMultiphaseOutletBoundaryConds", failure.operation);
  EXPECT_TRUE(material.calls().empty());
}

}  // namespace
