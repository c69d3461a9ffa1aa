// PDF combustion tables and streams.
#include <functional>
#include <limits>

#include "Mirvak.h"
#include "SpeciesBridgeTest.h"

using CAPEOPEN100::Common::Error::ECapeSolvingError;
using Strings = std::vector<std::string>;
using Floats = std::vector<float>;

namespace {

// The rule that turns the PDF model on. Every PDF query below is gated on it.
const char kPDFOn[] = "command exact (co-exec co-get-case-config 'sg-pdf)\nanswer #t\n";

// Two burning species; the same with the empirical streams' entries.
const char kFlameSpecies[] = "((CH4 public) (O2 public))";
// kFlameSpecies plus the empirical entries used by the empirical-stream cases.
const char kFuelEmpiricalSpecies[] = "((CH4 public) (O2 public) (empirical-fuel public))";
const char kEmpiricalSpecies[] =
    "((CH4 public) (O2 public) (empirical-fuel public) (empirical-secondary public))";

// Start of the dialogue when the secondary stream is enabled; the golden cases with a true second
// flag use it.
const char kStartWithSecondary[] =
    "define models species non-premixed-combustion?\nyes\nyes\nno\nyes\n\nyes\n";
// Start of the dialogue when the secondary stream is off.
const char kStartWithoutSecondary[] = "define models species non-premixed-combustion?\nyes\nyes\nno\n";
// Marks the end of a list inside the dialogue: an empty quoted string, escaped because the whole
// dialogue is itself a quoted string.
const char kEndOfSpecies[] = "\\\"\\\"\n";
// The two excluded species from the rpgetvar reply, followed by two empty strings.
const char kExcluded[] = "\\\"C2H2\\\"\n\\\"C6H6\\\"\n\\\"\\\"\n\\\"\\\"\n";
// The pdf/filename value as it appears near the end of every dialogue.
const char kTableFile[] = "no\ntable.pdf\nno\n";

// Builds full PDF cases and picks out the dialogue command from the recorded commands.
class PDFTest : public SpeciesBridgeTest {
protected:
  // A case with the PDF model on, these flags, species (all public) and
  // solver version; CH4 is pure fuel and O2 in neither stream.
  void loadPDFCase(const std::string& flags, const std::string& species,
                   const std::string& version = "11.0.3") {
    // Counts each "public" in the status text so the public-species-count answer agrees with the
    // species list.
    std::size_t count = 0;
    for (std::size_t p = species.find("public"); p != std::string::npos;
         p = species.find("public", p + 1)) {
      ++count;
    }
    // CH4 answers (CH4 1 CH4 0) and O2 answers 0. These become the fixed fuel and secondary
    // columns in the golden dialogues. The final prefix rule accepts whatever dialogue is sent.
    loadFixture(std::string(kPDFOn) + "var prepdf/flags " + flags +
                "\nmenu exact (rpgetvar 'prepdf/equil-exclude-species)\n"
                "answer (C2H2 \\n C6H6)\\n\n"
                "var pdf/filename table.pdf\n"
                "var flamelet/filename flamelet.fla\n"
                "menu exact (get-chemkin-mechanism)\nanswer mech.inp\\n\n"
                "menu exact (getversion)\nanswer " + version + "\\n\n"
                "command exact (co-exec get-species-status)\nanswer " + species + "\n"
                "command exact (co-exec co-get-public-species-count)\nanswer " +
                std::to_string(count) + "\n"
                "command exact (co-exec co-get-private-species-count)\nanswer 0\n"
                "command exact (co-exec co-get-pdf-species-bc \"CH4\")\n"
                "answer (CH4 1 CH4 0)\n"
                "command exact (co-exec co-get-pdf-species-bc \"O2\")\nanswer 0\n"
                "menu prefix define models species non-premixed-combustion?\n");
  }

