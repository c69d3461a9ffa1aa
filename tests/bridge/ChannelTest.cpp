// The command channel in both modes: what reaches the host, on which thread,
// in which order, and what comes back.
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeTest.h"
#include "CommandChannel.h"
#include "HostMainLoop.h"
#include "Mirvak.h"

extern "C" int NextEvent();

namespace {

using Kind = ScriptedSolver::RecordKind;

std::vector<Kind> kindsOf(const std::vector<ScriptedSolver::Record>& records) {
  std::vector<Kind> kinds;
  for (const auto& record : records) {
    if (record.kind != ScriptedSolver::RECORD_NEXT_EVENT) kinds.push_back(record.kind);
  }
  return kinds;
}

class ChannelTest : public BridgeTest {};

TEST_F(ChannelTest, SingleThreadedCommandsRunAtOnceOnThePostingThread) {
  ASSERT_TRUE(m_bHooked);
  loadFixture("command exact (co-exec co-case-name)\nanswer \"pipe\"\n");
  Mirvak::execScheme("(rpsetvar 'co-simulation/run %d)", 3);
  EXPECT_STREQ("\"pipe\"", Mirvak::execSchemeToString("(co-exec co-case-name)"));
  // The answer is the result buffer itself.
  EXPECT_EQ(CommandChannel::instance().resultBuffer(),
            Mirvak::execSchemeToString("(rpgetvar 'co-simulation/run)"));
  EXPECT_STREQ("3", CommandChannel::instance().resultBuffer());

  const auto records = solver().records();
  ASSERT_EQ(3u, records.size());
  EXPECT_EQ(ScriptedSolver::RECORD_COMMAND, records[0].kind);
  EXPECT_EQ("(rpsetvar 'co-simulation/run 3)", records[0].text);
  for (const auto& record : records) EXPECT_EQ(std::this_thread::get_id(), record.thread);
  EXPECT_FALSE(CommandChannel::instance().isPending());
}

TEST_F(ChannelTest, VerbatimTextKeepsItsPerCentSigns) {
  loadFixture("command exact (display \"100%s %d\")\nanswer ok\n");
  Mirvak::execSchemeVerbatim("(display \"100%s %d\")");
  EXPECT_STREQ("ok", Mirvak::execSchemeVerbatimToString("(display \"100%s %d\")"));
  EXPECT_EQ((std::vector<std::string>{"(display \"100%s %d\")", "(display \"100%s %d\")"}),
            solver().commands());
}

TEST_F(ChannelTest, NextEventWithNothingPendingCallsNoHostEntryPoint) {
  // Single-threaded: never calls the host.
  EXPECT_EQ(0, NextEvent());
  {
    HostMainLoop loop;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the loop polls idle
    EXPECT_EQ(0, NextEvent());
    EXPECT_EQ(0, NextEvent());
  }
  EXPECT_EQ(std::vector<Kind>{}, kindsOf(solver().records()));
}

TEST_F(ChannelTest, MultithreadedEveryHostCallRunsOnTheHostMainThread) {
  loadFixture("command exact (co-exec co-case-name)\nanswer \"pipe\"\n");
  Mirvak::setSchemeEcho(1);
  std::thread::id mainThread;
  {
    HostMainLoop loop;
    mainThread = loop.threadId();
    Mirvak::execScheme("(rpsetvar 'x %d)", 1);
    EXPECT_STREQ("\"pipe\"", Mirvak::execSchemeToString("(co-exec co-case-name)"));
    Mirvak::doMenuCommand("(rpsetvar 'y 2)");
    EXPECT_STREQ("2", Mirvak::execSchemeToString("(rpgetvar 'y)"));
  }
  std::size_t hostCalls = 0;
  for (const auto& record : solver().records()) {
    if (record.kind == ScriptedSolver::RECORD_WAKE_UP) {
      EXPECT_EQ(std::this_thread::get_id(), record.thread);  // the poster wakes the host
    } else {
      EXPECT_EQ(mainThread, record.thread) << record.text;
      ++hostCalls;
    }
  }
  EXPECT_GT(hostCalls, 4u);
  EXPECT_FALSE(CommandChannel::instance().isPending());
}

TEST_F(ChannelTest, MultithreadedTenThousandCommandsArriveInOrderOnce) {
  const int kCount = 10000;
  std::vector<std::string> expected;
  {
    HostMainLoop loop;
    for (int i = 0; i < kCount; ++i) {
      Mirvak::execScheme("(rpsetvar 'counter %d)", i);
      const std::string answer = Mirvak::execSchemeToString("(rpgetvar 'counter)");
      ASSERT_EQ(std::to_string(i), answer);
      expected.push_back("(rpsetvar 'counter " + std::to_string(i) + ")");
      expected.push_back("(rpgetvar 'counter)");
    }
  }
  EXPECT_EQ(expected, solver().commands());
}

TEST_F(ChannelTest, EchoPutsCommandAndAnswerOnTheConsoleInOrder) {
  loadFixture("command exact (rp-host?)\nanswer #t\n");
  Mirvak::setSchemeEcho(1);
  for (bool multithreaded : {false, true}) {
    solver().clearRecords();
    {
      std::unique_ptr<HostMainLoop> loop(multithreaded ? new HostMainLoop : nullptr);
      Mirvak::execSchemeToString("(rp-host?)");
      Mirvak::execScheme("(rpsetvar 'x 1)");
    }
    EXPECT_EQ((std::vector<std::string>{"(rp-host?)", "\n", "#t", "\n", "(rpsetvar 'x 1)", "\n"}),
              solver().messages());
    EXPECT_EQ((std::vector<Kind>{ScriptedSolver::RECORD_MESSAGE, ScriptedSolver::RECORD_MESSAGE,
                                 ScriptedSolver::RECORD_COMMAND_TO_STRING,
                                 ScriptedSolver::RECORD_MESSAGE, ScriptedSolver::RECORD_MESSAGE,
                                 ScriptedSolver::RECORD_MESSAGE, ScriptedSolver::RECORD_MESSAGE,
                                 ScriptedSolver::RECORD_COMMAND}),
              [&] {
                std::vector<Kind> kinds;
                for (Kind kind : kindsOf(solver().records())) {
                  if (kind != ScriptedSolver::RECORD_WAKE_UP) kinds.push_back(kind);
                }
                return kinds;
              }());
  }
}

// A host that pumps its event loop while it evaluates a command calls
// NextEvent from inside MV_Interpret_String: that call runs nothing and
// answers -1 in the multi-threaded mode (the channel is busy), 0 in the
// single-threaded one; the command itself runs once and answers.
std::vector<int>* g_pReentrantResults = nullptr;

TEST_F(ChannelTest, NextEventFromInsideACommandRunsNothing) {
  std::vector<int> results;
  g_pReentrantResults = &results;
  CommandChannel& channel = CommandChannel::instance();
  channel.m_pfnInterpretString = [](const char* command) {
    g_pReentrantResults->push_back(NextEvent());
    ScriptedSolver::instance().interpret(command);
  };
  channel.m_pfnInterpretStringToString = [](const char* command) -> char* {
    g_pReentrantResults->push_back(NextEvent());
    return ScriptedSolver::instance().interpretToString(command);
  };
  for (const bool multithreaded : {false, true}) {
    SCOPED_TRACE(multithreaded ? "multi-threaded" : "single-threaded");
    results.clear();
    solver().clearRecords();
    {
      std::unique_ptr<HostMainLoop> loop(multithreaded ? new HostMainLoop : nullptr);
      Mirvak::execScheme("(rpsetvar 'x %d)", multithreaded ? 2 : 1);
      EXPECT_STREQ(multithreaded ? "2" : "1", Mirvak::execSchemeToString("(rpgetvar 'x)"));
      // The channel is free again for the next command.
      Mirvak::execScheme("(rpsetvar 'y 3)");
    }
    const int busy = multithreaded ? -1 : 0;
    EXPECT_EQ(std::vector<int>(3, busy), results);
    EXPECT_EQ(3u, solver().commands().size());
    EXPECT_FALSE(channel.isPending());
  }
  g_pReentrantResults = nullptr;
}

// A host that calls back into the library while it evaluates a command,
// which the host contract does not provide for: the command posted from
// inside is refused loudly (the failure answer "#f", an error line) and
// never sent, and the command in progress keeps its text and gets its own
// answer, not the one before.
struct NestedPost {
  std::string outerBefore;  // the command in progress, before and after the nested post
  std::string outerAfter;
  std::string nestedAnswer;
  CommandChannel::PostStatus nestedStatus = CommandChannel::POST_OK;
};
NestedPost* g_pNestedPost = nullptr;

TEST_F(ChannelTest, ACommandPostedWhileAnotherIsEvaluatedIsRefusedLoudly) {
  loadFixture("command exact (outer)\nanswer outer-answer\n"
              "command exact (earlier)\nanswer earlier-answer\n");
  CommandChannel& channel = CommandChannel::instance();
  for (const bool multithreaded : {false, true}) {
    SCOPED_TRACE(multithreaded ? "multi-threaded" : "single-threaded");
    NestedPost nested;
    g_pNestedPost = &nested;
    m_log.clear();
    solver().clearRecords();
    channel.m_pfnInterpretStringToString = [](const char* command) -> char* {
      if (std::string(command) == "(outer)") {
        g_pNestedPost->outerBefore = command;
        g_pNestedPost->nestedAnswer = Mirvak::execSchemeToString("(nested %d)", 1);
        g_pNestedPost->nestedStatus = CommandChannel::instance().lastStatus();
        g_pNestedPost->outerAfter = command;
      }
      return ScriptedSolver::instance().interpretToString(command);
    };
    std::string answer;
    {
      std::unique_ptr<HostMainLoop> loop(multithreaded ? new HostMainLoop : nullptr);
      EXPECT_STREQ("earlier-answer", Mirvak::execSchemeToString("(earlier)"));
      answer = Mirvak::execSchemeToString("(outer)");
    }
    EXPECT_EQ("outer-answer", answer);
    EXPECT_EQ(CommandChannel::POST_OK, channel.lastStatus());
    EXPECT_EQ("(outer)", nested.outerAfter);
    EXPECT_EQ("#f", nested.nestedAnswer);
    EXPECT_EQ(CommandChannel::POST_CHANNEL_BUSY, nested.nestedStatus);
    EXPECT_EQ((std::vector<std::string>{"(earlier)", "(outer)"}), solver().commands());
    EXPECT_EQ((std::vector<std::string>{
                  "KIRVEN CORBA Solver: \tERROR:  A command was posted while the solver was "
                  "evaluating another (the host called back into the library); it was not sent "
                  "and answers #f"}),
              m_log.errors());
    EXPECT_FALSE(channel.isPending());
    // The channel carries the next command as before.
    EXPECT_STREQ("earlier-answer", Mirvak::execSchemeToString("(earlier)"));
  }
  g_pNestedPost = nullptr;
}

TEST_F(ChannelTest, NullAnswerFromTheHostBecomesFailureAnswer) {
  CommandChannel& channel = CommandChannel::instance();
  channel.m_pfnInterpretStringToString = [](const char*) -> char* { return nullptr; };
  Mirvak::setSchemeEcho(1);
  EXPECT_STREQ("#f", Mirvak::execSchemeToString("(rp-host?)"));
  EXPECT_EQ(CommandChannel::POST_NULL_ANSWER, channel.lastStatus());
  // A null answer is not echoed.
  EXPECT_EQ((std::vector<std::string>{"(rp-host?)", "\n"}), solver().messages());
}

// A signal handled by the posting thread while it waits for the answer
// (the host process may handle signals of its own) must not cut the wait
// short: the poster would read a stale answer and overwrite a command that
// is still running.
TEST_F(ChannelTest, SignalWhileWaitingForTheAnswerLosesNothing) {
  struct sigaction action = {};
  action.sa_handler = [](int) {};
  sigemptyset(&action.sa_mask);
  struct sigaction previous;
  ASSERT_EQ(0, sigaction(SIGUSR1, &action, &previous));
  EXPECT_STREQ("#f", Mirvak::execSchemeToString("(rpgetvar 'x)"));  // the stale answer
  CommandChannel::instance().m_pfnInterpretStringToString = [](const char*) -> char* {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    static char late[] = "late";
    return late;
  };
  std::string answer;
  {
    HostMainLoop loop;
    const pthread_t poster = pthread_self();
    std::thread interrupter([poster] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      pthread_kill(poster, SIGUSR1);
    });
    answer = Mirvak::execSchemeToString("(slow)");
    interrupter.join();
  }
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ("late", answer);
  EXPECT_FALSE(CommandChannel::instance().isPending());
}

