/*
 * Tests Mirvak's run and solver-state calls against the scripted solver. The parameters helper
 * scripts the whole case-parameter lookup: the 'all list, plus an existence test and a value query
 * for each name. This lets calculate and calculateUnsteady read the case before they run.
 * menuCommands narrows the sent commands down to menu text commands. The tests check the order of
 * those commands, which parameters decide whether the run's output is captured, and the
 * ECapeSolvingError raised when a needed parameter has no numeric value.
 */
#include <string>

#include "BridgeFixture.h"
#include "TraceLog.h"

using CAPEOPEN100::Common::Error::ECapeSolvingError;

namespace {

// Query for every case parameter; the steady run sends it first.
const char kAll[] = "(co-exec co-get-parameters 'all)";

class SolverRunsTest : public BridgeFixture {
protected:
  // Case parameters as getParameters(4) and getParameterValue read them.
  void parameters(const std::vector<std::pair<std::string, std::string>>& values) {
    // Builds "(a b)" from the names, putting a space before each name after the first; no values
    // give "()".
    std::string names = "(";
    for (const auto& value : values) {
      names += (names.size() > 1 ? " " : "") + value.first;
      // Every name is scripted as existing, so getParameterValue goes on to ask for its value.
      answer("(co-exec co-rpvar-exist? 'cape-open/param/" + value.first + ")", "#t");
      answer("(co-exec co-get-parameter-value '" + value.first + ")", value.second);
    }
    answer(kAll, names + ")");
  }

  std::vector<std::string> menuCommands() const {
    std::vector<std::string> result;
    for (const std::string& command : sent()) {
      // rfind at position 0 is a prefix test, so this keeps only commands that start with
      // (ti-menu-load-string.
      if (command.rfind("(ti-menu-load-string", 0) == 0) result.push_back(command);
    }
    return result;
  }
};

}  // namespace

// Only the value 1 of display-kirven-iteration-progress shows progress; "yes", another parameter
// or no parameters all capture the run's output.
TEST_F(SolverRunsTest, SteadyRunCapturesOutputUnlessTheCaseShowsProgress) {
  const struct {
    std::vector<std::pair<std::string, std::string>> parameters;
    const char* result;
  } cases[] = {
      {{{"display-kirven-iteration-progress", "1"}}, ""},
      {{{"display-kirven-iteration-progress", "yes"}}, "iter 1 ... done"},
      {{{"timestep", "1"}}, "iter 1 ... done"},
      {{}, "iter 1 ... done"},
  };
  for (const auto& c : cases) {
    solver().reset();
    parameters(c.parameters);
    answer("(co-calculate)", "iter 1 ... done");
    EXPECT_EQ(takeText(Mirvak::calculate()), c.result);
    ASSERT_FALSE(sent().empty());
    EXPECT_EQ(sent().front(), kAll);
    EXPECT_EQ(sent().back(), "(co-calculate)");
    // The display sends the run without asking for its output.
    const auto records = solver().records();
    // *c.result is the first character, so an empty expected result selects RECORD_COMMAND.
    EXPECT_EQ(records.back().kind, *c.result ? ScriptedSolver::RECORD_COMMAND_TO_STRING
                                             : ScriptedSolver::RECORD_COMMAND);
  }
}

