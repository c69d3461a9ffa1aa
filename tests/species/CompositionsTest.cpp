// Port compositions and species flows.
#include <cmath>
#include <limits>

#include "Mirvak.h"
#include "SpeciesBridgeTest.h"
#include "TempDir.h"
#include "TraceLog.h"

using CAPEOPEN100::Common::Error::ECapeFailedInitialisation;
using CAPEOPEN100::Common::Error::ECapeSolvingError;
using Strings = std::vector<std::string>;
using Floats = std::vector<float>;

namespace {

// Base rules for a case with no pollutants and the PDF model off. A "command exact" line names one
// expected command and the following "answer" line gives its reply. The material-names command
// gets no answer. The last rule is a prefix, so it accepts every "(co-exec co-set-port-" write
// without listing its text.
const char kNoPollutantsPDFOff[] =
    "command exact (co-exec co-get-pollutant-count)\n"
    "answer 0\n"
    "command exact (co-exec co-get-case-config 'sg-pdf)\n"
    "answer #f\n"
    "command exact (co-set-material-names (co-get-material-names))\n"
    "command prefix (co-exec co-set-port-\n";

// The same text is expected twice: as the thrown error's description and as the last entry in the
// error log whenever getInletSpeciesMatrix fails.
const char kCompositionFailure[] =
    "ERROR:  An unknown exception was caught in Mirvak::getInletSpeciesMatrix...\n";

// Adds fixture builders for port fractions and outlet flows to the shared species bridge fixture,
// plus a reader that turns the bridge's pointer-and-count result into a vector.
class CompositionsTest : public SpeciesBridgeTest {
protected:
  // The three-species case with these fractions held at inlet-1.
  void loadThreeSpeciesAt(const std::string& fractions) {
    // The base rules come first, then the inlet-1 fractions reply, then kThreeSpecies. Tests only
    // need to supply the list text, such as "(0.7 0.05 0.25)".
    loadFixture(std::string(kNoPollutantsPDFOff) +
                "command exact (co-exec co-get-port-mass-fracs 'inlet-1)\nanswer " + fractions +
                "\n" + kThreeSpecies);
  }

  // Species A, D and N2, all public, leaving through outlet-1.
  void loadOutletFlows(const std::string& flows, const std::string& massFlow) {
    // Answers three public species and zero private ones, so the flows come back without any
    // folding. The massFlow reply is the port total that the last species' balance is taken from.
    loadFixture(std::string(kNoPollutantsPDFOff) +
                "command exact (co-exec co-get-species-mass-flow 'outlet-1)\nanswer " + flows +
                "\ncommand exact (co-exec co-get-port-variable 'outlet-1 \"massFlow\")\nanswer " +
                massFlow +
                "\ncommand exact (co-exec co-get-public-species-count)\nanswer 3\n"
                "command exact (co-exec co-get-private-species-count)\nanswer 0\n");
  }

