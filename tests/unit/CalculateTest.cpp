// Calculate in this process: the order of a calculation, the solver runs and
// what reaches the simulator.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "CSolverRetryWait.h"
#include "Mirvak.h"
#include "PipeFixture.h"
#include "ScopedEnvironment.h"

using namespace CAPEOPEN100::Common::Error;

namespace {

// The doubled backslash makes the answer end in a backslash and an n rather than a line break, as
// the scripted solver's answer text.
const char kBusy[] = "The application is busy.\\n";
// Traced once for each busy answer that is retried, so its count equals the number of retries.
const char kBusyWarning[] =
    "WARNING:  KIRVEN issued the message \"The application is busy.\" and returned control without "
    "iterating.  Trying again...";
// Traced once when the attempts run out.
const char kGivingUp[] = "ERROR:  Five attempts to execute KIRVEN failed.  Giving up...";

// Adds to PipeFixture helpers that count the commands the solver received and that rerun a table
// of cases on fresh state within one test.
class CalculateTest : public PipeFixture {
protected:
  // The commands whose text contains the part, in order.
  std::vector<std::string> commandsWith(const std::string& p_stringPart) {
    std::vector<std::string> found;
    for (const std::string& command : solver().commands()) {
      if (command.find(p_stringPart) != std::string::npos) found.push_back(command);
    }
    return found;
  }
  int countWith(const std::string& p_stringPart) { return static_cast<int>(commandsWith(p_stringPart).size()); }
  // The temporary stream opens trace.txt truncated and closes at the end of the statement, which
  // leaves the file empty for the next case.
  void clearTrace() { std::ofstream(m_directory.file("trace.txt"), std::ios::trunc); }
  // A fresh solver and unit for the next case of a table.
  void restart(const UnitCase& p_case) {
    solver().reset();
    Mirvak::resetCaseCaches();
    clearTrace();
    restoreAndConnect(p_case);
    // Dropping the records after restore and connect leaves only the commands that Calculate sends
    // for commandsWith and countWith to see.
    solver().clearRecords();
  }

  // The case takes steps of 0.01 with at most 30 iterations each and averaging on. The skip is
  // added only when given and the PCA parameter only when asked for, so with neither the last
  // parameter is time-average-outputs, which the test of unsteady runs without averaging switches
  // off through parameters.back().
  static UnitCase unsteadyCase(const std::string& p_stringSteps, const std::string& p_stringSkip, bool p_bPCA) {
    UnitCase c;
    c.unsteady = true;
    c.addParameter("timestep", "real", "0.01");
    c.addParameter("maximum-timesteps", "integer", p_stringSteps);
    c.addParameter("maximum-iterations", "integer", "30");
    c.addParameter("time-average-outputs", "integer", "1");
    if (!p_stringSkip.empty()) c.addParameter("skip-initial-timesteps", "integer", p_stringSkip);
    if (p_bPCA) c.addParameter("Time-Average-PCA", "integer", "1");
    return c;
  }

