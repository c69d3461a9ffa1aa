// Material properties from the inlet's material object to the solver, for
// a case with a single phase.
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

// The scope that expectCapeError checks for errors raised inside the transfer itself. Errors about
// the unit's ports expect an empty scope instead, and errors raised by the material object keep
// their own scope, "TMO".
const char kScope[] = "Transferring material properties";

// The commands through which the transfer writes to the solver.
const Strings kWrites = {"(co-exec co-set-material-property ", "(co-exec co-set-property-method ",
                         "(define mat ", "(define lst ",
                         "(co-exec co-set-method-piecewise-linear "};

// A property table of two temperature points for the species ch4 and o2.
std::vector<double> table(double p_dA300, double p_dB300, double p_dA400, double p_dB400) {
  // One row per temperature point: the temperature, then one value per species in the order ch4,
  // o2. So table(32, 64, 48, 96) gives {300, 32, 64, 400, 48, 96}, a 2 x 3 table.
  return {300, p_dA300, p_dB300, 400, p_dA400, p_dB400};
}

// Builds the three Scheme commands expected for one species and one property: bind mat to the
// species within mixture-template, bind lst to the points, then call the piecewise-linear setter.
// The expected points keep two spaces after each temperature, as in "(cons 300  2000)".
std::string piecewise(const std::string& p_stringSpecies, const std::string& p_stringProperty,
                      const std::string& p_stringPoints) {
  return "(define mat (cons '" + p_stringSpecies + " 'mixture-template))\n(define lst (list " +
         p_stringPoints + ") )\n(co-exec co-set-method-piecewise-linear mat '" + p_stringProperty +
         " lst)";
}

// Splits at each newline, so piecewise text can be compared command by command with the recorded
// writes. Each of its three lines begins with one of the kWrites prefixes.
Strings lines(const std::string& p_stringText) {
  Strings out;
  std::string::size_type start = 0;
  // Each pass takes the text up to the next newline and resumes just past it.
  for (std::string::size_type end; (end = p_stringText.find('\n', start)) != std::string::npos;
       start = end + 1) {
    out.push_back(p_stringText.substr(start, end - start));
  }
  // The rest after the last newline is always pushed, so "a\nb" gives {"a", "b"}, a trailing
  // newline adds an empty string, and empty text gives {""}.
  out.push_back(p_stringText.substr(start));
  return out;
}