  // Port defaults to outlet-1 because both loadOutletFlows and the pollutant fixtures answer only
  // for that port.
  Floats speciesMassFlow(const char* port = "outlet-1") {
    float* flows = nullptr;
    // getSpeciesMassFlow fills flows through the out-parameter and returns how many values it
    // wrote. takeFloats pairs that count with the pointer.
    const int count = Mirvak::getSpeciesMassFlow(port, &flows);
    return takeFloats(flows, count);
  }
};

// Compares element by element with an absolute tolerance of 1e-6, because the balance values are
// float differences such as 1.0 - 0.1 - 0.2.
void expectNear(const Floats& expected, const Floats& actual) {
  // ASSERT stops the helper when the sizes differ, so the loop never indexes past the shorter
  // vector.
  ASSERT_EQ(expected.size(), actual.size());
  // The index is streamed into the failure message so a failing element can be identified.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(expected[i], actual[i], 1e-6) << i;
}

// The second species' current fraction, 0.05, shows up in the 3x3 matrix as +0.05 and -0.05. Every
// other entry is 0 or 1.
TEST_F(CompositionsTest, CompositionMatrixKeepsThePrivateSpeciesCurrentFractions) {
  loadThreeSpeciesAt("(0.7 0.05 0.25)");
  EXPECT_EQ((Floats{1, 0, -0.05f, 0, 0, 0.05f, 0, 1, 0}),
            takeMatrix(Mirvak::getInletSpeciesMatrix("inlet-1"), 9));
  // The full query log in order, so any extra, missing or reordered solver query fails the test.
  // get-species-status is expected three times.
  EXPECT_EQ((Strings{"(co-exec co-get-private-species-count)",
                     "(co-exec co-get-public-species-count)", "(co-exec co-get-pollutant-count)",
                     "(co-exec co-get-case-config 'sg-pdf)",
                     "(co-set-material-names (co-get-material-names))",
                     "(co-exec co-get-port-mass-fracs 'inlet-1)", "(co-exec get-species-status)",
                     "(co-exec co-get-public-species)", "(co-exec get-species-status)",
                     "(co-exec get-species-status)", "(co-exec get-private-species-map)"}),
            commands());
}

// The fixture gives no reply for the port's mass fractions. The expected matrix holds only 0s and
// 1s, with no trace of a port value.
TEST_F(CompositionsTest, CompositionMatrixWithThePDFModelIgnoresThePort) {
  loadFixture(std::string("command exact (co-exec co-get-case-config 'sg-pdf)\nanswer #t\n"
                          "command exact (co-exec co-get-pollutant-count)\nanswer 0\n") +
              kThreeSpecies);
  EXPECT_EQ((Floats{1, 0, 0, 0, 0, 0, 0, 1, 0}),
            takeMatrix(Mirvak::getInletSpeciesMatrix("inlet-1"), 9));
}

// Worked numbers: public (0.6, 0.4) with B at 0.05 gives A 0.6 - 0.05 = 0.55, B 0.05, D 0.4.
// Public (0.03, 0.97) gives A 0.03 - 0.05 = -0.02, which is floored to 0.
TEST_F(CompositionsTest, SetPortMassFracsFoldsPublicFractionsOntoEverySpecies) {
  struct Case {
    Floats publicFractions;
    const char* command;
  };
  // A takes its public fraction less B's current one; below the floor it is 0.
  for (const Case& c :
       {Case{{0.6f, 0.4f}, "(co-exec co-set-port-mass-fracs 'inlet-1 '(0.55 0.05 0.4) 0)"},
        Case{{0.03f, 0.97f}, "(co-exec co-set-port-mass-fracs 'inlet-1 '(0 0.05 0.97) 0)"}}) {
    // Both the recorded solver state and the species caches are cleared each round, so the second
    // case cannot reuse species data read in the first.
    solver().reset();
    Mirvak::resetSpeciesCaches();
    loadThreeSpeciesAt("(0.7 0.05 0.25)");
    // The count 2 is the number of public fractions passed, not the three species of the case.
    Mirvak::setPortMassFracs("inlet-1", c.publicFractions.data(), 2);
    const Strings sent = commands();
    // The size guard keeps sent[size - 2] in range. The write must come just before the closing
    // pollutant-count query.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(c.command, sent[sent.size() - 2]);
    EXPECT_EQ("(co-exec co-get-pollutant-count)", sent.back());
  }
}

// With only public species the fractions are sent as given, printed in short form ("0.6", not
// "0.600000"). The trailing 0 is part of every set command.
TEST_F(CompositionsTest, SetPortMassFracsWithoutPrivateSpeciesSendsTheGivenFractions) {
  loadFixture(std::string(kNoPollutantsPDFOff) + kPublicOnly);
  const Floats fractions{0.6f, 0.4f};
  Mirvak::setPortMassFracs("inlet-1", fractions.data(), 2);
  EXPECT_EQ((Strings{"(co-exec co-get-private-species-count)",
                     "(co-exec co-get-public-species-count)",
                     "(co-exec co-set-port-mass-fracs 'inlet-1 '(0.6 0.4) 0)",
                     "(co-exec co-get-pollutant-count)"}),
            commands());
}

// Each case sets the status of NO, the number of private species, the fractions passed, and the
// two writes expected from them.
TEST_F(CompositionsTest, SetPortMassFracsWritesPublicPollutantsAndKeepsPrivateOnes) {
  struct Case {
    const char* status;
    const char* privateCount;
    Floats fractions;
    const char* speciesCommand;
    const char* pollutantCommand;
  };
  const Case cases[] = {
      // NO is public: it takes the fraction just written.
      {"((A public) (D public) (NO public))", "0", {0.5f, 0.4f, 0.1f},
       "(co-exec co-set-port-mass-fracs 'inlet-1 '(0.5 0.4 0.1) 0)",
       "(co-exec co-set-port-pollutant-mass-fracs 'inlet-1 '(0.1))"},
      // NO is private and a pollutant: its current fraction is the
      // pollutant's (names compared without case), and it keeps it.
      {"((A public) (D public) (NO private))", "1", {0.6f, 0.4f},
       "(co-exec co-set-port-mass-fracs 'inlet-1 '(0.598 0.4 0.002) 0)",
       "(co-exec co-set-port-pollutant-mass-fracs 'inlet-1 '(0.002))"},
  };
  // Trace of the private case: NO maps onto A through ((NO A)). Its current fraction is the
  // pollutant's 0.002, not the port's 0.001, so A gets 0.6 - 0.002 = 0.598 and NO keeps 0.002.
  for (const Case& c : cases) {
    // The status string labels each case, so a failure shows which status it came from.
    SCOPED_TRACE(c.status);
    solver().reset();
    Mirvak::resetSpeciesCaches();
    // NO counts as public only when three fractions are passed.
    const std::string publicCount = c.fractions.size() == 3 ? "3" : "2";
    // The port answers 0.001 for the third species while the pollutant reply is 0.002, so the
    // expected writes show which of the two sources was used. The active pollutant name is
    // answered in lower case as "no".
    loadFixture(std::string("command exact (co-exec get-species-status)\nanswer ") + c.status +
                "\ncommand exact (co-exec get-private-species-map)\nanswer ((NO A))\n"
                "command exact (co-exec co-get-public-species-count)\nanswer " + publicCount +
                "\ncommand exact (co-exec co-get-private-species-count)\nanswer " +
                c.privateCount +
                "\ncommand exact (co-exec co-get-public-species)\nanswer (A D)\n"
                "command exact (co-exec co-get-pollutant-count)\nanswer 1\n"
                "command exact (co-exec co-get-case-config 'sg-pdf)\nanswer #f\n"
                "command exact (co-set-material-names (co-get-material-names))\n"
                "command exact (co-exec co-get-port-mass-fracs 'inlet-1)\nanswer (0.6 0.4 0.001)\n"
                "command exact (co-exec co-get-active-pollutant-names)\nanswer (no)\n"
                "command exact (co-exec co-get-port-pollutant-mass-fracs \"inlet-1\")\n"
                "answer (0.002)\n"
                "command prefix (co-exec co-set-port-\n");
    Mirvak::setPortMassFracs("inlet-1", c.fractions.data(), static_cast<int>(c.fractions.size()));
    const Strings sent = commands();
    // The species write may sit anywhere in the log, but the pollutant write must be the last
    // command sent.
    EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), c.speciesCommand));
    EXPECT_EQ(c.pollutantCommand, sent.back());
  }
}