  // Sets the retry wait to 0 for every test of the fixture, so busy answers are retried without
  // sleeping; a test can set it again in a narrower scope.
  ScopedEnvironment m_wait{"TORVA_CALCULATE_RETRY_WAIT_MS", "0"};
};

TEST_F(CalculateTest, ASteadyCaseHandsItsOutletToTheSimulatorAndConverges) {
  restoreAndConnect(UnitCase());
  m_pUnit->Calculate();

  EXPECT_EQ((std::vector<double>{101575.0}), m_product->value("pressure", "Overall", ""));
  EXPECT_EQ((std::vector<double>{320.0}), m_product->value("temperature", "Overall", ""));
  EXPECT_EQ((std::vector<std::string>{"TP"}), m_product->flashes());
  EXPECT_EQ("1", caseParameter("converged"));
  EXPECT_TRUE(traceHas("KIRVEN converged"));
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_var report = m_pUnit->GetReportObject();
  CORBA::String_var selected = report->GetSelectedReport();
  EXPECT_STREQ("true", selected.in());

  // The next calculation starts afresh: set-up again, no flows left.
  EXPECT_FALSE(m_pUnit->isCalculateSetUp());
  // The balance keeps one record, and Calculate leaves it without flows, so nothing from this run
  // is counted in the next.
  ASSERT_EQ(1u, m_pUnit->flowBalance().records().size());
  EXPECT_TRUE(m_pUnit->flowBalance().records()[0].inflows.empty());
  EXPECT_TRUE(m_pUnit->flowBalance().records()[0].outflows.empty());
  EXPECT_EQ(1, traceCount("Initializing in ICapeUnitImpl::Calculate"));
  m_pUnit->Calculate();
  // The trace is not cleared between the two runs and each run traces the set-up line once, so its
  // count goes from 1 to 2.
  EXPECT_EQ(2, traceCount("Initializing in ICapeUnitImpl::Calculate"));
  EXPECT_EQ(2, traceCount("Leaving ICapeUnitImpl::Calculate"));
}

TEST_F(CalculateTest, ConvergenceReachesTheParameterAndTheReportObject) {
  struct Case {
    const char* status;
    const char* type;  // of the parameter; none without one
    const char* value;
    const char* trace;
    const char* selected;
  };
  // The parameter takes the verdict in the type the case declares.
  for (const Case& c : {Case{"#f", "integer", "0", "KIRVEN did not converge", "false"},
                        Case{"#t", "real", "1", "KIRVEN converged", "true"},
                        Case{"#f", "option", "\"0\"", "KIRVEN did not converge", "false"},
                        Case{"#t", "", "", "KIRVEN did not converge", "true"}}) {
    SCOPED_TRACE(std::string(c.status) + " " + c.type);
    UnitCase pipe;
    pipe.convergence = c.status;
    // Cleared so that the only converged parameter is the one the case adds.
    pipe.parameters.clear();
    // An empty type makes *c.type false, so the fourth case has no converged parameter; its trace
    // still says the solver did not converge, while the report follows the #t status.
    if (*c.type) pipe.addParameter("converged", c.type, "0");
    restart(pipe);
    m_pUnit->Calculate();
    if (*c.type) {
      EXPECT_EQ(c.value, caseParameter("converged"));
    }
    EXPECT_TRUE(traceHas(c.trace));
    CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_var report = m_pUnit->GetReportObject();
    CORBA::String_var selected = report->GetSelectedReport();
    EXPECT_STREQ(c.selected, selected.in());
  }
}

TEST_F(CalculateTest, ABusySteadySolverIsAskedAgainAtMostFiveTimes) {
  struct Case {
    int busy;
    int calls;
    int warnings;
    bool givesUp;
  };
  // Each busy answer costs one more co-calculate, up to five calls in all. Two busy answers make 3
  // calls and 2 warnings, while 5 or 8 stop at the fifth call with 4 warnings and the give-up line
  // once.
  for (const Case& c : {Case{0, 1, 0, false}, Case{2, 3, 2, false}, Case{4, 5, 4, false}, Case{5, 5, 4, true},
                        Case{8, 5, 4, true}}) {
    SCOPED_TRACE(std::to_string(c.busy) + " busy answers");
    UnitCase pipe;
    // The busy answers come first and one iterating answer ends the script, so the first answer
    // that is not busy stops the retries.
    pipe.calculateAnswers.assign(static_cast<std::size_t>(c.busy), kBusy);
    pipe.calculateAnswers.push_back("iterating\\n");
    restart(pipe);
    m_pUnit->Calculate();
    EXPECT_EQ(c.calls, countWith("(co-calculate)"));
    EXPECT_EQ(c.warnings, traceCount(kBusyWarning));
    EXPECT_EQ(c.givesUp ? 1 : 0, traceCount(kGivingUp));
    // The calculation goes on to the outlet whatever the solver said.
    EXPECT_TRUE(traceHas("Setting Outlet Boundary Conditions in ICapeUnitImpl::Calculate"));
  }
}

// A value the setting cannot take is replaced, with a line that names it:
// above the maximum by the maximum, anything not a whole number by the
// default.
TEST(SolverRetryWait, AValueTheSettingCannotTakeIsReplacedAndNamed) {
  // An empty value is refused like text, and a number too long for a long still counts as above
  // the maximum. A leading space, a sign or a unit suffix each make the value not a whole number.
  struct Case {
    const char* value;  // null: unset
    long milliseconds;
    std::string warning;
  };
  // Begins with the closing quote of the value, so each expected warning is the prefix, then the
  // value, then this text.
  const std::string kNotANumber = "\" is not a whole number from 0 to 60000; using 500";
  for (const Case& c :
       {Case{nullptr, 500, ""}, Case{"", 500, "WARNING:  TORVA_CALCULATE_RETRY_WAIT_MS=\"" + kNotANumber},
        Case{"0", 0, ""}, Case{"250", 250, ""}, Case{"60000", 60000, ""},
        Case{"60001", 60000,
             "WARNING:  TORVA_CALCULATE_RETRY_WAIT_MS=\"60001\" is above its maximum of 60000; using 60000"},
        Case{"99999999999999999999999", 60000,
             "WARNING:  TORVA_CALCULATE_RETRY_WAIT_MS=\"99999999999999999999999\" is above its maximum of 60000; "
             "using 60000"},
        Case{"soon", 500, "WARNING:  TORVA_CALCULATE_RETRY_WAIT_MS=\"soon" + kNotANumber},
        Case{"-5", 500, "WARNING:  TORVA_CALCULATE_RETRY_WAIT_MS=\"-5" + kNotANumber},
        Case{" 5", 500, "WARNING:  TORVA_CALCULATE_RETRY_WAIT_MS=\" 5" + kNotANumber},
        Case{"5ms", 500, "WARNING:  TORVA_CALCULATE_RETRY_WAIT_MS=\"5ms" + kNotANumber}}) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    ScopedEnvironment setting("TORVA_CALCULATE_RETRY_WAIT_MS", c.value);
    // Filled beforehand so that the cases expecting no warning prove milliseconds() empties it
    // rather than leaving it as it was.
    std::string warning = "left over";
    EXPECT_EQ(c.milliseconds, CSolverRetryWait::milliseconds(warning));
    EXPECT_EQ(c.warning, warning);
  }
}