// Concatenates the parts in the order given, which is the order the transfer is expected to send
// them.
Strings joined(std::initializer_list<Strings> p_parts) {
  Strings out;
  for (const Strings& part : p_parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Scripts the case and the connected material object for each test. loadCase must run before any
// connect or vapourFeed call, because it creates the unit through makeUnit.
class PropertyTransferTest : public UnitPropsTest {
protected:
  // A case with the species ch4 and o2 (materials methane and oxygen) in
  // the mixture "mixture-template", the inlets feed-1 and feed-2 and the
  // outlet product. Parameters are (name, Scheme value text).
  void loadCase(const std::vector<std::pair<std::string, std::string>>& p_parameters,
                const std::string& p_stringDensityMethod = "constant", int p_iSpecies = 2,
                bool p_bPDF = false) {
    // The sg-pdf variable decides whether the PDF model is on (#t) or off (#f). p_iSpecies only
    // changes the answered species count; the unit still gets two component names below. Tests
    // that need fewer names or weights override them afterwards.
    std::string text = std::string("var sg-pdf ") + (p_bPDF ? "#t" : "#f") + "\n" +
                       "command exact (co-exec co-get-public-species-count)\nanswer " +
                       std::to_string(p_iSpecies) + "\n" +
                       "command exact (co-exec co-get-domain-material-name)\n"
                       "answer mixture-template\n"
                       "command exact (co-exec co-get-property-method 'mixture-template "
                       "'specific-heat)\nanswer constant\n"
                       "command exact (co-exec co-get-property-method 'mixture-template 'density)\n"
                       "answer " +
                       p_stringDensityMethod +
                       "\n"
                       "command exact (co-exec co-get-material-name 'ch4)\nanswer methane\n"
                       "command exact (co-exec co-get-material-name 'o2)\nanswer oxygen\n";
    // Lists every write prefix, so that the transfer's commands are accepted and can later be
    // picked out with commandsStartingWith(kWrites).
    for (const std::string& write : kWrites) text += "command prefix " + write + "\n";
    for (const auto& parameter : p_parameters) {
      // Every parameter is declared as an integer, but its value text goes in as written.
      // OnlyTheExactValueOneSelects relies on this to pass "\"true\"", "1.0" and the like.
      text += "param " + parameter.first + " integer " + parameter.second + "\n";
    }
    loadFixture(text);
    makeUnit("(feed-1 feed-2)", "(product)");
    // Two names and two weights match the answered species count of 2. The weights held by the
    // unit are the ones used to convert per-mole values.
    m_pUnit->setComponents({"ch4", "o2"});
    m_pUnit->setMolecularWeightValues({16, 32});
  }

  // A material object at feed-1 that is all vapour, with the weights 16
  // and 32 and a table for each property.
  SimulatorMaterialObject* vapourFeed() {
    SimulatorMaterialObject* material = connect("feed-1");
    // A vapour fraction of 1.0 is at least 0.5, so the request goes to the Vapor phase (see
    // PhaseOfTheRequest).
    material->setPhaseIds({"Liquid", "Vapor"});
    material->setProp("phaseFraction", "Vapor", "mole", {1.0});
    material->setMolecularWeights({16, 32});
    // The heat capacity and density tables are given per mole. The expected commands show them
    // divided by, or multiplied by, the weight in kg/mol. The viscosity and thermal conductivity
    // tables have no basis and pass unchanged.
    material->setProp("TORVA_array_heatCapacity", "Vapor", "mole", table(32, 64, 48, 96));
    material->setProp("TORVA_array_viscosity", "Vapor", "", table(1e-5, 2e-5, 1.5e-5, 2.5e-5));
    material->setProp("TORVA_array_thermalConductivity", "Vapor", "",
                      table(0.03, 0.02, 0.04, 0.03));
    // Converted to kilograms: ch4 0.5 x 0.016 = 0.008 and 0.25 x 0.016 = 0.004; o2 0.25 x 0.032 =
    // 0.008 and 0.125 x 0.032 = 0.004.
    material->setProp("TORVA_array_density", "Vapor", "mole", table(0.5, 0.25, 0.25, 0.125));
    return material;
  }

  // The calls of the transfer itself, without the molecular-weight reads
  // of the inlet code.
  static Strings transferCalls(const SimulatorMaterialObject* p_pMaterial) {
    Strings calls;
    // Drops only the calls that begin with the 20 characters of "GetComponentConstant". Shorter
    // call texts compare unequal and are kept.
    for (const std::string& call : p_pMaterial->callTexts()) {
      if (call.compare(0, 20, "GetComponentConstant") != 0) calls.push_back(call);
    }
    return calls;
  }

  static const std::vector<std::pair<std::string, std::string>> kAllOn;
};

// Switches every property on. The minimum temperature is given with more digits than a float
// holds, so its SetProp below shows it narrowed to 300.1234436035156.
const std::vector<std::pair<std::string, std::string>> PropertyTransferTest::kAllOn = {
    {"molecular-weight-transferred", "1"}, {"specific-heat-transferred", "1"},
    {"viscosity-transferred", "1"},        {"thermal-conductivity-transferred", "1"},
    {"density-transferred", "1"},          {"temperature-minimum", "300.123456789"},
    {"temperature-maximum", "1500"}};

// Expected order of calls: the phase ids and vapour fraction decide the phase, both temperature
// bounds are written to the material object, then one Pure GetProp per property, in the order heat
// capacity, viscosity, thermal conductivity, density.
TEST_F(PropertyTransferTest, SendsEveryPropertyConvertedWithItsMixingLaw) {
  loadCase(kAllOn);
  SimulatorMaterialObject* material = vapourFeed();

  // The solver writes come in the same property order: the weights first, then for each property
  // its mixing law followed by one piecewise table per species.
  m_pUnit->transferMaterialProperties();

  EXPECT_EQ((Strings{"GetPhaseIds()", "GetProp(phaseFraction, Vapor, [], , mole)",
                     "SetProp(TORVA_temperature-minimum, Overall, [], , , [300.1234436035156])",
                     "SetProp(TORVA_temperature-maximum, Overall, [], , , [1500])",
                     "GetProp(TORVA_array_heatCapacity, Vapor, [ch4 o2], Pure, mole)",
                     "GetProp(TORVA_array_viscosity, Vapor, [ch4 o2], Pure, )",
                     "GetProp(TORVA_array_thermalConductivity, Vapor, [ch4 o2], Pure, )",
                     "GetProp(TORVA_array_density, Vapor, [ch4 o2], Pure, mole)"}),
            transferCalls(material));
  // Heat capacities per kilogram (J/mol/K over kg/mol), densities in
  // kilograms per volume, the others as they came.
  EXPECT_EQ(
      joined({{"(co-exec co-set-material-property 'methane \"molecularWeight\" 16)",
               "(co-exec co-set-material-property 'oxygen \"molecularWeight\" 32)",
               "(co-exec co-set-property-method 'mixture-template 'specific-heat 'mixing-law)"},
              lines(piecewise("ch4", "specific-heat", "(cons 300  2000) (cons 400  3000)")),
              lines(piecewise("o2", "specific-heat", "(cons 300  2000) (cons 400  3000)")),
              {"(co-exec co-set-property-method 'mixture-template 'viscosity "
               "'mass-weighted-mixing-law)"},
              lines(piecewise("ch4", "viscosity", "(cons 300  1e-05) (cons 400  1.5e-05)")),
              lines(piecewise("o2", "viscosity", "(cons 300  2e-05) (cons 400  2.5e-05)")),
              {"(co-exec co-set-property-method 'mixture-template 'thermal-conductivity "
               "'mass-weighted-mixing-law)"},
              lines(piecewise("ch4", "thermal-conductivity", "(cons 300  0.03) (cons 400  0.04)")),
              lines(piecewise("o2", "thermal-conductivity", "(cons 300  0.02) (cons 400  0.03)")),
              {"(co-exec co-set-property-method 'mixture-template 'density "
               "'volume-weighted-mixing-law)"},
              lines(piecewise("ch4", "density", "(cons 300  0.008) (cons 400  0.004)")),
              lines(piecewise("o2", "density", "(cons 300  0.008) (cons 400  0.004)"))}),
      commandsStartingWith(kWrites));
  // The unit's table holds the last one read, density, with its raw per-mole values. Two
  // temperatures by temperature plus two species gives 2 x 3, and element(1, 2) is o2 at 400,
  // which is 0.125.
  EXPECT_EQ(2, m_pUnit->propertyTable().rows());
  EXPECT_EQ(3, m_pUnit->propertyTable().columns());
  EXPECT_EQ(0.125, m_pUnit->propertyTable().element(1, 2));
  EXPECT_TRUE(logHas(3, "Using the following port in transferMaterialProperties:  feed-1"));
  EXPECT_TRUE(logHas(3, "Leaving ICapeUnitImpl::transferMaterialProperties"));
  // No error or warning at level 0 on a clean transfer.
  EXPECT_TRUE(logTexts(0).empty());
}

// Whatever value is recognised for properties-transferred overrides the per-property parameters in
// both directions.
TEST_F(PropertyTransferTest, LegacyParameterDecidesForAllProperties) {
  struct Case {
    const char* value;
    bool transfers;
  };
  // The legacy values are Scheme strings, hence the inner quotes.
  for (const Case& c : {Case{"\"constant\"", true}, Case{"\"temperature-dependent\"", true},
                        Case{"\"none\"", false}}) {
    SCOPED_TRACE(c.value);
    // Resets the state between cases, so each loadCase starts from nothing.
    restart();
    // The individual parameters say no; the legacy value wins either way.
    loadCase({{"properties-transferred", c.value},
              {"specific-heat-transferred", "0"},
              {"viscosity-transferred", "1"}});
    SimulatorMaterialObject* material = vapourFeed();

    m_pUnit->transferMaterialProperties();

    EXPECT_TRUE(logHas(
        0, "WARNING:  This is an old KIRVEN case with the \"properties-transferred\" parameter."));
    if (c.transfers) {
      EXPECT_TRUE(logHas(0, "Properties are being requested from the TMO."));
      // With transfer on, everything is read as in the full test: 2 phase calls, 2 temperature
      // SetProps and 4 table reads, 8 calls in all.
      EXPECT_EQ(8u, transferCalls(material).size());
      EXPECT_EQ(2u, commandsStartingWith({"(co-exec co-set-material-property "}).size());
      // 4 properties x 2 species gives 8 piecewise tables, despite specific-heat-transferred being
      // 0.
      EXPECT_EQ(8u, commandsStartingWith({"(co-exec co-set-method-piecewise-linear "}).size());
    } else {
      // "none" returns before the material object is touched at all, and before the leaving
      // message is logged.
      EXPECT_EQ(Strings{}, material->callTexts());
      EXPECT_EQ(Strings{}, commandsStartingWith(kWrites));
      EXPECT_FALSE(logHas(3, "Leaving ICapeUnitImpl::transferMaterialProperties"));
    }
  }
}

// The legacy value is checked before the material object is asked anything, so an unknown value
// leaves no calls and no writes behind.
TEST_F(PropertyTransferTest, UnknownLegacyValueFailsBeforeAnythingIsSent) {
  loadCase({{"properties-transferred", "\"sometimes\""}, {"viscosity-transferred", "1"}});
  SimulatorMaterialObject* material = vapourFeed();

  expectCapeError<ECapeSolvingError>(
      [this] { m_pUnit->transferMaterialProperties(); }, 1,
      "ERROR:  Unrecognized parameter value:  sometimes", kScope, "ICapeUnit", "Calculate",
      "The value of the cape-open parameter 'properties-transferred' was not recognized");
  EXPECT_TRUE(logHas(0, "ERROR:  Unrecognized parameter value:  sometimes"));
  EXPECT_EQ(Strings{}, material->callTexts());
  EXPECT_EQ(Strings{}, commandsStartingWith(kWrites));
}

// Only the value text 1 selects a property; quoted words and "1.0" all leave it off. The
// temperature bounds are still written even when nothing is selected.
TEST_F(PropertyTransferTest, OnlyTheExactValueOneSelects) {
  loadCase({{"viscosity-transferred", "\"true\""},
            {"density-transferred", "\"yes\""},
            {"specific-heat-transferred", "1.0"},
            {"molecular-weight-transferred", "\"one\""}});
  SimulatorMaterialObject* material = vapourFeed();

  m_pUnit->transferMaterialProperties();

  // The temperature range goes whatever is selected; 0 for absent bounds.
  EXPECT_EQ((Strings{"GetPhaseIds()", "GetProp(phaseFraction, Vapor, [], , mole)",
                     "SetProp(TORVA_temperature-minimum, Overall, [], , , [0])",
                     "SetProp(TORVA_temperature-maximum, Overall, [], , , [0])"}),
            transferCalls(material));
  EXPECT_EQ(Strings{}, commandsStartingWith(kWrites));
}

// Without property-transfer-phase, the vapour fraction chooses: at least 0.5 gives Vapor, less
// gives Liquid. Phase ids are matched regardless of case, and Liquid is the fallback, with a
// warning when the phase ids or the fraction come back empty.
TEST_F(PropertyTransferTest, PhaseOfTheRequest) {
  struct Case {
    const char* label;
    const char* casePhase;  // empty: the case names none
    Strings phaseIds;
    std::vector<double> vapourFraction;
    const char* asked;
    Strings errors;
  };
  // A named phase is matched regardless of case. An unknown one falls back to Overall and logs its
  // error once for each of the two selected properties.
  const Case cases[] = {
      {"case phase in lower case", "\"vapor\"", {"Liquid"}, {}, "Vapor", {}},
      {"case phase overall", "\"OVERALL\"", {}, {}, "Overall", {}},
      {"unknown case phase, once per property",
       "\"steam\"",
       {},
       {},
       "Overall",
       {"ERROR:  phase unidentified for property transfer - phase: steam",
        "ERROR:  phase unidentified for property transfer - phase: steam"}},
      {"half vapour", "", {"Liquid", "VAPOR"}, {0.5}, "Vapor", {}},
      {"just under half", "", {"Liquid", "vapor"}, {0.4999}, "Liquid", {}},
      {"no vapour listed", "", {"Liquid", "Solid"}, {0.9}, "Liquid", {}},
      {"no phase listed",
       "",
       {},
       {},
       "Liquid",
       {"WARNING:  iCapeThermoMaterialObjectIn_var->GetPhaseIds() returned a CapeArrayString of "
        "zero length."}},
      {"no vapour fraction",
       "",
       {"Vapor"},
       {},
       "Liquid",
       {"WARNING:  iCapeThermoMaterialObjectIn_var->GetProp(\"phaseFraction\", \"Vapor\", "
        "nullComponentIds, NULL, \"mole\" ) returned a CapeArrayDouble_var of zero length."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    std::vector<std::pair<std::string, std::string>> parameters = {
        {"viscosity-transferred", "1"}, {"thermal-conductivity-transferred", "1"}};
    // An empty casePhase leaves the parameter out altogether, so the vapour-fraction path is
    // taken.
    if (*c.casePhase) parameters.emplace_back("property-transfer-phase", c.casePhase);
    loadCase(parameters);
    SimulatorMaterialObject* material = connect("feed-1");
    material->setPhaseIds(c.phaseIds);
    if (!c.vapourFraction.empty())
      material->setProp("phaseFraction", "Vapor", "mole", c.vapourFraction);
    // Every phase gets tables, so whichever phase is asked answers with a well-formed table.
    for (const char* phase : {"Liquid", "Vapor", "Overall"}) {
      material->setProp("TORVA_array_viscosity", phase, "", table(1, 2, 3, 4));
      material->setProp("TORVA_array_thermalConductivity", phase, "", table(1, 2, 3, 4));
    }

    m_pUnit->transferMaterialProperties();

    const Strings calls = transferCalls(material);
    // Guards the two indexings from the end below.
    ASSERT_LE(2u, calls.size());
    EXPECT_EQ(std::string("GetProp(TORVA_array_viscosity, ") + c.asked + ", [ch4 o2], Pure, )",
              calls[calls.size() - 2]);
    EXPECT_EQ(
        std::string("GetProp(TORVA_array_thermalConductivity, ") + c.asked + ", [ch4 o2], Pure, )",
        calls.back());
    EXPECT_EQ(c.errors, logTexts(0));
    // A named phase is used without reading the material object's phase ids.
    if (*c.casePhase) {
      EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "GetPhaseIds()"));
    }
  }
}

// With two species a row has 3 values, so 10 values do not split into rows. Both an empty answer
// and such an answer fail before viscosity's mixing law is sent.
TEST_F(PropertyTransferTest, AnswerThatIsNoTableFailsBeforeItsMixingLaw) {
  struct Case {
    const char* label;
    std::vector<double> viscosity;
  };
  // With two species a row holds three values.
  const Case cases[] = {{"one value too many", {300, 1, 2, 400, 3, 4, 500, 5, 6, 7}},
                        {"no value", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    loadCase({{"specific-heat-transferred", "1"},
              {"viscosity-transferred", "1"},
              {"density-transferred", "1"}});
    SimulatorMaterialObject* material = vapourFeed();
    material->setProp("TORVA_array_viscosity", "Vapor", "", c.viscosity);

    expectCapeError<ECapeSolvingError>([this] { m_pUnit->transferMaterialProperties(); }, 1,
                                       "ERROR:  Error passing viscosity to Kirven", kScope,
                                       "ICapeUnit", "Calculate",
                                       "Problems with 'calfTemperaturesAndViscosities_var'");
    EXPECT_EQ(Strings{"ERROR:  Error passing viscosity to Kirven"}, logTexts(0));
    // The specific heat has gone; nothing of the viscosity or what follows.
    EXPECT_EQ(Strings{"(co-exec co-set-property-method 'mixture-template 'specific-heat "
                      "'mixing-law)"},
              commandsStartingWith({"(co-exec co-set-property-method "}));
    EXPECT_EQ(2u, commandsStartingWith({"(co-exec co-set-method-piecewise-linear "}).size());
    // Density is never asked, because the failure stops the transfer at viscosity.
    EXPECT_EQ("GetProp(TORVA_array_viscosity, Vapor, [ch4 o2], Pure, )",
              transferCalls(material).back());
  }
}

// A value that is NaN, or above the float range (1e39 is more than about 3.4e38), fails the
// property before anything of it is written, its mixing law included.
TEST_F(PropertyTransferTest, ValuesThatAreNoNumbersReachNoSpecies) {
  struct Case {
    const char* label;
    std::vector<double> weights;
    std::vector<double> heatCapacity;
  };
  const Case cases[] = {
      {"a table value that is no number", {16, 32}, table(32, 64, 48, std::nan(""))},
      {"a table value beyond a float", {16, 32}, table(32, 64, 48, 1e39)},
      {"a temperature that is no number", {16, 32}, {300, 32, 64, std::nan(""), 48, 96}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    loadCase({{"specific-heat-transferred", "1"}});
    // The unit's weights used for the per-kilogram conversion, the same as the material object's.
    m_pUnit->setMolecularWeightValues(c.weights);
    SimulatorMaterialObject* material = vapourFeed();
    material->setProp("TORVA_array_heatCapacity", "Vapor", "mole", c.heatCapacity);

    expectCapeError<ECapeSolvingError>([this] { m_pUnit->transferMaterialProperties(); }, 1,
                                       "ERROR:  Error passing specific heat to Kirven", kScope,
                                       "ICapeUnit", "Calculate",
                                       "Problems with 'calfTemperaturesAndHeatCapacities_var'");
    EXPECT_EQ(Strings{"ERROR:  Error passing specific heat to Kirven"}, logTexts(0));
    // Not even the mixing law went.
    EXPECT_EQ(Strings{}, commandsStartingWith(kWrites));
  }
}

// Each path that needs molecular weights is run against every unusable weight from
// unusableWeights(). The ideal-gas density path needs them even with molecular-weight-transferred
// at 0.
TEST_F(PropertyTransferTest, MolecularWeightsTheSolverCannotUseAreRefusedByCompound) {
  const struct {
    const char* label;
    std::vector<std::pair<std::string, std::string>> parameters;
    const char* densityMethod;
  } paths[] = {
      {"weights transferred", {{"molecular-weight-transferred", "1"}}, "constant"},
      {"specific heat converted", {{"specific-heat-transferred", "1"}}, "constant"},
      {"ideal-gas density",
       {{"molecular-weight-transferred", "0"}, {"density-transferred", "1"}},
       "ideal-gas"},
  };
  for (const auto& path : paths) {
    for (const UnusableWeight& w : unusableWeights()) {
      SCOPED_TRACE(std::string(path.label) + ", " + w.m_szLabel);
      restart();
      loadCase(path.parameters, path.densityMethod);
      // The material object's weights, and the same held by the unit for
      // the conversion.
      SimulatorMaterialObject* material = vapourFeed();
      // Only o2's weight is unusable, so the message must name o2.
      material->setMolecularWeights({16, w.m_dWeight});
      m_pUnit->setMolecularWeightValues({16, w.m_dWeight});

      const std::string message = unusableWeightMessage("o2", w);
      expectCapeError<ECapeSolvingError>([this] { m_pUnit->transferMaterialProperties(); }, 1,
                                         message, kScope, "ICapeUnit", "Calculate", "");
      const Strings errors = logTexts(0);
      EXPECT_NE(errors.end(), std::find(errors.begin(), errors.end(), message));
      // Not even ch4's weight, nor the mixing law, went.
      EXPECT_EQ(Strings{}, commandsStartingWith(kWrites));
    }
  }
}

// The same checks must hold when the material object answers from a separate process rather than
// in this one.
TEST_F(PropertyTransferTest, MaterialObjectOfAnotherProcess) {
  // A "-" stands for an empty basis. Each misbehaviour line is appended after these, and the
  // expected errors show that it is the one that takes effect.
  const std::string feed =
      "material feed\ncomponents ch4 o2\nweights 16 32\nphases Liquid Vapor\n"
      "prop phaseFraction Vapor mole 1\n"
      "prop TORVA_array_viscosity Vapor - 300 1e-05 2e-05 400 1.5e-05 2.5e-05\n";
  const struct {
    const char* label;
    std::string misbehaviour;
    std::string description;
    const char* moreInfo;
  } cases[] = {
      {"a weight that is no number", "weights nan 32\n",
       "ERROR:  No usable molecular weight for the compound ch4: the material object gave nan.",
       ""},
      {"a short table", "prop TORVA_array_viscosity Vapor - 300 1e-05 2e-05 400 1.5e-05\n",
       "ERROR:  Error passing viscosity to Kirven",
       "Problems with 'calfTemperaturesAndViscosities_var'"},
      {"a table value that is no number",
       "prop TORVA_array_viscosity Vapor - 300 1e-05 nan 400 1.5e-05 2.5e-05\n",
       "ERROR:  Error passing viscosity to Kirven",
       "Problems with 'calfTemperaturesAndViscosities_var'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    loadCase({{"molecular-weight-transferred", "1"}, {"viscosity-transferred", "1"}});
    SimulatorProcess simulator(feed + c.misbehaviour);
    // Stops the case with the process's error output if it could not start.
    ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
    connectRemote(simulator, "feed-1", "feed");

    expectCapeError<ECapeSolvingError>([this] { m_pUnit->transferMaterialProperties(); }, 1,
                                       c.description, kScope, "ICapeUnit", "Calculate", c.moreInfo);
    // Nothing of the viscosity, not even its mixing law.
    EXPECT_EQ(Strings{},
              commandsStartingWith({"(co-exec co-set-property-method ", "(define mat "}));
  }

  // An error of the material object itself reaches the caller unchanged.
  restart();
  loadCase({{"viscosity-transferred", "1"}});
  SimulatorProcess simulator(feed +
                             "raise GetProp:TORVA_array_viscosity ECapeUnknown code=7 "
                             "description=\"no such property\" scope=TMO\n");
  ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
  connectRemote(simulator, "feed-1", "feed");
  // The material object's own error keeps its code, description, scope, interface and operation.
  expectCapeError<ECapeUnknown>([this] { m_pUnit->transferMaterialProperties(); }, 7,
                                "no such property", "TMO", "ICapeThermoMaterialObject", "GetProp",
                                "");
  EXPECT_EQ(Strings{}, commandsStartingWith(kWrites));
}

// With no species, a row is the temperature alone, so {300, 400, 500} reads as 3 x 1. Only the
// mixing law is sent, with no piecewise tables.
TEST_F(PropertyTransferTest, WithoutSpeciesOnlyTheMixingLawIsSet) {
  loadCase({{"viscosity-transferred", "1"}}, "constant", 0);
  m_pUnit->setComponents({});
  SimulatorMaterialObject* material = vapourFeed();
  material->setProp("TORVA_array_viscosity", "Vapor", "", {300, 400, 500});

  m_pUnit->transferMaterialProperties();

  EXPECT_EQ(Strings{"(co-exec co-set-property-method 'mixture-template 'viscosity "
                    "'mass-weighted-mixing-law)"},
            commandsStartingWith(kWrites));
  EXPECT_EQ(3, m_pUnit->propertyTable().rows());
  EXPECT_EQ(1, m_pUnit->propertyTable().columns());
}

// An incompressible ideal-gas density makes viscosity use ideal-gas-mixing-law. Density is sent as
// the species' weights, after viscosity, with no mixing law and no tables of its own.
TEST_F(PropertyTransferTest, IdealGasDensityTakesMolecularWeightsInsteadOfATable) {
  loadCase({{"molecular-weight-transferred", "0"},
            {"viscosity-transferred", "1"},
            {"density-transferred", "1"}},
           "incompressible-ideal-gas");
  SimulatorMaterialObject* material = vapourFeed();

  m_pUnit->transferMaterialProperties();

  EXPECT_EQ(joined({{"(co-exec co-set-property-method 'mixture-template 'viscosity "
                     "'ideal-gas-mixing-law)"},
                    lines(piecewise("ch4", "viscosity", "(cons 300  1e-05) (cons 400  1.5e-05)")),
                    lines(piecewise("o2", "viscosity", "(cons 300  2e-05) (cons 400  2.5e-05)")),
                    {"(co-exec co-set-material-property 'methane \"molecularWeight\" 16)",
                     "(co-exec co-set-material-property 'oxygen \"molecularWeight\" 32)"}}),
            commandsStartingWith(kWrites));
  // The density table is still asked and checked.
  EXPECT_EQ("GetProp(TORVA_array_density, Vapor, [ch4 o2], Pure, mole)",
            transferCalls(material).back());
}

// With the PDF model on, neither the weights nor density are sent or read. That leaves 3
// properties x 2 species = 6 tables.
TEST_F(PropertyTransferTest, ThePDFModelKeepsDensityAndMolecularWeights) {
  loadCase(kAllOn, "constant", 2, true);
  SimulatorMaterialObject* material = vapourFeed();

  m_pUnit->transferMaterialProperties();

  const Strings calls = transferCalls(material);
  EXPECT_EQ("GetProp(TORVA_array_thermalConductivity, Vapor, [ch4 o2], Pure, )", calls.back());
  EXPECT_EQ(Strings{}, commandsStartingWith({"(co-exec co-set-material-property "}));
  EXPECT_EQ(6u, commandsStartingWith({"(co-exec co-set-method-piecewise-linear "}).size());
}

// feed-1 is chosen although the list names feed-2 first. The outlet a-product is passed over,
// though it comes first by name.
TEST_F(PropertyTransferTest, UsesTheFirstInletInIndexOrder) {
  loadFixture(
      "param viscosity-transferred integer 1\n"
      "command exact (co-exec co-get-public-species-count)\nanswer 2\n"
      "command exact (co-exec co-get-domain-material-name)\nanswer mixture-template\n"
      "command exact (co-exec co-get-property-method 'mixture-template 'density)\n"
      "answer constant\n"
      "command prefix (co-exec co-set-property-method \ncommand prefix (define \n"
      "command prefix (co-exec co-set-method-piecewise-linear \n");
  // "a-product" comes first, but is an outlet.
  makeUnit("(feed-2 feed-1)", "(a-product)");
  m_pUnit->setComponents({"ch4", "o2"});
  SimulatorMaterialObject* second = connect("feed-2");
  SimulatorMaterialObject* first = connect("feed-1");
  // No phase ids or vapour fraction are given, so the request falls back to Liquid.
  first->setProp("TORVA_array_viscosity", "Liquid", "", table(1, 2, 3, 4));

  m_pUnit->transferMaterialProperties();

  EXPECT_EQ(Strings{}, second->callTexts());
  EXPECT_EQ("GetProp(TORVA_array_viscosity, Liquid, [ch4 o2], Pure, )", first->callTexts().back());
  EXPECT_TRUE(logHas(3, "Using the following port in transferMaterialProperties:  feed-1"));
}

// Nothing is connected at feed-1. The port error carries code 13, an empty scope and its own
// operation text.
TEST_F(PropertyTransferTest, InletWithoutMaterialObjectFails) {
  loadCase({{"viscosity-transferred", "1"}});

  expectCapeError<ECapeSolvingError>([this] { m_pUnit->transferMaterialProperties(); }, 13,
                                     "ERROR:  The material connection to feed-1 is invalid.", "",
                                     "ICapeUnit", "Calculate - transferMaterialProperties", "");
  EXPECT_EQ(Strings{"ERROR:  The material connection to feed-1 is invalid."}, logTexts(0));
}

// A unit with no inlet fails the same way as a missing connection, with its own message.
TEST_F(PropertyTransferTest, UnitWithoutInletFails) {
  loadFixture(
      "param viscosity-transferred integer 1\n"
      "command exact (co-exec co-get-public-species-count)\nanswer 2\n");
  makeUnit("()", "(product)");

  const char message[] = "ERROR:  The unit has no inlet port to take the material properties from.";
  expectCapeError<ECapeSolvingError>([this] { m_pUnit->transferMaterialProperties(); }, 13, message,
                                     "", "ICapeUnit", "Calculate - transferMaterialProperties", "");
  EXPECT_EQ(Strings{message}, logTexts(0));
}

// The species count is compared first against the component names, then against the weights. A
// short name list is reported even when the weights are also short. A weight is needed both for
// sending weights and for converting density.
TEST_F(PropertyTransferTest, FewerComponentsOrWeightsThanSpeciesAreRefused) {
  struct Case {
    const char* label;
    Strings names;
    CORBA::Long componentCount;
    std::vector<double> weights;
    std::vector<std::pair<std::string, std::string>> parameters;
    const char* message;
  };
  const Case cases[] = {
      {"a name short, molecular weights",
       {"ch4"},
       1,
       {16},
       {{"molecular-weight-transferred", "1"}},
       "ERROR:  The KIRVEN case has 2 public species, but the unit holds 1 component names."},
      {"a name short, a table",
       {"ch4"},
       1,
       {16},
       {{"viscosity-transferred", "1"}},
       "ERROR:  The KIRVEN case has 2 public species, but the unit holds 1 component names."},
      {"a weight short, molecular weights",
       {"ch4", "o2"},
       1,
       {16},
       {{"molecular-weight-transferred", "1"}},
       "ERROR:  The KIRVEN case has 2 public species, but the unit holds 1 molecular weights."},
      {"a weight short, a conversion",
       {"ch4", "o2"},
       1,
       {16},
       {{"density-transferred", "1"}},
       "ERROR:  The KIRVEN case has 2 public species, but the unit holds 1 molecular weights."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    loadCase(c.parameters);
    m_pUnit->setComponents(c.names);
    m_pUnit->setComponentCount(c.componentCount);
    m_pUnit->setMolecularWeightValues(c.weights);
    SimulatorMaterialObject* material = vapourFeed();
    material->setMolecularWeights(c.weights);

    expectCapeError<ECapeSolvingError>([this] { m_pUnit->transferMaterialProperties(); }, 1,
                                       c.message, kScope, "ICapeUnit", "Calculate", "");
    EXPECT_EQ(Strings{c.message}, logTexts(0));
    EXPECT_EQ(Strings{}, commandsStartingWith(kWrites));
  }
}

// A molecular weight the bridge does not send (the case knows no material
// for the species) fails the transfer instead of passing for sent.
TEST_F(PropertyTransferTest, AMolecularWeightThatIsNotSentFailsTheTransfer) {
  // With o2's material name answered #f, methane's weight has gone out before the transfer fails
  // on o2. Writes made before the failure stay made.
  loadFixture("command exact (co-exec co-get-material-name 'o2)\nanswer #f\n");
  loadCase({{"molecular-weight-transferred", "1"}});
  vapourFeed();
  const char* const message = "ERROR:  The molecular weight of the species o2 could not be sent to KIRVEN.";

  expectCapeError<ECapeSolvingError>([this] { m_pUnit->transferMaterialProperties(); }, 1, message,
                                     kScope, "ICapeUnit", "Calculate", "");

  EXPECT_EQ(Strings{message}, logTexts(0));
  EXPECT_EQ(Strings{"(co-exec co-set-material-property 'methane \"molecularWeight\" 16)"},
            commandsStartingWith(kWrites));
}

// An error raised by an in-process material object also passes through unchanged, its moreinfo
// text included.
TEST_F(PropertyTransferTest, MaterialObjectErrorsPassUnchanged) {
  loadCase({{"viscosity-transferred", "1"}});
  SimulatorMaterialObject* material = vapourFeed();
  material->load(
      "raise GetProp:TORVA_array_viscosity ECapeUnknown code=7 description=\"no such property\" "
      "scope=TMO moreinfo=x");

  expectCapeError<ECapeUnknown>([this] { m_pUnit->transferMaterialProperties(); }, 7,
                                "no such property", "TMO", "ICapeThermoMaterialObject", "GetProp",
                                "x");
}

}  // namespace
