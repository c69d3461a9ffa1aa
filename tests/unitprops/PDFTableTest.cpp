// The PDF look-up table rebuilt from the inlet streams.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Mirvak.h"
#include "UnitPropsTest.h"

using CAPEOPEN100::Common::Error::ECapeBadArgument;
using CAPEOPEN100::Common::Error::ECapeSolvingError;
using CAPEOPEN100::Common::Error::ECapeUnknown;
using Strings = std::vector<std::string>;

namespace {

// These are the operation names expected in errors from createPDFLookUpTableSecondaryStream and
// createPDFLookUpTable. Some errors instead carry "Calculate", or the name without "()".
const char kSecondaryOperation[] = "Calculate - createPDFLookUpTableSecondaryStream()";
const char kTableOperation[] = "Calculate - createPDFLookUpTable()";

// A species line of the dialogue: the quoted name and one value per stream.
std::string speciesLines(const std::string& p_stringName, const Strings& p_astringValues) {
  // The name sits between backslash-escaped quotes, and each value follows on its own line, one
  // per stream in the dialogue's column order.
  std::string text = "\\\"" + p_stringName + "\\\"\n";
  for (const std::string& value : p_astringValues) text += value + "\n";
  return text;
}

// Drives createPDFLookUpTable and createPDFLookUpTableSecondaryStream against a solver that
// answers species, mixture-fraction and injection questions. stream attaches a material object to
// a port, and dialogue returns the menu command that rebuilds the table.
class PDFTableTest : public UnitPropsTest {
protected:
  // fmean and fmean2 hold raw answer texts, so a test can give non-numbers such as "#f" or "junk".
  struct Port {
    std::string m_stringName;
    const char* m_szFmean;
    const char* m_szFmean2;
  };

  // A PDF case with the public species CH4 and O2 (the case's fuel is pure
  // CH4, its secondary stream pure O2), these PDF flags, inlet ports with
  // their mixture fractions, and the particle injections as (name, type,
  // secondary?) triples. Rules given first take precedence over the case's.
  void loadCase(const std::string& p_stringFlags, const std::vector<Port>& p_ports,
                const std::vector<std::vector<std::string>>& p_injections = {},
                const std::string& p_stringModelInlets = "()", bool p_bPDF = true,
                const std::string& p_stringFirstRules = "") {
    // The first rules come before the case's, so an exact rule there answers in place of the
    // case's rule for the same command.
    std::string text =
        p_stringFirstRules + std::string("var sg-pdf ") + (p_bPDF ? "#t" : "#f") + "\n" +
        "var prepdf/flags " + p_stringFlags +
        "\n"
        "var pdf/filename table.pdf\n"
        "menu exact (rpgetvar 'prepdf/equil-exclude-species)\nanswer ()\\n\n"
        "menu exact (getversion)\nanswer 11.0.3\\n\n"
        "command exact (co-exec get-species-status)\n"
        "answer ((CH4 public) (O2 public))\n"
        "command exact (co-exec co-get-public-species-count)\nanswer 2\n"
        "command exact (co-exec co-get-private-species-count)\nanswer 0\n"
        "command exact (co-exec co-get-pdf-species-bc \"CH4\")\nanswer (CH4 1 CH4 0)\n"
        "command exact (co-exec co-get-pdf-species-bc \"O2\")\nanswer (O2 0 O2 1)\n"
        "menu prefix define models species non-premixed-combustion?\n";
    std::string inlets = "(";
    for (const Port& port : p_ports) {
      // inlets starts as "(" of size 1, so a space goes before every name but the first, giving
      // for example "(air fuel".
      inlets += (inlets.size() > 1 ? " " : "") + port.m_stringName;
      text += "command exact (co-exec co-get-port-condition '" + port.m_stringName +
              " \"fmean\" )\nanswer " + port.m_szFmean + "\n";
      text += "command exact (co-exec co-get-port-condition '" + port.m_stringName +
              " \"fmean2\" )\nanswer " + port.m_szFmean2 + "\n";
    }
    std::string list = "(";
    for (std::size_t i = 0; i < p_injections.size(); ++i) {
      const Strings& injection = p_injections[i];
      list += (i ? " " : "") + injection[0];
      // The query index is the injection's position in the list, so index 0 is the first name in
      // get-injection-list.
      const std::string index = std::to_string(i);
      text += "command exact (co-exec get-injection-property " + index + " \"name\")\nanswer " +
              injection[0] + "\n";
      text += "command exact (co-exec get-injection-property " + index + " \"type\")\nanswer " +
              injection[1] + "\n";
      // The third element of each triple is the answer to the secondary-stream check.
      text += "command exact (co-exec co-check-dpm-secondary-stream '" + injection[0] +
              ")\nanswer " + injection[2] + "\n";
    }
    text += "command exact (co-exec get-injection-list)\nanswer " + list + ")\n";
    loadFixture(text);
    // p_stringModelInlets names inlets the unit treats as model ports, which are not asked their
    // mixture fraction.
    makeUnit(inlets + ")", "(product)", p_stringModelInlets);
    m_pUnit->setComponents({"CH4", "O2"});
    // Weights default to known; FuelAndOxidizerPortsRebuildTheTable sets them unknown to get the
    // mass basis.
    m_pUnit->setMolecularWeightsKnown(true);
  }