TEST_F(CalculateTest, ARefusedRetryWaitIsLoggedAtEachRetry) {
  // Replaces the fixture's 0 for this test only; the refused value falls back to 500, so each
  // retry waits 500 ms.
  ScopedEnvironment wait("TORVA_CALCULATE_RETRY_WAIT_MS", "soon");
  UnitCase pipe;
  pipe.calculateAnswers = {kBusy, kBusy, "iterating\n"};
  restart(pipe);
  m_pUnit->Calculate();
  EXPECT_EQ(3, countWith("(co-calculate)"));
  // The setting is read and refused again at each of the two retries, so the warning appears
  // twice, not once.
  EXPECT_EQ(2, traceCount("WARNING:  TORVA_CALCULATE_RETRY_WAIT_MS=\"soon\" is not a whole number from 0 to 60000; "
                          "using 500"));
}

TEST_F(CalculateTest, ShownProgressLeavesNoAnswerToRetry) {
  UnitCase pipe;
  pipe.addParameter("display-kirven-iteration-progress", "integer", "1");
  // The single scripted answer is busy, yet with progress shown the unit makes one call and does
  // not retry.
  pipe.calculateAnswers = {kBusy};
  restart(pipe);
  m_pUnit->Calculate();
  EXPECT_EQ(1, countWith("(co-calculate)"));
  EXPECT_EQ(0, traceCount(kBusyWarning));
}

TEST_F(CalculateTest, TimeAveragedRunsAverageTheStepsAfterTheSkippedOnes) {
  struct Case {
    const char* steps;
    const char* skip;
    int samples;
    int resets;
  };
  // When the skip is smaller than the steps, the samples are the steps less the skipped ones (10 −
  // 3 = 7), and the flow statistics are reset once per skipped step plus once (3 + 1 = 4). A skip
  // equal to or above the steps, or no skip, leaves every step sampled with one reset.
  for (const Case& c : {Case{"10", "3", 7, 4}, Case{"4", "4", 4, 1}, Case{"4", "9", 4, 1}, Case{"3", "", 3, 1}}) {
    SCOPED_TRACE(std::string(c.steps) + " steps, skip " + c.skip);
    restart(unsteadyCase(c.steps, c.skip, true));
    m_pUnit->Calculate();
    // Averaging runs one dual-time-iterate of a single step for each step, and no steady
    // co-calculate at all.
    EXPECT_EQ(std::atoi(c.steps), countWith("solve dual-time-iterate 1 30"));
    EXPECT_EQ(0, countWith("(co-calculate)"));
    EXPECT_EQ(1, traceCount("First results \"sample\" in time-averaged collection"));
    // The first sample has its own line and each later sample a running-average line, hence
    // samples less one.
    EXPECT_EQ(c.samples - 1, traceCountStartingWith("Calculating running average:  Timestep #"));
    EXPECT_EQ(c.resets, countWith("solve initialize init-flow-statistics"));
    EXPECT_EQ(1, countWith("solve set data-sampling"));
    // The averages reach the outlet and the real parameters.
    EXPECT_EQ((std::vector<double>{101575.0}), m_product->value("pressure", "Overall", ""));
    EXPECT_DOUBLE_EQ(0.01, std::stod(caseParameter("timestep")));
  }
}

