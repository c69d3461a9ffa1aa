// The stand-in host that every bridge test stands on.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ScopedWorkingDirectory.h"
#include "SchemeReader.h"
#include "ScriptedSolver.h"
#include "TempDir.h"

namespace {

// ScriptedSolver is a process-wide instance, so each test resets it before and after to keep
// rules, variables and records from leaking between tests.
class ScriptedSolverTest : public ::testing::Test {
protected:
  void SetUp() override { solver.reset(); }
  void TearDown() override { solver.reset(); }
  void load(const std::string& text) {
    std::string error;
    ASSERT_TRUE(solver.loadFixtureText(text, &error)) << error;
  }
  // Goes through interpretToString, the path that returns an answer and is recorded as
  // command-for-answer.
  std::string ask(const std::string& command) { return solver.interpretToString(command.c_str()); }

  ScriptedSolver& solver = ScriptedSolver::instance();
};

// isWellFormed accepts exactly one complete expression: parentheses inside strings, character
// literals or comments do not count, and a dot is allowed only before the last item of a list.
TEST(ScriptedSolverWellFormed, AcceptsOneExpressionOnly) {
  struct Case {
    const char* command;
    bool wellFormed;
  };
  const Case cases[] = {
      {"(co-exec co-init)", true},
      {"  (rpgetvar 'x)\n", true},
      {"#t", true},
      {"(ti-menu-load-string \"file/read \\\"a b.cas\\\"\n\")", true},
      {"(display \"(\")", true},            // parenthesis inside a string
      {"(list #\\( #\\) #\\space)", true},  // character literals
      {"(a ; comment )\n b)", true},
      {"'(1 2 . 3)", true},
      {"(a . (b c))", true},
      {"(a . 'b)", true},
      // The dot of a pair only between the last two items of a list.
      {"'.", false},
      {".", false},
      {"(co-exec co-set-parameter-value '. 1)", false},
      {"(. a)", false},
      {"(a .)", false},
      {"(a . b c)", false},
      {"(a . . b)", false},
      {"#(a . b)", false},
      {"", false},
      {"   ", false},
      {"(a", false},
      {"(a))", false},
      {")(", false},
      {"(a) (b)", false},                   // two expressions
      {"(display \"abc)", false},            // string not closed
      {"(display \"abc\\", false},           // escape not complete
      {"(display \"a\\\")", false},          // the quote is escaped: string not closed
      {"'", false},
      {"(')", false},
  };
  // The command is printed with any failure so the failing case can be found.
  for (const Case& c : cases) {
    EXPECT_EQ(c.wellFormed, ScriptedSolver::isWellFormed(c.command)) << c.command;
  }
}

// After a quote, a number stays a number, as the solver's reader has it.
TEST(ScriptedSolverWellFormed, NumbersAreNoSymbols) {
  // After a quote the reader gives each token a kind: numbers in decimal, exponent, fraction,
  // complex or infinity/NaN form become ATOM, and anything that merely starts like one becomes
  // SYMBOL.
  const struct {
    const char* text;
    bool symbol;
  } cases[] = {
      {"1", false},        {"-2.5", false},  {".5", false},     {"+.5", false},
      {"1.", false},       {"1e3", false},   {"2E-7", false},   {"1/2", false},
      {"+i", false},       {"-I", false},    {"+2i", false},    {"1-2i", false},
      {"1+i", false},      {"+inf.0", false}, {"-NaN.0", false}, {"+inf.0i", false},
      {"inlet-1", true},   {"3d-inlet", true}, {"1-butene", true}, {"2nd", true},
      {"1e", true},        {"2i", true},     {"1/", true},      {"+", true},
      {"-", true},         {"...", true},    {"-x", true},      {"+.x", true},
      {"inf", true},       {"+inf", true},   {"-nan.0x", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SchemeDatum datum;
    // The quote makes the datum a two-item list, so item 1 is the token itself.
    ASSERT_TRUE(SchemeReader::readOne(std::string("'") + c.text, datum));
    ASSERT_EQ(2u, datum.items.size());
    EXPECT_EQ(c.symbol ? SchemeDatum::SYMBOL : SchemeDatum::ATOM, datum.items[1].kind);
    EXPECT_EQ(c.text, datum.items[1].text);
  }
}

// Nesting of 200 passes and 100000 is refused rather than crashing, so the reader has a depth
// limit somewhere between the two.
TEST(ScriptedSolverWellFormed, DeepNestingIsRefusedNotACrash) {
  const std::string deep = std::string(100000, '(') + std::string(100000, ')');
  EXPECT_FALSE(ScriptedSolver::isWellFormed(deep));
  const std::string fine = std::string(200, '(') + "a" + std::string(200, ')');
  EXPECT_TRUE(ScriptedSolver::isWellFormed(fine));
}

// Found by fuzzing: a zero byte was taken for a delimiter that the reader
// never passed, and it piled up empty atoms until memory ran out.
TEST(ScriptedSolverWellFormed, AZeroByteIsPartOfAnAtom) {
  SchemeDatum datum;
  // Lengths are given explicitly so the three zero bytes stay in the strings; the 14-byte atom
  // keeps them as ordinary characters.
  ASSERT_TRUE(SchemeReader::readOne(std::string("(co-ex?ec\x12\0\0\0in co)", 19), datum));
  ASSERT_EQ(SchemeDatum::LIST, datum.kind);
  ASSERT_EQ(2u, datum.items.size());
  EXPECT_EQ(std::string("co-ex?ec\x12\0\0\0in", 14), datum.items[0].text);
  // Without the closing parenthesis the text is refused, so a zero byte does not end the text
  // early.
  EXPECT_FALSE(ScriptedSolver::isWellFormed(std::string("(co-ex?ec\x12\0\0\0in co", 18)));
}

// Rules are tried in fixture order; each answer is used once, answer*N counts N times, and the
// last one repeats; a menu rule matches the text inside ti-menu-load-string.
TEST_F(ScriptedSolverTest, RulesMatchInOrderWithQueuedAnswers) {
  load(
      "# a comment\n"
      "command exact (co-exec co-converged?)\n"
      "answer #f\n"
      "answer 0.8\n"
      "\n"
      "menu prefix solve iterate\n"
      "answer*3 The application is busy\\n\n"
      "answer done\\n\n"
      "end\n"
      "command regex ^\\(co-exec co-port-var \"[a-z]+-1\"\n"
      "answer 300\n"
      "command prefix (co-exec\n"
      "answer any\n");
  EXPECT_EQ("#f", ask("(co-exec co-converged?)"));
  EXPECT_EQ("0.8", ask("(co-exec co-converged?)"));
  EXPECT_EQ("0.8", ask("(co-exec co-converged?)"));  // the last answer repeats

  const std::string solve = "(ti-menu-load-string \"solve iterate 5\\n\")";
  // A menu answer begins with the echoed menu text, solve iterate 5 plus a newline, then the
  // answer: three times busy and then done.
  for (int i = 0; i < 3; ++i) EXPECT_EQ("solve iterate 5\nThe application is busy\n", ask(solve));
  EXPECT_EQ("solve iterate 5\ndone\n", ask(solve));

  EXPECT_EQ("300", ask("(co-exec co-port-var \"inlet-1\" 'pressure)"));
  // The regex allows only lowercase letters, so Inlet-1 misses it and the later prefix rule
  // answers.
  EXPECT_EQ("any", ask("(co-exec co-port-var \"Inlet-1\" 'pressure)"));  // falls to the prefix rule
  EXPECT_TRUE(solver.unhandled().empty());
}

TEST_F(ScriptedSolverTest, WithoutRecordsCommandsAreAnsweredAndNothingIsKept) {
  load("command exact (co-exec co-answer)\nanswer yes\n");
  EXPECT_EQ("yes", ask("(co-exec co-answer)"));
  // After the first call commands() stops growing, yet answers and strays still work.
  solver.setKeepRecords(false);
  EXPECT_EQ("yes", ask("(co-exec co-answer)"));
  EXPECT_EQ("#f", ask("(co-exec co-nothing)"));
  EXPECT_EQ(std::vector<std::string>{"(co-exec co-answer)"}, solver.commands());
  // Strays are still told.
  EXPECT_EQ(std::vector<std::string>{"(co-exec co-nothing)"}, solver.unhandled());
}

// A rule's effects run when it matches: set a variable, write a file with escapes expanded, and
// remove, truncate or replace the files a glob names.
TEST_F(ScriptedSolverTest, RuleEffectsSetVariablesAndWriteRemoveCutOrReplaceFiles) {
  TempDir dir;
  dir.write(".x.cas.kept-one", "old");
  dir.write(".x.cas.kept-two", "old case");
  dir.write(".x.dat.kept-one", "old data");
  dir.write("x.dat", "data");
  // The inode before and after shows whether the file was replaced by a new one.
  struct stat before {};
  ASSERT_EQ(0, stat(dir.file(".x.dat.kept-one").c_str(), &before));
  load("menu exact file/write-case \"x.cas\"\\n\n"
       "set saved/count 1\n"
       "write " + dir.file("x.cas") + " case\\tdata\\n\n"
       "remove " + dir.file(".x.cas.kept-o*") + "\n"
       "truncate 3 " + dir.file(".x.cas.kept-t[w]o") + "\n"
       "replace " + dir.file(".x.dat.kept-*") + "\n"
       "remove " + dir.file("nothing-*") + "\n");
  solver.interpret("(ti-menu-load-string \"file/write-case \\\"x.cas\\\"\\n\")");
  EXPECT_EQ("1", solver.getVariable("saved/count"));
  EXPECT_EQ("case\tdata\n", dir.read("x.cas"));
  EXPECT_FALSE(dir.exists(".x.cas.kept-one"));
  // truncate 3 cut "old case" to its first 3 bytes, and the glob with [w] matched only kept-two.
  EXPECT_EQ("old", dir.read(".x.cas.kept-two"));
  // replace gives a new file of the same length filled with #: "old data" is 8 bytes, so 8 hashes.
  EXPECT_EQ("########", dir.read(".x.dat.kept-one"));
  struct stat after {};
  ASSERT_EQ(0, stat(dir.file(".x.dat.kept-one").c_str(), &after));
  EXPECT_NE(before.st_ino, after.st_ino);
  // x.dat matches no glob and stays; a glob matching nothing is no error.
  EXPECT_EQ("data", dir.read("x.dat"));
  EXPECT_TRUE(solver.unhandled().empty());
  EXPECT_TRUE(solver.errors().empty());
}

// A case rule loads another fixture in place of the current variables and rules; a fixture that
// fails to load is reported in errors and changes nothing.
TEST_F(ScriptedSolverTest, ACaseRuleReplacesTheWholeCase) {
  TempDir dir;
  dir.write("duct", "var rp-3d #t\ncommand exact (ports)\nanswer (a b c)\n");
  dir.write("broken", "answer outside\n");
  load("var rp-3d #f\nvar pipe-only 1\n"
       "command exact (ports)\nanswer (feed product)\n"
       "command exact (broken)\ncase " + dir.file("broken") + "\n"
       "menu prefix rc \"duct\ncase " + dir.file("duct") + "\n");
  // A fixture that does not load leaves the case as it was.
  ask("(broken)");
  EXPECT_EQ("(feed product)", ask("(ports)"));
  EXPECT_EQ(1u, solver.errors().size());

  // The menu prefix rc "duct matches this command's menu text and loads the duct case.
  solver.interpret("(ti-menu-load-string \"rc \\\"duct.cas\\\"\n\")");
  EXPECT_EQ("(a b c)", ask("(ports)"));
  EXPECT_EQ("#t", ask("(rpgetvar 'rp-3d)"));
  EXPECT_FALSE(solver.hasVariable("pipe-only"));
  // The rule that fired went with its case.
  ask("(broken)");
  // The (broken) rule belonged to the replaced case, so the command is now a stray.
  EXPECT_EQ(1u, solver.unhandled().size());
}

// In fixture text \x20 gives a space, a doubled backslash gives one backslash, and an unknown
// escape such as \q stays as written; a quoted value keeps its quotes.
TEST_F(ScriptedSolverTest, FixtureEscapesAndVariables) {
  load("var operating-pressure 101325\n"
       "var name \"abc\"\n"
       "command exact (x)\n"
       "answer \\x20lead\\\\back\\qkept\n");
  EXPECT_EQ(" lead\\back\\qkept", ask("(x)"));
  EXPECT_EQ("101325", ask("(rpgetvar 'operating-pressure)"));
  EXPECT_EQ("\"abc\"", ask("(rpgetvar 'name)"));
}

// Each error starts with fixture:line, and a fixture with an error loads nothing, not even the var
// line before it.
TEST_F(ScriptedSolverTest, FixtureErrorsNameTheLineAndLoadNothing) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"var x 1\nanswer 3\n", "fixture:2: answer outside a rule"},
      {"command fuzzy (x)\n", "fixture:1: command needs exact, prefix or regex"},
      {"command regex (x\n", "fixture:1: bad regular expression"},
      {"var x 1\nreply 3\n", "fixture:2: unknown directive reply"},
      {"command exact (x)\nanswer*0 3\n", "fixture:2: bad answer count"},
      {"var x 1\ncase other\n", "fixture:2: case outside a rule"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(solver.loadFixtureText(c.text, &error)) << c.text;
    EXPECT_EQ(0u, error.find(c.error)) << error;
    EXPECT_FALSE(solver.hasVariable("x"));
  }
  std::string error;
  EXPECT_FALSE(solver.loadFixture("/nonexistent/quellmont", &error));
  EXPECT_NE(std::string::npos, error.find("cannot be read"));
}

