// Material properties phase by phase for an Eulerian multiphase case.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "UnitPropsTest.h"

using CAPEOPEN100::Common::Error::ECapeSolvingError;
using CAPEOPEN100::Common::Error::ECapeUnknown;
using Strings = std::vector<std::string>;

namespace {

// Prefixes of every command that writes to the solver case. loadCase accepts each as a "command
// prefix" rule, and the tests pick the sent commands out by the same prefixes, so a write with any
// other prefix would be neither answered nor checked.
const Strings kWrites = {"(set-mp-mixture-species-property ", "(co-exec co-set-property-method ",
                         "(define mat ", "(define lst ",
                         "(co-exec co-set-method-piecewise-linear "};

// Two temperature points of the components h2o and o2.
std::vector<double> table(double p_dA300, double p_dB300, double p_dA400, double p_dB400) {
  // Each row is a temperature followed by one value per component, in the order h2o, o2, so a
  // table for two components has a length divisible by three; here there are two rows, at 300 and
  // at 400.
  return {300, p_dA300, p_dB300, 400, p_dA400, p_dB400};
}

std::string piecewise(const std::string& p_stringSpecies, const std::string& p_stringMixture,
                      const std::string& p_stringProperty, const std::string& p_stringPoints) {
  // Returns the three commands expected for one species' piecewise-linear property, already joined
  // with "|" so they can be spliced into a joinedCommands result. The points text goes in
  // unchanged, including its double spaces.
  return "(define mat (cons '" + p_stringSpecies + " '" + p_stringMixture +
         "))|(define lst (list " + p_stringPoints +
         ") )|(co-exec co-set-method-piecewise-linear mat '" + p_stringProperty + " lst)";
}

// The commands joined with "|", for compact expectations.
std::string joinedCommands(const Strings& p_astringCommands) {
  std::string text;
  for (const std::string& command : p_astringCommands) {
    // A separator goes only between commands, so an empty list gives "" and a single command gives
    // itself.
    if (!text.empty()) text += "|";
    text += command;
  }
  return text;
}

// Drives transferMultiphaseMaterialProperties against a solver that answers the case's phase and
// species questions. The unit has the inlets gas-in and liquid-in and the outlet product, and
// connectBoth attaches a material object to each inlet.
class MultiphasePropertyTest : public UnitPropsTest {
protected:
  // Phase 0 "air" (mixture air-mix, simulator phase p_stringGasPhase) with
  // the species h2o-g, o2-g and o2-extra; phase 1 "water" (water-mix,
  // simulator phase "Liquid1") with h2o-l alone. The components are h2o
  // and o2; o2-extra stands for o2 as well.
  void loadCase(const std::vector<std::pair<std::string, std::string>>& p_parameters,
                const std::string& p_stringGasPhase = "gas",
                const std::string& p_stringDensityMethod = "constant") {
    // Every question the transfer may ask gets an exact or regex rule. The gas phase's simulator
    // phase and the density method are the only answers a test can vary.
    std::string text =
        "command exact (co-exec co-get-public-species-count)\nanswer 2\n"
        "command exact (co-exec co-get-public-species)\nanswer (h2o o2)\n"
        "command exact (co-exec get-mp-phases-name)\nanswer (air water)\n"
        "command exact (co-exec get-mp-phase-species 0)\nanswer (h2o-g o2-g o2-extra)\n"
        "command exact (co-exec get-mp-phase-species 1)\nanswer (h2o-l)\n"
        "command exact (co-exec get-pme-phase 0)\nanswer " +
        p_stringGasPhase +
        "\n"
        "command exact (co-exec get-pme-phase 1)\nanswer Liquid1\n"
        "command exact (co-exec get-pme-specie 0 \"h2o-g\")\nanswer h2o\n"
        "command exact (co-exec get-pme-specie 0 \"o2-g\")\nanswer o2\n"
        "command exact (co-exec get-pme-specie 0 \"o2-extra\")\nanswer o2\n"
        "command exact (co-exec get-pme-specie 1 \"h2o-l\")\nanswer h2o\n"
        "command exact (co-exec co-get-domain-material-name 0)\nanswer air-mix\n"
        "command exact (co-exec co-get-domain-material-name 1)\nanswer water-mix\n"
        "command regex ^\\(co-exec co-get-property-method '(air|water)-mix 'specific-heat\\)$\n"
        "answer constant\n"
        "command regex ^\\(co-exec co-get-property-method '(air|water)-mix 'density\\)$\n"
        "answer " +
        p_stringDensityMethod +
        "\n"
        "command exact (co-exec co-get-material-name 'h2o-g)\nanswer steam\n"
        "command exact (co-exec co-get-material-name 'o2-g)\nanswer oxygen\n"
        "command exact (co-exec co-get-material-name 'o2-extra)\nanswer oxygen-extra\n"
        "command exact (co-exec co-get-material-name 'h2o-l)\nanswer water\n";
    for (const std::string& write : kWrites) text += "command prefix " + write + "\n";
    for (const auto& parameter : p_parameters) {
      // Each parameter is declared as an integer, with its value text passed unchanged, so a test
      // can give a value such as "true" or a quoted string and see how the unit reads it.
      text += "param " + parameter.first + " integer " + parameter.second + "\n";
    }
    loadFixture(text);
    makeUnit("(gas-in liquid-in)", "(product)");
    // The components follow the order of the public species answer, so column one of each table is
    // h2o and column two is o2.
    m_pUnit->setComponents({"h2o", "o2"});
  }

