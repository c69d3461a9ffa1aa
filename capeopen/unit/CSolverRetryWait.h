#ifndef TORVA_C_SOLVER_RETRY_WAIT_H
#define TORVA_C_SOLVER_RETRY_WAIT_H

// The pause between two attempts of a steady solve that the solver refused
// as busy: half a second of wall-clock time unless
// the setting TORVA_CALCULATE_RETRY_WAIT_MS gives another number of
// milliseconds (0 to 60000; tests shorten it).
class CSolverRetryWait {
public:
  static const long kDefaultMilliseconds = 500;
  static const long kMaximumMilliseconds = 60000;

  // The setting's value, or the default for an unset or unusable one.
  static long milliseconds();
  static void wait();

private:
  CSolverRetryWait() = delete;
};

#endif