  // A material object at the port with this total flow and these fractions
  // on both bases.
  SimulatorMaterialObject* stream(const std::string& p_stringPort, std::vector<double> p_adFlow,
                                std::vector<double> p_adFractions) {
    SimulatorMaterialObject* material = connect(p_stringPort);
    // Both bases hold the same values, so the basis the unit chose shows only in the call texts,
    // not in the numbers.
    for (const char* basis : {"mole", "mass"}) {
      material->setProp("totalFlow", "Overall", basis, p_adFlow);
      material->setProp("fraction", "Overall", basis, p_adFractions);
    }
    // Kept by port name so a test can later check that port's calls.
    m_materials[p_stringPort] = material;
    return material;
  }

  // The dialogue sent, "" when none was.
  std::string dialogue() {
    // Returns the first command, in the order sent, that contains the rebuild menu text.
    for (const std::string& command : commands()) {
      if (command.find("define models species non-premixed-combustion?") != std::string::npos) {
        return command;
      }
    }
    return "";
  }

  Strings portConditionCommands() {
    return commandsStartingWith({"(co-exec co-get-port-condition "});
  }

  std::map<std::string, SimulatorMaterialObject*> m_materials;
};

// Flag lists for the case. The tests that set the second element on call the secondary-stream
// operation, and createPDFLookUpTable refuses such a case.
const char kNoSecondary[] = "(#t #f #f #f)";
const char kWithSecondary[] = "(#t #t #f #f)";

TEST_F(PDFTableTest, FuelAndOxidizerPortsRebuildTheTable) {
  for (const bool molar : {true, false}) {
    SCOPED_TRACE(molar ? "mole" : "mass");
    restart();
    loadCase(kNoSecondary, {{"air", "0", "#f"}, {"fuel", "1", "#f"}});
    m_pUnit->setMolecularWeightsKnown(molar);
    // The last inlet read said otherwise: the basis of the fractions asked
    // for decides the basis the table is declared on.
    Mirvak::setMolecularWeightStatus(!molar);
    const std::string basis = molar ? "mole" : "mass";
    // Each port's material object is also found through m_materials.
    stream("fuel", {2.0}, {0.9, 0.1});
    stream("air", {3.0}, {0.2, 0.8});

    m_pUnit->createPDFLookUpTable();

    // Each inlet gets exactly two reads, total flow and then the fractions of CH4 and O2, both on
    // the basis chosen by setMolecularWeightsKnown.
    for (const char* port : {"air", "fuel"}) {
      EXPECT_EQ((Strings{"GetProp(totalFlow, Overall, [], , " + basis + ")",
                         "GetProp(fraction, Overall, [CH4 O2], , " + basis + ")"}),
                m_materials[port]->callTexts());
    }
    // Only the fuel's mixture fraction is asked.
    EXPECT_EQ((Strings{"(co-exec co-get-port-condition 'air \"fmean\" )",
                       "(co-exec co-get-port-condition 'fuel \"fmean\" )"}),
              portConditionCommands());
    // Values print with six decimals. The fuel column comes first and the oxidizer's second,
    // although the air port was listed first.
    const std::string text = dialogue();
    // "Mass fractions?" is answered just before the species block.
    EXPECT_NE(std::string::npos, text.find(std::string("\n\n") + (molar ? "no\n" : "yes\n") +
                                           speciesLines("CH4", {"0.900000", "0.200000"}) +
                                           speciesLines("O2", {"0.100000", "0.800000"})))
        << text;
    const Strings log = logTexts();
    ASSERT_LE(2u, log.size());
    // The first two trace lines must come in this order; the later ones are checked only for
    // presence at level 3.
    EXPECT_EQ((Strings{"Entering ICapeUnitImpl::createPDFLookUpTable", "Looping over ports"}),
              Strings(log.begin(), log.begin() + 2));
    for (const char* trace :
         {"This is an oxidizer stream", "Get composition of stream", "Getting the total flow rate",
          "This is a fuel stream", "Getting the molar flow rate",
          "Setting the composition of the fuel and oxidizer streams", "Rebuilding PDF Lookup Table",
          "Leaving ICapeUnitImpl::createPDFLookUpTable"}) {
      EXPECT_TRUE(logHas(3, trace)) << trace;
    }
    EXPECT_TRUE(
        logHas(3, molar ? "Getting the mole fractions" : "Getting the mass fractions"));
    EXPECT_TRUE(logTexts(0).empty());
  }
}

TEST_F(PDFTableTest, RolesComeFromTheMixtureFractions) {
  // Strict bounds; an answer that is no number reads as 0.
  loadCase(kWithSecondary, {{"p1-edge", "0.999", "0"},
                            {"p2-edge", "0.001", "0.001"},
                            {"p3-fuel", "1", "1"},
                            {"p4-secondary", "0.5", "1"},
                            {"p5-oxidizer", "#f", "junk"},
                            {"p6-fuel-again", "1", "0"}});
  // p1 (0.999) and p2 (0.001) are neither exactly 1 nor 0, so their streams are never read. p5's
  // answers read as 0, making it the oxidizer. p6 is a second fuel port, but the first fuel port's
  // stream is used.
  SimulatorMaterialObject* edge1 = stream("p1-edge", {1}, {0.5, 0.5});
  SimulatorMaterialObject* edge2 = stream("p2-edge", {1}, {0.5, 0.5});
  stream("p3-fuel", {1}, {0.7, 0.3});
  stream("p4-secondary", {1}, {0.4, 0.6});
  stream("p5-oxidizer", {1}, {0.1, 0.9});
  SimulatorMaterialObject* again = stream("p6-fuel-again", {1}, {1, 0});

  m_pUnit->createPDFLookUpTableSecondaryStream();

  EXPECT_EQ(Strings{}, edge1->callTexts());
  EXPECT_EQ(Strings{}, edge2->callTexts());
  EXPECT_EQ(Strings{}, again->callTexts());
  // 6 ports × (fmean, fmean2) = 12 queries: every port is asked both, even once its role is known.
  EXPECT_EQ(12u, portConditionCommands().size());
  const Strings log = logTexts();
  // The second fuel port is still recognized and traced, although its stream is not read.
  EXPECT_EQ(2, std::count(log.begin(), log.end(), "This is a fuel stream"));
  // The columns run fuel, oxidizer, secondary: for CH4 that is 0.7 from p3, 0.1 from p5 and 0.4
  // from p4.
  EXPECT_NE(std::string::npos,
            dialogue().find(speciesLines("CH4", {"0.700000", "0.100000", "0.400000"}) +
                            speciesLines("O2", {"0.300000", "0.900000", "0.600000"})));
  // Both streams came from ports: the injections are not asked.
  EXPECT_EQ(Strings{}, commandsStartingWith({"(co-exec get-injection"}));
}

TEST_F(PDFTableTest, ModelPortsAndOutletsAreNotAskedTheirRole) {
  // hx is named as a model inlet. It gets no fmean query even though its answer would be 1, and
  // the product outlet gets none either.
  loadCase(kNoSecondary, {{"air", "0", "0"}, {"fuel", "1", "0"}, {"hx", "1", "0"}}, {}, "(hx)");
  stream("air", {1}, {0, 1});
  stream("fuel", {1}, {1, 0});

  m_pUnit->createPDFLookUpTable();

  EXPECT_EQ((Strings{"(co-exec co-get-port-condition 'air \"fmean\" )",
                     "(co-exec co-get-port-condition 'fuel \"fmean\" )"}),
            portConditionCommands());
}

TEST_F(PDFTableTest, TheFirstPortOfAStreamMustHaveAMaterialObject) {
  // fuel-a is the first port with f = 1 and has no material object. The error names it with code
  // 13, fuel-b is not used in its place, and no dialogue is sent.
  loadCase(kNoSecondary, {{"air", "0", "0"}, {"fuel-a", "1", "0"}, {"fuel-b", "1", "0"}});
  stream("air", {1}, {0, 1});
  SimulatorMaterialObject* second = stream("fuel-b", {1}, {1, 0});

  expectCapeError<ECapeSolvingError>([this] { m_pUnit->createPDFLookUpTable(); }, 13,
                                     "ERROR:  The material connection to fuel-a is invalid.", "",
                                     "ICapeUnit", "Calculate - createPDFLookUpTable", "");
  EXPECT_EQ(Strings{"ERROR:  The material connection to fuel-a is invalid."}, logTexts(0));
  EXPECT_EQ(Strings{}, second->callTexts());
  EXPECT_EQ("", dialogue());
}

TEST_F(PDFTableTest, StreamsThatCannotBeHandedOverAreErrors) {
  const struct {
    const char* label;
    std::vector<double> flow;
    std::vector<double> fractions;
    const char* description;
  } cases[] = {
      {"no total flow",
       {},
       {0, 1},
       "ERROR:  The material object connected to air gave no total flow: the PDF look-up table "
       "cannot be rebuilt with the compositions of the inlet streams.\n"},
      {"a fraction that is no number",
       {1},
       {std::nan(""), 1},
       "ERROR:  The material object connected to air gave a fraction that is not a finite "
       "number.\n"},
      {"a fraction beyond a float",
       {1},
       {1e39, 1},
       "ERROR:  The material object connected to air gave a fraction that is not a finite "
       "number.\n"},
  };
  // 1e39 exceeds the largest float (about 3.4e38), so a finite double that would overflow a float
  // is refused just like NaN. Each description ends with a newline.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    loadCase(kNoSecondary, {{"air", "0", "0"}, {"fuel", "1", "0"}});
    // air is handled first, so its bad stream fails the operation before any table is built.
    stream("air", c.flow, c.fractions);
    stream("fuel", {1}, {1, 0});

    expectCapeError<ECapeSolvingError>([this] { m_pUnit->createPDFLookUpTable(); }, 13,
                                       c.description, "", "ICapeUnit",
                                       "Calculate - createPDFLookUpTable", "");
    EXPECT_EQ(Strings{c.description}, logTexts(0));
    EXPECT_EQ("", dialogue());
    // The "Leaving" trace is missing because the operation exits through the error.
    EXPECT_FALSE(logHas(3, "Leaving ICapeUnitImpl::createPDFLookUpTable"));
  }
}

