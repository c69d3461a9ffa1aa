/*
 * Runs before and after each bridge test, putting the command channel, the trace log and the
 * logger into a fixed state, and in TearDown checks what the scripted solver recorded.
 */
#include "BridgeTest.h"

#include "CommandChannel.h"
#include "Mirvak.h"
#include "TraceLog.h"

void BridgeTest::resetBridge() {
  CommandChannel& channel = CommandChannel::instance();
  channel.setMultithreaded(false);
  channel.setEcho(false);
  channel.discardCommandStream();
  // The logger is detached first and is only reattached to m_log in SetUp.
  Mirvak::setLogger(nullptr);
  TraceLog* trace = TraceLog::getInstance();
  trace->setFileName("");
  trace->setDebug(false);
}

void BridgeTest::SetUp() {
  resetBridge();
  ScriptedSolver::instance().reset();
  m_log.clear();
  Mirvak::setLogger(&m_log);
  // Looked up after the logger is set, so messages from the lookup reach m_log.
  m_bHooked = Mirvak::loadMirvakProcs();
}

void BridgeTest::TearDown() {
  ScriptedSolver& host = ScriptedSolver::instance();
  if (m_bCheckStrayCommands) {
    EXPECT_TRUE(host.unhandled().empty()) << "unhandled: " << host.unhandled().front();
    EXPECT_TRUE(host.malformed().empty()) << "malformed: " << host.malformed().front();
  }
  // Fixture errors are checked even when stray commands are allowed.
  EXPECT_TRUE(host.errors().empty()) << "solver error: " << host.errors().front();
  // Resetting again after the checks means nothing is left over for the next test.
  resetBridge();
}

void BridgeTest::loadFixture(const std::string& text) {
  std::string error;
  ASSERT_TRUE(solver().loadFixtureText(text, &error)) << error;
}