// The case's maximum iterations per step (30) differ from the plain
// iterations that follow the run (the literal 20), so that a mix-up shows.
TEST_F(SolverRunsTest, UnsteadyRunIteratesAllStepsOrOneAveragedStep) {
  // A single step is iterated only when the existence test answers #t and the value is 1.
  // Otherwise the run does maximum-timesteps steps, 100 here, with 30 iterations each.
  const struct {
    const char* averaging;  // answer of the existence test, value of the parameter
    const char* value;
    const char* iterate;
  } cases[] = {
      {"#f", "1", "solve dual-time-iterate 100 30\n"},
      {"#t", "0", "solve dual-time-iterate 100 30\n"},
      {"#t", "1", "solve dual-time-iterate 1 30\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.averaging) + " " + c.value);
    solver().reset();
    // All four parameters are read before the first menu command, which sets the timestep.
    parameters({{"timestep", "0.005"},
                {"maximum-timesteps", "100"},
                {"maximum-iterations", "30"},
                {"time-average-outputs", c.value}});
    menuOutput("(co-rpvar-exist? 'cape-open/param-spec/time-average-outputs)",
               std::string(c.averaging) + "\n");
    // The output of the trailing iterate 20 is what calculateUnsteady returns.
    menuOutput("solve iterate 20", "iteration 20 done\n");
    EXPECT_EQ(takeText(Mirvak::calculateUnsteady()), "iteration 20 done");
    EXPECT_EQ(menuCommands(), (std::vector<std::string>{
                                  menu("solve set timestep 0.005\n"),
                                  menu("(co-rpvar-exist? 'cape-open/param-spec/time-average-outputs)"),
                                  menu(c.iterate),
                                  menu("solve iterate 20"),
                              }));
  }
  // The three traces match the cases in order: no parameter, present with value 0, present with
  // value 1.
  EXPECT_TRUE(traced("time-average-outputs parameter does not exist"));
  EXPECT_TRUE(traced("time-average-outputs parameter exists and is equal to FALSE"));
  EXPECT_TRUE(traced("time-average-outputs parameter exists and is equal to TRUE"));
}

// With progress shown, the dual-time run is the last menu command and is sent without capturing
// output, so the result is empty and iterate 20 never follows.
TEST_F(SolverRunsTest, UnsteadyRunWithProgressShownSendsTheRunOnly) {
  parameters({{"display-kirven-iteration-progress", "1"},
              {"timestep", "0.005"},
              {"maximum-timesteps", "100"},
              {"maximum-iterations", "30"}});
  menuOutput("(co-rpvar-exist? 'cape-open/param-spec/time-average-outputs)", "#f\n");
  EXPECT_EQ(takeText(Mirvak::calculateUnsteady()), "");
  EXPECT_EQ(menuCommands().back(), menu("solve dual-time-iterate 100 30\n"));
  EXPECT_EQ(solver().records().back().kind, ScriptedSolver::RECORD_COMMAND);
}

// Each case makes one parameter non-numeric; menus counts the menu commands sent before the
// failure.
TEST_F(SolverRunsTest, UnsteadyRunRaisesForAValueThatIsNoNumber) {
  const char* description = "ERROR:  An unknown exception was caught in Mirvak::calculateUnsteady.\n";
  const struct {
    const char* timestep;
    const char* timesteps;
    const char* iterations;
    const char* averaging;
    const char* logged;
    // Timestep and maximum-iterations are checked before any menu command; maximum-timesteps only
    // after the timestep set and the existence test, giving 2.
    size_t menus;  // text commands sent before the failure
  } cases[] = {
      {"0.005", "100", "#f", "#f",
       "ERROR:  The case parameter maximum-iterations has no numeric value:  #f", 0},
      {"#f", "100", "30", "#f", "ERROR:  The case parameter timestep has no numeric value:  #f", 0},
      {"1 (exit)", "100", "30", "#f",
       "ERROR:  The case parameter timestep has no numeric value:  1 (exit)", 0},
      {"0.005", "#f", "30", "#f",
       "ERROR:  The case parameter maximum-timesteps has no numeric value:  #f", 2},
      // One averaged step does not need the number of steps.
      {"0.005", "#f", "30", "#t", nullptr, 4},
  };
  for (const auto& c : cases) {
    // In the last case averaging is on, so the #f step count is never read and all 4 menu commands
    // go out.
    SCOPED_TRACE(c.timestep + std::string(" ") + c.timesteps + " " + c.iterations);
    solver().reset();
    parameters({{"timestep", c.timestep},
                {"maximum-timesteps", c.timesteps},
                {"maximum-iterations", c.iterations},
                {"time-average-outputs", "1"}});
    menuOutput("(co-rpvar-exist? 'cape-open/param-spec/time-average-outputs)",
               std::string(c.averaging) + "\n");
    menuOutput("solve iterate 20", "iteration 20 done\n");
    if (!c.logged) {
      EXPECT_EQ(takeText(Mirvak::calculateUnsteady()), "iteration 20 done");
      EXPECT_EQ(menuCommands().size(), c.menus);
      continue;
    }
    try {
      Mirvak::calculateUnsteady();
      FAIL() << "no exception";
    } catch (const ECapeSolvingError& error) {
      EXPECT_EQ(membersOf(error), (CapeFailure{12, description, "", "ICapeUnit", "Calculate", ""}));
    }
    EXPECT_EQ(menuCommands().size(), c.menus);
    EXPECT_TRUE(traced(c.logged));
    // The description is also expected in the trace, in the form TraceLog::oneLine gives it.
    EXPECT_TRUE(traced(TraceLog::oneLine(description)));
  }
}

TEST_F(SolverRunsTest, SolverStateQueries) {
  answer("(co-exec co-get-convergence-status)", "#t");
  // hasError is true only for #t, so "yes" reads as false, unlike the existence checks, which
  // accept anything but #f.
  answers("(co-exec co-error?)", {"#t", "yes"});
  answer("(co-exec co-get-error-msg)", "divergence detected");
  answer("(co-exec co-get-active-equations)", "(flow ke temperature)");
  // The DPM count comes from the reply as an integer; "none" gives 0.
  answers("(co-exec co-get-dpm-iterations)", {"5", "none"});

  EXPECT_EQ(takeText(Mirvak::getResidualStatus()), "#t");
  EXPECT_TRUE(Mirvak::hasError());
  EXPECT_FALSE(Mirvak::hasError());
  EXPECT_EQ(takeText(Mirvak::getErrorMessage()), "divergence detected");
  EXPECT_EQ(takeStrings(Mirvak::getActiveTransportEquations()),
            (std::vector<std::string>{"flow", "ke", "temperature"}));
  EXPECT_EQ(Mirvak::getIterationsPerDPMTracking(), 5);
  EXPECT_EQ(Mirvak::getIterationsPerDPMTracking(), 0);
  EXPECT_TRUE(traced("Iterations per DPM tracking = 5"));
  // An empty unhandled() shows that every command sent had a scripted answer.
  EXPECT_TRUE(solver().unhandled().empty());
}

// Each setting goes out as menu text ending in a newline; data sampling answers all its prompts in
// one string.
TEST_F(SolverRunsTest, SolverSettingsAreTextCommands) {
  Mirvak::enableTransportEquation("pollutant-0");
  Mirvak::disableTransportEquation("flow");
  Mirvak::enableDataSampling();
  Mirvak::resetDataSamplingStatistics();
  Mirvak::setIterationsPerDPMTracking(0);
  EXPECT_EQ(sent(), (std::vector<std::string>{
                        menu("solve set equations pollutant-0 yes\n"),
                        menu("solve set equations flow no\n"),
                        menu("solve set data-sampling\nyes\n1\nyes\nyes\nyes\n"),
                        menu("solve initialize init-flow-statistics\n"),
                        menu("define models dpm interaction no.-of-cont-phase-iters-per-dpm-iter 0\n"),
                    }));
  EXPECT_TRUE(traced("Issuing the command:  solve set equations pollutant-0 yes"));
  EXPECT_TRUE(traced("Issuing the command:  solve set equations flow no"));
  // disableTransportEquation writes no Entering trace, though both calls write the Issuing line.
  EXPECT_FALSE(traced("Entering Mirvak::disableTransportEquation"));
}

// Names with a quote, parenthesis, line break or space, an empty name and nullptr are refused by
// both enable and disable.
TEST_F(SolverRunsTest, EquationNamesThatWouldBreakTheMenuCommandAreNotSent) {
  for (const char* name : {"flow\")(exit", "flow\nexit", "flow yes", ""}) {
    SCOPED_TRACE(name);
    Mirvak::enableTransportEquation(name);
    Mirvak::disableTransportEquation(name);
  }
  Mirvak::enableTransportEquation(nullptr);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(traced("ERROR:  Not a valid KIRVEN name, the command was not sent:  flow\")(exit"));
}