// Port names with a space or a parenthesis, a NaN fraction, and more fractions than public species
// each throw. None of them sends a write.
TEST_F(CompositionsTest, SetPortMassFracsRefusesWhatCannotBeWritten) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* port;
    Floats fractions;
    const char* description;
  };
  const Case cases[] = {
      {"inlet 1", {0.6f, 0.4f}, "ERROR:  There was an error in setting the port mass fractions.\n"},
      {"in)(let", {0.6f, 0.4f}, "ERROR:  There was an error in setting the port mass fractions.\n"},
      {"inlet-1", {0.6f, nan}, "ERROR:  There was an error in setting the port mass fractions.\n"},
      {"inlet-1", {0.6f, 0.3f, 0.1f},
       "ERROR:  The species data of the KIRVEN case do not agree: 3 mass fractions given for 2 "
       "public species\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    solver().reset();
    loadFixture(std::string(kNoPollutantsPDFOff) + kPublicOnly);
    // expectCapeError runs the lambda and checks the exception type and each field it carries
    // against the given values.
    expectCapeError<ECapeSolvingError>(
        [&] {
          Mirvak::setPortMassFracs(c.port, c.fractions.data(), static_cast<int>(c.fractions.size()));
        },
        12, c.description, "ICapeUnit", "Calculate");
    // Every recorded command is scanned, so even a partly sent write fails the case.
    for (const std::string& command : commands()) {
      EXPECT_EQ(std::string::npos, command.find("co-set-port-mass-fracs")) << command;
    }
  }
}