  // Material objects at both inlets, each with its tables.
  void connectBoth(const std::string& p_stringGasPhaseId = "VAPOR") {
    // The gas inlet lists one phase, whose id a test can vary in case or name. The liquid inlet
    // lists two phases, including a lowercase liquid1.
    m_pGas = connect("gas-in");
    m_pGas->setPhaseIds({p_stringGasPhaseId});
    // The liquid inlet's weights differ (20, 40), so the expected commands show which inlet's
    // weight each phase used.
    m_pGas->setMolecularWeights({18, 32});
    m_pGas->setProp("TORVA_array_viscosity", "Vapor", "", table(1, 2, 3, 4));
    // One value too many: no table of two components.
    m_pGas->setProp("TORVA_array_thermalConductivity", "Vapor", "", {300, 1, 2, 400, 3, 4, 5});
    // These are mole-based densities. The expected air-mix densities equal these values times the
    // gas inlet's weights divided by 1000: 0.5 × 18 / 1000 = 0.009 for h2o at 300, and 0.25 × 32 /
    // 1000 = 0.008 for o2.
    m_pGas->setProp("TORVA_array_density", "Vapor", "mole", table(0.5, 0.25, 1, 0.5));
    m_pLiquid = connect("liquid-in");
    m_pLiquid->setPhaseIds({"Vapor", "liquid1"});
    m_pLiquid->setMolecularWeights({20, 40});
    m_pLiquid->setProp("TORVA_array_viscosity", "Liquid1", "", table(5, 6, 7, 8));
    // The same conversion uses the liquid inlet's weight 20, not the gas inlet's 18: 50 × 20 /
    // 1000 = 1 and 55 × 20 / 1000 = 1.1.
    m_pLiquid->setProp("TORVA_array_density", "Liquid1", "mole", table(50, 60, 55, 65));
  }

  // Keeps, in call order, only the calls that read a TORVA_ property. The 14 compared characters
  // are exactly "GetProp(TORVA_", so SetProp calls and other reads are dropped.
  static Strings arrayRequests(const SimulatorMaterialObject* p_pMaterial) {
    Strings calls;
    for (const std::string& call : p_pMaterial->callTexts()) {
      if (call.compare(0, 14, "GetProp(TORVA_") == 0) calls.push_back(call);
    }
    return calls;
  }