// Unknown variables read as #f; the guarded rp-var-define defines the variable only when
// rp-var-object finds none.
TEST_F(ScriptedSolverTest, CaseVariableBuiltIns) {
  EXPECT_EQ("#f", ask("(rpgetvar 'co-simulation/ior_ICoKirvenUnit)"));
  EXPECT_EQ("#f", ask("(rp-var-object 'co-simulation/ior_ICoKirvenUnit)"));
  // The exact form the servants send, two blanks included.
  solver.interpret(
      "(if (not (rp-var-object 'co-simulation/ior_ICoKirvenUnit))  "
      "(rp-var-define 'co-simulation/ior_ICoKirvenUnit 'none 'string #f))");
  EXPECT_EQ("none", solver.getVariable("co-simulation/ior_ICoKirvenUnit"));
  // A quoted value is stored as its text, without the quote or the trailing blank.
  solver.interpret("(rpsetvar 'co-simulation/ior_ICoKirvenUnit 'IOR:0001abc )");
  EXPECT_EQ("IOR:0001abc", ask("(rpgetvar 'co-simulation/ior_ICoKirvenUnit)"));
  // Defined already: the guard keeps the value.
  solver.interpret(
      "(if (not (rp-var-object 'co-simulation/ior_ICoKirvenUnit))  "
      "(rp-var-define 'co-simulation/ior_ICoKirvenUnit 'none 'string #f))");
  EXPECT_EQ("IOR:0001abc", solver.getVariable("co-simulation/ior_ICoKirvenUnit"));

  // Numbers, strings with their quotes and lists are all kept as printed text.
  solver.interpret("(rpsetvar 'co-simulation/run 3)");
  solver.interpret("(rpsetvar 'a/text '\"two words\")");
  solver.interpret("(rpsetvar 'a/list '(0.5 0.25))");
  EXPECT_EQ("3", solver.getVariable("co-simulation/run"));
  EXPECT_EQ("\"two words\"", solver.getVariable("a/text"));
  EXPECT_EQ("(0.5 0.25)", ask("(rpgetvar 'a/list)"));
  EXPECT_EQ("#t", ask("(co-rpvar-exist? 'a/list)"));
  EXPECT_TRUE(solver.unhandled().empty());
  EXPECT_TRUE(solver.malformed().empty());
}

