#ifndef TORVA_C_SCOPE_GUARD_H
#define TORVA_C_SCOPE_GUARD_H

#include <functional>
#include <string>

// Undoes one step when the scope ends, however it ends: a solver setting
// switched for a calculation, or state that the next operation must find
// reset. run() undoes it at once and lets a failure through, so that the
// caller hears it; dismiss() keeps the step. Otherwise the destructor undoes
// it and hands a failure to the failure log, since it cannot pass it on.
// Guards of one scope undo their steps in reverse order.
class CScopeGuard {
public:
  typedef std::function<void()> Action;
  // Told what failed and why; must not throw.
  typedef std::function<void(const std::string&)> FailureLog;

  CScopeGuard(std::string p_stringWhat, Action p_undo, FailureLog p_logFailure);
  ~CScopeGuard();

  CScopeGuard(const CScopeGuard&) = delete;
  CScopeGuard& operator=(const CScopeGuard&) = delete;

  void run();
  void dismiss() { m_bPending = false; }

private:
  std::string m_stringWhat;
  Action m_undo;
  FailureLog m_logFailure;
  bool m_bPending;
};

#endif