// The -1 reply for the second species is treated as a failed read. Two errors are logged: the
// specific message first, then the generic one that is also thrown.
TEST_F(CompositionsTest, MissingFractionAbortsTheCompositionMatrix) {
  loadThreeSpeciesAt("(0.7 -1 0.25)");
  // delete[] releases the matrix if the call returns instead of throwing.
  expectCapeError<ECapeSolvingError>([] { delete[] Mirvak::getInletSpeciesMatrix("inlet-1"); },
                                     12, kCompositionFailure, "ICapeUnit", "Calculate");
  EXPECT_EQ((Strings{"ERROR:  An error was encountered retrieving a mass fraction in "
                     "Mirvak::getInletSpeciesMatrix... the simulation will now be aborted.\n",
                     kCompositionFailure}),
            errors());
}

// Two fractions for three species also ends in the generic matrix failure.
TEST_F(CompositionsTest, ShortPortFractionsFailTheCompositionMatrix) {
  loadThreeSpeciesAt("(0.7 0.05)");
  expectCapeError<ECapeSolvingError>([] { delete[] Mirvak::getInletSpeciesMatrix("inlet-1"); },
                                     12, kCompositionFailure, "ICapeUnit", "Calculate");
}

// With the logger set to nullptr, the error text is expected in the trace file named through
// TraceLog.
TEST_F(CompositionsTest, PortMassFracsFailureReachesTheTraceFile) {
  TempDir folder;
  Mirvak::setLogger(nullptr);
  TraceLog::getInstance()->setFileName(folder.file("trace.txt").c_str());
  loadFixture(
      "command exact (co-set-material-names (co-get-material-names))\n"
      "command exact (co-exec co-get-port-mass-fracs 'inlet-1)\nanswer #f\n");
  float* fractions = nullptr;
  expectCapeError<ECapeSolvingError>(
      [&] { Mirvak::getPortMassFracs("inlet-1", &fractions); }, 12,
      "ERROR:  There was an error in retrieving the port mass fractions.\n", "ICapeUnit",
      "Calculate");
  // On failure the out-pointer stays null, so the caller has nothing to free.
  EXPECT_EQ(nullptr, fractions);
  const std::string trace = folder.read("trace.txt");
  // The trace line holds the message's newline as the two characters backslash and n, followed by
  // a real line break.
  EXPECT_NE(std::string::npos,
            trace.find("   KIRVEN CORBA Solver: \tERROR:  There was an error in retrieving the port "
                       "mass fractions.\\n\n"))
      << trace;
}

TEST_F(CompositionsTest, SpeciesMassFlowGivesTheBalanceToTheLastSpecies) {
  struct Case {
    const char* flows;
    const char* massFlow;
    Floats expected;
  };
  const Case cases[] = {
      {"(-0.1 -0.2 5)", "-1.0", {0.1f, 0.2f, 0.7f}},
      {"(-0.1 -0.2 5)", "-0.25", {0.1f, 0.2f, 0.0f}},
      // A species flowing back in counts as 0, in the balance too.
      {"(-0.1 0.2 5)", "-1.0", {0.1f, 0.0f, 0.9f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flows) + " " + c.massFlow);
    solver().reset();
    loadOutletFlows(c.flows, c.massFlow);
    expectNear(c.expected, speciesMassFlow());
  }
}