// A menu answer is the echoed menu text followed by the rule's answer; with no rule, a Scheme
// expression in the menu text is evaluated and its result follows the echo.
TEST_F(ScriptedSolverTest, MenuAnswersBeginWithTheEcho) {
  load("menu exact (rp-host?)\nanswer #t\\n\n");
  EXPECT_EQ("(rp-host?)#t\n", ask("(ti-menu-load-string \"(rp-host?)\")"));
  // A Scheme expression given to the text interface is evaluated.
  solver.setVariable("operating-pressure", "101325");
  EXPECT_EQ("(rpgetvar 'operating-pressure)101325\n",
            ask("(ti-menu-load-string \"(rpgetvar 'operating-pressure)\")"));
  solver.interpret("(ti-menu-load-string \"(rpsetvar 'a/fracs '(0.5 0.5))\n\")");
  EXPECT_EQ("(0.5 0.5)", solver.getVariable("a/fracs"));
  EXPECT_TRUE(solver.unhandled().empty());
}

// Like the interpreter, which raises a read error, the solver answers a
// malformed command with nothing, even where a rule would match its text;
// every stray also lands in the stray file at once.
TEST_F(ScriptedSolverTest, UnhandledAndMalformedCommandsAreRecorded) {
  TempDir dir;
  solver.setStrayFile(dir.file("strays"));
  load("command prefix (co-exec co-set\nanswer done\nwrite touched x\nset touched 1\n"
       "menu prefix solve\nanswer ok\n");
  // An unhandled command answers #f; a malformed one answers an empty string and runs no rule
  // effects, which the missing touched file and variable show.
  EXPECT_EQ("#f", ask("(co-exec co-unknown)"));
  solver.interpret("(ti-menu-load-string \"display it\n\")");
  EXPECT_EQ("", ask("(rpgetvar 'x"));
  // This matches the prefix rule, but its string never closes.
  EXPECT_EQ("", ask("(co-exec co-set 'a[b] \"c)"));
  // Two expressions, so it is malformed even though it starts with a valid menu command.
  EXPECT_EQ("", ask("(ti-menu-load-string \"solve\")) (exit"));
  EXPECT_EQ((std::vector<std::string>{"(co-exec co-unknown)",
                                      "(ti-menu-load-string \"display it\n\")"}),
            solver.unhandled());
  EXPECT_EQ((std::vector<std::string>{"(rpgetvar 'x", "(co-exec co-set 'a[b] \"c)",
                                      "(ti-menu-load-string \"solve\")) (exit"}),
            solver.malformed());
  EXPECT_FALSE(dir.exists("touched"));
  EXPECT_FALSE(solver.hasVariable("touched"));
  // Each stray line is its kind and the command, with a newline inside written as backslash-n so
  // that one stray stays one line.
  EXPECT_EQ("unhandled (co-exec co-unknown)\n"
            "unhandled (ti-menu-load-string \"display it\\n\")\n"
            "malformed (rpgetvar 'x\n"
            "malformed (co-exec co-set 'a[b] \"c)\n"
            "malformed (ti-menu-load-string \"solve\")) (exit\n",
            dir.read("strays"));
}