TEST_F(CalculateTest, UnsteadyRunsWithoutAveragingOrWithoutStepsTakeOneCommand) {
  UnitCase averaged = unsteadyCase("5", "", false);
  averaged.parameters.back().value = "0";  // time-average-outputs off
  restart(averaged);
  m_pUnit->Calculate();
  // With averaging off, the five steps of up to 30 iterations go to the solver as one command, and
  // the flow statistics are never reset.
  EXPECT_EQ(1, countWith("solve dual-time-iterate 5 30"));
  EXPECT_EQ(0, countWith("solve initialize init-flow-statistics"));
  EXPECT_FALSE(traceHas("First results \"sample\" in time-averaged collection"));

  UnitCase noStep;
  noStep.unsteady = true;
  noStep.addParameter("maximum-timesteps", "integer", "5");
  restart(noStep);
  m_pUnit->Calculate();
  EXPECT_TRUE(traceHas("ERROR:  Unsteady solver is enabled, but \"timestep\" or \"maximum-timesteps\" parameter "
                       "not defined"));
  // Without a timestep the case falls back to one steady co-calculate.
  EXPECT_EQ(1, countWith("(co-calculate)"));
  EXPECT_EQ(0, countWith("dual-time-iterate"));

  // In a steady case the unsteady parameters mean nothing.
  UnitCase steady = unsteadyCase("5", "", false);
  // The unsteady parameters stay in the case; only the flag makes it steady.
  steady.unsteady = false;
  restart(steady);
  m_pUnit->Calculate();
  EXPECT_EQ(1, countWith("(co-calculate)"));
  EXPECT_EQ(0, countWith("solve set timestep"));
}

TEST_F(CalculateTest, PollutantsAreSolvedApartOnTheSolvedFlow) {
  UnitCase pipe;
  pipe.addParameter("post-process-pollutant-models", "integer", "1");
  restart(pipe);
  // The solver reports three active equations, one pollutant, 5 particle iterations and particle
  // tracking on. The two menu prefixes get empty answers, so each equation switch and particle
  // change is answered.
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec co-get-active-equations)", {"(flow pollutant-no energy)"});
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec co-get-active-pollutant-names)", {"(no)"});
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec co-get-dpm-iterations)", {"5"});
  solver().onMenu(ScriptedSolver::PREFIX, "solve set equations ", {});
  solver().onMenu(ScriptedSolver::PREFIX, "define models dpm interaction ", {});
  solver().setVariable("sg-dpm", "#t");
  m_pUnit->Calculate();

  std::vector<std::string> switches;
  for (const std::string& command : solver().commands()) {
    const std::size_t start = command.find("solve set equations ");
    const std::size_t iterations = command.find("per-dpm-iter ");
    // 20 is the length of "solve set equations "; the switch runs to the command's first line
    // break, or to its end when there is none.
    if (start != std::string::npos) switches.push_back(command.substr(start + 20, command.find('\n') - start - 20));
    // 13 is the length of "per-dpm-iter "; one character is enough for the counts 0 and 5 scripted
    // here.
    if (iterations != std::string::npos) switches.push_back("dpm " + command.substr(iterations + 13, 1));
  }
  // Then the case gets back its particle tracking and every equation.
  EXPECT_EQ((std::vector<std::string>{"flow yes", "pollutant-no no", "energy yes", "flow no", "pollutant-no yes",
                                      "energy no", "dpm 0", "dpm 5", "flow yes", "pollutant-no yes", "energy yes"}),
            switches);
  // One co-calculate runs the flow pass with the pollutant off, and one runs the pollutant pass
  // with flow, energy and particle iterations off.
  EXPECT_EQ(2, countWith("(co-calculate)"));
  EXPECT_TRUE(traceHas("Calling Mirvak::Calculate() in ICapeUnitImpl::Calculate"));
  EXPECT_TRUE(traceHas("Calling Mirvak::calculate() in ICapeUnitImpl::Calculate"));
  EXPECT_TRUE(traceHas("Pollutant models will be run separate from the flow equations."));
}