// Trace: the balance is 1.0 - 0.1 - 0.05 = 0.85, and folding B onto A gives 0.1 + 0.85 = 0.95.
TEST_F(CompositionsTest, SpeciesMassFlowAddsPollutantsAndFoldsPrivateSpecies) {
  loadFixture(std::string(
                  "command exact (co-exec co-get-species-mass-flow 'outlet-1)\n"
                  "answer (-0.1 -0.2 5)\n"
                  "command exact (co-exec co-get-port-variable 'outlet-1 \"massFlow\")\n"
                  "answer -1.0\n"
                  "command exact (co-exec co-get-pollutant-count)\nanswer 1\n"
                  "command exact (co-exec co-get-case-config 'sg-pdf)\nanswer #f\n"
                  "command exact (co-exec co-get-pollutant-mass-flow \"outlet-1\")\n"
                  "answer (-0.05)\n") +
              kThreeSpecies);
  // Flows A 0.1, B 0.85 (balance), D 0.05 (pollutant); B folds onto A.
  expectNear({0.95f, 0.05f}, speciesMassFlow());
}

// With the PDF model on, each species' flow comes from a report menu reply rather than the (0 0)
// list. A's -0.3 becomes 0.3, and D's inflowing 0.2 becomes 0.
TEST_F(CompositionsTest, SpeciesMassFlowWithThePDFModelReportsEachSpecies) {
  loadFixture(std::string(
                  "command exact (co-exec co-get-species-mass-flow 'outlet-1)\nanswer (0 0)\n"
                  "command exact (co-exec co-get-pollutant-count)\nanswer 0\n"
                  "command exact (co-exec co-get-case-config 'sg-pdf)\nanswer #t\n"
                  "menu exact report surface-integrals flowrate \\noutlet-1\\n()\\nA\\nno\\n\n"
                  "answer \\n outlet-1 -0.3\\n\n"
                  "menu exact report surface-integrals flowrate \\noutlet-1\\n()\\nD\\nno\\n\n"
                  "answer \\n outlet-1 0.2\\n\n") +
              kPublicOnly);
  expectNear({0.3f, 0.0f}, speciesMassFlow());
}

// Each case's fixture is loaded before the base rules. The first matching rule wins, so the third
// case's pollutant count of 3 replaces the base rules' 0.
TEST_F(CompositionsTest, SpeciesMassFlowFailures) {
  struct Case {
    const char* fixture;
    const char* description;
  };
  const Case cases[] = {
      {"command exact (co-exec co-get-species-mass-flow 'outlet-1)\nanswer #f\n",
       "ERROR:  There was an error in retrieving species mass flow.\n"},
      {"command exact (co-exec co-get-species-mass-flow 'outlet-1)\nanswer (-0.1 -0.2)\n",
       "ERROR:  The species data of the KIRVEN case do not agree: 2 species mass flows and 0 "
       "pollutants for 3 species\n"},
      // Every species a pollutant: none is left to take the balance.
      {"command exact (co-exec co-get-pollutant-count)\nanswer 3\n"
       "command exact (co-exec co-get-species-mass-flow 'outlet-1)\nanswer (-0.1 -0.2 -0.3)\n",
       "ERROR:  The species data of the KIRVEN case do not agree: 3 species mass flows and 3 "
       "pollutants for 3 species\n"},
  };
  for (const Case& c : cases) {
    solver().reset();
    loadFixture(std::string(c.fixture) + kNoPollutantsPDFOff +
                "command exact (co-exec co-get-public-species-count)\nanswer 3\n"
                "command exact (co-exec co-get-private-species-count)\nanswer 0\n");
    expectCapeError<ECapeSolvingError>([&] { speciesMassFlow(); }, 12, c.description,
                                       "ICapeUnit", "Calculate");
  }
}