// The command file is shared with another writer (the simulator's call
// file): each command lands as it arrives, between the other's lines, in
// a form that reads back to the very text sent.
TEST_F(ScriptedSolverTest, CommandFileTakesEachCommandAsItArrives) {
  TempDir dir;
  const std::string file = dir.file("calls");
  load("command exact (co-exec co-answer)\nanswer yes\n");
  solver.setKeepRecords(false);
  // Commands go to the file even with records off.
  solver.setCommandFile(file);
  EXPECT_EQ("yes", ask("(co-exec co-answer)"));
  { std::ofstream(file, std::ios::app) << "feed GetNumComponents()\n"; }
  solver.interpret("(ti-menu-load-string \"display \\\"a\\\\b\\\"\n\r\")");
  EXPECT_EQ("", ask("(rpgetvar 'x"));
  // In the file, backslashes are doubled and the newline and carriage return are written as
  // backslash-n and backslash-r, while quotes stay as sent.
  EXPECT_EQ("command-for-answer (co-exec co-answer)\n"
            "feed GetNumComponents()\n"
            "command (ti-menu-load-string \"display \\\\\"a\\\\\\\\b\\\\\"\\n\\r\")\n"
            "command-for-answer (rpgetvar 'x\n",
            dir.read("calls"));
  // An empty path stops the writing: the line count stays at 4.
  solver.setCommandFile("");
  ask("(co-exec co-answer)");
  const std::string after = dir.read("calls");
  EXPECT_EQ(4, std::count(after.begin(), after.end(), '\n'));
}

