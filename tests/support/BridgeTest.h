#ifndef TORVA_TEST_BRIDGE_TEST_H
#define TORVA_TEST_BRIDGE_TEST_H

#include <string>

#include <gtest/gtest.h>

#include "CapturingLogTarget.h"
#include "ScriptedSolver.h"

// Base fixture of the in-process bridge tests. Before each test: the
// scripted solver is reset, the command channel is single-threaded with the
// echo off and no command stream, the trace log has no file and debug off,
// the bridge logs into m_log, and the host entry points are looked up
// (m_bHooked). After each test it checks that the solver met no unhandled or
// malformed command and no fixture error, unless allowStrayCommands() was
// called.
class BridgeTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  ScriptedSolver& solver() { return ScriptedSolver::instance(); }
  // Loads fixture text into the solver; a syntax error fails the test.
  void loadFixture(const std::string& text);
  void allowStrayCommands() { m_bCheckStrayCommands = false; }

  CapturingLogTarget m_log;
  bool m_bHooked = false;

private:
  static void resetBridge();
  bool m_bCheckStrayCommands = true;
};

#endif
