// Start-up of the bridge: looking up the host and loading its Scheme library.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeTest.h"
#include "CommandChannel.h"
#include "HostMainLoop.h"
#include "Mirvak.h"
#include "ScopedEnvironment.h"
#include "ScopedWorkingDirectory.h"
#include "TempDir.h"

namespace {

// The two commands the bridge sends at start, in this order: load the file named quellmont into
// user-initial-environment unless the symbol is already there, then run co-init.
const std::vector<std::string> kStartCommands = {
    "(if (not (symbol? \"co-quellmont\")) (load-file \"quellmont\" user-initial-environment))",
    "(co-exec co-init)"};

class InitializeTest : public BridgeTest {
protected:
  // Writes a quellmont file into a temporary directory and makes that the working directory, so
  // the relative load-file in the first start command finds it.
  void SetUp() override {
    BridgeTest::SetUp();
    m_dir.write("quellmont", "var loaded/by-quellmont 1\n");
    m_cwd.reset(new ScopedWorkingDirectory(m_dir.path()));
  }
  // Leaves the working directory before the base fixture tears down, the reverse of the order
  // SetUp took.
  void TearDown() override {
    m_cwd.reset();
    BridgeTest::TearDown();
  }
  TempDir m_dir;
  std::unique_ptr<ScopedWorkingDirectory> m_cwd;
};

TEST_F(InitializeTest, SendsExactlyTheTwoStartCommands) {
  // KIRVEN_DEBUG unset keeps the command echo off, which is checked below.
  ScopedEnvironment debug("KIRVEN_DEBUG", nullptr);
  // Both flags are set beforehand so the test shows that initialize clears them.
  Mirvak::m_bPDFModelEnabled = true;
  Mirvak::m_bMolecularWeightsSet = true;
  m_log.clear();
  ASSERT_TRUE(Mirvak::initialize());
  EXPECT_EQ(kStartCommands, solver().commands());
  EXPECT_EQ("1", solver().getVariable("loaded/by-quellmont"));
  EXPECT_FALSE(CommandChannel::instance().getEcho());
  EXPECT_FALSE(Mirvak::m_bPDFModelEnabled);
  EXPECT_FALSE(Mirvak::m_bMolecularWeightsSet);
  const auto lines = m_log.texts();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ("KIRVEN CORBA Solver: \tEntering Mirvak::initialize", lines[0]);
  EXPECT_EQ("KIRVEN CORBA Solver: \tEntering Mirvak::loadMirvakProcs", lines[1]);
}

TEST_F(InitializeTest, MultithreadedStartCommandsRunOnTheHostMainThread) {
  ScopedEnvironment debug("KIRVEN_DEBUG", "1");
  std::thread::id mainThread;
  {
    HostMainLoop loop;
    mainThread = loop.threadId();
    ASSERT_TRUE(Mirvak::initialize());
  }
  EXPECT_EQ(kStartCommands, solver().commands());
  // KIRVEN_DEBUG turns the echo on.
  EXPECT_TRUE(CommandChannel::instance().getEcho());
  // With the echo on, each start command is also sent as a message, followed by a line break.
  EXPECT_EQ((std::vector<std::string>{kStartCommands[0], "\n", kStartCommands[1], "\n"}),
            solver().messages());
  for (const auto& record : solver().records()) {
    if (record.kind == ScriptedSolver::RECORD_COMMAND) {
      EXPECT_EQ(mainThread, record.thread);
    }
  }
}

TEST_F(InitializeTest, WithoutQuellmontTheHostStillAcceptsTheStartCommands) {
  // Drops the fixture's working directory and moves to an empty one, so load-file finds no
  // quellmont; initialize still succeeds and both commands go out.
  m_cwd.reset();
  TempDir empty;
  ScopedWorkingDirectory cwd(empty.path());
  ASSERT_TRUE(Mirvak::initialize());
  EXPECT_EQ(kStartCommands, solver().commands());
  EXPECT_FALSE(solver().hasVariable("loaded/by-quellmont"));
}

}  // namespace