TEST_F(ScriptedSolverTest, LoadsQuellmontFromTheWorkingDirectory) {
  TempDir dir;
  dir.write("quellmont", "command exact (co-exec co-case-name)\nanswer \"pipe\"\nvar loaded 1\n");
  ScopedWorkingDirectory cwd(dir.path());
  // The load-file form naming quellmont loads that fixture from the working directory.
  solver.interpret(
      "(if (not (symbol? \"co-quellmont\")) (load-file \"quellmont\" user-initial-environment))");
  solver.interpret("(co-exec co-init)");
  EXPECT_EQ("\"pipe\"", ask("(co-exec co-case-name)"));
  EXPECT_EQ("1", solver.getVariable("loaded"));
  EXPECT_TRUE(solver.unhandled().empty());
  EXPECT_TRUE(solver.errors().empty());

  // A broken fixture is reported, not half loaded.
  dir.write("broken", "command exact (y)\nanswer\nbogus\n");
  solver.interpret("(load-file \"broken\" user-initial-environment)");
  ASSERT_EQ(1u, solver.errors().size());
  EXPECT_NE(std::string::npos, solver.errors()[0].find("broken:3: unknown directive bogus"));
}

TEST_F(ScriptedSolverTest, DumpsVariablesOnEveryChange) {
  TempDir dir;
  const std::string dump = dir.file("vars.txt");
  solver.setVariable("a", "1");
  // Setting the dump file writes the current variables at once, one name-value line each, and
  // after each change the file holds the full set.
  solver.setDumpFile(dump);
  EXPECT_EQ("a 1\n", dir.read("vars.txt"));
  solver.interpret("(rpsetvar 'b '(1 2))");
  EXPECT_EQ("a 1\nb (1 2)\n", dir.read("vars.txt"));
}

