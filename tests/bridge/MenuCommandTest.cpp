// Text-interface commands: the wrapping, the command stream and the skip of
// the host's echo.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BridgeTest.h"
#include "CommandChannel.h"
#include "Mirvak.h"

namespace {

struct HeapText {
  explicit HeapText(char* text) : m_text(text) {}
  ~HeapText() { Mirvak::freeString(m_text); }
  bool isNull() const { return m_text == nullptr; }
  std::string str() const { return m_text ? m_text : "<null>"; }
  char* m_text;
};

class MenuCommandTest : public BridgeTest {};

TEST_F(MenuCommandTest, CommandIsWrappedUnchanged) {
  loadFixture("menu exact file/read-case \"a b.cas\"\\n\n");
  Mirvak::doMenuCommand("file/read-case \\\"a b.cas\\\"\n");
  EXPECT_EQ(std::vector<std::string>{"(ti-menu-load-string \"file/read-case \\\"a b.cas\\\"\n\")"},
            solver().commands());
  EXPECT_TRUE(m_log.contains("\t\t\tEntering Mirvak::doMenuCommand"));
}

TEST_F(MenuCommandTest, AnswerAfterTheEcho) {
  loadFixture(
      "menu exact (rp-host?)\nanswer #t\\n\n"
      "menu exact report/summary\\n\nanswer line 1\\nline 2\\n\n"
      "menu exact (display \"x\")\nanswer x\\n\n"
      "menu exact rc \"a \\\\\"b\\\\\" c\"\\n\nanswer Error: no such file\\n\n");
  struct Case {
    const char* command;
    int keep;
    const char* expected;
  };
  const Case cases[] = {
      {"(rp-host?)", 0, "#t"},
      {"report/summary\n", 0, "line 1\nline 2"},  // only the last line break goes
      // The host's echo drops the two escape backslashes: keep them.
      {"(display \\\"x\\\")", 2, "x"},
      // Without keep, the output starts where the echo the host gives ends.
      {"(display \\\"x\\\")", 0, "x"},
      {"rc \\\"a \\\\\\\"b\\\\\\\" c\\\"\n", 0, "Error: no such file"},
  };
  for (const Case& c : cases) {
    HeapText answer(c.keep ? Mirvak::doMenuCommandToString(c.command, c.keep)
                           : Mirvak::doMenuCommandToString(c.command));
    EXPECT_EQ(c.expected, answer.str()) << c.command;
  }
}

TEST_F(MenuCommandTest, AnswerShorterThanTheEchoOrNullGivesNull) {
  allowStrayCommands();
  // Unhandled: the host answers "#f", shorter than the echo.
  EXPECT_TRUE(HeapText(Mirvak::doMenuCommandToString("solve iterate 10\n")).isNull());
  solver().onMenu(ScriptedSolver::EXACT, "(rp-host?)", {});
  // Exactly the echo, with or without its closing line break: an empty output.
  EXPECT_EQ("", HeapText(Mirvak::doMenuCommandToString("(rp-host?)")).str());
  solver().onMenu(ScriptedSolver::EXACT, "file stop-transcript\n", {});
  EXPECT_EQ("", HeapText(Mirvak::doMenuCommandToString("file stop-transcript\n")).str());
  // keep larger than the command, or negative.
  EXPECT_TRUE(HeapText(Mirvak::doMenuCommandToString("(rp-host?)", 11)).isNull());
  EXPECT_TRUE(HeapText(Mirvak::doMenuCommandToString("(rp-host?)", -1)).isNull());
  EXPECT_TRUE(HeapText(Mirvak::doMenuCommandToString(nullptr)).isNull());
  // A null answer from the host.
  CommandChannel::instance().m_pfnInterpretStringToString = [](const char*) -> char* {
    return nullptr;
  };
  EXPECT_TRUE(HeapText(Mirvak::doMenuCommandToString("(rp-host?)")).isNull());
}

TEST_F(MenuCommandTest, OversizedMenuCommandGivesNullAndSendsNothing) {
  const std::string command(CommandChannel::kBufferSize - 10, 'a');  // fits, its wrapping not
  EXPECT_TRUE(HeapText(Mirvak::doMenuCommandToString(command.c_str())).isNull());
  Mirvak::doMenuCommand(command.c_str());
  EXPECT_EQ(2u, m_log.errors().size());
  EXPECT_TRUE(solver().commands().empty());
}

TEST_F(MenuCommandTest, CommandStreamIsSentOnceAndDiscarded) {
  loadFixture("menu exact define/models/energy? yes\\n\n");
  std::ostream& stream = Mirvak::getCommandStream();
  stream << "define/models/energy? " << "yes\n" << std::ends;
  Mirvak::doMenuCommand(nullptr);
  EXPECT_FALSE(CommandChannel::instance().hasCommandStream());
  Mirvak::doMenuCommand(nullptr);  // no stream: nothing sent
  EXPECT_EQ(std::vector<std::string>{"(ti-menu-load-string \"define/models/energy? yes\n\")"},
            solver().commands());
  EXPECT_TRUE(m_log.contains("Entering Mirvak::getCommandStream"));
}

TEST_F(MenuCommandTest, CommandStreamThatOverflowsIsRefusedWhole) {
  std::ostream& stream = Mirvak::getCommandStream();
  stream << std::string(CommandChannel::kBufferSize, 'a') << std::ends;
  Mirvak::doMenuCommand(nullptr);
  EXPECT_EQ(std::vector<std::string>{"KIRVEN CORBA Solver: \tERROR:  The command stream does not "
                                     "fit its buffer and was not sent"},
            m_log.errors());
  EXPECT_FALSE(CommandChannel::instance().hasCommandStream());
  // The next stream starts empty and works.
  loadFixture("menu exact ok\n");
  Mirvak::getCommandStream() << "ok" << std::ends;
  Mirvak::doMenuCommand(nullptr);
  EXPECT_EQ(std::vector<std::string>{"(ti-menu-load-string \"ok\")"}, solver().commands());
}

TEST_F(MenuCommandTest, CommandStreamThatFitsButNotItsWrappingIsRefused) {
  Mirvak::getCommandStream() << std::string(CommandChannel::kBufferSize - 10, 'a') << std::ends;
  Mirvak::doMenuCommand(nullptr);
  EXPECT_EQ(1u, m_log.errors().size());
  EXPECT_TRUE(solver().commands().empty());
  EXPECT_FALSE(CommandChannel::instance().hasCommandStream());
}

}  // namespace
