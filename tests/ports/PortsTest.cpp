// Ports, boundary conditions and flow domains against the scripted solver.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Mirvak.h"
#include "PortsFixture.h"
#include "TempDir.h"
#include "TraceLog.h"

using CAPEOPEN100::Common::Error::ECapeFailedInitialisation;

namespace {

class PortsTest : public PortsFixture {};

struct ListCase {
  const char* label;
  // Returns the list allocated by the bridge; names() copies it and then releases it.
  std::function<char**()> call;
  std::string command;
  std::string answer;
  std::vector<std::string> expected;
};

// The direction argument selects the symbol: 0 gives 'inlet and 1 gives 'outlet. The sub-inlet
// kind selects the quoted type: 0 gives mass-flow-inlet, 1 gives velocity-inlet and 2 gives
// pressure-inlet. A parenthesised answer such as "(feed-1 feed-2)" splits on spaces into
// {"feed-1", "feed-2"}. "()" gives an empty list, not the null sentinel.
TEST_F(PortsTest, NameListQueriesSendTheirCommandAndSplitTheAnswer) {
  const std::vector<ListCase> cases = {
      {"inlets", [] { return Mirvak::getPorts(0); }, "(co-exec co-get-ports 'inlet)",
       "(feed-1 feed-2)", {"feed-1", "feed-2"}},
      {"outlets", [] { return Mirvak::getPorts(1); }, "(co-exec co-get-ports 'outlet)", "()", {}},
      {"model inlets", [] { return Mirvak::getModelPorts(0); },
       "(co-exec co-get-model-ports 'inlet)", "(hx-in)", {"hx-in"}},
      {"model outlets", [] { return Mirvak::getModelPorts(1); },
       "(co-exec co-get-model-ports 'outlet)", "(hx-out)", {"hx-out"}},
      {"unique inlets", [] { return Mirvak::getUniqueMultiphasePorts(0); },
       "(co-exec co-get-unique-ports 'inlet)", "(unique-feed-1-port-for-water)",
       {"unique-feed-1-port-for-water"}},
      {"unique outlets", [] { return Mirvak::getUniqueMultiphasePorts(1); },
       "(co-exec co-get-unique-ports 'outlet)", "()", {}},
      {"mass-flow sub-inlets", [] { return Mirvak::getSubInlets("splitter", 0); },
       "(co-exec co-get-sub-inlets \"splitter\" \"mass-flow-inlet\")", "(split-a split-b)",
       {"split-a", "split-b"}},
      {"velocity sub-inlets", [] { return Mirvak::getSubInlets("splitter", 1); },
       "(co-exec co-get-sub-inlets \"splitter\" \"velocity-inlet\")", "()", {}},
      {"pressure sub-inlets", [] { return Mirvak::getSubInlets("splitter", 2); },
       "(co-exec co-get-sub-inlets \"splitter\" \"pressure-inlet\")", "(split-c)", {"split-c"}},
      {"domains", [] { return Mirvak::getDomainNames(); }, "(co-exec co-get-domain-names 'dummy)",
       "(fluid solid-1)", {"fluid", "solid-1"}},
      {"domain inlets", [] { return Mirvak::getDomainInlets("fluid"); },
       "(co-exec co-get-domain-inlets 'fluid)", "()", {}},
      {"domain outlets", [] { return Mirvak::getDomainOutlets("fluid"); },
       "(co-exec co-get-domain-outlets 'fluid)", "(product)", {"product"}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Resetting for each case clears the scripted answers and the command record, so the check
    // below sees only this case's command.
    solver().reset();
    solver().onCommand(ScriptedSolver::EXACT, c.command, {c.answer});
    EXPECT_EQ(c.expected, names(c.call()));
    // Checks that exactly one command was sent, so the query made no retry and no second call.
    EXPECT_EQ(std::vector<std::string>{c.command}, commands());
  }
}

// Directions and kinds outside the mapped values give a null list, and nothing reaches the solver.
TEST_F(PortsTest, UnknownDirectionOrInletKindSendsNothing) {
  EXPECT_EQ(std::vector<std::string>{"<null>"}, names(Mirvak::getPorts(2)));
  EXPECT_EQ(std::vector<std::string>{"<null>"}, names(Mirvak::getModelPorts(2)));
  EXPECT_EQ(std::vector<std::string>{"<null>"}, names(Mirvak::getUniqueMultiphasePorts(-1)));
  EXPECT_EQ(std::vector<std::string>{"<null>"}, names(Mirvak::getSubInlets("splitter", 3)));
  EXPECT_EQ(std::vector<std::string>{"<null>"}, names(Mirvak::getSubInlets("splitter", -1)));
  EXPECT_TRUE(commands().empty());
}

// A "#f" answer to the port list raises a failed-initialisation error. It names ICapeCollection
// and createPorts, unlike the ICapeUnit and Calculate of the solving errors checked elsewhere. The
// same text, behind "ERROR:  ", is the one error line logged.
TEST_F(PortsTest, PortsOfACaseWithoutCapeOpenPortsFailInitialisation) {
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec co-get-ports 'inlet)", {"#f"});
  const Failure failure = failureOf<ECapeFailedInitialisation>([] { Mirvak::getPorts(0); });
  ASSERT_TRUE(failure.raised);
  EXPECT_EQ(12, failure.code);
  EXPECT_EQ("Unable to create the KIRVEN solver ports. The KIRVEN model is probably not "
            "CAPE-OPEN compliant.\n",
            failure.description);
  EXPECT_EQ("", failure.scope);
  EXPECT_EQ("ICapeCollection", failure.interfaceName);
  EXPECT_EQ("createPorts", failure.operation);
  EXPECT_EQ("", failure.moreInfo);
  EXPECT_EQ(std::vector<std::string>{"ERROR:  Unable to create the KIRVEN solver ports. The KIRVEN "
                                     "model is probably not CAPE-OPEN compliant.\n"},
            errorTexts());
}

TEST_F(PortsTest, TextQueriesReturnACopyOfTheAnswer) {
  // Scripts the solver from text: each "command exact" line is paired with the "answer" line after
  // it.
  loadFixture(
      "command exact (co-exec co-get-port-domain 'feed-1)\nanswer fluid\n"
      "command exact (co-exec co-get-boundary-type 'inlet-2)\nanswer velocity-inlet\n"
      "command exact (co-exec co-get-model-port-type 'hx-in)\nanswer hxc\n");
  EXPECT_EQ("fluid", text(Mirvak::getPortDomain("feed-1")));
  EXPECT_EQ("velocity-inlet", text(Mirvak::getBoundaryCondType("inlet-2")));
  EXPECT_EQ("hxc", text(Mirvak::getModelPortType("hx-in")));
  // The commands are recorded in the order the queries were made.
  EXPECT_EQ((std::vector<std::string>{"(co-exec co-get-port-domain 'feed-1)",
                                      "(co-exec co-get-boundary-type 'inlet-2)",
                                      "(co-exec co-get-model-port-type 'hx-in)"}),
            commands());
  EXPECT_TRUE(errorTexts().empty());
  // The first log line is the entry trace of the first query.
  EXPECT_EQ("Entering Mirvak::getPortDomain", logTexts().front());
}

TEST_F(PortsTest, PortWithoutDomainIsASolvingError) {
  // "#f" means the port has no domain; the solving error's description names the port.
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec co-get-port-domain 'feed-1)", {"#f"});
  expectSolvingError([] { Mirvak::getPortDomain("feed-1"); },
                     "ERROR:  feed-1 is not assigned to a fluid domain. Please re-check with the "
                     "\nconfiguration wizard.\n\n");
}

// One numeric query: the call, the command it should send, the scripted answer and the converted
// result.
struct NumberCase {
  const char* label;
  std::function<double()> call;
  std::string command;
  std::string answer;
  double expected;
};

// Answers that are not numbers ("cartesian", "none", "#f") convert to 0. A condition named density
// in any letter case switches to co-get-port-density and leaves the variable name out, keeping the
// space before the phase slot. That gives "'feed-1 )" with no phase and "'feed-1  2)" with phase
// 2. In the other condition commands, an absent phase leaves a space before ")".
TEST_F(PortsTest, NumericQueriesConvertTheAnswer) {
  // An infinite result is expected because 1e300 overflows float range. It shows the value passes
  // through a float, and EXPECT_EQ accepts inf == inf.
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<NumberCase> cases = {
      {"velocity spec", [] { return Mirvak::getVelocitySpec("inlet-2"); },
       "(co-exec co-get-velocity-spec 'inlet-2)", "2", 2},
      {"coordinate system", [] { return Mirvak::getCoordinateSystem("inlet-2"); },
       "(co-exec co-get-coordinate-system 'inlet-2)", "1", 1},
      {"coordinate system, no number", [] { return Mirvak::getCoordinateSystem("inlet-2"); },
       "(co-exec co-get-coordinate-system 'inlet-2)", "cartesian", 0},
      {"port variable", [] { return Mirvak::getPortVariable("feed-1", "pressure"); },
       "(co-exec co-get-port-variable 'feed-1 \"pressure\")", "-1250.5", -1250.5},
      {"port variable, no number", [] { return Mirvak::getPortVariable("feed-1", "massFlow"); },
       "(co-exec co-get-port-variable 'feed-1 \"massFlow\")", "none", 0},
      {"condition", [] { return Mirvak::getPortCondition("feed-1", "vel-mag-dir"); },
       "(co-exec co-get-port-condition 'feed-1 \"vel-mag-dir\" )", "3.25", 3.25},
      {"density, any case", [] { return Mirvak::getPortCondition("feed-1", "Density"); },
       "(co-exec co-get-port-density 'feed-1 )", "998.25", 998.25},
      {"phase condition", [] { return Mirvak::getPortCondition("feed-1", "temperature", 1); },
       "(co-exec co-get-port-condition 'feed-1 \"temperature\" 1)", "310", 310},
      {"phase density", [] { return Mirvak::getPortCondition("feed-1", "DENSITY", 2); },
       "(co-exec co-get-port-density 'feed-1  2)", "1.25", 1.25},
      {"model port", [] { return Mirvak::getModelPortCondition("hx-out", "temperature"); },
       "(co-exec co-get-model-port-condition 'hx-out \"temperature\")", "350.25", 350.25},
      {"model port pressure", [] { return Mirvak::getModelPortCondition("hx-out", "pressure"); },
       "(co-exec co-get-model-port-condition 'hx-out \"pressure\")", "2500", 2500},
      {"model port pressure #f", [] { return Mirvak::getModelPortCondition("hx-out", "pressure"); },
       "(co-exec co-get-model-port-condition 'hx-out \"pressure\")", "#f", 0},
      {"surface area", [] { return Mirvak::getPortSurfaceArea("feed-1"); },
       "(co-exec co-get-port-surface-area 'feed-1)", "0.125", 0.125},
      {"surface area, no number", [] { return Mirvak::getPortSurfaceArea("feed-1"); },
       "(co-exec co-get-port-surface-area 'feed-1)", "#f", 0},
      {"mass flow", [] { return Mirvak::getPortMassFlowRate("feed-1"); },
       "(co-exec co-get-port-flow-rate 'feed-1)", "-2.5", -2.5},
      {"mass flow beyond float", [] { return Mirvak::getPortMassFlowRate("feed-1"); },
       "(co-exec co-get-port-flow-rate 'feed-1)", "1e300", inf},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.label);
    solver().reset();
    // The log is cleared per case, so the error check covers only this case.
    m_log.clear();
    solver().onCommand(ScriptedSolver::EXACT, c.command, {c.answer});
    // Exact equality holds even after a trip through float, because every expected value here is
    // exactly representable as a float (3.25, -1250.5, 0.125 and so on).
    EXPECT_EQ(c.expected, c.call());
    EXPECT_EQ(std::vector<std::string>{c.command}, commands());
    EXPECT_TRUE(errorTexts().empty());
  }
}

// The answer is scaled to unit length. For example, (3 0 -4) has length 5 and becomes (0.6, 0,
// -0.8). Two components, a zero vector, a component beyond float range (1e39) or NaN make the call
// return false.
TEST_F(PortsTest, FaceNormalIsAUnitVectorOrNone) {
  const std::string command = "(co-exec co-get-port-face-normal 'inlet-2)";
  const struct {
    const char* answer;
    bool given;
    std::vector<float> normal;
  } cases[] = {
      {"(0 0 2)", true, {0.0f, 0.0f, 1.0f}},
      {"(3 0 -4)", true, {0.6f, 0.0f, -0.8f}},
      {"#f", false, {}},
      {"(0 1)", false, {}},
      {"(0 0 0)", false, {}},
      {"(1e39 0 1)", false, {}},
      {"(nan 0 1)", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    solver().reset();
    solver().onCommand(ScriptedSolver::EXACT, command, {c.answer});
    // Prefilling with 7 makes any written normal visibly different from the untouched buffer.
    float normal[3] = {7.0f, 7.0f, 7.0f};
    EXPECT_EQ(c.given, Mirvak::getPortFaceNormal("inlet-2", normal));
    if (c.given) {
      // A tolerant float comparison is used because 0.6 and -0.8 are not exact after the division.
      for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(c.normal[static_cast<std::size_t>(i)], normal[i]);
    }
    // The single command is sent whether the answer is accepted or rejected.
    EXPECT_EQ(std::vector<std::string>{command}, commands());
  }
}

TEST_F(PortsTest, PortConditionTracesPortAndAnswer) {
  solver().onCommand(ScriptedSolver::EXACT,
                     "(co-exec co-get-port-condition 'feed-1 \"vel-mag-dir\" )", {"3.25"});
  Mirvak::getPortCondition("feed-1", "vel-mag-dir");
  // The entry line carries the port name; the result line follows, indented with three tabs.
  EXPECT_EQ((std::vector<std::string>{"Entering Mirvak::getPortCondition for port:  feed-1",
                                      "\t\t\tThe result is 3.25"}),
            logTexts());
}

TEST_F(PortsTest, VariableTextIsEscapedInsideItsString) {
  solver().onCommand(ScriptedSolver::EXACT,
                     "(co-exec co-get-port-variable 'feed-1 \"a\\\"b\\\\c\")", {"1"});
  EXPECT_EQ(1.0f, Mirvak::getPortVariable("feed-1", "a\"b\\c"));
  EXPECT_EQ(1u, commands().size());
}

TEST_F(PortsTest, FalseAnswersToValueQueriesAreSolvingErrors) {
  const std::string kRetrieval = "ERROR:  There was an error in retrieving the ";
  // A PREFIX rule answers "#f" to every command starting with "(co-exec co-get-", so all three
  // queries fail.
  solver().onCommand(ScriptedSolver::PREFIX, "(co-exec co-get-", {"#f"});
  expectSolvingError([] { Mirvak::getPortVariable("feed-1", "pressure"); },
                     kRetrieval + "feed-1 pressure\n");
  // Only the lower-case "pressure" has a fall-back.
  expectSolvingError([] { Mirvak::getModelPortCondition("hx-out", "Pressure"); },
                     kRetrieval + "hx-out Pressure\n");
  expectSolvingError([] { Mirvak::getModelPortCondition("hx-out", "flow-rate"); },
                     kRetrieval + "hx-out flow-rate\n");
  // One command per query shows that neither "Pressure" nor "flow-rate" triggered a second
  // request.
  EXPECT_EQ((std::vector<std::string>{
                "(co-exec co-get-port-variable 'feed-1 \"pressure\")",
                "(co-exec co-get-model-port-condition 'hx-out \"Pressure\")",
                "(co-exec co-get-model-port-condition 'hx-out \"flow-rate\")"}),
            commands());
}

// "quality" is asked first; only a "#f" answer leads to the "outlet-quality" command. When both
// answer "#f", the call returns -1 and logs one error instead of throwing.
TEST_F(PortsTest, OutletQualityFallsBackToItsLongerName) {
  const std::string quality = "(co-exec co-get-model-port-condition 'hx-out \"quality\")";
  const std::string outletQuality =
      "(co-exec co-get-model-port-condition 'hx-out \"outlet-quality\")";

  solver().onCommand(ScriptedSolver::EXACT, quality, {"0.9"});
  EXPECT_FLOAT_EQ(0.9f, Mirvak::getModelPortCondition("hx-out", "quality"));
  EXPECT_EQ(std::vector<std::string>{quality}, commands());

  // Reset and clear between phases, so each phase's commands and log lines are checked alone.
  solver().reset();
  m_log.clear();
  solver().onCommand(ScriptedSolver::EXACT, quality, {"#f"});
  solver().onCommand(ScriptedSolver::EXACT, outletQuality, {"0.85"});
  EXPECT_FLOAT_EQ(0.85f, Mirvak::getModelPortCondition("hx-out", "quality"));
  EXPECT_EQ((std::vector<std::string>{quality, outletQuality}), commands());
  // The log lines must match character for character as written here.
  EXPECT_EQ((std::vector<std::string>{"Entering Mirvak::getModelPortCondition",
                                      "Attemting to retrieve the outlet quality for port hx-out",
                                      "Outlet quality returned from KIRVEN:  0.85"}),
            logTexts());

  solver().reset();
  m_log.clear();
  solver().onCommand(ScriptedSolver::EXACT, quality, {"#f"});
  solver().onCommand(ScriptedSolver::EXACT, outletQuality, {"#f"});
  // -1 is the result when both names fail; no exception is raised here.
  EXPECT_EQ(-1.0f, Mirvak::getModelPortCondition("hx-out", "quality"));
  EXPECT_EQ((std::vector<std::string>{"ERROR:  Unable to retrieve the outlet quality for port hx-out"}),
            errorTexts());
}

// Only the exact text "profile" counts. A letter-case change, a trailing space, another word or
// "#f" all give false.
TEST_F(PortsTest, BoundaryProfileNeedsTheExactAnswer) {
  const std::string command = "(co-exec co-check-profile-condition 'inlet-2 \"vel-cyl-radial\" )";
  const std::vector<std::pair<std::string, bool>> answers = {
      {"profile", true}, {"Profile", false}, {"profile ", false}, {"constant", false}, {"#f", false}};
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.first);
    solver().reset();
    solver().onCommand(ScriptedSolver::EXACT, command, {answer.first});
    EXPECT_EQ(answer.second, Mirvak::checkForBoundaryProfile("inlet-2", "vel-cyl-radial"));
    EXPECT_EQ(std::vector<std::string>{command}, commands());
  }
  solver().reset();
  // With a phase index, the index follows the quoted variable without the trailing space of the
  // plain form.
  const std::string phased = "(co-exec co-check-profile-condition 'inlet-2 \"temperature\" 1)";
  solver().onCommand(ScriptedSolver::EXACT, phased, {"profile"});
  EXPECT_TRUE(Mirvak::checkForBoundaryProfile("inlet-2", "temperature", 1));
  EXPECT_EQ(std::vector<std::string>{phased}, commands());
}