// Records keep call order and the calling thread: the wake-up and the message share the other
// thread, and the answer holds the main thread.
TEST_F(ScriptedSolverTest, RecordsEveryCallWithItsThread) {
  std::thread other([this] {
    solver.wakeUp();
    solver.message("hello");
  });
  other.join();
  solver.nextEventCalled();
  ask("(rpgetvar 'x)");
  const auto records = solver.records();
  ASSERT_EQ(4u, records.size());
  EXPECT_EQ(ScriptedSolver::RECORD_WAKE_UP, records[0].kind);
  EXPECT_EQ(ScriptedSolver::RECORD_MESSAGE, records[1].kind);
  EXPECT_EQ("hello", records[1].text);
  EXPECT_EQ(records[0].thread, records[1].thread);
  EXPECT_NE(std::this_thread::get_id(), records[1].thread);
  EXPECT_EQ(ScriptedSolver::RECORD_NEXT_EVENT, records[2].kind);
  EXPECT_EQ(ScriptedSolver::RECORD_COMMAND_TO_STRING, records[3].kind);
  EXPECT_EQ("#f", records[3].answer);
  EXPECT_EQ(std::this_thread::get_id(), records[3].thread);
}

// Wake-ups do not count up: two calls are consumed by one wait, and the next wait times out.
TEST_F(ScriptedSolverTest, WakeUpsAreConsumedOnce) {
  using std::chrono::milliseconds;
  EXPECT_FALSE(solver.waitForWakeUp(milliseconds(10)));
  solver.wakeUp();
  solver.wakeUp();
  EXPECT_TRUE(solver.waitForWakeUp(milliseconds(10)));
  EXPECT_FALSE(solver.waitForWakeUp(milliseconds(10)));
  std::thread waker([this] {
    std::this_thread::sleep_for(milliseconds(20));
    solver.wakeUp();
  });
  // The wait blocks until the other thread's wake-up about 20 ms later.
  EXPECT_TRUE(solver.waitForWakeUp(milliseconds(5000)));
  waker.join();
}

