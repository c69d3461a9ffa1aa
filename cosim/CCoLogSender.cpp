/*
 * Runs each logger call on a worker thread, handing one call at a time between threads through
 * fields guarded by m_mutex and signalled on m_changed. start fills the call and sets
 * m_bCallWaiting, run makes the call unlocked and sets m_bCallEnded with its outcome, waitFor or
 * wait block on that flag, and collect takes the outcome so the next start may follow.
 */
#include "CCoLogSender.h"

#include <utility>

#include <omniORB4/minorCode.h>
#include <omnithread.h>

#include "CallCompletion.h"
#include "CorbaExceptionText.h"

CCoLogSender::~CCoLogSender() {
  // No call was ever started, so no thread exists to stop.
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // run leaves its loop only when no call waits, so a call handed over but not yet begun is
    // still made before the join returns.
    m_bStopping = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

void CCoLogSender::start(TORVA::ICoLogger_ptr p_pLogger, CORBA::Long p_lLevel,
                         const std::string& p_stringLine) {
  if (!m_thread.joinable()) m_thread = std::thread(&CCoLogSender::run, this);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pLogger = TORVA::ICoLogger::_duplicate(p_pLogger);
  m_lLevel = p_lLevel;
  m_stringLine = p_stringLine;
  // Cleared so that waitFor and wait see this call's end, not an earlier one's.
  m_bCallEnded = false;
  m_bCallWaiting = true;
  m_changed.notify_all();
}

bool CCoLogSender::waitFor(Clock::duration p_timeout) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_changed.wait_for(lock, p_timeout, [this] { return m_bCallEnded; });
}

void CCoLogSender::wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return m_bCallEnded; });
}

CCoLogSender::Outcome CCoLogSender::collect() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bCallEnded = false;
  m_pLogger = TORVA::ICoLogger::_nil();
  m_stringLine.clear();
  Outcome outcome = std::move(m_outcome);
  m_outcome = Outcome();
  return outcome;
}

void CCoLogSender::run() {
  // omniORB keeps per-thread state for the calls a thread makes.
  omni_thread* dummy = omni_thread::create_dummy();
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_bCallWaiting || m_bStopping; });
    if (!m_bCallWaiting) break;
    m_bCallWaiting = false;
    // Taken under the lock so the call runs without it, letting waitFor give up while the call
    // goes on.
    TORVA::ICoLogger_var logger = TORVA::ICoLogger::_duplicate(m_pLogger.in());
    const CORBA::Long level = m_lLevel;
    const std::string line = std::move(m_stringLine);
    lock.unlock();
    Outcome outcome;
    const Clock::time_point begin = Clock::now();
    try {
      logger->logMessage(level, line.c_str());
    } catch (const CORBA::TIMEOUT& e) {
      outcome.m_stringFailure = CorbaExceptionText::describe(e);
      // Only this minor code marks the ORB's own call timeout; other TIMEOUT codes leave
      // m_bCallTimeout false.
      outcome.m_bCallTimeout = e.minor() == omni::TIMEOUT_CallTimedOutOnClient;
      outcome.m_bMayBeTaken = CallCompletion::mayHaveCompleted(e);
    } catch (const CORBA::Exception& e) {
      outcome.m_stringFailure = CorbaExceptionText::describe(e);
      outcome.m_bMayBeTaken = CallCompletion::mayHaveCompleted(e);
    } catch (...) {
      // m_bMayBeTaken stays false here.
      outcome.m_stringFailure = "an exception that is no CORBA exception";
    }
    outcome.m_took = Clock::now() - begin;
    lock.lock();
    m_outcome = std::move(outcome);
    m_bCallEnded = true;
    m_changed.notify_all();
  }
  lock.unlock();
  if (dummy) omni_thread::release_dummy();
}
