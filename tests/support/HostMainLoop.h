#ifndef TORVA_TEST_HOST_MAIN_LOOP_H
#define TORVA_TEST_HOST_MAIN_LOOP_H

#include <chrono>
#include <memory>
#include <thread>

#include "HostEventLoop.h"

// For in-process tests of the multi-threaded mode: switches the channel to
// that mode and runs a thread that plays the host's main thread (wait for a
// wake-up, call NextEvent). The test's own thread then plays the thread that
// serves CORBA requests and posts commands. Destroy it (or call stop) only
// when no command is in flight; it returns the channel to the
// single-threaded mode.
class HostMainLoop {
public:
  HostMainLoop();
  ~HostMainLoop();
  HostMainLoop(const HostMainLoop&) = delete;
  HostMainLoop& operator=(const HostMainLoop&) = delete;

  void stop();
  // The thread that runs the host's main loop.
  std::thread::id threadId() const { return m_threadId; }

private:
  std::unique_ptr<HostEventLoop> m_pLoop;
  std::thread m_thread;
  std::thread::id m_threadId;
};

#endif
