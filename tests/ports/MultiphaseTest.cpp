// Multiphase streams against the scripted solver.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Mirvak.h"
#include "PortsFixture.h"
#include "TempDir.h"
#include "TraceLog.h"

using CAPEOPEN100::Common::Error::ECapeSolvingError;

namespace {

// Every getActiveMultiphaseModel call sends this existence test before anything else, as the
// command lists below show.
const char kRpvarExist[] = "(co-exec co-rpvar-exist? 'dpm/dpm_vof?)";
// Model query, sent only when the dense discrete phase test does not already settle the answer.
const char kActiveModel[] = "(co-exec get-mp-active-model)";

class MultiphaseTest : public PortsFixture {
protected:
  // Scripts the species list of one phase; the mass-fraction and outlet-flow calls ask for it to
  // size or check their arrays.
  void speciesOfPhase(int phase, const std::string& list) {
    solver().onCommand(ScriptedSolver::EXACT,
                       "(co-exec get-mp-phase-species " + std::to_string(phase) + ")", {list});
  }
  // Turns the dense discrete phase test off before scripting the model reply, so
  // getActiveMultiphaseModel goes on to ask for the model.
  void activeModel(const std::string& model) {
    denseDiscretePhase(false);
    solver().onCommand(ScriptedSolver::EXACT, kActiveModel, {model});
  }
  // Expected description of a refused name: the kind word and the name in quotes, with a newline
  // at the end.
  static std::string badName(const std::string& kind, const std::string& name) {
    return "ERROR:  The " + kind + " name \"" + name +
           "\" is not a valid KIRVEN name; nothing was sent to KIRVEN.\n";
  }
};

// The second reply, #f, gives 0 rather than raising.
TEST_F(MultiphaseTest, PhaseCountReadsTheAnswerAsAnInteger) {
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec get-mp-phases-count)", {"3", "#f"});
  EXPECT_EQ(3, Mirvak::countMultiphasePhases());
  // Only the first call's traces are checked, before the second call adds more.
  EXPECT_EQ((std::vector<std::string>{"Entering countMultiphasePhases",
                                      "Phases active in the KIRVEN model:  3"}),
            logTexts());
  EXPECT_EQ(0, Mirvak::countMultiphasePhases());
}

// Each of the four known models writes one trace ending in "in the KIRVEN case"; an unknown answer
// is returned as it is and writes no such line.
TEST_F(MultiphaseTest, ActiveModelIsTracedForEachKnownAnswer) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not-active", "There are not Eulerian multiphase models active in the KIRVEN case"},
      {"vof", "The VOF model has been enabled in the KIRVEN case"},
      {"mixture", "The mixture multiphase model has been enabled in the KIRVEN case"},
      {"euler-euler", "The Euler-Euler multiphase model has been enabled in the KIRVEN case"},
      {"something-else", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    solver().reset();
    m_log.clear();
    activeModel(c.first);
    EXPECT_EQ(c.first, text(Mirvak::getActiveMultiphaseModel()));
    EXPECT_EQ((std::vector<std::string>{kRpvarExist, kActiveModel}), commands());
    const std::vector<std::string> traces = logTexts();
    EXPECT_EQ("Entering getActiveMultiphaseModel", traces.front());
    std::vector<std::string> modelTraces;
    // Only lines mentioning the case are kept, so the Entering line and other traces are ignored.
    for (const std::string& line : traces) {
      if (line.find(" in the KIRVEN case") != std::string::npos) modelTraces.push_back(line);
    }
    EXPECT_EQ(c.second.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.second},
              modelTraces);
  }
}

// With the dense discrete phase on, the answer is ddpm and the model query is never sent; the
// second command reads the rpvar through a menu string.
TEST_F(MultiphaseTest, DenseDiscretePhaseModelAnswersDdpmWithoutAskingTheModel) {
  denseDiscretePhase(true);
  EXPECT_EQ("ddpm", text(Mirvak::getActiveMultiphaseModel()));
  EXPECT_EQ((std::vector<std::string>{kRpvarExist,
                                      "(ti-menu-load-string \"(rpgetvar 'dpm/dpm_vof?)\")"}),
            commands());
  EXPECT_EQ("The DDPM model has been enabled in the KIRVEN case", logTexts().back());
}