// A positive reported value (flow in) gives 0, and a negative one gives its magnitude. The reply
// must repeat the surface name for the value to be accepted.
TEST_F(CompositionsTest, SurfaceMassFlowIsReadFromTheReportAndClipped) {
  struct Case {
    const char* surface;
    const char* output;
    float expected;
  };
  const Case cases[] = {
      {"outlet-1", "\\n outlet-1 0.02\\n", 0.0f},
      {"outlet-1", "\\n outlet-1 -0.02\\n", 0.02f},
      // Escaped in the command; the host echoes it without the backslash.
      {"out\"let", "\\n out\"let -0.5\\n", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.surface);
    solver().reset();
    loadFixture(std::string("menu prefix report surface-integrals flowrate \nanswer ") + c.output +
                "\n");
    EXPECT_FLOAT_EQ(c.expected, Mirvak::getSpeciesMassFlow(c.surface, "CO2"));
  }
  // solver().reset() clears the records each round, so only the last case's command remains. It
  // shows the quote escaped inside the menu string.
  EXPECT_EQ((Strings{"(ti-menu-load-string \"report surface-integrals flowrate \nout\\\"let\n()\nCO2"
                     "\nno\n\")"}),
            commands());

  // A report line naming another surface is not accepted and raises the PDF flow error.
  solver().reset();
  loadFixture("menu prefix report surface-integrals flowrate \nanswer \\n other 0.02\\n\n");
  expectCapeError<ECapeSolvingError>(
      [] { Mirvak::getSpeciesMassFlow("outlet-1", "CO2"); }, 12,
      "ERROR:  There was an error in retrieving the PDF species mass flow rates.\n", "ICapeUnit",
      "Calculate");
}

// Trace: (0.5 0.1 0.4) over A, B, D, with B folded onto A, gives A 0.5 + 0.1 = 0.6 and D 0.4.
TEST_F(CompositionsTest, ModelPortMassFracsFoldsOntoPublicSpecies) {
  loadFixture(std::string("command exact (co-exec co-get-model-port-mass-fracs 'hx-in)\n"
                          "answer (0.5 0.1 0.4)\n") +
              kThreeSpecies);
  float* fractions = nullptr;
  const int count = Mirvak::getModelPortMassFracs("hx-in", &fractions);
  expectNear({0.6f, 0.4f}, takeFloats(fractions, count));
}

// An unreadable variable throws ECapeFailedInitialisation, unlike the port readers, which throw
// ECapeSolvingError.
TEST_F(CompositionsTest, ModelPortMassFracsFailures) {
  loadFixture("command exact (co-exec co-get-model-port-mass-fracs 'hx-in)\nanswer #f\n");
  float* fractions = nullptr;
  expectCapeError<ECapeFailedInitialisation>(
      [&] { Mirvak::getModelPortMassFracs("hx-in", &fractions); }, 12,
      "ERROR:  There was an error in retrieving the hx-in model port mass fractions.\nModel port "
      "mass fractions are probably uninitialized in the case file.\n",
      "ICapeUnit", "Calculate");

  solver().reset();
  // Clearing the log keeps the first failure's messages out of the exact error list checked below.
  m_log.clear();
  loadFixture(
      "command exact (co-exec co-get-model-port-mass-fracs 'hx-in)\nanswer (0.2 0.2 0.2 0.4)\n"
      "command exact (co-exec co-get-public-species-count)\nanswer 5\n"
      "command exact (co-exec co-get-private-species-count)\nanswer 0\n");
  const std::string message =
      "ERROR:  There was an error in retrieving the hx-in model port mass fractions.\nThe number "
      "of species in the Kirven case does not equal the number of mass fractions in the rpvar.\n";
  expectCapeError<ECapeFailedInitialisation>(
      [&] { Mirvak::getModelPortMassFracs("hx-in", &fractions); }, 12, message, "ICapeUnit",
      "Calculate - getModelPortMassFracs");
  // A count mismatch (4 values against 5 species) logs the message and both counts, and the scope
  // string names the method.
  EXPECT_EQ((Strings{message, "The total number of species in the KIRVEN case is 5",
                     "The number of species in the mass-fracs rpvar is 4"}),
            errors());
  EXPECT_EQ(nullptr, fractions);
}

// Without an existing variable only the existence query is sent, and nothing is written or logged.
TEST_F(CompositionsTest, SetModelPortMassFracsWritesOnlyAnExistingVariable) {
  loadFixture(kPublicOnly);
  const Floats fractions{0.6f, 0.4f};
  Mirvak::setModelPortMassFracs("mixer", "inlet-1", fractions.data(), 2);
  EXPECT_EQ((Strings{"(ti-menu-load-string \"(co-rpvar-exist? 'cape-open/mixer/inlet-1/mass-fracs)\")"}),
            commands());
  EXPECT_TRUE(errors().empty());

  // The text interface hands the answer back without its line break: "#t".
  solver().clearRecords();
  // Once the variable exists, the write replaces its whole value with the given list, sent through
  // rpsetvar.
  solver().setVariable("cape-open/mixer/inlet-1/mass-fracs", "(0 0)");
  Mirvak::setModelPortMassFracs("mixer", "inlet-1", fractions.data(), 2);
  EXPECT_EQ("(0.6 0.4)", solver().getVariable("cape-open/mixer/inlet-1/mass-fracs"));
  EXPECT_EQ("(ti-menu-load-string \"(rpsetvar 'cape-open/mixer/inlet-1/mass-fracs '(0.6 0.4))\n\")",
            commands().back());
}