  // The dialogue sent, or "" when none was.
  std::string dialogue() {
    // Returns the first recorded command that starts like a species dialogue, so the test fails if
    // none was sent or if the wrong one comes first.
    const std::string head = "(ti-menu-load-string \"define models species";
    for (const std::string& command : commands()) {
      if (command.compare(0, head.size(), head) == 0) return command;
    }
    return "";
  }

  // Adds the same wrapper the recorded commands carry, so golden texts can be written without it.
  static std::string wrapped(const std::string& text) {
    return "(ti-menu-load-string \"" + text + "\")";
  }
};

// Each of the five queries asks for the PDF model again and stops at #f, giving false or nullptr
// without reading flags.
TEST_F(PDFTest, FlagsAreFalseAndUnaskedWithoutThePDFModel) {
  loadFixture("command exact (co-exec co-get-case-config 'sg-pdf)\nanswer #f\n");
  EXPECT_FALSE(Mirvak::isSecondaryStreamEnabled());
  EXPECT_FALSE(Mirvak::isFuelStreamEmpirical());
  EXPECT_FALSE(Mirvak::isSecondaryStreamEmpirical());
  EXPECT_FALSE(Mirvak::isFlameletModelEnabled());
  EXPECT_EQ(nullptr, Mirvak::getPDFSpeciesToExclude());
  EXPECT_EQ(Strings(5, "(co-exec co-get-case-config 'sg-pdf)"), commands());
}

// Per these expectations, a false first element means the flamelet model is on. Elements two to
// four are the secondary stream, an empirical fuel, and an empirical secondary stream.
TEST_F(PDFTest, ReadsEachFlagFromItsElement) {
  loadFixture(std::string(kPDFOn) + "var prepdf/flags (#f #t #f #t)\n");
  EXPECT_TRUE(Mirvak::isFlameletModelEnabled());
  EXPECT_TRUE(Mirvak::isSecondaryStreamEnabled());
  EXPECT_FALSE(Mirvak::isFuelStreamEmpirical());
  EXPECT_TRUE(Mirvak::isSecondaryStreamEmpirical());
  EXPECT_TRUE(errors().empty());
}

// "(#f #t)" has no third or fourth element, and "#f" is not a list at all. Each getter returns
// false and logs the raw flags.
TEST_F(PDFTest, ShortFlagsAreAnErrorNotARead) {
  struct Case {
    const char* flags;
    std::function<bool()> getter;
  };
  const Case cases[] = {
      {"(#f #t)", Mirvak::isSecondaryStreamEmpirical},
      {"(#f #t)", Mirvak::isFuelStreamEmpirical},
      {"#f", Mirvak::isFlameletModelEnabled},
      {"#f", Mirvak::isSecondaryStreamEnabled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    solver().reset();
    m_log.clear();
    loadFixture(std::string(kPDFOn) + "var prepdf/flags " + c.flags + "\n");
    EXPECT_FALSE(c.getter());
    EXPECT_EQ((Strings{std::string("ERROR:  The PDF flags of the KIRVEN case could not be read:  ") +
                       c.flags}),
              errors());
  }
}

// With status unset, answer #f warns about the basis, and CO's fuel value 0.3 (strictly between 0
// and 1) adds two more warnings.
TEST_F(PDFTest, StreamCompositionWarnsOfABasisMismatch) {
  const char* const moleWarnings[] = {
      "WARNING:  The original PDF table was created on a molar basis and this one is being done "
      "on a mass basis.",
      "WARNING:  The mole fraction in the fuel stream is between zero and one for this species:  "
      "CO",
      "WARNING:  This will lead to errors when the fuel stream is a DPM injection.  The mole "
      "fraction is 0.3"};
  loadFixture(
      "command exact (co-exec co-get-pdf-species-bc \"CO\")\nanswer (CO 0.3 CO 0.1)\n"
      "command exact (co-exec co-get-pdf-mole-mass?)\nanswer #f\n"
      "command exact (co-exec co-get-pdf-species-bc \"N2\")\nanswer 0\n");
  EXPECT_EQ("0.3", takeText(Mirvak::getFuelStreamComposition("CO")));
  EXPECT_EQ((Strings(std::begin(moleWarnings), std::end(moleWarnings))), errors());

  // Setting the status to true silences all three warnings for the same #f answer.
  Mirvak::setMolecularWeightStatus(true);
  m_log.clear();
  EXPECT_EQ("0.3", takeText(Mirvak::getFuelStreamComposition("CO")));
  EXPECT_TRUE(errors().empty());

  solver().clearRecords();
  // A species answered with 0 reads as "0", and only its boundary query is recorded.
  EXPECT_EQ("0", takeText(Mirvak::getFuelStreamComposition("N2")));
  EXPECT_EQ((Strings{"(co-exec co-get-pdf-species-bc \"N2\")"}), commands());
}

// The secondary value is the item after the second name in (CO 0.3 CO 0.1), that is 0.1. Here
// answer #t with status true does warn.
TEST_F(PDFTest, SecondaryCompositionReadsElementThree) {
  loadFixture(
      "command exact (co-exec co-get-pdf-species-bc \"CO\")\nanswer (CO 0.3 CO 0.1)\n"
      "command exact (co-exec co-get-pdf-mole-mass?)\nanswer #t\n"
      "command exact (co-exec co-get-pdf-species-bc \"H2\")\nanswer (H2 1)\n");
  Mirvak::setMolecularWeightStatus(true);
  EXPECT_EQ("0.1", takeText(Mirvak::getSecondaryStreamComposition("CO")));
  EXPECT_EQ((Strings{"WARNING:  The original PDF table was created on a mass basis and this one "
                     "is being done on a molar basis.",
                     "WARNING:  The mass fraction in the secondary stream is between zero and one "
                     "for this species:  CO",
                     "WARNING:  This will lead to errors when the secondary stream is a DPM "
                     "injection.  The mass fraction is 0.1"}),
            errors());

  // Too short for element 3: an error, and no value.
  m_log.clear();
  // (H2 1) has no secondary item, so the call returns no text and logs an error.
  EXPECT_EQ("<null>", takeText(Mirvak::getSecondaryStreamComposition("H2")));
  EXPECT_EQ((Strings{"ERROR:  The secondary stream composition of this species could not be "
                     "read:  H2"}),
            errors());
}

// Injection index 1 is passed as given. The check command quotes the name as a symbol.
TEST_F(PDFTest, InjectionsAndTheirStreams) {
  loadFixture(
      "command exact (co-exec get-injection-list)\nanswer (coal spray)\n"
      "command exact (co-exec get-injection-property 1 \"name\")\nanswer spray\n"
      "command exact (co-exec get-injection-property 1 \"type\")\nanswer droplet\n"
      "command exact (co-exec co-check-dpm-secondary-stream 'coal)\nanswer #t\n"
      "command exact (co-exec co-check-dpm-secondary-stream 'spray)\nanswer #f\n"
      "command exact (co-exec co-check-dpm-secondary-stream 'dust)\nanswer 1\n");
  EXPECT_EQ((Strings{"coal", "spray"}), takeList(Mirvak::getInjectionList()));
  EXPECT_EQ("spray", takeText(Mirvak::getInjectionName(1)));
  EXPECT_EQ("droplet", takeText(Mirvak::getInjectionType(1)));
  EXPECT_TRUE(Mirvak::injectionIsSecondaryStream("coal"));
  EXPECT_FALSE(Mirvak::injectionIsSecondaryStream("spray"));
  EXPECT_TRUE(errors().empty());
  // A reply of 1 is not a boolean and a name with a space is refused. Both calls give false, and
  // together they log three errors ending in the generic message.
  EXPECT_FALSE(Mirvak::injectionIsSecondaryStream("dust"));
  EXPECT_FALSE(Mirvak::injectionIsSecondaryStream("du st"));
  EXPECT_EQ("ERROR:  Unable to determine if DPM injection corresponds to Secondary stream in PDF "
            "model",
            errors().back());
  EXPECT_EQ(3u, errors().size());
}

TEST_F(PDFTest, ConvertsPublicFractionsForEverySolverSpecies) {
  // Without private species the values pass unchanged.
  loadFixture(std::string(kPDFOn) + kPublicOnly);
  // The output is filled with -1 so any value the call does not write stays visible.
  Floats out(2, -1.0f);
  const Floats fractions{0.25f, 0.75f};
  EXPECT_EQ(2, Mirvak::getPDFSpeciesMoleFracs("fuel-in", fractions.data(), 2, out.data(), 2));
  EXPECT_EQ(fractions, out);

  // With them, each solver species takes its public species' value and
  // values below 1e-20 become 0.
  solver().reset();
  loadFixture(std::string(kPDFOn) + "command exact (co-exec co-get-pollutant-count)\nanswer 0\n" +
              kThreeSpecies);
  Floats all(3, -1.0f);
  const Floats tiny{1e-21f, 1e-20f};
  // A and the second species both get 1e-21, which is below 1e-20 and becomes 0. D's 1e-20 is not
  // below the limit and stays.
  EXPECT_EQ(3, Mirvak::getPDFSpeciesMoleFracs("fuel-in", tiny.data(), 2, all.data(), 3));
  EXPECT_EQ((Floats{0.0f, 0.0f, 1e-20f}), all);

  // The caller's room is checked before anything is written.
  Floats small(2, -1.0f);
  expectCapeError<ECapeSolvingError>(
      [&] { Mirvak::getPDFSpeciesMoleFracs("fuel-in", tiny.data(), 2, small.data(), 2); }, 12,
      "ERROR:  The array for the PDF species fractions has room for 2 values; the KIRVEN case "
      "has 3 species.\n",
      "ICapeUnit", "Calculate");
  EXPECT_EQ((Floats{-1.0f, -1.0f}), small);
  // One stream fraction for two public species is rejected.
  expectCapeError<ECapeSolvingError>(
      [&] { Mirvak::getPDFSpeciesMoleFracs("fuel-in", tiny.data(), 1, all.data(), 3); }, 12,
      "ERROR:  The species data of the KIRVEN case do not agree: 1 stream fractions given for 2 "
      "public species\n",
      "ICapeUnit", "Calculate");
}

// One golden dialogue: the case settings, the rebuild call, and the expected text before wrapping.
struct Golden {
  const char* name;
  const char* flags;
  const char* species;
  const char* version;
  bool molecularWeights;
  std::function<bool()> rebuild;
  std::string text;
};

// Statics let the captureless lambdas below read these arrays without capturing anything.
TEST_F(PDFTest, DialoguesOfEveryVariant) {
  static const Floats two{0.25f, 0.75f};
  static const Floats fuel2{0.9f, 0.1f};
  static const Floats half2{0.5f, 0.5f};
  static const Floats ox3{0.0f, 1.0f, 0.0f};
  static const Floats four{0.1f, 0.2f, 0.3f, 0.4f};
  static const Floats given4{0.5f, 0.5f, 0.0f, 0.0f};
  static const Floats ox4{0.0f, 1.0f, 0.0f, 0.0f};
  const std::string start2 = kStartWithSecondary;
  const std::string start1 = kStartWithoutSecondary;
  // The common ending: end of species, the excluded list, five blank answers, then the table file
  // lines.
  const std::string tail = std::string(kEndOfSpecies) + kExcluded + "\n\n\n\n\n" + kTableFile;
  // In "oxidizer only" the fuel (1, 0) and secondary (0) columns come from the boundary replies
  // and print as given, while the passed 0.25 and 0.75 print with six decimals.
  const Golden cases[] = {
      {"oxidizer only", "(#t #t #f #f)", kFlameSpecies, "11.0.3", false,
       [] { return Mirvak::rebuildPDFLookUpTableSecondaryStream(two.data(), "air-in", 2); },
       start2 + "no\nno\n\n\n\n\n\nyes\n" + "\\\"CH4\\\"\n1\n0.250000\n0\n" +
           "\\\"O2\\\"\n0\n0.750000\n0\n" + tail},
      {"oxidizer only, empirical fuel, version 12", "(#t #t #t #f)", kEmpiricalSpecies, "12.1.4",
       false,
       [] { return Mirvak::rebuildPDFLookUpTableSecondaryStream(four.data(), "air-in", 4); },
       start2 + "yes\n\n\n\nno\n\n\n\n\nyes\n" + "\\\"CH4\\\"\n1\n0.100000\n0\n" +
           "\\\"O2\\\"\n0\n0.200000\n0\n" + tail},
      {"fuel and oxidizer, molar basis", "(#t #t #f #f)", kFlameSpecies, "11.0.3", true,
       [] {
         return Mirvak::rebuildPDFLookUpTableSecondaryStream(fuel2.data(), two.data(), "fuel-in",
                                                             false, 2);
       },
       start2 + "no\nno\n\n\n\n\n\nno\n" + "\\\"CH4\\\"\n0.900000\n0.250000\n0\n" +
           "\\\"O2\\\"\n0.100000\n0.750000\n0\n" + tail},
      {"secondary and oxidizer, empirical fuel", "(#t #t #t #f)", kEmpiricalSpecies, "11.0.3",
       false,
       [] {
         return Mirvak::rebuildPDFLookUpTableSecondaryStream(given4.data(), ox4.data(), "sec-in",
                                                             true, 4);
       },
       start2 + "yes\n\n\nno\n\n\n\n\nyes\n" + "\\\"CH4\\\"\n1\n0.000000\n0.500000\n" +
           "\\\"O2\\\"\n0\n1.000000\n0.500000\n" + tail},
      {"three streams", "(#t #t #f #f)", kFlameSpecies, "11.0.3", false,
       [] {
         return Mirvak::rebuildPDFLookUpTableSecondaryStream(fuel2.data(), two.data(),
                                                             half2.data(), "fuel-in", 2);
       },
       start2 + "no\nno\n\n\n\n\n\nyes\n" + "\\\"CH4\\\"\n0.900000\n0.250000\n0.500000\n" +
           "\\\"O2\\\"\n0.100000\n0.750000\n0.500000\n" + tail},
      {"no secondary, oxidizer only", "(#t #f #f #f)", kFuelEmpiricalSpecies, "12.1.4", false,
       [] { return Mirvak::rebuildPDFLookUpTable(ox3.data(), "air-in", 3); },
       start1 + "yes\n\nno\nno\n\n\n\nyes\n" + "\\\"CH4\\\"\n1\n0.000000\n" +
           "\\\"O2\\\"\n0\n1.000000\n" + tail},
      {"no secondary, oxidizer only, empirical fuel, version 12", "(#t #f #t #f)",
       kFuelEmpiricalSpecies, "12.1.4", false,
       [] { return Mirvak::rebuildPDFLookUpTable(ox3.data(), "air-in", 3); },
       start1 + "yes\n\nno\nyes\n\n\n\n\n\nyes\n" + "\\\"CH4\\\"\n1\n0.000000\n" +
           "\\\"O2\\\"\n0\n1.000000\n" + tail},
      {"no secondary, fuel and oxidizer", "(#t #f #f #f)", kFlameSpecies, "11.0.3", false,
       [] { return Mirvak::rebuildPDFLookUpTable(fuel2.data(), two.data(), "fuel-in", 2); },
       start1 + "yes\n\nno\nno\n\n\n\nyes\n" + "\\\"CH4\\\"\n0.900000\n0.250000\n" +
           "\\\"O2\\\"\n0.100000\n0.750000\n" + tail},
      {"no secondary, fuel and oxidizer, flamelet", "(#f #f #f #f)", kFlameSpecies, "11.0.3",
       false,
       [] { return Mirvak::rebuildPDFLookUpTable(fuel2.data(), two.data(), "fuel-in", 2); },
       start1 + "no\nyes\nyes\n\n\nmech.inp\n\n\n\nyes\n" +
           "\\\"CH4\\\"\n0.900000\n0.250000\n" + "\\\"O2\\\"\n0.100000\n0.750000\n" +
           kEndOfSpecies + "\n\n\n\n\n\n\n\n\n\nyes\nflamelet.fla\n" + "\n\n\n\n\n\n" +
           kTableFile},
  };
  // resetCaseCaches keeps one case's flags and version from leaking into the next. Each case
  // reloads all its rules.
  for (const Golden& c : cases) {
    SCOPED_TRACE(c.name);
    solver().reset();
    Mirvak::resetCaseCaches();
    loadPDFCase(c.flags, c.species, c.version);
    Mirvak::setMolecularWeightStatus(c.molecularWeights);
    EXPECT_TRUE(c.rebuild());
    EXPECT_EQ(wrapped(c.text), dialogue());
    // The failure message is built only when the check fails, so front() is never called on an
    // empty log.
    EXPECT_TRUE(errors().empty()) << errors().front();
  }
}

// The flamelet dialogue leaves out excluded species, so their variable is never read.
TEST_F(PDFTest, FlameletDialogueAsksNoExcludedSpecies) {
  loadPDFCase("(#f #f #f #f)", kFlameSpecies);
  const Floats fuel{1.0f, 0.0f};
  const Floats oxidizer{0.0f, 1.0f};
  ASSERT_TRUE(Mirvak::rebuildPDFLookUpTable(fuel.data(), oxidizer.data(), "fuel-in", 2));
  for (const std::string& command : commands()) {
    EXPECT_EQ(std::string::npos, command.find("equil-exclude-species")) << command;
  }
}

// Flags that put an empirical stream on an inlet the code does not accept stop the rebuild with
// false and one logged message.
TEST_F(PDFTest, RefusedRebuildsSendNoDialogueAndSaySo) {
  struct Case {
    const char* flags;
    std::function<bool()> rebuild;
    const char* message;
  };
  static const Floats two{0.5f, 0.5f};
  const Case cases[] = {
      {"(#t #t #t #t)",
       [] {
         return Mirvak::rebuildPDFLookUpTableSecondaryStream(two.data(), two.data(), "sec-in",
                                                             true, 2);
       },
       "ERROR:  empirical secondary streams are compatible with DPM injections only - returning"},
      {"(#t #t #t #f)",
       [] {
         return Mirvak::rebuildPDFLookUpTableSecondaryStream(two.data(), two.data(), "fuel-in",
                                                             false, 2);
       },
       "ERROR:  empirical fuel streams are compatible with DPM injections only"},
      {"(#t #t #f #t)",
       [] {
         return Mirvak::rebuildPDFLookUpTableSecondaryStream(two.data(), two.data(), two.data(),
                                                             "fuel-in", 2);
       },
       "ERROR:  empirical fuel and secondary streams are compatible with DPM injections only - "
       "returning"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    solver().reset();
    m_log.clear();
    loadPDFCase(c.flags, kFlameSpecies);
    EXPECT_FALSE(c.rebuild());
    EXPECT_EQ((Strings{c.message}), errors());
    // Only the PDF model and the flags were asked.
    for (const std::string& command : commands()) {
      EXPECT_TRUE(command == "(co-exec co-get-case-config 'sg-pdf)" ||
                  command == "(ti-menu-load-string \"(rpgetvar 'prepdf/flags)\")")
          << command;
    }
  }
}

// Failures inside a rebuild are thrown and logged, and no dialogue is sent.
TEST_F(PDFTest, FailuresInsideARebuildBecomeItsError) {
  struct Case {
    const char* name;
    std::string extraFixture;
    std::function<bool()> rebuild;
    const char* message;
  };
  static const Floats two{0.5f, 0.5f};
  static const Floats nan{0.5f, std::numeric_limits<float>::quiet_NaN()};
  const Case cases[] = {
      {"composition without the fuel value",
       "command exact (co-exec co-get-pdf-species-bc \"CH4\")\nanswer (CH4)\n",
       [] { return Mirvak::rebuildPDFLookUpTableSecondaryStream(two.data(), "air-in", 2); },
       "ERROR:  An unknown exception was caught in "
       "Mirvak::rebuildPDFLookUpTableSecondaryStream... \n"},
      {"fractions that are no numbers", "",
       [] { return Mirvak::rebuildPDFLookUpTable(nan.data(), "air-in", 2); },
       "ERROR:  An unknown exception was caught in Mirvak::rebuildPDFLookUpTable... \n"},
      {"fewer fractions than public species", "",
       [] { return Mirvak::rebuildPDFLookUpTable(two.data(), two.data(), "fuel-in", 1); },
       "ERROR:  An unknown exception was caught in Mirvak::rebuildPDFLookUpTable... the "
       "simulation will now be aborted.\n"},
      {"no table file name",
       "command exact (ti-menu-load-string \"(rpgetvar 'pdf/filename)\")\nanswer #f\n",
       [] {
         return Mirvak::rebuildPDFLookUpTableSecondaryStream(two.data(), two.data(), two.data(),
                                                             "fuel-in", 2);
       },
       "ERROR:  An unknown exception was caught in Mirvak::rebuildPDFLookUpTableSecondaryStream\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    solver().reset();
    m_log.clear();
    // Rules loaded first win over the case's own.
    loadFixture(c.extraFixture);
    loadPDFCase("(#t #t #f #f)", kFlameSpecies);
    expectCapeError<ECapeSolvingError>([&] { c.rebuild(); }, 12, c.message, "ICapeUnit",
                                       "Calculate");
    ASSERT_FALSE(errors().empty());
    EXPECT_EQ(c.message, errors().back());
    EXPECT_EQ("", dialogue());
  }
}

// The quote in O"2 is escaped twice, once in its quoted string and once by the menu wrapper. The
// empty excluded reply leaves only the two closing empty strings.
TEST_F(PDFTest, NamesWithQuotesStayInsideTheirStrings) {
  // These rules are loaded before loadPDFCase, so the file name and the empty excluded list
  // replace the case defaults.
  loadFixture(
      "menu exact (rpgetvar 'pdf/filename)\nanswer my\"table.pdf\\n\n"
      "menu exact (rpgetvar 'prepdf/equil-exclude-species)\nanswer ()\\n\n"
      "command exact (co-exec co-get-pdf-species-bc \"O\\\"2\")\nanswer 0\n");
  loadPDFCase("(#t #f #f #f)", "((O\"2 public))");
  const Floats fuel{1.0f};
  const Floats oxidizer{0.0f};
  ASSERT_TRUE(Mirvak::rebuildPDFLookUpTable(fuel.data(), oxidizer.data(), "fuel-in", 1));
  EXPECT_EQ(wrapped(std::string(kStartWithoutSecondary) + "yes\n\nno\nno\n\n\n\nyes\n" +
                    "\\\"O\\\\\\\"2\\\"\n1.000000\n0.000000\n" + kEndOfSpecies +
                    kEndOfSpecies + kEndOfSpecies + "\n\n\n\n\n" + "no\nmy\\\"table.pdf\nno\n"),
            dialogue());
}

}  // namespace