  // Set by connectBoth; null until then.
  SimulatorMaterialObject* m_pGas = nullptr;
  SimulatorMaterialObject* m_pLiquid = nullptr;
};

TEST_F(MultiphasePropertyTest, EachPhaseTakesItsTablesFromItsOwnInlet) {
  // The legacy parameter means nothing here.
  loadCase({{"properties-transferred", "\"none\""},
            {"molecular-weight-transferred", "1"},
            {"viscosity-transferred", "1"},
            {"density-transferred", "1"},
            {"temperature-minimum", "280"},
            {"temperature-maximum", "900.5"}});
  connectBoth();

  // Thermal conductivity is not selected, so the malformed gas table is never read. Each inlet is
  // expected to get only its viscosity request and its density request, in that order.
  m_pUnit->transferMultiphaseMaterialProperties();

  EXPECT_EQ((Strings{"GetProp(TORVA_array_viscosity, Vapor, [h2o o2], Pure, )",
                     "GetProp(TORVA_array_density, Vapor, [h2o o2], Pure, mole)"}),
            arrayRequests(m_pGas));
  EXPECT_EQ((Strings{"GetProp(TORVA_array_viscosity, Liquid1, [h2o o2], Pure, )",
                     "GetProp(TORVA_array_density, Liquid1, [h2o o2], Pure, mole)"}),
            arrayRequests(m_pLiquid));
  // Both temperature bounds go to each inlet's material object, with 900.5 written as is.
  for (SimulatorMaterialObject* material : {m_pGas, m_pLiquid}) {
    const Strings calls = material->callTexts();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(),
                                     "SetProp(TORVA_temperature-minimum, Overall, [], , , [280])"));
    EXPECT_NE(calls.end(),
              std::find(calls.begin(), calls.end(),
                        "SetProp(TORVA_temperature-maximum, Overall, [], , , [900.5])"));
  }
  // Phase 0: every species gets its component's weight, but o2-extra no
  // table, being the second species of o2. Phase 1: no species stands for
  // o2, so its column is passed over.
  const std::string expected =
      "(set-mp-mixture-species-property 'air-mix \"steam\" \"molecular-weight\" 18)|"
      "(set-mp-mixture-species-property 'air-mix \"oxygen\" \"molecular-weight\" 32)|"
      "(set-mp-mixture-species-property 'air-mix \"oxygen-extra\" \"molecular-weight\" 32)|"
      "(co-exec co-set-property-method 'air-mix 'viscosity 'mass-weighted-mixing-law)|" +
      piecewise("h2o-g", "air-mix", "viscosity", "(cons 300  1) (cons 400  3)") + "|" +
      piecewise("o2-g", "air-mix", "viscosity", "(cons 300  2) (cons 400  4)") + "|" +
      "(co-exec co-set-property-method 'air-mix 'density 'volume-weighted-mixing-law)|" +
      piecewise("h2o-g", "air-mix", "density", "(cons 300  0.009) (cons 400  0.018)") + "|" +
      piecewise("o2-g", "air-mix", "density", "(cons 300  0.008) (cons 400  0.016)") + "|" +
      "(set-mp-mixture-species-property 'water-mix \"water\" \"molecular-weight\" 20)|" +
      "(co-exec co-set-property-method 'water-mix 'viscosity 'mass-weighted-mixing-law)|" +
      piecewise("h2o-l", "water-mix", "viscosity", "(cons 300  5) (cons 400  7)") + "|" +
      "(co-exec co-set-property-method 'water-mix 'density 'volume-weighted-mixing-law)|" +
      piecewise("h2o-l", "water-mix", "density", "(cons 300  1) (cons 400  1.1)");
  // The air phase is written in full before the water phase. Within a phase, weights come first,
  // then each selected property's mixing law followed by one table per species.
  EXPECT_EQ(expected, joinedCommands(commandsStartingWith(kWrites)));
  // No warning or error may be logged at level 0.
  EXPECT_TRUE(logTexts(0).empty());
}