// Names come back from the parenthesised list in order; the phase index goes into the command as a
// plain integer.
TEST_F(MultiphaseTest, PhaseAndSpeciesNames) {
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec get-mp-phases-name)", {"(water air sand)"});
  speciesOfPhase(1, "(o2 n2)");
  EXPECT_EQ((std::vector<std::string>{"water", "air", "sand"}), names(Mirvak::getPhaseNames()));
  EXPECT_EQ((std::vector<std::string>{"o2", "n2"}), names(Mirvak::getMultiphaseSpeciesNames(1)));
  EXPECT_EQ((std::vector<std::string>{"(co-exec get-mp-phases-name)",
                                      "(co-exec get-mp-phase-species 1)"}),
            commands());
}

// One inlet getter case: the call, the exact command it must send, the scripted reply and the
// float it must return.
struct InletCase {
  const char* label;
  std::function<float()> call;
  std::string command;
  std::string answer;
  float expected;
};

// Each getter sends one get-mp-bc with the port as a symbol, the phase index and the quantity in
// quotes; a #f reply gives 0.
TEST_F(MultiphaseTest, InletValuesOfOnePhase) {
  const std::vector<InletCase> cases = {
      {"temperature", [] { return Mirvak::getInletTemperature("feed-1", 1); },
       "(co-exec get-mp-bc 'feed-1 1 \"temperature\")", "300.5", 300.5f},
      {"pressure", [] { return Mirvak::getInletPressure("feed-1", 0); },
       "(co-exec get-mp-bc 'feed-1 0 \"pressure\")", "-125", -125.0f},
      {"flow", [] { return Mirvak::getInletFlowRate("feed-1", 2); },
       "(co-exec get-mp-bc 'feed-1 2 \"mass-flow-rate\")", "2.5", 2.5f},
      {"velocity", [] { return Mirvak::getInletVelocityMagnitude("feed-1", 1); },
       "(co-exec get-mp-bc 'feed-1 1 \"velocity-magnitude\")", "12.25", 12.25f},
      {"no number", [] { return Mirvak::getInletTemperature("feed-1", 1); },
       "(co-exec get-mp-bc 'feed-1 1 \"temperature\")", "#f", 0.0f},
  };
  for (const InletCase& c : cases) {
    SCOPED_TRACE(c.label);
    solver().reset();
    solver().onCommand(ScriptedSolver::EXACT, c.command, {c.answer});
    EXPECT_EQ(c.expected, c.call());
    EXPECT_EQ(std::vector<std::string>{c.command}, commands());
  }
  // The flow trace uses six decimals and a unit, as in 2.500000 kg/s.
  EXPECT_TRUE(m_log.contains("Flow Rate = 2.500000 kg/s"));
  EXPECT_TRUE(m_log.contains("Entering getInletVelocityMagnitude"));
}

// Values are written as the shortest text that reads back as the same float, so 300 rather than
// 300.000000, and exponents such as 3e-07 and 3.4e+38.
TEST_F(MultiphaseTest, InletSettersWriteTheShortestTextThatReadsBackAsTheSameFloat) {
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[] { Mirvak::setInletTemperature("feed-1", 1, 300.0f); },
       "(co-exec set-mp-bc 'feed-1 1 \"temperature\" 300)"},
      {[] { Mirvak::setInletPressure("feed-1", 0, -1250.5f); },
       "(co-exec set-mp-bc 'feed-1 0 \"pressure\" -1250.5)"},
      // Six decimals would send these as 0 and 0.123457.
      {[] { Mirvak::setInletFlowRate("feed-1", 2, 3e-7f); },
       "(co-exec set-mp-bc 'feed-1 2 \"mass-flow-rate\" 3e-07)"},
      {[] { Mirvak::setInletVelocityMagnitude("feed-1", 1, 0.1234567f); },
       "(co-exec set-mp-bc 'feed-1 1 \"velocity-magnitude\" 0.1234567)"},
      {[] { Mirvak::setInletFlowRate("feed-1", 0, 3.4e38f); },
       "(co-exec set-mp-bc 'feed-1 0 \"mass-flow-rate\" 3.4e+38)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    solver().reset();
    // An empty reply list is scripted because the setters' answers are not checked, only the
    // command text.
    solver().onCommand(ScriptedSolver::EXACT, c.second, {});
    c.first();
    EXPECT_EQ(std::vector<std::string>{c.second}, commands());
  }
}

