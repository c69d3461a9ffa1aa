#ifndef TORVA_C_SOLVER_RETRY_WAIT_H
#define TORVA_C_SOLVER_RETRY_WAIT_H

#include <string>

// The pause between two attempts of a steady solve that the solver refused
// as busy: half a second of wall-clock time unless the setting
// TORVA_CALCULATE_RETRY_WAIT_MS gives another number of milliseconds (0 to
// 60000; tests shorten it).
class CSolverRetryWait {
public:
  static const long kDefaultMilliseconds = 500;
  static const long kMaximumMilliseconds = 60000;

  // The setting's value: the maximum for a number above it, the default
  // when unset or not a whole number. p_stringWarning is the line that says
  // which value was refused and what is used instead, or empty.
  static long milliseconds(std::string& p_stringWarning);
  static void wait(long p_lMilliseconds);

private:
  CSolverRetryWait() = delete;
};

#endif