TEST_F(MultiphasePropertyTest, SimulatorPhaseNamesOfTheSearchAndTheRequest) {
  struct Case {
    const char* simulatorPhase;
    const char* phaseId;  // listed by the first inlet's material object
    const char* asked;
  };
  // The simulator phases gas, Gas and Vapor all lead to a request for Vapor. Each inlet phase id
  // differs from its requested name only in case, so the search matches ids regardless of case.
  const Case cases[] = {{"gas", "vapor", "Vapor"},
                        {"Gas", "VAPOR", "Vapor"},
                        {"Vapor", "vapor", "Vapor"},
                        {"solid", "SOLID", "Solid"},
                        {"Liquid1", "LIQUID1", "Liquid1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.simulatorPhase);
    // restart discards the previous case's unit and rules before loadCase builds them again.
    restart();
    loadCase({{"viscosity-transferred", "1"}}, c.simulatorPhase);
    connectBoth(c.phaseId);
    // There is a table under each name that might be requested, so whichever name is asked, the
    // request is answered and nothing is logged.
    for (const char* phase : {"Vapor", "Solid", "Liquid1"}) {
      m_pGas->setProp("TORVA_array_viscosity", phase, "", table(1, 2, 3, 4));
    }

    m_pUnit->transferMultiphaseMaterialProperties();

    ASSERT_FALSE(arrayRequests(m_pGas).empty());
    // Only the first TORVA request, phase 0's viscosity, is checked against the name expected for
    // this case.
    EXPECT_EQ(std::string("GetProp(TORVA_array_viscosity, ") + c.asked + ", [h2o o2], Pure, )",
              arrayRequests(m_pGas).front());
    EXPECT_TRUE(logTexts(0).empty());
  }
}

TEST_F(MultiphasePropertyTest, TwoPhasesOfOneSimulatorPhaseShareTheFirstInlet) {
  // Both phases map to the simulator phase Liquid1, and both inlets carry it. The expectations
  // show the first inlet serves both phases with two identical requests, and the liquid inlet is
  // never read.
  loadCase({{"viscosity-transferred", "1"}}, "Liquid1");
  connectBoth("Liquid1");
  m_pGas->setProp("TORVA_array_viscosity", "Liquid1", "", table(1, 2, 3, 4));

  m_pUnit->transferMultiphaseMaterialProperties();

  EXPECT_EQ(Strings(2, "GetProp(TORVA_array_viscosity, Liquid1, [h2o o2], Pure, )"),
            arrayRequests(m_pGas));
  EXPECT_EQ(Strings{}, arrayRequests(m_pLiquid));
}

TEST_F(MultiphasePropertyTest, PhaseThatNoInletCarriesIsPassedOverWithAWarning) {
  // Only the gas inlet is there, in another process; no inlet lists
  // Liquid1, which the case's water phase corresponds to.
  const Strings warning = {
      "WARNING:  No inlet port has \"Liquid1\" present; no material property is transferred "
      "for that phase"};
  // gasWrites counts the air phase's commands. With viscosity selected, one mixing law plus three
  // commands each for h2o-g and o2-g gives 7. With weights selected, one command each for h2o-g,
  // o2-g and o2-extra gives 3.
  const struct {
    const char* label;
    std::vector<std::pair<std::string, std::string>> parameters;
    Strings gasRequests;
    std::size_t gasWrites;  // the air phase's commands
  } cases[] = {
      {"a table selected",
       {{"viscosity-transferred", "1"}},
       {"GetProp(TORVA_array_viscosity, Vapor, [h2o o2], Pure, )"},
       7u},
      {"molecular weights selected", {{"molecular-weight-transferred", "1"}}, {}, 3u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    loadCase(c.parameters);
    // The liquid material lists only Vapor, so no inlet carries Liquid1. The water phase is passed
    // over with one warning, while the air phase still transfers.
    SimulatorProcess simulator(
        "material gas\ncomponents h2o o2\nweights 18 32\nphases VAPOR\n"
        "prop TORVA_array_viscosity Vapor - 300 1 2 400 3 4\n"
        "material liquid\ncomponents h2o o2\nweights 20 40\nphases Vapor\n");
    ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
    connectRemote(simulator, "gas-in", "gas");
    connectRemote(simulator, "liquid-in", "liquid");

    m_pUnit->transferMultiphaseMaterialProperties();

    EXPECT_EQ(warning, logTexts(0));
    EXPECT_EQ(c.gasWrites, commandsStartingWith(kWrites).size());
    Strings gasRequests;
    for (const std::string& call : simulator.calls("gas")) {
      if (call.compare(0, 14, "GetProp(TORVA_") == 0) gasRequests.push_back(call);
    }
    EXPECT_EQ(c.gasRequests, gasRequests);
    // The liquid inlet was only asked for its phases.
    Strings liquidCalls;
    for (const std::string& call : simulator.calls("liquid")) {
      // Calls starting with GetNumCo are set aside; everything else the liquid inlet received must
      // be the single phase query.
      if (call.compare(0, 8, "GetNumCo") != 0) liquidCalls.push_back(call);
    }
    EXPECT_EQ(Strings{"GetPhaseIds()"}, liquidCalls);
  }
}

TEST_F(MultiphasePropertyTest, SearchThatMeetsAnErrorFails) {
  const std::string message =
      "ERROR:  An exception was thrown in ICapeUnitImpl::transferMultiphaseMaterialProperties "
      "trying to find an inlet port that has \"Liquid1\" present.";
  loadCase({{"viscosity-transferred", "1"}});
  connectBoth();
  // The liquid inlet's phase query now raises, so the search for Liquid1's inlet fails after the
  // air phase has finished.
  m_pLiquid->load("raise GetPhaseIds ECapeUnknown code=3 description=\"phases unknown\"");

  // The failure surfaces as ECapeSolvingError with code 12. Before the general message, the log
  // holds a line naming the underlying ECapeUnknown and its description.
  expectCapeError<ECapeSolvingError>([this] { m_pUnit->transferMultiphaseMaterialProperties(); },
                                     12, message, "", "ICapeUnit", "Calculate", "");
  EXPECT_EQ((Strings{"ERROR:  The search for an inlet port failed:  ECapeUnknown: phases unknown",
                     message}),
            logTexts(0));
  // The gas phase, handled first, keeps what it received.
  EXPECT_EQ(7u, commandsStartingWith(kWrites).size());
}

TEST_F(MultiphasePropertyTest, SearchThatFailsInAnotherProcessLogsWhatFailed) {
  const std::string message =
      "ERROR:  An exception was thrown in ICapeUnitImpl::transferMultiphaseMaterialProperties "
      "trying to find an inlet port that has \"Liquid1\" present.";
  const std::string gas =
      "material gas\ncomponents h2o o2\nweights 18 32\nphases VAPOR\n"
      "prop TORVA_array_viscosity Vapor - 300 1 2 400 3 4\n";
  // Each case makes the liquid material object's phase query fail differently: it raises a CAPE
  // error, or the object is gone. Only the start of the first log line is fixed, since the test
  // leaves the text after CORBA:: open.
  const struct {
    const char* label;
    std::string liquid;
    std::string failure;  // the start of its log line
  } cases[] = {
      {"an error of the material object",
       "raise GetPhaseIds ECapeUnknown code=3 description=\"phases unknown\"\n",
       "ERROR:  The search for an inlet port failed:  ECapeUnknown: phases unknown"},
      {"a material object that is gone", "die GetPhaseIds\n",
       "ERROR:  The search for an inlet port failed:  CORBA::"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    loadCase({{"viscosity-transferred", "1"}});
    SimulatorProcess simulator(gas + "material liquid\ncomponents h2o o2\nphases Liquid1\n" +
                               c.liquid);
    ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
    connectRemote(simulator, "gas-in", "gas");
    connectRemote(simulator, "liquid-in", "liquid");

    expectCapeError<ECapeSolvingError>([this] { m_pUnit->transferMultiphaseMaterialProperties(); },
                                       12, message, "", "ICapeUnit", "Calculate", "");
    const Strings errors = logTexts(0);
    ASSERT_EQ(2u, errors.size()) << ::testing::PrintToString(errors);
    // A find result of 0 means the log line begins with the expected text.
    EXPECT_EQ(0u, errors[0].find(c.failure)) << errors[0];
    EXPECT_EQ(message, errors[1]);
    // The gas phase, handled first, keeps what it received.
    EXPECT_EQ(7u, commandsStartingWith(kWrites).size());
  }
}

TEST_F(MultiphasePropertyTest, WithNothingToTransferNoInletIsSearched) {
  // No inlet carries Liquid1, which matters only when a property goes.
  loadCase({{"molecular-weight-transferred", "0"}, {"viscosity-transferred", "true"}});
  // Viscosity's value "true" does not select it, as the warnings below show. With nothing
  // selected, no inlet search happens, even though no inlet carries Liquid1 once the liquid inlet
  // lists only Vapor.
  connectBoth();
  m_pLiquid->setPhaseIds({"Vapor"});

  m_pUnit->transferMultiphaseMaterialProperties();

  // Each phase gets its own warning, named by its simulator phase (gas, Liquid1) rather than by
  // the case's phase name.
  EXPECT_EQ((Strings{"WARNING:  No material property is selected for transfer; no inlet port is "
                     "searched for the phase gas",
                     "WARNING:  No material property is selected for transfer; no inlet port is "
                     "searched for the phase Liquid1"}),
            logTexts(0));
  // Neither material object receives any call, not even the phase query or the temperature bounds.
  EXPECT_EQ(Strings{}, m_pGas->callTexts());
  EXPECT_EQ(Strings{}, m_pLiquid->callTexts());
  EXPECT_EQ(Strings{}, commandsStartingWith(kWrites));
}

TEST_F(MultiphasePropertyTest, MolecularWeightsTheSolverCannotUseAreRefusedByCompound) {
  // Three paths need o2's weight: transferring weights, converting mole density, and the ideal-gas
  // density method.
  const struct {
    const char* label;
    std::vector<std::pair<std::string, std::string>> parameters;
    const char* densityMethod;
  } paths[] = {
      {"weights transferred", {{"molecular-weight-transferred", "1"}}, "constant"},
      {"density converted", {{"density-transferred", "1"}}, "constant"},
      {"ideal-gas density",
       {{"molecular-weight-transferred", "0"}, {"density-transferred", "1"}},
       "ideal-gas"},
  };
  for (const auto& path : paths) {
    for (const UnusableWeight& w : unusableWeights()) {
      SCOPED_TRACE(std::string(path.label) + ", " + w.m_szLabel);
      restart();
      loadCase(path.parameters, "gas", path.densityMethod);
      connectBoth();
      // o2's weight of the gas inlet; the unit holds the same for the
      // conversion.
      m_pGas->setMolecularWeights({18, w.m_dWeight});
      // The unit holds the same weights as the gas inlet, so the conversion and the inlet agree;
      // only o2's weight is unusable.
      m_pUnit->setMolecularWeightValues({18, w.m_dWeight});

      const std::string message = unusableWeightMessage("o2", w);
      // The refusal raises ECapeSolvingError with code 1, and the same message also appears among
      // the level-0 log lines.
      expectCapeError<ECapeSolvingError>(
          [this] { m_pUnit->transferMultiphaseMaterialProperties(); }, 1, message,
          "Transferring material properties", "ICapeUnit", "Calculate", "");
      const Strings errors = logTexts(0);
      EXPECT_NE(errors.end(), std::find(errors.begin(), errors.end(), message));
      // Not even h2o's weight, nor the mixing law, went.
      EXPECT_EQ(Strings{}, commandsStartingWith(kWrites));
    }
  }
}

TEST_F(MultiphasePropertyTest, AnswerThatIsNoTableFailsWithTheMultiphaseTexts) {
  // Only thermal conductivity is selected. Its gas table has seven values, one more than two rows
  // of a temperature and two components, so the answer is refused before any write.
  loadCase({{"thermal-conductivity-transferred", "1"}});
  connectBoth();

  expectCapeError<ECapeSolvingError>([this] { m_pUnit->transferMultiphaseMaterialProperties(); }, 1,
                                     "ERROR:  Error passing thermal conductivity to Kirven",
                                     "Transferring material properties", "ICapeUnit", "Calculate",
                                     "Problems with 'calfTemperatureAndThermalConductivities_var'");
  EXPECT_EQ(Strings{}, commandsStartingWith(kWrites));
}

TEST_F(MultiphasePropertyTest, TableValueThatIsNoNumberReachesNoSpecies) {
  loadCase({{"viscosity-transferred", "1"}});
  connectBoth();
  // Only o2's value at 400 is NaN, yet no command goes out, not even for h2o-g, whose values are
  // finite.
  m_pGas->setProp("TORVA_array_viscosity", "Vapor", "", table(1, 2, 3, std::nan("")));

  expectCapeError<ECapeSolvingError>([this] { m_pUnit->transferMultiphaseMaterialProperties(); }, 1,
                                     "ERROR:  Error passing viscosity to Kirven",
                                     "Transferring material properties", "ICapeUnit", "Calculate",
                                     "Problems with 'calfTemperatureAndViscosity'");
  // Exactly one error line is logged, the same message the exception carries.
  EXPECT_EQ(Strings{"ERROR:  Error passing viscosity to Kirven"}, logTexts(0));
  // Not even the mixing law went.
  EXPECT_EQ(Strings{}, commandsStartingWith(kWrites));
}

TEST_F(MultiphasePropertyTest, AMolecularWeightThatIsNotSentFailsTheTransfer) {
  // Loaded before loadCase, this rule answers #f for o2-g's material name. The expectations show
  // it wins over the case's own rule for the same command.
  loadFixture("command exact (co-exec co-get-material-name 'o2-g)\nanswer #f\n");
  loadCase({{"molecular-weight-transferred", "1"}});
  connectBoth();
  const char* const message =
      "ERROR:  The molecular weight of the species o2-g could not be sent to KIRVEN.";

  expectCapeError<ECapeSolvingError>([this] { m_pUnit->transferMultiphaseMaterialProperties(); }, 1,
                                     message, "Transferring material properties", "ICapeUnit",
                                     "Calculate", "");
  EXPECT_EQ(Strings{message}, logTexts(0));
  // Only steam's weight went out. The transfer stops at o2-g, the second species, and nothing
  // after it is sent.
  EXPECT_EQ("(set-mp-mixture-species-property 'air-mix \"steam\" \"molecular-weight\" 18)",
            joinedCommands(commandsStartingWith(kWrites)));
}

// With the ideal-gas method, weights go under the name molecularWeight, one per component for its
// first species only (o2-extra gets none). No density table or mixing law is written even though
// density is selected.
TEST_F(MultiphasePropertyTest, IdealGasDensityTakesMolecularWeightsPerSpecies) {
  loadCase({{"molecular-weight-transferred", "0"}, {"density-transferred", "1"}}, "gas",
           "ideal-gas");
  connectBoth();

  m_pUnit->transferMultiphaseMaterialProperties();

  EXPECT_EQ(
      "(set-mp-mixture-species-property 'air-mix \"steam\" \"molecularWeight\" 18)|"
      "(set-mp-mixture-species-property 'air-mix \"oxygen\" \"molecularWeight\" 32)|"
      "(set-mp-mixture-species-property 'water-mix \"water\" \"molecularWeight\" 20)",
      joinedCommands(commandsStartingWith(kWrites)));
}

}  // namespace
