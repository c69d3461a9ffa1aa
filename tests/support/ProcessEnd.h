#ifndef TORVA_TEST_PROCESS_END_H
#define TORVA_TEST_PROCESS_END_H

#include <sys/types.h>

#include <chrono>

// Watches a process that is no child of the test's (one a server started),
// through /proc.
class ProcessEnd {
public:
  // True once the process is gone or a zombie (ended, not yet reaped by the
  // parent it was handed to) within the time.
  static bool within(pid_t p_pid, std::chrono::milliseconds p_limit);

private:
  ProcessEnd() = delete;
};

#endif