TEST_F(CalculateTest, WithoutPollutantsOrWithoutTheRequestTheFlowIsSolvedOnce) {
  struct Case {
    const char* value;
    const char* pollutants;
    const char* trace;
  };
  for (const Case& c :
       {Case{"true", "(no)", "The parameter 'post-process-pollutant-models' was found, but the value was FALSE."},
        Case{"0", "(no)", "The parameter 'post-process-pollutant-models' was found, but the value was FALSE."},
        Case{"1", "()", "WARNING:  There are no active pollutants in the KIRVEN case."}}) {
    SCOPED_TRACE(std::string(c.value) + " " + c.pollutants);
    UnitCase pipe;
    // Only 1 requests the separate pollutant run. "true" reads as false like "0", and 1 with no
    // active pollutants only warns; none of the three switches an equation.
    pipe.addParameter("post-process-pollutant-models", "integer", c.value);
    restart(pipe);
    solver().onCommand(ScriptedSolver::EXACT, "(co-exec co-get-active-equations)", {"(flow pollutant-no)"});
    solver().onCommand(ScriptedSolver::EXACT, "(co-exec co-get-active-pollutant-names)", {c.pollutants});
    m_pUnit->Calculate();
    EXPECT_TRUE(traceHas(c.trace));
    EXPECT_EQ(1, countWith("(co-calculate)"));
    EXPECT_EQ(0, countWith("solve set equations"));
  }
}

TEST_F(CalculateTest, SetUpFlagsFollowTheCaseParameters) {
  UnitCase pipe;
  pipe.addParameter("CALCULATE-PVF-Flash", "integer", "1");
  pipe.addParameter("calculate-user-journal-activate", "integer", "1");
  pipe.addParameter("calculate-user-journal-name", "option", "before.jou");
  pipe.addParameter("end-user-journal-activate", "integer", "0");
  restart(pipe);
  m_pUnit->Calculate();
  EXPECT_TRUE(traceHas("Setting m_bUsePVFFlash to TRUE"));
  EXPECT_TRUE(traceHas("Calling user journal file before Mirvak::calculate()"));
  EXPECT_TRUE(traceHas("The parameter 'end-user-journal-activate' exists, but the value is FALSE"));
  const std::vector<std::string> journals = commandsWith("file read-journal");
  ASSERT_EQ(1u, journals.size());
  EXPECT_NE(std::string::npos, journals[0].find("before.jou"));
  const std::vector<std::string> commands = solver().commands();
  // std::find gives each command's position in the recorded order, so the journal must come before
  // the calculation.
  EXPECT_LT(std::find(commands.begin(), commands.end(), journals[0]),
            std::find(commands.begin(), commands.end(), "(co-calculate)"));
}

TEST_F(CalculateTest, AnInletCountsItsInflowOnceTheSolverTookItsConditions) {
  restoreAndConnect(UnitCase());
  // Calculate is not run, so the test does the material names and balance set-up itself before
  // calling the inlet step directly.
  m_pUnit->setMaterialNames();
  m_pUnit->flowBalance().init(Mirvak::getDomainNames());
  CAPEOPEN100::Common::Collection::ICapeCollection_var ports = m_pUnit->GetPorts();
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var feed =
      CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort::_narrow(CORBA::Object_var(ports->ItemByName("feed")));
  // A temperature that is no number: nothing of the inlet reaches the
  // solver, nor its flow the balance.
  m_feed->load("temperature nan");
  EXPECT_THROW(m_pUnit->setInletBoundaryConds(feed.in(), "fluid"), ECapeSolvingError);
  EXPECT_EQ(0, countWith("(co-exec co-set-port-condition 'feed "));
  EXPECT_EQ(0.0, m_pUnit->flowBalance().sumInflows("fluid"));

  m_feed->load("temperature 300");
  m_pUnit->setInletBoundaryConds(feed.in(), "fluid");
  // The same call with a valid temperature sends the conditions and records the feed's inflow in
  // the fluid domain.
  EXPECT_NEAR(0.721, m_pUnit->flowBalance().sumInflows("fluid"), 1e-6);
}

