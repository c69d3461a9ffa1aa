#ifndef TORVA_TESTS_PARAMS_BRIDGE_FIXTURE_H
#define TORVA_TESTS_PARAMS_BRIDGE_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "BridgeTest.h"
#include "CAPEOPEN100.hh"
#include "Mirvak.h"
#include "ScopedWorkingDirectory.h"
#include "TempDir.h"

// Bridge methods against the scripted solver, single-threaded, after
// Mirvak::initialize, in a fresh working directory that also holds the
// trace file, which gets every bridge line (debug on).
class BridgeFixture : public BridgeTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // The command doMenuCommand sends for a text-interface command written
  // as the bridge writes it (escaped quotes, real line feeds).
  static std::string menu(const std::string& text);

  // Rules: a command answered as given; a text-interface command whose
  // output (after the echo) is as given.
  void answer(const std::string& command, const std::string& text);
  void answers(const std::string& command, std::vector<std::string> texts);
  void menuOutput(const std::string& text, const std::string& output);

  // Commands received since the set-up, in order.
  std::vector<std::string> sent() const { return ScriptedSolver::instance().commands(); }

  // The trace file holds this bridge line (a log line of Mirvak).
  bool traced(const std::string& message) const;
  std::string traceText() const;

  TempDir m_directory;
  std::unique_ptr<ScopedWorkingDirectory> m_pWorkingDirectory;
};

// Releases a host string array and gives its texts.
std::vector<std::string> takeStrings(char** array);
// Releases a heap text and gives it; "<null>" for none.
std::string takeText(char* text);

// The members of a CAPE-OPEN user exception, for one comparison.
struct CapeFailure {
  long code;
  std::string description, scope, interfaceName, operation, moreInfo;
  bool operator==(const CapeFailure& other) const;
};
std::ostream& operator<<(std::ostream& out, const CapeFailure& failure);

template <class E>
CapeFailure membersOf(const E& error) {
  return CapeFailure{static_cast<long>(error.code), error.description.in(), error.scope.in(),
                     error.interfaceName.in(), error.operation.in(), error.moreInfo.in()};
}

#endif