TEST_F(PDFTableTest, StreamsOfAnotherProcess) {
  const std::string streams =
      "material air\ncomponents CH4 O2\nflow mole 3\nfractions mole 0.2 0.8\n"
      "material fuel\ncomponents CH4 O2\nflow mole 2\nfractions mole 0.9 0.1\n";
  const struct {
    const char* label;
    std::string fuel;  // what the fuel's material object does otherwise
    std::string description;
  } cases[] = {
      {"streams that can be handed over", "", ""},
      {"no total flow", "prop totalFlow Overall mole\n",
       "ERROR:  The material object connected to fuel gave no total flow: the PDF look-up table "
       "cannot be rebuilt with the compositions of the inlet streams.\n"},
      {"a fraction that is no number", "fractions mole nan 0.1\n",
       "ERROR:  The material object connected to fuel gave a fraction that is not a finite "
       "number.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    loadCase(kNoSecondary, {{"air", "0", "0"}, {"fuel", "1", "0"}});
    // Each case's extra lines go at the end of the script, after the fuel's default lines.
    SimulatorProcess simulator(streams + c.fuel);
    ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
    connectRemote(simulator, "air", "air");
    connectRemote(simulator, "fuel", "fuel");

    // An empty description marks the case that must succeed.
    if (c.description.empty()) {
      m_pUnit->createPDFLookUpTable();
      // Mole fractions, declared as such.
      EXPECT_NE(std::string::npos,
                dialogue().find("\n\nno\n" + speciesLines("CH4", {"0.900000", "0.200000"}) +
                                speciesLines("O2", {"0.100000", "0.800000"})))
          << dialogue();
      continue;
    }
    expectCapeError<ECapeSolvingError>([this] { m_pUnit->createPDFLookUpTable(); }, 13,
                                       c.description, "", "ICapeUnit",
                                       "Calculate - createPDFLookUpTable", "");
    EXPECT_EQ("", dialogue());
  }

  // An error of the material object becomes the operation's general one.
  restart();
  loadCase(kNoSecondary, {{"air", "0", "0"}, {"fuel", "1", "0"}});
  // A CAPE error raised by the remote fraction read becomes ECapeUnknown with code 13, the general
  // message and the full table operation name; the bad-argument error does not reach the caller.
  SimulatorProcess simulator(streams + "raise GetProp:fraction ECapeBadArgument code=5\n");
  ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
  connectRemote(simulator, "air", "air");
  connectRemote(simulator, "fuel", "fuel");
  expectCapeError<ECapeUnknown>([this] { m_pUnit->createPDFLookUpTable(); }, 13,
                                "An error occurred in creating the PDF look-up table\n", "",
                                "ICapeUnit", kTableOperation, "");
  EXPECT_EQ("", dialogue());
}

TEST_F(PDFTableTest, AnItemOfThePortsThatIsNoPortIsAnError) {
  loadCase(kNoSecondary, {{"air", "0", "0"}, {"fuel", "1", "0"}});
  // A parameter among the ports, first in name order.
  m_pUnit->ports()->createTorvaSolverLoggerIorParameter();

  // A parameter object in the port collection cannot be narrowed to a port. The result is
  // ECapeUnknown with code 13 under "Calculate", logged once, and no port is asked its mixture
  // fraction.
  expectCapeError<ECapeUnknown>([this] { m_pUnit->createPDFLookUpTable(); }, 13,
                                "Error narrowing CORBA Object to port", "", "ICapeUnit",
                                "Calculate", "");
  EXPECT_EQ(Strings{"ERROR:  Error narrowing CORBA Object to port"}, logTexts(0));
  EXPECT_EQ(Strings{}, portConditionCommands());
}

TEST_F(PDFTableTest, FuelFromADropletInjectionKeepsTheCaseFuel) {
  // The only port is the oxidizer, so the droplet injection, which is not secondary, is taken as
  // the fuel, with one level-0 warning.
  loadCase(kNoSecondary, {{"air", "0", "0"}}, {{"spray", "droplet", "#f"}});
  stream("air", {1}, {0.2, 0.8});

  m_pUnit->createPDFLookUpTable();

  EXPECT_EQ((Strings{"WARNING:  droplet injection found;  assuming fuel stream for pdf combustion "
                     "model"}),
            logTexts(0));
  // The fuel column is the case's own composition.
  EXPECT_NE(std::string::npos, dialogue().find(speciesLines("CH4", {"1", "0.200000"}) +
                                               speciesLines("O2", {"0", "0.800000"})));
  // The secondary test is not part of this operation.
  EXPECT_EQ(Strings{}, commandsStartingWith({"(co-exec co-check-dpm-secondary-stream"}));
}

TEST_F(PDFTableTest, StreamsThatCannotBeFoundFail) {
  struct Case {
    const char* label;
    bool withSecondary;
    std::vector<Port> ports;
    std::vector<std::vector<std::string>> injections;
    Strings warnings;
  };
  // Case 1: the multicomponent injection is refused as fuel with two warnings, and nothing else
  // can be the fuel. Case 2: no port has f = 0. Case 3: the non-secondary droplet gives no
  // secondary stream. Case 4: ports give fuel and secondary stream, but injections never supply
  // the oxidizer.
  const Case cases[] = {
      {"only multicomponent droplets",
       false,
       {{"air", "0", "0"}},
       {{"m1", "multicomponent", "#f"}},
       {"WARNING:  Multicomponent droplets are not compatible with the non-premixed combustion "
        "model.  Ensure that the particles do not evaporate\n",
        "Assuming that this is NOT the fuel stream.  Continuing the search."}},
      {"no oxidizer port", false, {{"fuel", "1", "0"}}, {}, {}},
      {"no injection for the secondary stream",
       true,
       {{"air", "0", "0"}, {"fuel", "1", "0"}},
       {{"d1", "droplet", "#f"}},
       {}},
      {"injections never give the oxidizer",
       true,
       {{"fuel", "1", "0"}, {"sec", "0", "1"}},
       {{"d2", "combusting", "#t"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    loadCase(c.withSecondary ? kWithSecondary : kNoSecondary, c.ports, c.injections);
    // The streams are all alike, since each case fails before compositions matter.
    for (const Port& port : c.ports) stream(port.m_stringName, {1}, {0.5, 0.5});
    // The description depends on which operation runs, because the secondary operation needs three
    // streams.
    const std::string description =
        c.withSecondary
            ? "An error condition occurred while creating the PDF look-up table.\nUnable to "
              "identify inlet ports for fuel, oxidizer, and secondary streams.\n"
            : "An error condition occurred while creating the PDF look-up table.\nUnable to "
              "identify inlet ports with f=0 (oxidizer) or f=1 (fuel).\n";

    expectCapeError<ECapeUnknown>(
        [this, &c] {
          if (c.withSecondary) {
            m_pUnit->createPDFLookUpTableSecondaryStream();
          } else {
            m_pUnit->createPDFLookUpTable();
          }
        },
        13, description, "", "ICapeUnit", c.withSecondary ? kSecondaryOperation : kTableOperation,
        "");
    // The same description is logged at level 3 too, while level 0 holds only the case's warnings.
    EXPECT_TRUE(logHas(3, description));
    EXPECT_EQ(c.warnings, logTexts(0));
    EXPECT_EQ("", dialogue());
  }
}

TEST_F(PDFTableTest, InjectionsMarkTheirStreamsUntilBothAreFound) {
  // The first droplet is not the secondary stream, so it marks the fuel,
  // even though a port supplies it; the second is the secondary stream.
  loadCase(kWithSecondary, {{"air", "0", "0"}, {"fuel", "1", "0"}},
           {{"d1", "droplet", "#f"}, {"d2", "droplet", "#t"}, {"d3", "droplet", "#t"}});
  stream("air", {1}, {0.2, 0.8});
  stream("fuel", {1}, {0.9, 0.1});

  m_pUnit->createPDFLookUpTableSecondaryStream();

  // Only the oxidizer is handed over; the case keeps its fuel and
  // secondary streams. The search stops once both are found.
  EXPECT_NE(std::string::npos, dialogue().find(speciesLines("CH4", {"1", "0.200000", "0"}) +
                                               speciesLines("O2", {"0", "0.800000", "1"})));
  // Injection index 2 (d3) is never queried, because both streams were found by d2.
  EXPECT_EQ(Strings{}, commandsStartingWith({"(co-exec get-injection-property 2"}));
  EXPECT_TRUE(logHas(
      3, "WARNING:  droplet injection found;  assuming fuel stream for pdf combustion model"));
  // Both injection roles are traced at level 3.
  EXPECT_TRUE(
      logHas(3, "Secondary stream for pdf combustion model identified as DPM injection"));
}

TEST_F(PDFTableTest, OperationsCheckTheCaseBeforeAnyPort) {
  struct Case {
    const char* label;
    bool pdf;
    bool secondaryOperation;
    const char* description;
    const char* operation;
  };
  const Case cases[] = {
      {"table without the PDF model", false, false,
       "ERROR:  Look-up tables should only be created if the non-premixed combuston model is "
       "enabled.\n",
       kTableOperation},
      {"secondary table without the PDF model", false, true,
       "ERROR:  Look-up tables should only be created if the non-premixed combuston model is "
       "enabled.\n",
       kSecondaryOperation},
      {"table for a case with a secondary stream", true, false,
       "ERROR:  An error occurred in creating the PDF look-up table\nA secondary stream is "
       "enabled, but the wrong function was called to create the PDF table.\n",
       kTableOperation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    // Every case has a secondary stream flagged. The third turns the PDF model on but calls the
    // operation without a secondary stream, which is refused.
    loadCase(kWithSecondary, {{"air", "0", "0"}, {"fuel", "1", "0"}}, {}, "()", c.pdf);

    expectCapeError<ECapeUnknown>(
        [this, &c] {
          if (c.secondaryOperation) {
            m_pUnit->createPDFLookUpTableSecondaryStream();
          } else {
            m_pUnit->createPDFLookUpTable();
          }
        },
        13, c.description, "", "ICapeUnit", c.operation, "");
    EXPECT_EQ(Strings{c.description}, logTexts(0));
    // Each refusal comes before any port is asked its mixture fraction.
    EXPECT_EQ(Strings{}, portConditionCommands());
  }
}

TEST_F(PDFTableTest, OtherFailuresBecomeTheGeneralError) {
  struct Case {
    const char* label;
    std::vector<double> fractions;
    bool raise;
    Strings errors;
  };
  // A peer's own raised error logs only the general line. A short fraction list first logs a line
  // with both counts (1 fraction for 2 species) and then the general line. Both raise the same
  // ECapeUnknown with code 13.
  const Case cases[] = {
      {"a peer's own error",
       {0.5, 0.5},
       true,
       {"ERROR:  An error occurred in creating the PDF look-up table\n"}},
      {"fewer fractions than species",
       {0.5},
       false,
       {"ERROR:  The material object gave 1 fractions for the 2 public species of the KIRVEN "
        "case at the port fuel",
        "ERROR:  An error occurred in creating the PDF look-up table\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    loadCase(kNoSecondary, {{"air", "0", "0"}, {"fuel", "1", "0"}});
    stream("air", {1}, {0.2, 0.8});
    SimulatorMaterialObject* fuel = stream("fuel", {1}, c.fractions);
    if (c.raise) {
      // Raising on the total-flow read makes the fuel fail before its fractions are read.
      fuel->load("raise GetProp:totalFlow ECapeBadArgument code=5 description=\"bad basis\"");
    }

    expectCapeError<ECapeUnknown>([this] { m_pUnit->createPDFLookUpTable(); }, 13,
                                  "An error occurred in creating the PDF look-up table\n", "",
                                  "ICapeUnit", kTableOperation, "");
    EXPECT_EQ(c.errors, logTexts(0));
    EXPECT_EQ("", dialogue());
  }
}

TEST_F(PDFTableTest, BridgeErrorsPassUnchanged) {
  // The case lists a third species that its counts leave out.
  loadCase(kNoSecondary, {{"air", "0", "0"}, {"fuel", "1", "0"}}, {}, "()", true,
           "command exact (co-exec get-species-status)\n"
           "answer ((CH4 public) (O2 public) (N2 public))\n");
  stream("air", {1}, {0.2, 0.8});
  stream("fuel", {1}, {0.9, 0.1});

  // The error raised inside the rebuild reaches the caller as ECapeSolvingError with code 12 under
  // "Calculate". It is not turned into the general ECapeUnknown with code 13.
  expectCapeError<ECapeSolvingError>(
      [this] { m_pUnit->createPDFLookUpTable(); }, 12,
      "ERROR:  An unknown exception was caught in Mirvak::rebuildPDFLookUpTable... the simulation "
      "will now be aborted.\n",
      "", "ICapeUnit", "Calculate", "");
}

TEST_F(PDFTableTest, ARefusedRebuildIsAnError) {
  // The case's fuel stream is empirical, but a port supplies the fuel.
  loadCase("(#t #t #t #f)", {{"air", "0", "0"}, {"fuel", "1", "0"}, {"sec", "0", "1"}});
  // The third flag is on and ports supply fuel, oxidizer and secondary stream. The rebuild is
  // refused with code 13, and the log holds the refusal's reason before the description.
  stream("air", {1}, {0.2, 0.8});
  stream("fuel", {1}, {0.9, 0.1});
  stream("sec", {1}, {0.3, 0.7});

  const char description[] =
      "ERROR:  KIRVEN did not rebuild the PDF look-up table with the compositions of the inlet "
      "streams.\n";
  expectCapeError<ECapeSolvingError>([this] { m_pUnit->createPDFLookUpTableSecondaryStream(); }, 13,
                                     description, "", "ICapeUnit",
                                     "Calculate - createPDFLookUpTableSecondaryStream", "");
  EXPECT_EQ((Strings{"ERROR:  Empirical fuel and secondary streams are only compitible with DPM "
                     "injections",
                     description}),
            logTexts(0));
  EXPECT_EQ("", dialogue());
}

}  // namespace