// The host gives one fraction fewer than there are species, and the last species gets the rest: 1
// - 0.2 - 0.3 = 0.5.
TEST_F(MultiphaseTest, InletMassFractionsGiveTheRemainderToTheLastSpecies) {
  const std::string query = "(co-exec get-mp-bc 'feed-1 1 \"mass-fractions\")";
  solver().onCommand(ScriptedSolver::EXACT, query, {"(0.2 0.3)", "()"});
  speciesOfPhase(1, "(h2o co2 n2)");

  // The reply is read before the species list is asked for, as the command order shows.
  const std::vector<float> listed = floats(Mirvak::getInletMassFractions("feed-1", 1), 3);
  EXPECT_FLOAT_EQ(0.2f, listed[0]);
  EXPECT_FLOAT_EQ(0.3f, listed[1]);
  EXPECT_FLOAT_EQ(0.5f, listed[2]);
  EXPECT_EQ((std::vector<std::string>{query, "(co-exec get-mp-phase-species 1)"}), commands());
  const std::vector<std::string> traces = logTexts();
  // The first five traces set the order: the raw reply, the species lookup and its names, then the
  // parsed fractions.
  ASSERT_GE(traces.size(), 5u);
  EXPECT_EQ((std::vector<std::string>{"Entering getInletMassFractions", "szResult = (0.2 0.3)",
                                      "Entering getMultiphaseSpeciesNames",
                                      "getMultiphaseSpeciesNames[1] returned:   h2o   co2   n2   ",
                                      "aszStringArray = 0.2   0.3   "}),
            std::vector<std::string>(traces.begin(), traces.begin() + 5));

  // The second reply, an empty list, gives a three-species phase 0, 0 and 1.
  EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 1.0f}),
            floats(Mirvak::getInletMassFractions("feed-1", 1), 3));
}

// A one-species phase takes an empty list and gets the whole fraction, 1.
TEST_F(MultiphaseTest, InletMassFractionsOfASingleSpeciesPhase) {
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec get-mp-bc 'feed-1 0 \"mass-fractions\")",
                     {"()"});
  speciesOfPhase(0, "(h2o)");
  EXPECT_EQ(std::vector<float>{1.0f}, floats(Mirvak::getInletMassFractions("feed-1", 0), 1));
}

