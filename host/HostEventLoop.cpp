#include "HostEventLoop.h"

#include "ScriptedSolver.h"

HostEventLoop::HostEventLoop(ScriptedSolver& solver, NextEventFunction nextEvent,
                             std::chrono::milliseconds pollInterval)
    : m_solver(solver), m_pfnNextEvent(nextEvent), m_pollInterval(pollInterval) {}

bool HostEventLoop::run(std::chrono::steady_clock::time_point deadline) {
  while (!m_bStop.load()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // NextEvent also runs after a timeout: calling it more often does no harm,
    // and a wake-up that raced with the wait is not lost.
    m_solver.waitForWakeUp(m_pollInterval);
    if (m_bStop.load()) break;
    m_solver.nextEventCalled();
    m_pfnNextEvent();
  }
  return true;
}