// The second species gets 0 in the written list: A 0.6, B 0, D 0.4.
TEST_F(CompositionsTest, SetModelPortMassFracsSpreadsPublicFractionsOverEverySpecies) {
  loadFixture(kThreeSpecies);
  solver().setVariable("cape-open/mixer/inlet-1/mass-fracs", "(0 0 0)");
  const Floats fractions{0.6f, 0.4f};
  Mirvak::setModelPortMassFracs("mixer", "inlet-1", fractions.data(), 2);
  EXPECT_EQ("(0.6 0 0.4)", solver().getVariable("cape-open/mixer/inlet-1/mass-fracs"));
}

// Three fractions for two public species throws, logs the message with an "ERROR:" prefix, and
// leaves the variable at "(0 0 0)".
TEST_F(CompositionsTest, ModelPortFailuresBecomeTheUnknownListError) {
  loadFixture(kThreeSpecies);
  solver().setVariable("cape-open/mixer/inlet-1/mass-fracs", "(0 0 0)");
  const Floats fractions{0.6f, 0.3f, 0.1f};
  expectCapeError<ECapeSolvingError>(
      [&] { Mirvak::setModelPortMassFracs("mixer", "inlet-1", fractions.data(), 3); }, 1,
      "Unknown error getting the list of mass fractions for model port.", "ICapeUnit",
      "Calculate");
  EXPECT_EQ("ERROR:  Unknown error getting the list of mass fractions for model port.",
            errors().back());
  EXPECT_EQ("(0 0 0)", solver().getVariable("cape-open/mixer/inlet-1/mass-fracs"));

  // A name that cannot be a symbol is refused before anything is sent.
  solver().clearRecords();
  expectCapeError<ECapeSolvingError>(
      [&] { Mirvak::setModelPortMassFracs("mixer", "in)let", fractions.data(), 2); }, 1,
      "Unknown error getting the list of mass fractions for model port.", "ICapeUnit",
      "Calculate");
  EXPECT_TRUE(commands().empty());
}

// Ports are passed as quoted strings, with embedded quotes escaped and % left as plain text. Each
// reader returns the number of values it read.
TEST_F(CompositionsTest, PollutantReadersPassThePortAsAnArgument) {
  loadFixture(
      "command prefix (co-exec co-get-pollutant-mass-flow \nanswer (-0.1 -0.2)\n"
      "command prefix (co-exec co-get-port-pollutant-mass-fracs \nanswer (0.01)\n");
  float* values = nullptr;
  EXPECT_EQ(2, Mirvak::getPollutantMassFlows("out%slet", &values));
  delete[] values;
  EXPECT_EQ(1, Mirvak::getPollutantMassFractions("in\"let", &values));
  delete[] values;
  EXPECT_EQ((Strings{"(co-exec co-get-pollutant-mass-flow \"out%slet\")",
                     "(co-exec co-get-port-pollutant-mass-fracs \"in\\\"let\")"}),
            commands());
  // The trace must hold the entry line and the raw reply of each reader.
  const Strings traces = lines();
  EXPECT_NE(traces.end(), std::find(traces.begin(), traces.end(),
                                    "Entering Mirvak::getPollutantMassFlows for Outlet:  out%slet"));
  EXPECT_NE(traces.end(), std::find(traces.begin(), traces.end(),
                                    "Pollutant flow rates returned in kg/s:  (-0.1 -0.2)"));
  EXPECT_NE(traces.end(),
            std::find(traces.begin(), traces.end(),
                      "The mass fractions of pollutants returned are:  (0.01)"));
}

}  // namespace