// Only a count of exactly species minus one is accepted: 3 or 1 fractions for 3 species raise, and
// a phase with no species raises whatever the list holds.
TEST_F(MultiphaseTest, InletMassFractionsThatDoNotFitTheSpeciesAreRefused) {
  const std::string query = "(co-exec get-mp-bc 'feed-1 1 \"mass-fractions\")";
  struct Case {
    std::string fractions, species, description;
  };
  const std::vector<Case> cases = {
      {"(0.2 0.3 0.5)", "(h2o co2 n2)",
       "ERROR:  KIRVEN gave 3 inlet mass fractions at port feed-1 for the 3 species of phase 1.\n"},
      {"(0.2)", "(h2o co2 n2)",
       "ERROR:  KIRVEN gave 1 inlet mass fractions at port feed-1 for the 3 species of phase 1.\n"},
      {"()", "()", "ERROR:  Phase 1 of the KIRVEN case has no species.\n"},
      {"(0.2)", "()", "ERROR:  Phase 1 of the KIRVEN case has no species.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fractions + " for " + c.species);
    solver().reset();
    solver().onCommand(ScriptedSolver::EXACT, query, {c.fractions});
    speciesOfPhase(1, c.species);
    // The array is deleted in case the call returns instead of raising.
    expectSolvingError([] { delete[] Mirvak::getInletMassFractions("feed-1", 1); }, c.description);
  }
}

// The caller's count must equal the phase's species count, 3 here; species are asked for first, so
// refusals still leave that one command.
TEST_F(MultiphaseTest, SettingMassFractionsChecksTheCallersCount) {
  // A fraction of 4e-7 is not sent as 0.
  const std::string command =
      "(co-exec set-mp-bc 'feed-1 1 \"mass-fractions\" '(0.2 4e-07 0.7999996))";
  speciesOfPhase(1, "(h2o co2 n2)");
  solver().onCommand(ScriptedSolver::EXACT, command, {});
  // 9.0f lies past the count of 3 and must not reach the command.
  const float fractions[] = {0.2f, 4e-7f, 0.7999996f, 9.0f};
  Mirvak::setInletMassFractions("feed-1", 1, fractions, 3);
  EXPECT_EQ((std::vector<std::string>{"(co-exec get-mp-phase-species 1)", command}), commands());

  for (int count : {2, 4}) {
    SCOPED_TRACE(count);
    solver().clearRecords();
    expectSolvingError([&] { Mirvak::setInletMassFractions("feed-1", 1, fractions, count); },
                       "ERROR:  " + std::to_string(count) +
                           " inlet mass fractions were given at port feed-1 for the 3 species of "
                           "phase 1.\n");
    EXPECT_EQ(std::vector<std::string>{"(co-exec get-mp-phase-species 1)"}, commands());
  }

  solver().clearRecords();
  // A NaN is refused after the species query and before the set command.
  const float withNaN[] = {0.2f, std::numeric_limits<float>::quiet_NaN(), 0.5f};
  expectSolvingError([&] { Mirvak::setInletMassFractions("feed-1", 1, withNaN, 3); },
                     "ERROR:  The value of a mass fraction is not a finite number; nothing was sent "
                     "to KIRVEN.\n");
  EXPECT_EQ(std::vector<std::string>{"(co-exec get-mp-phase-species 1)"}, commands());
}

// The outlet flow is the magnitude of the reply, so -2.5 gives 2.5.
TEST_F(MultiphaseTest, OutletFlowIsTheMagnitude) {
  const std::string command = "(co-exec get-mp-thread-integrals 'out-1 0 \"mass-flow\")";
  solver().onCommand(ScriptedSolver::EXACT, command, {"-2.5"});
  EXPECT_EQ(2.5f, Mirvak::getOutletFlowRate("out-1", 0));
  EXPECT_EQ(std::vector<std::string>{command}, commands());
}

// The first species take the magnitudes of the host's flows. The last takes the total's magnitude
// minus those, held at 0: 4.5 - 1 - 2 = 1.5, 3 - 3 = 0, and 2 - 3 is held at 0.
TEST_F(MultiphaseTest, OutletSpeciesFlowsLeaveTheRestOfThePhaseToTheLastSpecies) {
  const std::string species = "(co-exec get-mp-thread-integrals 'out-1 0 \"species-mass-flow\")";
  const std::string total = "(co-exec get-mp-thread-integrals 'out-1 0 \"mass-flow\")";
  // The host's value for the last species is ignored.
  const std::vector<std::pair<std::string, float>> cases = {
      {"-4.5", 1.5f}, {"3.0", 0.0f}, {"2.0", 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    solver().reset();
    solver().onCommand(ScriptedSolver::EXACT, species, {"(-1.0 -2.0 -7.0)"});
    solver().onCommand(ScriptedSolver::EXACT, total, {c.first});
    speciesOfPhase(0, "(a b c)");
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f, c.second}),
              floats(Mirvak::getOutletMassFlowRates("out-1", 0), 3));
    // Order is species flows, species list, then the total, which is only read once the sizes
    // agree.
    EXPECT_EQ((std::vector<std::string>{species, "(co-exec get-mp-phase-species 0)", total}),
              commands());
  }

  // A one-species phase gets the whole total, 0.75 from -0.75.
  solver().reset();
  solver().onCommand(ScriptedSolver::EXACT, species, {"()"});
  solver().onCommand(ScriptedSolver::EXACT, total, {"-0.75"});
  speciesOfPhase(0, "(a)");
  EXPECT_EQ(std::vector<float>{0.75f}, floats(Mirvak::getOutletMassFlowRates("out-1", 0), 1));
}