TEST_F(PortsTest, OperatingPressureSkipsTheEcho) {
  // setVariable lets the scripted solver answer the rpgetvar menu command; 101325 is exact in
  // float.
  solver().setVariable("operating-pressure", "101325");
  EXPECT_EQ(101325.0f, Mirvak::getOperatingPressure());
  EXPECT_EQ(std::vector<std::string>{"(ti-menu-load-string \"(rpgetvar 'operating-pressure)\")"},
            commands());

  // An answer shorter than the echo holds no value.
  solver().reset();
  // A bare "1e5" answer is the short case from the comment above, and it reads as 0.
  solver().onCommand(ScriptedSolver::EXACT,
                     "(ti-menu-load-string \"(rpgetvar 'operating-pressure)\")", {"1e5"});
  EXPECT_EQ(0.0f, Mirvak::getOperatingPressure());
}

// expected lists, in order, every command the setter must send.
struct SetterCase {
  const char* label;
  std::function<void()> call;
  std::vector<std::string> expected;
};

// Port conditions are written with ten significant digits, so 0.1f, whose exact value is
// 0.100000001490116..., becomes 0.1000000015. Model port conditions use fifteen digits, giving
// 0.100000001490116. 300.5 is exact and prints as is. A phase index follows the value.
TEST_F(PortsTest, SettersSendTheExactCommands) {
  // The zone-type change is sent as a menu string with a newline before the closing quote.
  const std::string kMenuChange =
      "(ti-menu-load-string \"define boundary-condition zone-type inlet-3 mass-flow-inlet \n\")";
  const std::vector<SetterCase> cases = {
      {"condition", [] { Mirvak::setPortCondition("feed-1", "temperature", 300.5f); },
       {"(co-exec co-set-port-condition 'feed-1 \"temperature\" 300.5)"}},
      {"ten digits", [] { Mirvak::setPortCondition("feed-1", "massFlow", 0.1f); },
       {"(co-exec co-set-port-condition 'feed-1 \"massFlow\" 0.1000000015)"}},
      {"phase condition", [] { Mirvak::setPortCondition("feed-1", "temperature", 1, 300.5f); },
       {"(co-exec co-set-port-condition 'feed-1 \"temperature\" 300.5 1)"}},
      {"model port, fifteen digits",
       [] { Mirvak::setModelPortCondition("hx-in", "flow-rate", 0.1f); },
       {"(co-exec co-set-model-port-condition 'hx-in \"flow-rate\" 0.100000001490116)"}},
      {"sub-inlet", [] { Mirvak::setSubInletPort("split-a"); },
       {"(co-exec co-set-sub-inlet 'split-a)"}},
      {"pressure inlet", [] { Mirvak::changePressInletToMassFlowInlet("inlet-3"); }, {kMenuChange}},
      {"multiphase inlet", [] { Mirvak::changeMultiphaseInletToMassFlowInlet("inlet-3"); },
       {kMenuChange, "(ti-menu-load-string \"(set-direction-specification 'inlet-3 1)\")"}},
  };
  for (const SetterCase& c : cases) {
    SCOPED_TRACE(c.label);
    solver().reset();
    for (const std::string& command : c.expected) {
      // Each expected command is scripted with an empty answer before the call.
      solver().onCommand(ScriptedSolver::EXACT, command, {});
    }
    c.call();
    // Both the order and the count of the commands must match.
    EXPECT_EQ(c.expected, commands());
  }
}

