/*
 * Keeps an undo action with a description. run() performs it at once and lets exceptions through.
 * The destructor performs it only if neither run() nor dismiss() was called, and turns any failure
 * into the log line "what (reason)".
 */
#include "CScopeGuard.h"

#include <exception>
#include <utility>

#include <omniORB4/CORBA.h>

CScopeGuard::CScopeGuard(std::string p_stringWhat, Action p_undo, FailureLog p_logFailure)
    : m_stringWhat(std::move(p_stringWhat)),
      m_undo(std::move(p_undo)),
      m_logFailure(std::move(p_logFailure)),
      m_bPending(true) {}

CScopeGuard::~CScopeGuard() {
  if (!m_bPending) return;
  m_bPending = false;
  std::string reason;
  try {
    m_undo();
    return;
  } catch (const CORBA::UserException& e) {
    reason = e._name();
  } catch (const CORBA::SystemException& e) {
    reason = e._name();
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "unknown exception";
  }
  // An exception escaping the destructor would end the program, so a log that throws is silenced.
  try {
    m_logFailure(m_stringWhat + " (" + reason + ")");
  } catch (...) {
  }
}

void CScopeGuard::run() {
  // Not retried by the destructor, whatever the outcome.
  m_bPending = false;
  m_undo();
}