// The host must give species minus one flows; one flow for three species, or a phase with no
// species, raises before the total is asked for.
TEST_F(MultiphaseTest, OutletSpeciesFlowsThatDoNotFitTheSpeciesAreRefused) {
  const std::string species = "(co-exec get-mp-thread-integrals 'out-1 0 \"species-mass-flow\")";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"(a b c)", "ERROR:  KIRVEN gave 1 outlet species mass flows at port out-1 for the 3 species "
                  "of phase 0.\n"},
      {"()", "ERROR:  Phase 0 of the KIRVEN case has no species.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    solver().reset();
    solver().onCommand(ScriptedSolver::EXACT, species, {"(-1.0)"});
    speciesOfPhase(0, c.first);
    expectSolvingError([] { delete[] Mirvak::getOutletMassFlowRates("out-1", 0); }, c.second);
    EXPECT_EQ((std::vector<std::string>{species, "(co-exec get-mp-phase-species 0)"}), commands());
  }
}

// Under VOF, outlet values come from co-get-port-variable, with the port as a symbol and no phase
// sent. A #f pressure raises with the port named in the message.
TEST_F(MultiphaseTest, VofOutletValuesAreThePortVariables) {
  activeModel("vof");
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec co-get-port-variable 'out-1 \"temperature\")",
                     {"351.5"});
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec co-get-port-variable 'out-1 \"pressure\")",
                     {"#f"});
  EXPECT_EQ(351.5f, Mirvak::getOutletTemperature("out-1", "any-phase"));
  EXPECT_EQ((std::vector<std::string>{kRpvarExist, kActiveModel,
                                      "(co-exec co-get-port-variable 'out-1 \"temperature\")"}),
            commands());
  expectSolvingError([] { Mirvak::getOutletPressure("out-1"); },
                     "ERROR:  There was an error in retrieving the out-1 pressure\n");
}

// The phase name is checked only where it enters a command. Under VOF any phase passes; under
// euler-euler a quote in the name is refused after the model query.
TEST_F(MultiphaseTest, OutletTemperatureChecksThePhaseNameOnlyWhereItIsSent) {
  const std::string variable = "(co-exec co-get-port-variable 'out-1 \"temperature\")";
  const struct {
    const char* model;
    const char* phase;
    bool refused;
  } cases[] = {
      // The VOF model has one temperature for all phases.
      {"vof", "\xc3\xb6l", false},
      {"vof", "wa\"ter", false},
      {"euler-euler", "wa\"ter", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.phase);
    solver().reset();
    activeModel(c.model);
    solver().onCommand(ScriptedSolver::EXACT, variable, {"351.5"});
    const std::string phase = c.phase;
    if (c.refused) {
      expectSolvingError([&phase] { Mirvak::getOutletTemperature("out-1", phase.c_str()); },
                         badName("phase", phase));
      EXPECT_EQ((std::vector<std::string>{kRpvarExist, kActiveModel}), commands());
    } else {
      EXPECT_EQ(351.5f, Mirvak::getOutletTemperature("out-1", phase.c_str()));
      EXPECT_EQ((std::vector<std::string>{kRpvarExist, kActiveModel, variable}), commands());
    }
  }
}

// Under euler-euler the temperature quantity is <phase>-temperature, and pressure takes no phase.
// Each call repeats the model lookup before its query.
TEST_F(MultiphaseTest, MassAveragedOutletValuesWithPlaceholdersForAMissingPhase) {
  const std::string temperature = "(co-exec get-mass-averaged 'out-1 \"water-temperature\")";
  const std::string pressure = "(co-exec get-mass-averaged 'out-1 \"pressure\")";
  activeModel("euler-euler");
  solver().onCommand(ScriptedSolver::EXACT, temperature, {"350.25", "#f"});
  solver().onCommand(ScriptedSolver::EXACT, pressure, {"-120.5", "#f"});

  EXPECT_EQ(350.25f, Mirvak::getOutletTemperature("out-1", "water"));
  EXPECT_EQ(-120.5f, Mirvak::getOutletPressure("out-1"));
  EXPECT_EQ((std::vector<std::string>{kRpvarExist, kActiveModel, temperature, kRpvarExist,
                                      kActiveModel, pressure}),
            commands());
  EXPECT_TRUE(errorTexts().empty());

  // A #f reply gives 300 for temperature and 0 for pressure, with these two warnings instead of an
  // error.
  const std::string kHint =
      "WARNING:  This may indicate that the specified phase does not exist at this outlet port.";
  const std::string kFailed = "WARNING:  The following scheme command was not executed successfully:  ";
  m_log.clear();
  EXPECT_EQ(300.0f, Mirvak::getOutletTemperature("out-1", "water"));
  EXPECT_EQ((std::vector<std::string>{kFailed + temperature, kHint}), errorTexts());
  m_log.clear();
  EXPECT_EQ(0.0f, Mirvak::getOutletPressure("out-1"));
  EXPECT_EQ((std::vector<std::string>{kFailed + pressure, kHint}), errorTexts());
}