TEST_F(PortsTest, LongZoneNamesReachTheMenuWhole) {
  // The 3000-character name checks that the command is sent whole, without truncation.
  const std::string zone(3000, 'z');
  const std::string command = "(ti-menu-load-string \"define boundary-condition zone-type " + zone +
                              " mass-flow-inlet \n\")";
  solver().onCommand(ScriptedSolver::EXACT, command, {});
  Mirvak::changePressInletToMassFlowInlet(zone.c_str());
  EXPECT_EQ(std::vector<std::string>{command}, commands());
}

// One call that must be refused, and the description its solving error must carry.
struct RefusalCase {
  const char* label;
  std::function<void()> call;
  std::string description;
};

// kind is "port", "zone" or "domain", matching the argument being rejected.
std::string badName(const std::string& kind, const std::string& name) {
  return "ERROR:  The " + kind + " name \"" + name +
         "\" is not a valid KIRVEN name; nothing was sent to KIRVEN.\n";
}

// Names with spaces, quotes, backslashes, parentheses, semicolons, "#", backticks, tabs or
// newlines are refused, and so are empty names. A null name is reported as "<NULL>". A variable
// containing a newline gets its own message. NaN and infinite values are refused with a message
// naming the variable.
TEST_F(PortsTest, UnsafeNamesAndNumbersAreRefusedBeforeAnythingIsSent) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<RefusalCase> cases = {
      {"sub-inlets", [] { Mirvak::getSubInlets("feed 1", 0); }, badName("port", "feed 1")},
      {"sub-inlet port", [] { Mirvak::setSubInletPort("x)(exit"); }, badName("port", "x)(exit")},
      {"domain of port", [] { Mirvak::getPortDomain("a'b"); }, badName("port", "a'b")},
      {"empty domain", [] { Mirvak::getDomainInlets(""); }, badName("domain", "")},
      {"null domain", [] { Mirvak::getDomainOutlets(nullptr); }, badName("domain", "<NULL>")},
      {"boundary type", [] { Mirvak::getBoundaryCondType("z;1"); }, badName("zone", "z;1")},
      {"model port type", [] { Mirvak::getModelPortType("p#t"); }, badName("port", "p#t")},
      {"profile", [] { Mirvak::checkForBoundaryProfile("zone 1", "temp"); },
       badName("zone", "zone 1")},
      {"profile variable", [] { Mirvak::checkForBoundaryProfile("z", "temp\n", 1); },
       "ERROR:  The variable \"temp\n\" cannot be sent to KIRVEN; nothing was sent to KIRVEN.\n"},
      {"velocity spec", [] { Mirvak::getVelocitySpec("a\\b"); }, badName("port", "a\\b")},
      {"coordinates", [] { Mirvak::getCoordinateSystem("`x"); }, badName("port", "`x")},
      {"face normal",
       [] {
         // The test never reads this buffer; the call is expected to fail on the port name.
         float normal[3];
         Mirvak::getPortFaceNormal("a b", normal);
       },
       badName("port", "a b")},
      {"port variable", [] { Mirvak::getPortVariable("feed\"1", "pressure"); },
       badName("port", "feed\"1")},
      {"condition", [] { Mirvak::getPortCondition("feed 1", "density"); },
       badName("port", "feed 1")},
      {"phase condition", [] { Mirvak::getPortCondition("feed 1", "temperature", 1); },
       badName("port", "feed 1")},
      {"model condition", [] { Mirvak::getModelPortCondition("hx out", "quality"); },
       badName("port", "hx out")},
      {"area", [] { Mirvak::getPortSurfaceArea("(x)"); }, badName("port", "(x)")},
      {"flow", [] { Mirvak::getPortMassFlowRate("x\ty"); }, badName("port", "x\ty")},
      {"set condition", [] { Mirvak::setPortCondition("x y", "temperature", 300.0f); },
       badName("port", "x y")},
      {"set model condition", [] { Mirvak::setModelPortCondition("x y", "pressure", 1.0f); },
       badName("port", "x y")},
      {"zone type", [] { Mirvak::changePressInletToMassFlowInlet("in\nexit"); },
       badName("zone", "in\nexit")},
      {"multiphase zone type", [] { Mirvak::changeMultiphaseInletToMassFlowInlet("a'b"); },
       badName("zone", "a'b")},
      {"NaN", [nan] { Mirvak::setPortCondition("feed-1", "temperature", nan); },
       "ERROR:  The value of temperature is not a finite number; nothing was sent to KIRVEN.\n"},
      {"infinity", [inf] { Mirvak::setPortCondition("feed-1", "massFlow", 0, inf); },
       "ERROR:  The value of massFlow is not a finite number; nothing was sent to KIRVEN.\n"},
      {"model infinity", [inf] { Mirvak::setModelPortCondition("hx-in", "pressure", -inf); },
       "ERROR:  The value of pressure is not a finite number; nothing was sent to KIRVEN.\n"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.label);
    solver().reset();
    // expectSolvingError checks the error's fields and that its description is the one error line
    // logged.
    expectSolvingError(c.call, c.description);
    // Nothing may be sent before a refusal, so the command record stays empty.
    EXPECT_TRUE(commands().empty());
  }
}

TEST_F(PortsTest, FailuresReachTheTraceFile) {
  TempDir dir;
  // With the logger set to null, the test expects the error text in the trace file named next.
  Mirvak::setLogger(nullptr);
  TraceLog::getInstance()->setFileName(dir.file("trace.txt").c_str());
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec co-get-port-variable 'feed-1 \"pressure\")",
                     {"#f"});
  EXPECT_TRUE(failureOf<CAPEOPEN100::Common::Error::ECapeSolvingError>(
                  [] { Mirvak::getPortVariable("feed-1", "pressure"); })
                  .raised);
  const std::string trace = dir.read("trace.txt");
  // This stops the test before substr when the file holds no more than the eight leading
  // characters the comparison skips.
  ASSERT_GT(trace.size(), 8u);
  // Past those eight characters, the line carries three spaces, the bridge prefix, the error text
  // and one extra newline.
  EXPECT_EQ("   KIRVEN CORBA Solver: \tERROR:  There was an error in retrieving the feed-1 "
            "pressure\n\n",
            trace.substr(8));
}

}  // namespace
