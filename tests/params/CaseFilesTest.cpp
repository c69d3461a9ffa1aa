/*
 * Drives Mirvak's case and data file commands against the scripted solver. File names become rc,
 * rd, wc or wd commands, each sent between two co-error? queries, and names with control
 * characters are refused before anything is sent. A save counts only if the solver writes the file
 * during the call, and a read counts only if neither the output nor the error state reports a
 * failure. Journals, transcripts, object references, version and exit are covered too. The fixture
 * marks the model script as loaded, so loadData skips the scheme-file lookup except where a test
 * clears the flag.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <fstream>

#include "BridgeFixture.h"

using CAPEOPEN100::Common::Error::ECapeUnknown;

namespace {

class CaseFilesTest : public BridgeFixture {
protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    // Set so that loadData does not add the scheme-file lookup that
    // FirstDataLoadOfTheProcessAlsoLoadsTheModelScript checks on its own.
    Mirvak::m_bModelScriptLoaded = true;
  }

  // The solver writes this file when it receives the write command.
  void writes(const std::string& command, const std::string& file, const std::string& output = "") {
    // The rule both answers the command and creates the file with fresh contents and a current
    // time, which is what a save checks for. The pattern is the command as the solver reads it,
    // with plain quotes rather than the escaped ones sent().
    ScriptedSolver::Rule rule;
    rule.target = ScriptedSolver::MENU;
    rule.pattern = command;
    rule.answers.push_back(output);
    rule.effects.push_back({file, "written"});
    solver().addRule(rule);
  }

  // A read or write command of a case or data file, between the two looks
  // at the solver's error state.
  static std::vector<std::string> fileCommand(const std::string& text) {
    // Every read or write expects exactly these three commands, in this order.
    return {"(co-exec co-error?)", menu(text), "(co-exec co-error?)"};
  }
  static std::vector<std::string> fileCommands(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& text : texts) {
      for (const std::string& command : fileCommand(text)) out.push_back(command);
    }
    return out;
  }

  // The solver takes every read or write of these kinds without a word.
  void accepts(std::initializer_list<const char*> kinds) {
    // A prefix rule with no answers, so any command starting with this kind, such as "rc ", is
    // taken with empty output.
    for (const char* kind : kinds) solver().onMenu(ScriptedSolver::PREFIX, kind, {});
  }

  static void makeFile(const std::string& path, bool old) {
    // The temporary stream is closed at the end of the statement, so the file exists before utime
    // runs.
    std::ofstream(path) << "old";
    if (old) {
      // Sets access and modification time to a fixed moment long before the test runs, so a save
      // check that wants a file written now treats it as not written.
      const utimbuf times{1000000000, 1000000000};
      ASSERT_EQ(utime(path.c_str(), &times), 0);
    }
  }
};

// The bridge's texts, which must match character for character; a save failure of either kind
// throws ECapeUnknown with these members.
const CapeFailure kCaseSaveFailure{1, "An exception was thrown in saving the KIRVEN case files.",
                                   "", "ICapeUnit", "Save", ""};
const CapeFailure kDataSaveFailure{1, "An exception was throw in saving the KIRVEN data file.", "",
                                   "ICapeUnit", "Save", ""};

}  // namespace

// Only a trailing ".cas" is dropped: ".cas.gz", ".GZ" and a ".cas" inside a directory name stay.
// For my "case".cas the name loses .cas, and each quote is escaped once for the rc string and
// again for the menu string, giving three backslashes before each quote.
TEST_F(CaseFilesTest, CaseNamesLoseOnlyATrailingPlainSuffix) {
  const struct {
    const char* path;
    const char* sent;
  } cases[] = {
      {"runs/model.cas", "runs/model"},
      {"runs/model.cas.gz", "runs/model.cas.gz"},
      {"model.cas.GZ", "model.cas.GZ"},
      {"model", "model"},
      {"runs.cas.d/model", "runs.cas.d/model"},
      {"runs.cas.d/model.cas", "runs.cas.d/model"},
      {"my \"case\".cas", "my \\\\\\\"case\\\\\\\""},
  };
  accepts({"rc "});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    solver().clearRecords();
    // clearRecords runs before each load, so sent() holds only this load's three commands.
    EXPECT_TRUE(Mirvak::loadCase(c.path));
    EXPECT_EQ(sent(), fileCommand(std::string("rc \\\"") + c.sent + "\\\"\n"));
  }
}

// A trailing ".cas", with or without a following ".gz" in either case, becomes ".dat". Only the
// last path component is changed, as "runs.cas.gz.d/model.cas" to "runs.cas.gz.d/model.dat" shows,
// and a name without the suffix is sent unchanged.
TEST_F(CaseFilesTest, DataNamesReplaceATrailingCaseSuffix) {
  const struct {
    const char* path;
    const char* sent;
  } cases[] = {
      {"model.cas.GZ", "model.dat.GZ"},
      {"model.cas.gz", "model.dat.gz"},
      {"model.cas", "model.dat"},
      {"model", "model"},
      {"runs.cas.d/model", "runs.cas.d/model"},
      {"runs.cas.gz.d/model.cas", "runs.cas.gz.d/model.dat"},
  };
  accepts({"rd "});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    solver().clearRecords();
    EXPECT_TRUE(Mirvak::loadData(c.path));
    EXPECT_EQ(sent(), fileCommand(std::string("rd \\\"") + c.sent + "\\\"\n"));
  }
}

// A line feed or tab in the name, an empty name and a null name all make the load return false
// before any command is sent.
TEST_F(CaseFilesTest, FileNamesWithControlCharactersAreRefused) {
  EXPECT_FALSE(Mirvak::loadCase("runs/model\n.cas"));
  EXPECT_FALSE(Mirvak::loadData("runs/\tmodel.cas"));
  EXPECT_FALSE(Mirvak::loadCase(""));
  EXPECT_FALSE(Mirvak::loadData(nullptr));
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(traced("ERROR:  No file name was given, the command was not sent."));

  // The saves refuse the same way but by throwing, with the same members as a save whose file was
  // not written.
  try {
    Mirvak::saveCaseFile("line\nbreak.cas");
    FAIL() << "no exception";
  } catch (const ECapeUnknown& error) {
    EXPECT_EQ(membersOf(error), kCaseSaveFailure);
  }
  try {
    Mirvak::saveDataFile("line\nbreak.cas");
    FAIL() << "no exception";
  } catch (const ECapeUnknown& error) {
    EXPECT_EQ(membersOf(error), kDataSaveFailure);
  }
  EXPECT_TRUE(sent().empty());
}

// The first load sends its three rd commands and only then asks for the scheme file and loads it.
// The second load, with the flag now set, sends only its rd commands.
TEST_F(CaseFilesTest, FirstDataLoadOfTheProcessAlsoLoadsTheModelScript) {
  Mirvak::m_bModelScriptLoaded = false;
  accepts({"rd "});
  menuOutput("(rpgetvar 'cape-open/scheme-file)", "\"burner.scm\"\n");
  Mirvak::loadData("model.cas");
  Mirvak::loadData("model.cas");
  std::vector<std::string> expected = fileCommand("rd \\\"model.dat\\\"\n");
  expected.push_back(menu("(rpgetvar 'cape-open/scheme-file)"));
  expected.push_back("(co-exec co-load-model-scheme-file)");
  for (const std::string& command : fileCommand("rd \\\"model.dat\\\"\n")) expected.push_back(command);
  EXPECT_EQ(sent(), expected);
  EXPECT_TRUE(traced("User Scheme file found in KIRVEN case"));
  EXPECT_TRUE(traced("User Scheme file:   \"burner.scm\""));

  Mirvak::m_bModelScriptLoaded = false;
  // reset also drops the rules, so the rd rule is added again.
  solver().reset();
  accepts({"rd "});
  menuOutput("(rpgetvar 'cape-open/scheme-file)", "null\n");
  Mirvak::loadData("model.cas");
  // Even when the answer is "null" and no file is found, five commands go out and the flag is
  // still set, so a later load does not ask again.
  EXPECT_EQ(sent().size(), 5u);
  EXPECT_TRUE(traced("User Scheme file not found in KIRVEN case"));
  EXPECT_TRUE(Mirvak::m_bModelScriptLoaded);
}

// Each pattern pairs a save with the file the bridge checks: "plain" is sent as is and checked as
// plain.cas, and packed.cas.gz becomes wd "packed.dat.gz".
TEST_F(CaseFilesTest, SaveSucceedsWhenTheSolverWritesTheFileNow) {
  writes("wc \"runs/model\"\n", "runs/model.cas");
  writes("wd \"runs/model.dat\"\n", "runs/model.dat");
  writes("wc \"plain\"\n", "plain.cas");
  writes("wd \"packed.dat.gz\"\n", "packed.dat.gz");
  // The save writes into runs/, and makeFile must create the old copy there first.
  ASSERT_EQ(mkdir("runs", 0700), 0);
  makeFile("runs/model.cas", true);  // an old save does not count, a new one does

  EXPECT_NO_THROW(Mirvak::saveCaseFile("runs/model.cas"));
  EXPECT_NO_THROW(Mirvak::saveDataFile("runs/model.cas"));
  EXPECT_NO_THROW(Mirvak::saveCaseFile("plain"));
  EXPECT_NO_THROW(Mirvak::saveDataFile("packed.cas.gz"));
  EXPECT_EQ(sent(), fileCommands({
                        "wc \\\"runs/model\\\"\n",
                        "wd \\\"runs/model.dat\\\"\n",
                        "wc \\\"plain\\\"\n",
                        "wd \\\"packed.dat.gz\\\"\n",
                    }));
}

// The solver accepts wc and wd without writing anything, so stale.cas and stale.dat keep their old
// times, and missing.cas is never created.
TEST_F(CaseFilesTest, SaveRaisesWhenTheFileIsMissingOrOld) {
  makeFile("stale.cas", true);
  makeFile("stale.dat", true);
  accepts({"wc ", "wd "});
  for (const char* path : {"missing.cas", "stale.cas"}) {
    SCOPED_TRACE(path);
    try {
      Mirvak::saveCaseFile(path);
      FAIL() << "no exception";
    } catch (const ECapeUnknown& error) {
      EXPECT_EQ(membersOf(error), kCaseSaveFailure);
    }
    try {
      Mirvak::saveDataFile(path);
      FAIL() << "no exception";
    } catch (const ECapeUnknown& error) {
      EXPECT_EQ(membersOf(error), kDataSaveFailure);
    }
  }
  // Four saves of three commands each, as the refusal comes only after the second co-error? query.
  EXPECT_EQ(sent().size(), 12u);
  // The case message names the file without .cas, and the data message names the .dat file.
  EXPECT_TRUE(traced("ERROR:  KIRVEN did not write the case file:  stale"));
  EXPECT_TRUE(traced("ERROR:  KIRVEN did not write the data file:  stale.dat"));
  EXPECT_TRUE(traced("ERROR:  An exception was thrown in saving the KIRVEN case files."));
  EXPECT_TRUE(traced("ERROR:  An exception was thrown in saving the KIRVEN data file."));
}

// The solver's output follows the echo of the command, whose escape
// backslashes it does not repeat: an error report is seen whole.
TEST_F(CaseFilesTest, AFileTheSolverRefusesIsNotTakenForRead) {
  // errorStates are the successive answers to co-error?, one query before and one after each
  // command. A change from #f to #t marks a refusal, and #t already before counts as nothing.
  // Output holding an "Error:" line is refused, while "errors-allowed" alone is not.
  const struct {
    const char* label;
    const char* output;
    std::vector<std::string> errorStates;
    bool accepted;
  } cases[] = {
      {"read", "Reading \"model.cas\"...\n Done.\n", {"#f"}, true},
      {"an error reported", "Reading \"model.cas\"...\nError: the file was written by a newer version.\n", {"#f"},
       false},
      {"an error reported alone", "Error: model.cas: No such file or directory\n", {"#f"}, false},
      {"the error state set", " Done.\n", {"#f", "#t", "#f", "#t", "#f", "#t", "#f", "#t"}, false},
      // An error state set before tells nothing of this read.
      {"the error state set before", " Done.\n", {"#t"}, true},
      {"an errorless word", "errors-allowed 0\n", {"#f"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // reset drops the previous case's rules and answers, so each case starts with only its own.
    solver().reset();
    answers("(co-exec co-error?)", c.errorStates);
    menuOutput("rc \"model\"\n", c.output);
    menuOutput("rd \"model.dat\"\n", c.output);
    // A refused write may still have written its file.
    writes("wc \"model\"\n", "model.cas", c.output);
    writes("wd \"model.dat\"\n", "model.dat", c.output);
    EXPECT_EQ(c.accepted, Mirvak::loadCase("model.cas"));
    EXPECT_EQ(c.accepted, Mirvak::loadData("model.cas"));
    if (c.accepted) {
      EXPECT_NO_THROW(Mirvak::saveCaseFile("model.cas"));
      EXPECT_NO_THROW(Mirvak::saveDataFile("model.cas"));
    } else {
      // The refused save throws even though the rule still wrote the file.
      EXPECT_THROW(Mirvak::saveCaseFile("model.cas"), ECapeUnknown);
      EXPECT_THROW(Mirvak::saveDataFile("model.cas"), ECapeUnknown);
      EXPECT_TRUE(traced("ERROR:  KIRVEN did not read the case file:  model"));
      EXPECT_TRUE(traced("ERROR:  KIRVEN refused to write the data file:  model.dat"));
    }
  }
}

// Both go to the solver as bare co-exec commands, not through the menu wrapper.
TEST_F(CaseFilesTest, UpdateAndClearCache) {
  Mirvak::updateCase();
  Mirvak::clearCache();
  EXPECT_EQ(sent(), (std::vector<std::string>{"(co-exec co-update-case)", "(co-exec co-clear-cache)"}));
}

TEST_F(CaseFilesTest, TranscriptStartsAfresh) {
  std::ofstream("KIRVEN_log.trn") << "previous run";
  // The old transcript has to be gone once startTranscript returns; the scripted solver creates no
  // file, so only the bridge can have removed it.
  Mirvak::startTranscript();
  EXPECT_NE(access("KIRVEN_log.trn", F_OK), 0);
  Mirvak::stopTranscript();
  EXPECT_EQ(sent(), (std::vector<std::string>{menu("file start-transcript KIRVEN_log.trn\n"),
                                              menu("file stop-transcript\n")}));
  EXPECT_TRUE(traced("Entering Mirvak::startTranscript()"));
  EXPECT_TRUE(traced("Entering Mirvak::stopTranscript()"));
}

TEST_F(CaseFilesTest, RestoreJournalsRunOnlyWhenPresent) {
  // With neither journal in the working directory, nothing is sent and each missing name is
  // traced.
  Mirvak::runJournalOnRestore();
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(traced("The file \"compile_udf.jou\" was not found - doing nothing"));
  EXPECT_TRUE(traced("The file \"compile_udf_windows.jou\" was not found - doing nothing"));
  EXPECT_TRUE(traced("Leaving Mirvak::runJournalOnRestore"));

  std::ofstream("compile_udf_windows.jou") << "; journal";
  // Only the journal that exists is read.
  Mirvak::runJournalOnRestore();
  EXPECT_EQ(sent(), std::vector<std::string>{menu("file read-journal compile_udf_windows.jou\n")});
  EXPECT_TRUE(traced("The file \"compile_udf_windows.jou\" was successfully opened"));
}

TEST_F(CaseFilesTest, JournalNamesThatAreNoWordAreQuoted) {
  // The name with a line feed sends nothing, which is why three commands are expected for four
  // calls. A quote inside a quoted name becomes backslash and quote, and a backslash becomes two;
  // both are then escaped again inside the menu string, giving the six and eight backslashes seen.
  Mirvak::readUserJournalFile("setup.jou");
  Mirvak::readUserJournalFile("my journals/setup (2).jou");
  Mirvak::readUserJournalFile("a\"b\\c.jou");
  Mirvak::readUserJournalFile("bad\nname.jou");
  EXPECT_EQ(sent(), (std::vector<std::string>{
                        menu("file read-journal setup.jou\n"),
                        menu("file read-journal \\\"my journals/setup (2).jou\\\"\n"),
                        menu("file read-journal \\\"a\\\\\\\"b\\\\\\\\c.jou\\\"\n"),
                    }));
  EXPECT_TRUE(traced("Running KIRVEN on a Windows machine"));
}

// A bare word holds only the characters every reader takes as part of a
// word; anything else, which some reader ends a word at or opens a list
// with, goes in quotes.
TEST_F(CaseFilesTest, OnlyPlainWordsGoBare) {
  // Letters, digits, "_", "-", "+", "." and "/" stay bare. Brackets, braces, comma, bar,
  // semicolon, a leading "@" or "#" and non-ASCII bytes all force quotes.
  const struct {
    const char* name;
    bool bare;
  } cases[] = {
      {"run_2.jou", true},         {"a-b+c.jou", true},       {"../setup.jou", true},
      {"a[exit].jou", false},      {"a{b}.jou", false},       {"a,b.jou", false},
      {"a|b.jou", false},          {"@setup.jou", false},     {"caf\xC3\xA9.jou", false},
      {"\xFF.jou", false},         {"a;b.jou", false},        {"#t.jou", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared each time so sent() holds only this call's single command.
    solver().clearRecords();
    Mirvak::readUserJournalFile(c.name);
    const std::string command = c.bare ? std::string("file read-journal ") + c.name + "\n"
                                       : std::string("file read-journal \\\"") + c.name + "\\\"\n";
    EXPECT_EQ(sent(), std::vector<std::string>{menu(command)});
  }
}

TEST_F(CaseFilesTest, ObjectReferencesArePublishedInTheirVariables) {
  // Index 0 maps to the ICapeUnit variable and 1 to ICoKirven. Each call first defines the
  // variable if it is missing, then sets it to the quoted symbol.
  Mirvak::setIOR("IOR:0001abcd", 0);
  Mirvak::setIOR("IOR:0002", 1);
  EXPECT_EQ(sent(), (std::vector<std::string>{
                        menu("(if (not (rp-var-object 'co-simulation/ior_ICapeUnit))  "
                             "(rp-var-define 'co-simulation/ior_ICapeUnit 'none 'string #f))"),
                        menu("(rpsetvar 'co-simulation/ior_ICapeUnit 'IOR:0001abcd )"),
                        menu("(if (not (rp-var-object 'co-simulation/ior_ICoKirven))  "
                             "(rp-var-define 'co-simulation/ior_ICoKirven 'none 'string #f))"),
                        menu("(rpsetvar 'co-simulation/ior_ICoKirven 'IOR:0002 )"),
                    }));

  solver().clearRecords();
  // An index with no class sends nothing and only logs the error.
  Mirvak::setIOR("IOR:0003", 2);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(traced("ERROR:  Unidentified IOR Class in setIOR."));
}

TEST_F(CaseFilesTest, ObjectReferencesAreReadBack) {
  menuOutput("(rpgetvar 'co-simulation/ior_ICapeUnit)", "IOR:0001abcd\n");
  menuOutput("(rpgetvar 'co-simulation/ior_ICoKirven)", "IOR:0002\n");
  // The trailing line feed of the output is removed before the text is returned.
  EXPECT_EQ(takeText(Mirvak::getIOR(0)), "IOR:0001abcd");
  EXPECT_EQ(takeText(Mirvak::getIOR(1)), "IOR:0002");
  EXPECT_EQ(sent().size(), 2u);

  solver().clearRecords();
  // An unknown index returns null without sending, and the trace shows the lookup command built
  // without a class suffix.
  EXPECT_EQ(Mirvak::getIOR(2), nullptr);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(traced("ERROR:  Unidentified IOR Class in getIOR."));
  EXPECT_TRUE(traced("ERROR:  doMenuCommandtoString returned NULL:    (rpgetvar 'co-simulation/ior) "));
}

TEST_F(CaseFilesTest, VersionAndExit) {
  menuOutput("(getversion)", "19.2.0\n");
  EXPECT_EQ(takeText(Mirvak::getKirvenVersion()), "19.2.0");

  answers("(co-exec co-get-case-config 'sg-pdf)", {"#f", "#t"});
  solver().clearRecords();
  // exitKirven first asks for the PDF model. The answers are taken in order, so the first exit
  // gets #f and sends a bare exit, and the second gets #t and also confirms with yes.
  Mirvak::exitKirven();
  Mirvak::exitKirven();
  EXPECT_EQ(sent(), (std::vector<std::string>{
                        "(co-exec co-get-case-config 'sg-pdf)", menu("exit\n"),
                        "(co-exec co-get-case-config 'sg-pdf)", menu("exit\nyes\n"),
                    }));
}