// With the logger unset, the warnings reach the trace file, which is read back whole.
TEST_F(MultiphaseTest, OutletWarningsReachTheTraceFile) {
  TempDir dir;
  Mirvak::setLogger(nullptr);
  TraceLog::getInstance()->setFileName(dir.file("trace.txt").c_str());
  activeModel("mixture");
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec get-mass-averaged 'out-1 \"pressure\")",
                     {"#f"});
  EXPECT_EQ(0.0f, Mirvak::getOutletPressure("out-1"));
  const std::string trace = dir.read("trace.txt");
  const std::string first =
      "   KIRVEN CORBA Solver: \tWARNING:  The following scheme command was not executed "
      "successfully:  (co-exec get-mass-averaged 'out-1 \"pressure\")\n";
  const std::string second =
      "   KIRVEN CORBA Solver: \tWARNING:  This may indicate that the specified phase does not "
      "exist at this outlet port.\n";
  // Each line is preceded by eight characters that are not compared, hence the offsets 8 and 16 +
  // first.size().
  ASSERT_EQ(16 + first.size() + second.size(), trace.size()) << trace;
  EXPECT_EQ(first, trace.substr(8, first.size()));
  EXPECT_EQ(second, trace.substr(16 + first.size()));
}

// A listed unique name is cut to its boundary by removing the unique- prefix and the last
// -port-for- part, so unique-a-port-for-b-port-for-air gives a-port-for-b. A name in neither list
// is used as it is.
TEST_F(MultiphaseTest, PredictedInletPressureUsesTheBoundaryOfAUniquePort) {
  loadFixture(
      "command exact (co-exec co-get-unique-ports 'inlet)\n"
      "answer (unique-feed-1-port-for-water unique-a-port-for-b-port-for-air unique-plain)\n"
      "command exact (co-exec co-get-unique-ports 'outlet)\n"
      "answer (short)\n"
      "command prefix (co-exec get-mass-averaged '\n"
      "answer -125.5\n");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"unique-feed-1-port-for-water", "feed-1"},
      {"unique-a-port-for-b-port-for-air", "a-port-for-b"},
      {"unique-plain", "plain"},
      {"feed-2", "feed-2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    solver().clearRecords();
    EXPECT_EQ(-125.5f, Mirvak::getPredictedInletPressure(c.first.c_str()));
    // Both unique-port lists are asked for on every call, before the pressure query.
    EXPECT_EQ((std::vector<std::string>{"(co-exec co-get-unique-ports 'inlet)",
                                        "(co-exec co-get-unique-ports 'outlet)",
                                        "(co-exec get-mass-averaged '" + c.second +
                                            " \"pressure\")"}),
              commands());
  }
  // A unique name too short for its prefix leaves no boundary to ask for.
  solver().clearRecords();
  // short is listed but too short for the unique- prefix, so the boundary comes out empty and is
  // refused after the two list queries.
  expectSolvingError([] { Mirvak::getPredictedInletPressure("short"); }, badName("boundary", ""));
  EXPECT_EQ(2u, commands().size());
}