TEST_F(CalculateTest, PressureDropCarriesTheFeedPressureToTheProduct) {
  struct Case {
    const char* label;
    const char* parameter;
    std::vector<double> feedPressure;
    std::vector<double> productPressure;  // none when the calculation fails
  };
  // The feed is at 2 bar absolute, 1000 Pa gauge in the solver; the
  // product at 250 Pa gauge.
  const Case cases[] = {
      {"the parameter's own name", "calculate-pressure-drop", {200000.0}, {199250.0}},
      // Recognised by its exact name only.
      {"a name in capitals", "Calculate-Pressure-Drop", {200000.0}, {101575.0}},
      // A feed without pressure fails; a pressure of 0 would take the
      // inlets' mean with it.
      {"a feed without pressure", "calculate-pressure-drop", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UnitCase pipe;
    pipe.addParameter(c.parameter, "integer", "1");
    // An empty vector gives a feed with no pressure at all, as in the third case.
    m_feed->setProp("pressure", "Overall", "", c.feedPressure);
    // A fresh product for each case, so a pressure written in an earlier case cannot show up in
    // the check of a later one.
    m_product = new SimulatorMaterialObject("product");
    m_product->load(kPipeProductScript);
    restart(pipe);
    // The solver gives the feed as 1000 Pa gauge, so with the drop the product is 200000 − 1000 +
    // 250 = 199250. Without the drop it is 250 Pa gauge on the standard atmosphere, 101325 + 250 =
    // 101575.
    solver().onCommand(ScriptedSolver::EXACT, "(co-exec co-get-port-variable 'feed \"pressure\")",
                       {"1000"});

    const bool fails = c.productPressure.empty();
    try {
      m_pUnit->Calculate();
      EXPECT_FALSE(fails) << "no exception";
    } catch (const ECapeSolvingError& e) {
      EXPECT_TRUE(fails) << e.description.in();
      EXPECT_EQ(13, e.code);
      EXPECT_STREQ("ERROR:  The material object connected to feed gave no pressure.",
                   e.description.in());
    }
    // The set-up flag is traced only for the exact lower-case name, whether or not the calculation
    // then fails.
    EXPECT_EQ(std::string(c.parameter) == "calculate-pressure-drop",
              traceHas("Setting m_bCalculatePressureDrop to TRUE"));
    EXPECT_EQ(c.productPressure, m_product->value("pressure", "Overall", ""));
  }
}

TEST_F(CalculateTest, FailuresReachTheSimulatorAsCapeOpenErrors) {
  // The inlet's own error passes unchanged; the next calculation starts
  // afresh and reads the set-up again.
  restore(UnitCase());
  try {
    m_pUnit->Calculate();
    ADD_FAILURE() << "no exception";
  } catch (const ECapeSolvingError& e) {
    EXPECT_EQ(13, e.code);
    EXPECT_STREQ("ERROR:  The material connection to feed is invalid.", e.description.in());
    EXPECT_STREQ("Calculate - setInletBoundaryConds", e.operation.in());
  }
  // A failed run also ends the set-up. The next Calculate, once the ports are connected, reads the
  // set-up again and traces the set-up line a second time.
  EXPECT_FALSE(m_pUnit->isCalculateSetUp());
  connect();
  m_pUnit->Calculate();
  EXPECT_EQ(2, traceCount("Initializing in ICapeUnitImpl::Calculate"));

  // Anything not of the listed kinds becomes the wrapper's error.
  m_product->load(
      "raise CalcEquilibrium ECapeComputation code=7 description=\"The flash did not converge.\" "
      "scope=flowsheet");
  // The product's flash now raises an ECapeComputation, which Calculate does not pass through. It
  // throws its own error with code 1 and its own text, dropping the raised description and scope.
  try {
    m_pUnit->Calculate();
    ADD_FAILURE() << "no exception";
  } catch (const ECapeSolvingError& e) {
    EXPECT_EQ(1, e.code);
    EXPECT_STREQ("An unknown exception was caught in the KIRVEN Wrapper.\n", e.description.in());
    EXPECT_STREQ("", e.scope.in());
    EXPECT_STREQ("ICapeUnit", e.interfaceName.in());
    EXPECT_STREQ("Calculate", e.operation.in());
    EXPECT_STREQ("", e.moreInfo.in());
  }
  EXPECT_TRUE(traceHas("ERROR:  An unkown exception was thrown in ICapeUnitImpl::Calculate."));
}

}  // namespace
