#ifndef TORVA_TEST_PROCESS_CAPABILITIES_H
#define TORVA_TEST_PROCESS_CAPABILITIES_H

#include <sys/types.h>

// What a running process may do beyond its user's rights, read from /proc.
class ProcessCapabilities {
public:
  // Whether the process holds the effective capability (CAP_...); true when
  // it cannot be told, so that a test that needs it absent skips.
  static bool holds(pid_t p_pid, int p_nCapability);

private:
  ProcessCapabilities() = delete;
};

#endif
