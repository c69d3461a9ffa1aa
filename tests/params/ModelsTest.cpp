/*
 * Checks how Mirvak asks the solver about models and materials and how it builds its commands. The
 * model switches send one case-config query each and compare the whole answer. The PDF switch
 * stays on once found, until initialize runs again. Material, mixture, piecewise-linear and
 * reaction commands are checked text for text. Names are escaped or refused, and control
 * characters or non-finite numbers stop a command before anything is sent.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "TraceLog.h"

using CAPEOPEN100::Common::Error::ECapeSolvingError;

namespace {

class ModelsTest : public BridgeFixture {};

struct ModelQuery {
  const char* method;
  bool (*test)();
  const char* query;
};

// Each switch is paired with the one exact query it must send, so the loop below can check them
// all the same way.
const ModelQuery kModelQueries[] = {
    {"isKEpsilonModelEnabled", Mirvak::isKEpsilonModelEnabled, "(co-exec co-get-case-config 'rp-ke)"},
    {"isKOmegaModelEnabled", Mirvak::isKOmegaModelEnabled, "(co-exec co-get-case-config 'rp-kw)"},
    {"isDPMModelEnabled", Mirvak::isDPMModelEnabled, "(co-exec co-get-case-config 'sg-dpm)"},
    {"isRosselandRadiationModelEnabled", Mirvak::isRosselandRadiationModelEnabled,
     "(co-exec co-get-case-config 'sg-rosseland)"},
    {"isP1RadiationModelEnabled", Mirvak::isP1RadiationModelEnabled,
     "(co-exec co-get-case-config 'sg-p1)"},
    {"isDORadiationModelEnabled", Mirvak::isDORadiationModelEnabled,
     "(co-exec co-get-case-config 'sg-disco)"},
    {"isUnsteadySolverEnabled", Mirvak::isUnsteadySolverEnabled,
     "(co-exec co-get-case-config 'rp-unsteady)"},
    {"isKirvenCase3D", Mirvak::isKirvenCase3D, "(co-exec co-get-case-config 'rp-3d)"},
    {"isKirvenCaseAxisymmetric", Mirvak::isKirvenCaseAxisymmetric,
     "(co-exec co-get-case-config 'rp-axi)"},
};

}  // namespace

TEST_F(ModelsTest, EachModelTestSendsItsQueryAndComparesTheWholeAnswer) {
  // Only the DO test counts any answer but #f as on.
  for (const ModelQuery& model : kModelQueries) {
    // The DO switch alone treats every answer except "#f" as on. The others need exactly "#t", so
    // "1" and "#t " with its trailing space read as off.
    const bool anyAnswerCounts = std::string(model.method) == "isDORadiationModelEnabled";
    for (const char* reply : {"#t", "#f", "1", "#t "}) {
      SCOPED_TRACE(std::string(model.method) + " answered " + reply);
      // reset clears the earlier reply's rule, so the only answer on hand is this one.
      solver().reset();
      answer(model.query, reply);
      const bool expected = anyAnswerCounts ? std::string(reply) != "#f" : std::string(reply) == "#t";
      EXPECT_EQ(model.test(), expected);
      EXPECT_EQ(sent(), std::vector<std::string>{model.query});
      EXPECT_TRUE(traced(std::string("Entering Mirvak::") + model.method));
    }
  }
}

TEST_F(ModelsTest, PDFModelFoundOnStaysOnUntilTheBridgeIsInitialisedAgain) {
  const std::string query = "(co-exec co-get-case-config 'sg-pdf)";
  // The answers are handed out in order: the third call gets #t, and the fourth answer stays
  // unused until initialize clears the cached flag.
  answers(query, {"#f", "#f", "#t", "#f"});
  EXPECT_FALSE(Mirvak::isPDFModelEnabled());
  EXPECT_FALSE(Mirvak::isPDFModelEnabled());
  EXPECT_TRUE(Mirvak::isPDFModelEnabled());
  EXPECT_EQ(sent().size(), 3u);
  // Cached: no further query while the flag is set.
  EXPECT_TRUE(Mirvak::isPDFModelEnabled());
  EXPECT_TRUE(Mirvak::isPDFModelEnabled());
  EXPECT_EQ(sent().size(), 3u);

  ASSERT_TRUE(Mirvak::initialize());
  solver().clearRecords();
  EXPECT_FALSE(Mirvak::isPDFModelEnabled());
  EXPECT_EQ(sent(), std::vector<std::string>{query});
}

// These switches use the text-interface output, and only "#t" counts: "1" is off.
TEST_F(ModelsTest, ParallelAndDoublePrecisionAskTheTextInterface) {
  struct Case {
    bool (*test)();
    const char* command;
    const char* output;
    bool expected;
  } cases[] = {
      {Mirvak::isKirvenCaseParallel, "(rp-host?)", "#t\n", true},
      {Mirvak::isKirvenCaseParallel, "(rp-host?)", "#f\n", false},
      {Mirvak::isKirvenCaseDoublePrecision, "(rp-double?)", "#t\n", true},
      {Mirvak::isKirvenCaseDoublePrecision, "(rp-double?)", "1\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " -> " + c.output);
    solver().reset();
    menuOutput(c.command, c.output);
    EXPECT_EQ(c.test(), c.expected);
    EXPECT_EQ(sent(), std::vector<std::string>{menu(c.command)});
  }
}

// The variable is read only after the existence query says #t; on #f, that query is the only
// command sent.
TEST_F(ModelsTest, DenseDiscretePhaseAsksTheVariableOnlyWhenItExists) {
  const std::string exists = "(co-exec co-rpvar-exist? 'dpm/dpm_vof?)";
  answer(exists, "#f");
  EXPECT_FALSE(Mirvak::isDenseDiscretePhaseModelActive());
  EXPECT_EQ(sent(), std::vector<std::string>{exists});

  for (const char* value : {"#t", "#f"}) {
    solver().reset();
    answer(exists, "#t");
    menuOutput("(rpgetvar 'dpm/dpm_vof?)", std::string(value) + "\n");
    EXPECT_EQ(Mirvak::isDenseDiscretePhaseModelActive(), std::string(value) == "#t");
    EXPECT_EQ(sent(), (std::vector<std::string>{exists, menu("(rpgetvar 'dpm/dpm_vof?)")}));
  }
}

TEST_F(ModelsTest, MaterialPropertyNamesAreListedOrRaiseOnFalse) {
  const std::string query = "(co-exec co-get-material-property-names \"air\")";
  // The first call gets the list and the second gets #f.
  answers(query, {"(density viscosity cp)", "#f"});
  EXPECT_EQ(takeStrings(Mirvak::getMaterialPropertyNames("air")),
            (std::vector<std::string>{"density", "viscosity", "cp"}));

  const char* description = "ERROR:  There was an error in retrieving the material property names.\n";
  try {
    Mirvak::getMaterialPropertyNames("air");
    FAIL() << "no exception";
  } catch (const ECapeSolvingError& error) {
    // A #f answer throws ECapeSolvingError with code 12, and the description keeps its "ERROR:"
    // prefix and trailing line feed.
    EXPECT_EQ(membersOf(error), (CapeFailure{12, description, "", "ICapeUnit", "Calculate", ""}));
  }
  // The trace holds the description in the one-line form TraceLog::oneLine makes of it.
  EXPECT_TRUE(traced(TraceLog::oneLine(description)));
}

TEST_F(ModelsTest, MaterialNameIsEscapedOrRefused) {
  // Quotes in the material name are escaped inside the command's string.
  answer("(co-exec co-get-material-property-names \"my \\\"air\\\"\")", "(density)");
  EXPECT_EQ(takeStrings(Mirvak::getMaterialPropertyNames("my \"air\"")),
            std::vector<std::string>{"density"});

  solver().clearRecords();
  // A line feed throws before any command, and the trace shows it as backslash and n.
  EXPECT_THROW(Mirvak::getMaterialPropertyNames("air\n(exit)"), ECapeSolvingError);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(traced("ERROR:  A text with a control character cannot be sent to KIRVEN, the "
                     "command was not sent:  air\\n(exit)"));
}

// Every get or set first asks for the mixture name, passing the phase when one is given, and then
// uses that name as a symbol. A call therefore sends two commands, ten in all for five calls.
TEST_F(ModelsTest, MixturePropertyMethodsUseTheCaseOrPhaseMixture) {
  answer("(co-exec co-get-domain-material-name)", "methane-air");
  answer("(co-exec co-get-domain-material-name 2)", "water-vapor");
  answer("(co-exec co-get-property-method 'methane-air 'density)", "ideal-gas");
  answer("(co-exec co-get-property-method 'water-vapor 'specific-heat)", "mixing-law");

  EXPECT_EQ(takeText(Mirvak::getMixtureName()), "methane-air");
  EXPECT_EQ(takeText(Mirvak::getMixtureName(2)), "water-vapor");
  EXPECT_EQ(takeText(Mirvak::getMixturePropertyMethod("density")), "ideal-gas");
  EXPECT_EQ(takeText(Mirvak::getMixturePropertyMethod("specific-heat", 2)), "mixing-law");
  Mirvak::setMixturePropertyMethod("density", "incompressible-ideal-gas");
  Mirvak::setMixturePropertyMethod("specific-heat", "mixing-law", 2);

  EXPECT_EQ(sent(), (std::vector<std::string>{
                        "(co-exec co-get-domain-material-name)",
                        "(co-exec co-get-domain-material-name 2)",
                        "(co-exec co-get-domain-material-name)",
                        "(co-exec co-get-property-method 'methane-air 'density)",
                        "(co-exec co-get-domain-material-name 2)",
                        "(co-exec co-get-property-method 'water-vapor 'specific-heat)",
                        "(co-exec co-get-domain-material-name)",
                        "(co-exec co-set-property-method 'methane-air 'density 'incompressible-ideal-gas)",
                        "(co-exec co-get-domain-material-name 2)",
                        "(co-exec co-set-property-method 'water-vapor 'specific-heat 'mixing-law)",
                    }));
}

TEST_F(ModelsTest, MixtureNameThatIsNoSymbolStopsTheCommand) {
  // The answer "air) (exit" is not a symbol. Each of the three calls below stops after the name
  // query, and the method lookup returns "#f".
  answer("(co-exec co-get-domain-material-name)", "air) (exit");
  EXPECT_EQ(takeText(Mirvak::getMixturePropertyMethod("density")), "#f");
  Mirvak::setMixturePropertyMethod("density", "ideal-gas");
  const float t[] = {300.0f};
  Mirvak::getPiecewiseLinearValues("o2", "cp", t, t, 1);
  EXPECT_EQ(sent(), std::vector<std::string>(3, "(co-exec co-get-domain-material-name)"));
  EXPECT_TRUE(traced("ERROR:  Not a valid KIRVEN name, the command was not sent:  air) (exit"));
}

TEST_F(ModelsTest, PiecewiseLinearPropertyDefinesMatAndLstThenSetsTheMethod) {
  answer("(co-exec co-get-domain-material-name)", "methane-air");
  answer("(co-exec co-get-domain-material-name 1)", "liquid-mix");
  const float temperatures[] = {300.0f, 400.0f};
  const float values[] = {1.2f, 1.5f};

  // mat pairs the species with the mixture, and lst pairs each temperature with its value. A count
  // of 0 gives an empty list, and the phase argument 1 goes into the mixture-name query.
  Mirvak::getPiecewiseLinearValues("o2", "specific-heat", temperatures, values, 2);
  Mirvak::getPiecewiseLinearValues("h2o", "density", temperatures, values, 0, 1);

  EXPECT_EQ(sent(), (std::vector<std::string>{
                        "(co-exec co-get-domain-material-name)",
                        "(define mat (cons 'o2 'methane-air))",
                        "(define lst (list (cons 300  1.2) (cons 400  1.5)) )",
                        "(co-exec co-set-method-piecewise-linear mat 'specific-heat lst)",
                        "(co-exec co-get-domain-material-name 1)",
                        "(define mat (cons 'h2o 'liquid-mix))",
                        "(define lst (list ) )",
                        "(co-exec co-set-method-piecewise-linear mat 'density lst)",
                    }));
}

TEST_F(ModelsTest, PiecewiseLinearPropertyWithANonFiniteValueSendsNothing) {
  const float temperatures[] = {300.0f, 400.0f};
  const float values[] = {1.2f, NAN};
  // A NaN anywhere in the values stops the call before even the mixture name is asked for.
  Mirvak::getPiecewiseLinearValues("o2", "specific-heat", temperatures, values, 2);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(traced("ERROR:  A number that is not finite cannot be sent to KIRVEN, the command "
                     "was not sent."));
}

TEST_F(ModelsTest, MaterialPropertyGoesToTheSpeciesMaterialOrThePhaseMixture) {
  answer("(co-exec co-get-material-name 'o2)", "oxygen");
  answer("(co-exec co-get-domain-material-name 1)", "air-mix");

  // Without a phase, the value is set on the species' material; with a phase, it is set on that
  // species inside the phase mixture.
  EXPECT_TRUE(Mirvak::setMaterialProperty("o2", "molecular-weight", 31.9988f));
  EXPECT_TRUE(Mirvak::setMaterialProperty("o2", "molecularWeight", 0.1f, 1));

  // Both calls begin by looking up the species' material. The float is widened and printed with 15
  // significant digits and trailing zeros dropped: 31.9988f becomes 31.99880027771 and 0.1f
  // becomes 0.100000001490116.
  EXPECT_EQ(sent(), (std::vector<std::string>{
                        "(co-exec co-get-material-name 'o2)",
                        "(co-exec co-set-material-property 'oxygen \"molecular-weight\" "
                        "31.99880027771)",
                        "(co-exec co-get-material-name 'o2)",
                        "(co-exec co-get-domain-material-name 1)",
                        "(set-mp-mixture-species-property 'air-mix \"oxygen\" \"molecularWeight\" "
                        "0.100000001490116)",
                    }));
}

// A property that is not set is answered as such, whatever stopped it: the
// caller must not go on as if the solver had the value.
TEST_F(ModelsTest, MaterialPropertyThatIsNotSetAnswersFalse) {
  answer("(co-exec co-get-material-name 'o2)", "oxygen");
  answer("(co-exec co-get-material-name 'xx)", "#f");
  answer("(co-exec co-get-domain-material-name 1)", "air-mix");
  answer("(co-exec co-get-domain-material-name 2)", "#f");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const char* const unknownSpecies =
      "ERROR:  KIRVEN knows no material of the species, the command was not sent:  xx";
  // An invalid species name, a property with a line feed, or a NaN value sends nothing. A species
  // the case lacks stops after its lookups, and a phase with no mixture name stops after both
  // queries.
  const struct {
    const char* label;
    std::function<bool()> call;
    std::vector<std::string> sent;
    const char* error;  // the line that says why, when the species is to blame
  } cases[] = {
      {"species name", [] { return Mirvak::setMaterialProperty("o2[1]", "cp", 1.0f); }, {}, nullptr},
      {"property", [] { return Mirvak::setMaterialProperty("o2", "c\np", 1.0f, 1); }, {}, nullptr},
      {"value", [nan] { return Mirvak::setMaterialProperty("o2", "cp", nan); }, {}, nullptr},
      {"species the case lacks", [] { return Mirvak::setMaterialProperty("xx", "cp", 1.0f); },
       {"(co-exec co-get-material-name 'xx)"}, unknownSpecies},
      {"species of a phase the case lacks",
       [] { return Mirvak::setMaterialProperty("xx", "cp", 1.0f, 1); },
       {"(co-exec co-get-material-name 'xx)", "(co-exec co-get-domain-material-name 1)"},
       unknownSpecies},
      {"phase the case lacks", [] { return Mirvak::setMaterialProperty("o2", "cp", 1.0f, 2); },
       {"(co-exec co-get-material-name 'o2)", "(co-exec co-get-domain-material-name 2)"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    solver().clearRecords();
    // Only the trace written by this call is searched, so earlier cases cannot satisfy the check.
    const std::string traceBefore = traceText();
    EXPECT_FALSE(c.call());
    EXPECT_EQ(c.sent, sent());
    const std::string written = traceText().substr(traceBefore.size());
    if (c.error) {
      EXPECT_NE(std::string::npos, written.find(c.error)) << written;
      // A #f material must be reported as an unknown species, not as an invalid name.
      EXPECT_EQ(std::string::npos, written.find("Not a valid KIRVEN name")) << written;
    }
  }
}

TEST_F(ModelsTest, ReactionCommandsCarryTheirNumbersInTheirFormats) {
  // Reactant and product numbers are printed with six decimals, so 0.0000001 shows as 0.000000.
  // The Arrhenius numbers use exponent form with six decimals.
  Mirvak::initConcBasis("R1", "molarity");
  Mirvak::setReactionReactant("R1", "CH4", 1.0f, 0.0000001f);
  Mirvak::setReactionProduct("R1", "CO2", 1.0f, 0.0f);
  Mirvak::setReactionParameters("R1", 2.119e11, 2.027e8, -0.5);
  Mirvak::setNumberOfReactions(3);

  EXPECT_EQ(sent(), (std::vector<std::string>{
                        "(co-exec co-init-conc-basis \"R1\" \"molarity\")",
                        "(co-exec co-set-reaction-reactant \"R1\" \"CH4\" 1.000000 0.000000)",
                        "(co-exec co-set-reaction-product \"R1\" \"CO2\" 1.000000 0.000000)",
                        "(co-exec co-set-arrhenius-parameters \"R1\" 2.119000e+11 2.027000e+08 "
                        "-5.000000e-01)",
                        "(co-exec co-set-number-reactions 3)",
                    }));
}

TEST_F(ModelsTest, ReactionTextsFromTheSimulatorAreEscapedOrRefused) {
  // A quote or backslash in a reaction or species name is escaped, so "CH4\")(exit" stays inside
  // its string.
  Mirvak::initConcBasis("R\"1\\", "molarity");
  Mirvak::setReactionReactant("R1", "CH4\")(exit", 1.0f, 1.0f);
  EXPECT_EQ(sent(), (std::vector<std::string>{
                        "(co-exec co-init-conc-basis \"R\\\"1\\\\\" \"molarity\")",
                        "(co-exec co-set-reaction-reactant \"R1\" \"CH4\\\")(exit\" 1.000000 "
                        "1.000000)",
                    }));

  solver().clearRecords();
  // A line feed in the name, an infinite coefficient or a NaN parameter each make the call send
  // nothing.
  Mirvak::setReactionProduct("R1\n", "CO2", 1.0f, 1.0f);
  Mirvak::setReactionReactant("R1", "CH4", INFINITY, 1.0f);
  Mirvak::setReactionParameters("R1", NAN, 1.0, 1.0);
  EXPECT_TRUE(sent().empty());
}