// After the echo, the output must be exactly #t, with at most one newline; #tt, #f or a second
// newline read as false.
TEST_F(MultiphaseTest, ParticlePhaseNeedsHashTAfterTheEcho) {
  const std::string command = "(ti-menu-load-string \"(lagrangian-phase? \\\"sand\\\")\")";
  const std::vector<std::pair<std::string, bool>> answers = {
      {"#t\n", true}, {"#t", true}, {"#f\n", false}, {"#tt\n", false}, {"#t\n\n", false}};
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.first);
    solver().reset();
    solver().onMenu(ScriptedSolver::EXACT, "(lagrangian-phase? \"sand\")", {answer.first});
    EXPECT_EQ(answer.second, Mirvak::isParticlePhase("sand"));
    EXPECT_EQ(std::vector<std::string>{command}, commands());
  }
  // An answer shorter than the echo is no "#t".
  solver().reset();
  // Scripting the raw command with "#t" leaves a reply shorter than the echo, which also reads as
  // false.
  solver().onCommand(ScriptedSolver::EXACT, command, {"#t"});
  EXPECT_FALSE(Mirvak::isParticlePhase("sand"));
  EXPECT_EQ("Entering Mirvak::isParticlePhase", logTexts().front());
}

// The phase name sits in a string inside another string, so any name needing no escape is sent
// unchanged, including bytes above 127 and # or ;.
TEST_F(MultiphaseTest, ParticlePhaseTakesAnyNameThatStandsInItsStringAsItIs) {
  for (const std::string& name : {std::string("\xc3\xb6l"), std::string("oil#2;crude")}) {
    SCOPED_TRACE(name);
    solver().reset();
    solver().onMenu(ScriptedSolver::EXACT, "(lagrangian-phase? \"" + name + "\")", {"#t\n"});
    EXPECT_TRUE(Mirvak::isParticlePhase(name.c_str()));
    EXPECT_EQ(std::vector<std::string>{"(ti-menu-load-string \"(lagrangian-phase? \\\"" + name +
                                       "\\\")\")"},
              commands());
  }
  // What would end the string, or need an escape, is refused.
  for (const std::string& name : {std::string("sa\"nd"), std::string("sa\\nd"),
                                  std::string("sa\nnd"), std::string()}) {
    SCOPED_TRACE(name);
    solver().reset();
    // Quotes, backslashes, line breaks and the empty name are all refused before any command.
    expectSolvingError([&name] { Mirvak::isParticlePhase(name.c_str()); }, badName("phase", name));
    EXPECT_TRUE(commands().empty());
  }
}

// The index picks a name from get-mp-phases-name, so 1 gives sand; 2 or -1 for two phases raises
// after only that query.
TEST_F(MultiphaseTest, ParticlePhaseByIndex) {
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec get-mp-phases-name)", {"(water sand)"});
  solver().onMenu(ScriptedSolver::EXACT, "(lagrangian-phase? \"sand\")", {"#t\n"});
  EXPECT_TRUE(Mirvak::isParticlePhase(1));
  EXPECT_EQ((std::vector<std::string>{"(co-exec get-mp-phases-name)",
                                      "(ti-menu-load-string \"(lagrangian-phase? \\\"sand\\\")\")"}),
            commands());
  for (int phase : {2, -1}) {
    SCOPED_TRACE(phase);
    solver().clearRecords();
    expectSolvingError([phase] { Mirvak::isParticlePhase(phase); },
                       "ERROR:  There is no phase " + std::to_string(phase) +
                           " in the KIRVEN case.\n");
    EXPECT_EQ(std::vector<std::string>{"(co-exec get-mp-phases-name)"}, commands());
  }
}

// uniqueMultiphasePort by index is false only for #f, so even an error text reads as true.
TEST_F(MultiphaseTest, CorrespondenceAndPhaseRoles) {
  loadFixture(
      "command exact (co-exec get-pme-phase 1)\nanswer Vapor\n"
      "command exact (co-exec get-pme-specie 0 \"h2o\")\nanswer WATER\n"
      "command exact (co-exec create-unique-port? 0)\nanswer #f\n"
      "command exact (co-exec create-unique-port? 1)\nanswer error: no such phase\n"
      "command exact (co-exec frozen-composition? 0)\nanswer #t\n"
      "command exact (co-exec frozen-composition? 1)\nanswer #f\n");
  EXPECT_EQ("Vapor", text(Mirvak::getCorrespondingPMEPhase(1)));
  EXPECT_EQ("WATER", text(Mirvak::getCorrespondingPMEComponent(0, "h2o")));
  EXPECT_FALSE(Mirvak::uniqueMultiphasePort(0));
  EXPECT_TRUE(Mirvak::uniqueMultiphasePort(1));
  EXPECT_TRUE(Mirvak::frozenComposition(0));
  EXPECT_FALSE(Mirvak::frozenComposition(1));
  EXPECT_EQ(6u, commands().size());
  EXPECT_EQ("Entering Mirvak::getCorrespondingPMEPhase", logTexts().front());
}

