// Byte-exact copies: Mirvak::copyFile and the journal templates of the mesh
// generator; and the carriage-return filter Mirvak::convertFile.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Mirvak.h"
#include "WorkingFolderTest.h"

namespace {

// Contents that a text-mode or line-based copy would change.
const std::vector<std::string>& awkwardContents() {
  // Built once on first use and handed out by reference, so every loop in this file walks the same
  // five cases in the same order and each SCOPED_TRACE index names the same content. The NUL case
  // needs its explicit length of 9 (a, NUL, b, CR, LF, c, CR, d, NUL). Built from the bare
  // literal, the string would end at the first NUL. The largest case is 100000 + 2 + 70000 =
  // 170002 bytes.
  static const std::vector<std::string> contents = {
      "line one\nline two\n",                                        // final line break
      "line one\nline two",                                          // none
      std::string("a\0b\r\nc\rd\0", 9),                              // NUL and CR bytes
      "",                                                            // empty
      std::string(100000, 'x') + "\r\n" + std::string(70000, '\0'),  // larger than one buffer
  };
  return contents;
}

// Appended to installFolder() to reach the journal templates; the version in the path matches the
// "6.3.26" answer the journal tests give to (getversion).
const char kTemplateFolderName[] = "/kirven6.3.26/addons/corba/lib";

}  // namespace

// The source is reached through root() by an absolute path, while the destination is a name
// relative to the working folder, so copyFile sees both kinds of path.
TEST_F(WorkingFolderTest, CopyFileCopiesEveryByte) {
  int index = 0;
  for (const std::string& content : awkwardContents()) {
    SCOPED_TRACE(index);
    const std::string source = root() + "/source" + std::to_string(index);
    const std::string destination = "copy" + std::to_string(index);
    writeFile(source, content);
    // The destination already holds longer text, so a copy that did not truncate would leave its
    // tail behind; in the empty case the result must be empty rather than this text.
    writeFile(destination, "a longer file that was there before the copy");
    EXPECT_TRUE(Mirvak::copyFile(source.c_str(), destination.c_str()));
    EXPECT_EQ(content, readFile(destination));
    ++index;
  }
  EXPECT_TRUE(errorLines().empty());
}

// The destination still reads "kept" and the trace ends at the two file names, so a missing source
// returns false without emptying the destination.
TEST_F(WorkingFolderTest, CopyFileFromAMissingSourceLeavesTheDestination) {
  writeFile("copy", "kept");
  const std::string source = root() + "/missing";
  EXPECT_FALSE(Mirvak::copyFile(source.c_str(), "copy"));
  EXPECT_EQ("kept", readFile("copy"));
  EXPECT_EQ(
      std::vector<std::string>{"ERROR:  The file could not be opened for reading:  " + source},
      errorLines());
  EXPECT_EQ((std::vector<std::string>{"Entering Mirvak::copyFile", "Source File:  " + source,
                                      "Destination File:  copy"}),
            traceLines());
}

TEST_F(WorkingFolderTest, CopyFileIntoAMissingFolderFails) {
  writeFile("source", "data");
  EXPECT_FALSE(Mirvak::copyFile("source", "no/such/folder/copy"));
  EXPECT_EQ(
      std::vector<std::string>{
          "ERROR:  The file could not be opened for writing:  no/such/folder/copy"},
      errorLines());
}

TEST_F(WorkingFolderTest, ConvertFileDropsCarriageReturnsOnly) {
  FILE* in = std::tmpfile();
  FILE* out = std::tmpfile();
  ASSERT_NE(nullptr, in);
  ASSERT_NE(nullptr, out);
  // Nine bytes go in and six come out: CR LF becomes LF, the lone CR between b and c and the final
  // CR vanish, and the NUL between c and d is kept, giving a LF b c NUL d.
  const std::string content("a\r\nb\rc\0d\r", 9);
  std::fwrite(content.data(), 1, content.size(), in);
  // Rewound so convertFile reads from the start; out is rewound after the call for the same reason
  // before it is read back.
  std::rewind(in);

  Mirvak::convertFile(in, out);

  std::rewind(out);
  std::string converted;
  // Read byte by byte with fgetc so the NUL in the output stays in the string.
  for (int c; (c = std::fgetc(out)) != EOF;) converted += static_cast<char>(c);
  EXPECT_EQ(std::string("a\nbc\0d", 6), converted);
  EXPECT_EQ("Leaving Mirvak::convertFile", traceLines().back());
  std::fclose(in);
  std::fclose(out);
}

TEST_F(WorkingFolderTest, JournalTemplatesAreCopiedByteForByte) {
  answerMenu("(getversion)", "6.3.26\n");
  const std::string folder = installFolder() + kTemplateFolderName;
  int index = 0;
  for (const std::string& content : awkwardContents()) {
    SCOPED_TRACE(index++);
    writeFile(folder + "/master_journal.jou", content);
    // The second template gets a "second " prefix, so swapping the two files, or copying one
    // template to both names, fails the checks.
    writeFile(folder + "/kirven_journal.jou", "second " + content);
    writeFile("master_journal.jou", "an earlier, longer copy of the master journal");
    // Cleared for each case so the log and trace checks below see only this iteration's call.
    m_log.clear();

    Mirvak::copyTolvarJournalFiles();

    EXPECT_EQ(content, readFile("master_journal.jou"));
    EXPECT_EQ("second " + content, readFile("kirven_journal.jou"));
    EXPECT_TRUE(errorLines().empty());
    EXPECT_TRUE(m_log.contains("Tolvar journal files will be copied to " + folder));
    EXPECT_EQ("Leaving Mirvak::copyTolvarJournalFiles", traceLines().back());
  }
}

// A template that is missing leaves its working copy empty, never an
// earlier copy that the generator would run as this call's.
TEST_F(WorkingFolderTest, MissingJournalTemplateIsAnErrorAndLeavesAnEmptyCopy) {
  answerMenu("(getversion)", "6.3.26\n");
  writeFile(installFolder() + kTemplateFolderName + "/kirven_journal.jou", "kirven\n");
  writeFile("master_journal.jou", "the master journal of an earlier case");

  Mirvak::copyTolvarJournalFiles();

  // The working copy exists but is empty, so the earlier master journal is gone, and the kirven
  // template is still copied although master's is missing.
  EXPECT_TRUE(fileExists("master_journal.jou"));
  EXPECT_EQ("", readFile("master_journal.jou"));
  EXPECT_EQ("kirven\n", readFile("kirven_journal.jou"));
  EXPECT_EQ(std::vector<std::string>{"ERROR:  Tolvar journal file master_journal.jou not found"},
            errorLines());
}

TEST_F(WorkingFolderTest, JournalTemplatesWithoutKirvenIncCopyNothingAndKeepNoEarlierCopy) {
  setEnv("KIRVEN_INC", nullptr);
  writeFile("master_journal.jou", "the master journal of an earlier case");
  writeFile("kirven_journal.jou", "the kirven journal of an earlier case");
  // With KIRVEN_INC unset, both earlier copies are emptied and no command reaches the solver, not
  // even the version query.
  Mirvak::copyTolvarJournalFiles();
  EXPECT_EQ("", readFile("master_journal.jou"));
  EXPECT_EQ("", readFile("kirven_journal.jou"));
  EXPECT_TRUE(solver().commands().empty());
  EXPECT_EQ(std::vector<std::string>{"ERROR:  KIRVEN_INC environment variable not found"},
            errorLines());
}
