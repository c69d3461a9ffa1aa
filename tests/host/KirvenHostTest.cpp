// kirven-host as a process: loading the library, the main loop of the
// multi-threaded mode, the variable dump, stopping and the time limit.
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "HostProcess.h"
#include "TempDir.h"

namespace {

using std::chrono::milliseconds;

// One rule answering the question FakeRun's serve asks; serve stores that answer in fake/answer.
const char kQuellmont[] =
    "command exact (co-exec co-fake-question)\n"
    "answer 42\n";

// Every host gets a 60-second limit; TimeLimitEndsTheHost shows that reaching it ends the host
// with exit code 3.
HostProcess::Options optionsFor(const TempDir& dir, const char* library) {
  HostProcess::Options options;
  options.library = library;
  options.workingDirectory = dir.path();
  options.timeLimitSeconds = 60;
  return options;
}

// With -multithreaded, FakeRun's Run starts a detached server thread and returns 0, and that
// thread's commands run through NextEvent on the host's main thread.
TEST(KirvenHost, MultithreadedRunPublishesAndStopsOnSigterm) {
  TempDir dir;
  dir.write("quellmont", kQuellmont);
  HostProcess::Options options = optionsFor(dir, TORVA_FAKE_RUN_LIBRARY);
  options.runArguments = {"-multithreaded"};
  options.environment["KIRVEN_DEBUG"] = "1";
  std::string error;
  HostProcess host(options);
  ASSERT_TRUE(host.start(&error)) << error;

  // serve publishes the reference last, so once it appears fake/answer is already set.
  const auto ior = host.waitForVariable("co-simulation/ior_ICoKirvenUnit", milliseconds(30000));
  ASSERT_TRUE(ior.has_value()) << host.standardError();
  EXPECT_EQ("IOR:fake", *ior);
  EXPECT_EQ("42", host.variables()["fake/answer"]);

  // After stop the host must exit 0 and must have logged the 0 that Run returned.
  host.stop();
  EXPECT_EQ(0, host.exitCode()) << host.standardError();
  EXPECT_NE(std::string::npos, host.standardOutput().find("Run returned 0"));
  // KIRVEN_DEBUG reached the library: the echo went to the console.
  EXPECT_NE(std::string::npos, host.standardOutput().find("(co-exec co-init)\n"));
  const std::string records = host.records();
  // T1 woke the host up; T2, the main thread, ran every command.
  EXPECT_NE(std::string::npos, records.find("[T1] wake-up"));
  EXPECT_NE(std::string::npos, records.find("[T2] command  (co-exec co-init)"));
  EXPECT_NE(std::string::npos, records.find("[T2] command-for-answer  (co-exec co-fake-question)\n"
                                            "       -> 42"));
  // No command ran on the server thread, and no third thread appears.
  EXPECT_EQ(std::string::npos, records.find("[T1] command"));
  EXPECT_EQ(std::string::npos, records.find("[T3]"));
}

// Without -multithreaded, serve runs inside Run, which returns 1, so the host exits on its own and
// nothing wakes it up.
TEST(KirvenHost, SingleThreadedRunServesInsideRun) {
  TempDir dir;
  dir.write("quellmont", kQuellmont);
  std::string error;
  HostProcess host(optionsFor(dir, TORVA_FAKE_RUN_LIBRARY));
  ASSERT_TRUE(host.start(&error)) << error;
  ASSERT_TRUE(host.waitForExit(milliseconds(30000)));
  EXPECT_EQ(0, host.exitCode());
  EXPECT_NE(std::string::npos, host.standardOutput().find("Run returned 1"));
  EXPECT_EQ("IOR:fake", host.variables()["co-simulation/ior_ICoKirvenUnit"]);
  EXPECT_EQ(std::string::npos, host.records().find("wake-up"));
}

// checkStrays is off because, with no quellmont, the question becomes a stray that this test reads
// itself.
TEST(KirvenHost, FixtureOptionLoadsBeforeRun) {
  TempDir dir;
  const std::string fixture = dir.write("preset", "var preset/value 7\n");
  HostProcess::Options options = optionsFor(dir, TORVA_FAKE_RUN_LIBRARY);
  options.fixture = fixture;
  options.runArguments = {"-multithreaded"};
  options.checkStrays = false;
  std::string error;
  HostProcess host(options);
  ASSERT_TRUE(host.start(&error)) << error;
  const auto value = host.waitForVariable("preset/value", milliseconds(30000));
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ("7", *value);
  // No quellmont here: the question goes unanswered.
  ASSERT_TRUE(host.waitForVariable("co-simulation/ior_ICoKirvenUnit", milliseconds(30000)));
  // The unanswered question yields #f, which serve then stores.
  EXPECT_EQ("#f", host.variables()["fake/answer"]);
  EXPECT_EQ(std::vector<std::string>{"unhandled (co-exec co-fake-question)"}, host.strays());
}

// What the solver met that a real interpreter would have raised on fails the
// test that started the host, however the host ends; the malformed command
// set nothing.
TEST(KirvenHost, StraysFailTheTestThatStartedTheHost) {
  // Both modes must report the stray.
  for (const bool multithreaded : {false, true}) {
    SCOPED_TRACE(multithreaded ? "multi-threaded" : "single-threaded");
    TempDir dir;
    // The answer leaves the library's next command one parenthesis short.
    dir.write("quellmont", "command exact (co-exec co-fake-question)\nanswer (oops\n");
    HostProcess::Options options = optionsFor(dir, TORVA_FAKE_RUN_LIBRARY);
    if (multithreaded) options.runArguments = {"-multithreaded"};
    std::vector<std::string> strays;
    std::map<std::string, std::string> variables;
    // The stray failure raised within the block must mention the malformed command; it is caught
    // here so that the enclosing test passes.
    EXPECT_NONFATAL_FAILURE(
        {
          HostProcess host(options);
          std::string error;
          ASSERT_TRUE(host.start(&error)) << error;
          host.waitForVariable("co-simulation/ior_ICoKirvenUnit", milliseconds(30000));
          host.waitForExit(milliseconds(multithreaded ? 0 : 30000));
          strays = host.strays();
          variables = host.variables();
        },
        "malformed (rpsetvar 'fake/answer '(oops)");
    EXPECT_EQ(std::vector<std::string>{"malformed (rpsetvar 'fake/answer '(oops)"}, strays);
    // The malformed rpsetvar set nothing, while the reference published after it still arrived.
    EXPECT_EQ(0u, variables.count("fake/answer"));
    EXPECT_EQ("IOR:fake", variables["co-simulation/ior_ICoKirvenUnit"]);
  }
}

TEST(KirvenHost, TimeLimitEndsTheHost) {
  TempDir dir;
  dir.write("quellmont", kQuellmont);
  HostProcess::Options options = optionsFor(dir, TORVA_FAKE_RUN_LIBRARY);
  options.runArguments = {"-multithreaded"};
  // A multi-threaded host runs until stopped, so only the half-second limit ends it, with exit
  // code 3.
  options.timeLimitSeconds = 0.5;
  std::string error;
  HostProcess host(options);
  ASSERT_TRUE(host.start(&error)) << error;
  ASSERT_TRUE(host.waitForExit(milliseconds(30000)));
  EXPECT_EQ(3, host.exitCode());
  EXPECT_NE(std::string::npos, host.standardError().find("time limit reached"));
}

// NoRun.cpp's library exports only NextEvent; the host refuses it with exit code 2.
TEST(KirvenHost, LibraryWithoutRunIsRefused) {
  TempDir dir;
  std::string error;
  HostProcess host(optionsFor(dir, TORVA_NO_RUN_LIBRARY));
  ASSERT_TRUE(host.start(&error)) << error;
  ASSERT_TRUE(host.waitForExit(milliseconds(30000)));
  EXPECT_EQ(2, host.exitCode());
  EXPECT_NE(std::string::npos, host.standardError().find("exports no Run entry point"));
}

TEST(KirvenHost, MissingLibraryIsRefused) {
  TempDir dir;
  std::string error;
  HostProcess host(optionsFor(dir, "/nonexistent/libtorvasolver.so"));
  // start only launches the process, so it succeeds; the host itself then fails to load the
  // library and exits 2.
  ASSERT_TRUE(host.start(&error)) << error;
  ASSERT_TRUE(host.waitForExit(milliseconds(30000)));
  EXPECT_EQ(2, host.exitCode());
  EXPECT_NE(std::string::npos, host.standardError().find("cannot load"));
}

}  // namespace
