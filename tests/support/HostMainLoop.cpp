/*
 * Runs a HostEventLoop over the scripted solver and NextEvent, with a 20 ms interval, on a thread
 * of its own, with the channel switched to multi-threaded mode before the thread starts and back
 * only after it is joined.
 */
#include "HostMainLoop.h"

#include "Mirvak.h"
#include "ScriptedSolver.h"

extern "C" int NextEvent();

namespace {
// Longer than any test, shorter than the test runner's own timeout.
const std::chrono::seconds kLoopLimit(240);
}  // namespace

HostMainLoop::HostMainLoop()
    : m_pLoop(new HostEventLoop(ScriptedSolver::instance(), &NextEvent,
                                std::chrono::milliseconds(20))) {
  Mirvak::setMultithreaded(true);
  HostEventLoop* loop = m_pLoop.get();
  // The loop ends on stop or else after kLoopLimit, so a missed stop cannot hang the run.
  m_thread = std::thread([loop] { loop->run(std::chrono::steady_clock::now() + kLoopLimit); });
  m_threadId = m_thread.get_id();
}

HostMainLoop::~HostMainLoop() { stop(); }

void HostMainLoop::stop() {
  // Makes stop idempotent; the destructor calls it again.
  if (!m_thread.joinable()) return;
  m_pLoop->stop();
  m_thread.join();
  Mirvak::setMultithreaded(false);
}