// A name must equal a list entry exactly, including case and length, so a capitalised form, a
// prefix or a trailing space is false; both lists are asked for each time.
TEST_F(MultiphaseTest, UniquePortByNameMatchesAWholeCaseEqualEntry) {
  loadFixture(
      "command exact (co-exec co-get-unique-ports 'inlet)\nanswer (unique-feed-1-port-for-water)\n"
      "command exact (co-exec co-get-unique-ports 'outlet)\nanswer (unique-out-1-port-for-air)\n");
  const std::vector<std::pair<std::string, bool>> cases = {
      {"unique-feed-1-port-for-water", true}, {"unique-out-1-port-for-air", true},
      {"UNIQUE-feed-1-port-for-water", false}, {"unique-feed-1", false},
      {"unique-out-1-port-for-air ", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    solver().clearRecords();
    EXPECT_EQ(c.second, Mirvak::uniqueMultiphasePort(c.first.c_str()));
    EXPECT_EQ(2u, commands().size());
  }
}

// One call that must raise before sending, and the exact description it must carry.
struct RefusalCase {
  const char* label;
  std::function<void()> call;
  std::string description;
};

// Every case must raise with nothing recorded; a null port appears as <NULL>, and an infinite
// value is refused like a bad name.
TEST_F(MultiphaseTest, UnsafeNamesAndNumbersAreRefusedBeforeTheyAreSent) {
  const float fractions[] = {1.0f};
  const std::vector<RefusalCase> cases = {
      {"inlet temperature", [] { Mirvak::getInletTemperature("a b", 0); }, badName("port", "a b")},
      {"inlet pressure", [] { Mirvak::setInletPressure("a)(b", 0, 1.0f); }, badName("port", "a)(b")},
      {"inlet fractions", [] { delete[] Mirvak::getInletMassFractions("'x", 0); },
       badName("port", "'x")},
      {"set fractions", [&] { Mirvak::setInletMassFractions(nullptr, 0, fractions, 1); },
       badName("port", "<NULL>")},
      {"outlet temperature port", [] { Mirvak::getOutletTemperature("o;1", "water"); },
       badName("port", "o;1")},
      {"outlet pressure", [] { Mirvak::getOutletPressure(""); }, badName("port", "")},
      {"outlet flow", [] { Mirvak::getOutletFlowRate("o#1", 0); }, badName("port", "o#1")},
      {"outlet flows", [] { delete[] Mirvak::getOutletMassFlowRates("o 1", 0); },
       badName("port", "o 1")},
      {"particle phase", [] { Mirvak::isParticlePhase("sa\\\"nd"); }, badName("phase", "sa\\\"nd")},
      {"component", [] { text(Mirvak::getCorrespondingPMEComponent(0, "h2o\n")); },
       "ERROR:  The species \"h2o\n\" cannot be sent to KIRVEN; nothing was sent to KIRVEN.\n"},
      {"infinite temperature",
       [] { Mirvak::setInletTemperature("feed-1", 0, std::numeric_limits<float>::infinity()); },
       "ERROR:  The value of temperature is not a finite number; nothing was sent to KIRVEN.\n"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.label);
    solver().reset();
    expectSolvingError(c.call, c.description);
    EXPECT_TRUE(commands().empty());
  }
}

// In the species string a quote is escaped with a backslash rather than refused, unlike phase
// names for isParticlePhase.
TEST_F(MultiphaseTest, SpeciesNameIsEscapedInsideItsString) {
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec get-pme-specie 2 \"a\\\"b\")", {"X"});
  EXPECT_EQ("X", text(Mirvak::getCorrespondingPMEComponent(2, "a\"b")));
}

}  // namespace
