#ifndef TORVA_HOST_EVENT_LOOP_H
#define TORVA_HOST_EVENT_LOOP_H

#include <atomic>
#include <chrono>

class ScriptedSolver;

// The host's main loop in the multi-threaded mode: wait for a wake-up, or a
// short timeout, then call the library's NextEvent; until stopped or past a
// deadline. Runs on the thread that plays the host's main thread.
class HostEventLoop {
public:
  typedef int (*NextEventFunction)();

  HostEventLoop(ScriptedSolver& solver, NextEventFunction nextEvent,
                std::chrono::milliseconds pollInterval = std::chrono::milliseconds(50));

  // True when stopped, false when the deadline passed.
  bool run(std::chrono::steady_clock::time_point deadline);
  // From any thread; the loop ends within one poll interval.
  void stop() { m_bStop.store(true); }
  bool isStopped() const { return m_bStop.load(); }

private:
  ScriptedSolver& m_solver;
  NextEventFunction m_pfnNextEvent;
  std::chrono::milliseconds m_pollInterval;
  std::atomic<bool> m_bStop{false};
};

#endif
