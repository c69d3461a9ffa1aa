#ifndef TORVA_CCO_LOG_SENDER_H
#define TORVA_CCO_LOG_SENDER_H

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "TORVA.hh"

// Makes one logger call at a time on a thread of its own, so that the
// thread serving the clients can stop waiting on a slow logger without
// ending its call: the call goes on, and its outcome is collected later.
// The thread starts with the first call; a servant that never gets a
// logger never has one.
class CCoLogSender {
public:
  typedef std::chrono::steady_clock Clock;

  CCoLogSender() = default;
  // Waits for the call in flight, which its call timeout ends.
  ~CCoLogSender();
  CCoLogSender(const CCoLogSender&) = delete;
  CCoLogSender& operator=(const CCoLogSender&) = delete;

  // Starts the call; only when no call is pending (none was started, or
  // the last one's outcome was collected).
  void start(TORVA::ICoLogger_ptr p_pLogger, CORBA::Long p_lLevel, const std::string& p_stringLine);
  // Waits at most the time for the pending call to end; true when it has.
  bool waitFor(Clock::duration p_timeout);
  // Waits for the pending call to end, however long its call timeout lets
  // it take.
  void wait();
  // How a call ended.
  struct Outcome {
    // "" when the logger took the line, otherwise the failure.
    std::string m_stringFailure;
    // CORBA::TIMEOUT with the ORB's minor code for a call it timed out (a
    // peer could raise the same).
    bool m_bCallTimeout = false;
    // A failure that leaves it open whether the logger took the line
    // (CallCompletion).
    bool m_bMayBeTaken = false;
    // From the start of the call to its end, as this thread saw them.
    Clock::duration m_took{};
  };
  // The outcome of the call that ended. The sender is then free for the
  // next call.
  Outcome collect();
  // The logger of the pending call.
  TORVA::ICoLogger_ptr logger() const { return m_pLogger.in(); }

private:
  void run();

  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  // Guarded by m_mutex.
  bool m_bCallWaiting = false;
  bool m_bCallEnded = false;
  bool m_bStopping = false;
  Outcome m_outcome;
  // The call handed over: written by the serving thread while no call is
  // pending, under m_mutex; the logger stays until the outcome is collected.
  TORVA::ICoLogger_var m_pLogger;
  CORBA::Long m_lLevel = 0;
  std::string m_stringLine;
};

#endif