// Sizes: a command or an answer must fit the 262140-byte buffers with its
// terminating zero; what does not is refused whole, never cut.
class ChannelSizeTest : public BridgeTest {
protected:
  static std::string command(std::size_t length) {
    // (x "aaa...") of the given length, one well-formed expression.
    return "(x \"" + std::string(length - 6, 'a') + "\")";
  }
  static const std::size_t kLimit = CommandChannel::kBufferSize;  // 262140
};

TEST_F(ChannelSizeTest, CommandThatFillsTheBufferExactlyIsSent) {
  allowStrayCommands();
  for (bool multithreaded : {false, true}) {
    solver().reset();
    std::unique_ptr<HostMainLoop> loop(multithreaded ? new HostMainLoop : nullptr);
    const std::string longest = command(kLimit - 1);
    Mirvak::execScheme("%s", longest.c_str());
    EXPECT_STREQ("#f", Mirvak::execSchemeVerbatimToString(longest.c_str()));
    const auto sent = solver().commands();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(longest, sent[0]);
    EXPECT_EQ(longest, sent[1]);
    EXPECT_TRUE(m_log.errors().empty());
  }
}

TEST_F(ChannelSizeTest, CommandOneByteTooLongIsRefusedAndNothingSent) {
  const std::string tooLong = command(kLimit);
  const std::string error =
      "KIRVEN CORBA Solver: \tERROR:  The command does not fit the command buffer and was not sent";
  for (bool multithreaded : {false, true}) {
    m_log.clear();
    std::unique_ptr<HostMainLoop> loop(multithreaded ? new HostMainLoop : nullptr);
    Mirvak::execScheme("%s", tooLong.c_str());
    // The failure answer is the result buffer, like every answer.
    EXPECT_EQ(CommandChannel::instance().resultBuffer(),
              Mirvak::execSchemeToString("%s", tooLong.c_str()));
    EXPECT_STREQ("#f", CommandChannel::instance().resultBuffer());
    Mirvak::execSchemeVerbatim(tooLong.c_str());
    EXPECT_STREQ("#f", Mirvak::execSchemeVerbatimToString(tooLong.c_str()));
    // Formatting can make a short format too long.
    EXPECT_STREQ("#f", Mirvak::execSchemeToString("(x \"%0*d\")", static_cast<int>(kLimit), 7));
    EXPECT_EQ(std::vector<std::string>(5, error), m_log.errors());
  }
  EXPECT_TRUE(solver().commands().empty());
}

TEST_F(ChannelSizeTest, AnswerThatDoesNotFitIsRefusedWhole) {
  solver().onCommand(ScriptedSolver::EXACT, "(fits)", {std::string(kLimit - 1, 'b')});
  solver().onCommand(ScriptedSolver::EXACT, "(too-long)", {std::string(kLimit, 'b')});
  for (bool multithreaded : {false, true}) {
    m_log.clear();
    std::unique_ptr<HostMainLoop> loop(multithreaded ? new HostMainLoop : nullptr);
    EXPECT_EQ(kLimit - 1, std::string(Mirvak::execSchemeToString("(fits)")).size());
    EXPECT_TRUE(m_log.errors().empty());
    EXPECT_STREQ("#f", Mirvak::execSchemeToString("(too-long)"));
    EXPECT_EQ(CommandChannel::POST_ANSWER_TOO_LONG, CommandChannel::instance().lastStatus());
    EXPECT_EQ(std::vector<std::string>{"KIRVEN CORBA Solver: \tERROR:  The answer of the solver "
                                       "does not fit the result buffer and was dropped"},
              m_log.errors());
  }
}

}  // namespace