// With an immediate answer set, every command, even a malformed one, gets it without rules or a
// record; only the call after clearing is recorded.
TEST_F(ScriptedSolverTest, ImmediateAnswerSkipsRulesAndRecords) {
  load("command exact (x)\nanswer rule\n");
  solver.setImmediateAnswer("#t");
  EXPECT_EQ("#t", ask("(x)"));
  EXPECT_EQ("#t", ask("(anything"));
  solver.setImmediateAnswer(nullptr);
  EXPECT_EQ("rule", ask("(x)"));
  EXPECT_EQ(1u, solver.records().size());
}

}  // namespace

namespace {

// stod throws on text that does not start with a number, which fails the test.
double number(const std::string& p_stringText) { return std::stod(p_stringText); }

}  // namespace

// The sample pipe as a CAPE-OPEN unit's case: what the unit writes moves
// what it reads back after a solve, and the fixture's rules still win.
TEST_F(ScriptedSolverTest, SamplePipeAnswersTheUnitsSolveAndRulesComeFirst) {
  // model pipe gives the case a computed pipe; the one rule for inlet temperature is matched
  // before the model.
  load("model pipe\ncommand exact (co-exec co-get-port-variable 'inlet \"temperature\")\n"
       "answer 1234\n");
  const auto outlet = [this](const char* p_szVariable) {
    return number(ask(std::string("(co-exec co-get-port-variable 'outlet \"") + p_szVariable +
                      "\")"));
  };
  ask("(co-exec co-set-port-condition 'inlet \"massFlow\" 1)");
  ask("(co-exec co-set-port-condition 'inlet \"temperature\" 295)");
  // Convergence is #f until co-calculate runs, and a new inlet condition sets it back to #f.
  EXPECT_EQ("#f", ask("(co-exec co-get-convergence-status)"));
  ask("(co-calculate)");
  EXPECT_EQ("#t", ask("(co-exec co-get-convergence-status)"));
  const double cool = outlet("temperature");
  const double drop = number(ask("(co-exec co-get-port-variable 'inlet \"pressure\")")) -
                      outlet("pressure");
  EXPECT_GT(cool, 295.0);
  EXPECT_LT(cool, 360.0);  // the case's wall
  EXPECT_GT(drop, 0.0);
  // The inlet mass flow of 1 reads back as -1 at the outlet.
  EXPECT_DOUBLE_EQ(-1.0, outlet("massFlow"));
  // The answer's first character is dropped so that stod starts at the number after it.
  EXPECT_DOUBLE_EQ(-1.0, number(ask("(co-exec co-get-species-mass-flow 'outlet)").substr(1)));

  // A warmer feed leaves warmer, and thinner water loses less pressure.
  ask("(co-exec co-set-port-condition 'inlet \"temperature\" 325)");
  EXPECT_EQ("#f", ask("(co-exec co-get-convergence-status)"));
  ask("(co-calculate)");
  EXPECT_GT(outlet("temperature"), cool);
  EXPECT_LT(number(ask("(co-exec co-get-port-variable 'inlet \"pressure\")")) - outlet("pressure"),
            drop);
  // The case's parameters are the model's inputs and outputs.
  ask("(co-exec co-set-parameter-value 'wall-temperature 370)");
  EXPECT_EQ("370", ask("(co-exec co-get-parameter-value 'wall-temperature)"));
  // The outlet-temperature parameter holds the same value as the outlet port's temperature.
  EXPECT_DOUBLE_EQ(outlet("temperature"),
                   number(ask("(co-exec co-get-parameter-value 'outlet-temperature)")));

  // Though the inlet was set to 325, the fixture's rule answers 1234.
  EXPECT_EQ("1234", ask("(co-exec co-get-port-variable 'inlet \"temperature\")"));
  EXPECT_TRUE(solver.unhandled().empty());
}
