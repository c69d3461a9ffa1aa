#ifndef TORVA_TEST_PORTS_FIXTURE_H
#define TORVA_TEST_PORTS_FIXTURE_H

#include <functional>
#include <string>
#include <vector>

#include "BridgeTest.h"
#include "CAPEOPEN100.hh"

// The bridge fixture with the checks the port and stream tests share.
class PortsFixture : public BridgeTest {
protected:
  // The log starts empty, without the look-up of the entry points.
  void SetUp() override;

  struct Failure {
    bool raised = false;
    long code = 0;
    std::string description, scope, interfaceName, operation, moreInfo;
  };

  // Runs the call and reports the exception of type E it raised.
  template <class E>
  static Failure failureOf(const std::function<void()>& call) {
    Failure failure;
    try {
      call();
    } catch (const E& e) {
      failure.raised = true;
      failure.code = e.code;
      failure.description = static_cast<const char*>(e.description);
      failure.scope = static_cast<const char*>(e.scope);
      failure.interfaceName = static_cast<const char*>(e.interfaceName);
      failure.operation = static_cast<const char*>(e.operation);
      failure.moreInfo = static_cast<const char*>(e.moreInfo);
    }
    return failure;
  }

  // The failure is ECapeSolvingError 12 of "ICapeUnit" "Calculate" with this
  // description, which is also the one error line logged.
  void expectSolvingError(const std::function<void()>& call, const std::string& description);

  // Takes a bridge name list and releases it; {"<null>"} for a null list.
  static std::vector<std::string> names(char** list);
  // Takes a heap text and releases it.
  static std::string text(char* heapText);
  static std::vector<float> floats(float* array, int count);

  std::vector<std::string> commands() { return solver().commands(); }
  // The log lines of the bridge without its "KIRVEN CORBA Solver: \t" prefix.
  std::vector<std::string> logTexts();
  std::vector<std::string> errorTexts();

  // Answers the dense discrete phase test: off, or on.
  void denseDiscretePhase(bool on);
};

#endif
