#ifndef TORVA_CCO_LOG_QUEUE_H
#define TORVA_CCO_LOG_QUEUE_H

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "CCoLogSender.h"
#include "TORVA.hh"

// The log lines of a co-simulation servant and the client's logger they go
// to. Lines wait, in order, until a logger is attached; a line leaves the
// queue only once the logger has taken it, so a logger that fails midway
// neither loses nor repeats lines.
//
// A log line never fails the operation that writes it: a logger whose call
// raises anything is dropped (PeerFailureLog records the failure and the
// line, and a call the ORB ended at its call timeout as the logger's
// timeout), and the lines it did not take wait for the next logger. A call
// whose failure leaves open whether the logger took its line (a timeout,
// or a system exception not COMPLETED_NO: CallCompletion) takes the line
// out of the queue all the same: it is not offered again, the record says
// that whether the logger took it is not known, and it is named, not
// counted, at the stop. A logger the client replaced while its call was
// under way is recorded as the replaced one, and its line goes by the same
// rule; the logger attached in its place stays. A line is
// cut to kMaxLineBytes; at most kMaxWaitingLines lines and kMaxWaitingBytes
// bytes wait. Beyond either bound the oldest go, and the next logger is
// first told how many.
//
// Delivery must not hold the one thread that serves every client: the
// calls go out on a thread of their own (CCoLogSender), one at a time and
// in order, each given the whole logger time (TORVA_LOGGER_CALL_TIMEOUT_MS)
// as its call timeout; a call that does not end in it drops the logger as
// any failure does. One request waits at most that time on logger calls in
// all. When it stops waiting on a call, the call goes on (a warning records
// it); the lines after it wait, in order, until it has ended, and its
// outcome is collected by the next log line, logger or finish.
class CCoLogQueue {
public:
  static constexpr std::size_t kMaxWaitingLines = 10000;
  static constexpr std::size_t kMaxWaitingBytes = 16 * 1024 * 1024;
  static constexpr std::size_t kMaxLineBytes = 16 * 1024;
  static constexpr std::size_t kMaxNamedUnknownLines = 3;
  // Told of a logger this queue dropped, so that other holders drop it too.
  typedef std::function<void(TORVA::ICoLogger_ptr)> FailureHook;

  // How long one request may spend on logger calls in all, in
  // milliseconds; 0 sets no bound (the ORB's own call timeout applies).
  explicit CCoLogQueue(CORBA::ULong p_ulLoggerTimeMs = 0);
  CCoLogQueue(const CCoLogQueue&) = delete;
  CCoLogQueue& operator=(const CCoLogQueue&) = delete;

  // Keeps a duplicate of the logger; nil detaches.
  void setLogger(TORVA::ICoLogger_ptr p_pLogger);
  // Drops the logger when it is the same object as one that failed
  // elsewhere. Only the references are compared: the peer is not asked.
  void dropLoggerIfSame(TORVA::ICoLogger_ptr p_pFailed);
  void setFailureHook(FailureHook p_hook);

  // Queues the line, the prefix followed by the text (cut at a character
  // boundary to kMaxLineBytes), and sends every waiting line, oldest first.
  void log(CORBA::Long p_lLevel, const std::string& p_stringPrefix, const std::string& p_stringText);

  // Held by an operation that logs through other operations as well, so
  // that all its lines share one request's logger time; without one, each
  // log call counts as a request of its own.
  class Request {
  public:
    explicit Request(CCoLogQueue& p_queue);
    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

  private:
    CCoLogQueue& m_queue;
  };

  // At the server's stop: offers the waiting lines to the logger until the
  // time given, then counts the lines surely not delivered in one warning
  // on the standard error stream (lines that waited and lines the bound
  // dropped unseen). The lines whose fate is not known are named in it
  // apart and not counted: those of calls that ended leaving it open, and
  // one whose call has not ended by then (the logger may yet take it); at
  // most kMaxNamedUnknownLines are named, the rest only counted.
  void finish(const std::string& p_stringPrefix, CCoLogSender::Clock::time_point p_deadline);

  std::size_t waitingLines() const { return m_astringLogMessages.size(); }
  std::size_t waitingBytes() const { return m_nWaitingBytes; }

private:
  typedef CCoLogSender::Clock Clock;
  // What the pending call carries.
  enum Pending { NOTHING, NOTICE, LINE };

  void deliver(const std::string& p_stringPrefix);
  // Waits for the pending call within what is left of the request's logger
  // time and takes in its outcome; false when it has not ended.
  bool settlePending();
  bool timeLeft() const;
  Clock::duration left() const;
  void recordWaitCut();
  // Removes the oldest line that is not the pending call's.
  void removeOldest();
  // What the record of a failed call says the logger did.
  std::string failureText(const CCoLogSender::Outcome& p_outcome) const;
  // Takes in a failed call: the line of one that may have been taken leaves
  // the queue, any other waits; then the logger is dropped.
  void settleFailure(TORVA::ICoLogger_ptr p_pFailed, Pending p_ePending,
                     const CCoLogSender::Outcome& p_outcome);
  // p_stringLineFate: the record's closing sentences, on the call's line.
  void dropFailedLogger(TORVA::ICoLogger_ptr p_pFailed, const CCoLogSender::Outcome& p_outcome,
                        const std::string& p_stringLineFate);
  // The stop's words on the lines whose fate is not known: how a call of
  // one ended (p_szLine names the line or lines), what the calls of several
  // were, and which they are.
  std::string unknownCallEnd(bool p_bInCall, const char* p_szLine) const;
  std::string unknownCalls(bool p_bInCall) const;
  std::string unknownLines(bool p_bInCall) const;

  TORVA::ICoLogger_var m_pLogger;
  std::deque<CORBA::Long> m_alLogLevels;
  std::deque<std::string> m_astringLogMessages;
  std::size_t m_nWaitingBytes = 0;
  // Lines lost to the bound since a logger last heard of it.
  std::size_t m_nDroppedLines = 0;
  // Lines whose calls ended leaving it open whether the logger took them,
  // and the first of them, for the record at the stop.
  std::size_t m_nUnknownLines = 0;
  std::vector<std::string> m_astringUnknownLines;
  FailureHook m_failureHook;

  const CORBA::ULong m_ulLoggerTimeMs;
  int m_iOpenRequests = 0;
  // Of the request open: what it may spend waiting on logger calls, what
  // it spent, and whether no bound applies (a logger time of 0).
  Clock::duration m_allowed{};
  Clock::duration m_spent{};
  bool m_bUnbounded = false;

  CCoLogSender m_sender;
  Pending m_ePending = NOTHING;
  // Whether the pending call was started with the whole logger time before
  // it: only such a call is waited for to its end.
  bool m_bPendingWhole = false;
  // Whether a request already stopped waiting on it (recorded once).
  bool m_bPendingWarned = false;
  // The dropped lines the pending notice tells of; the notice's text.
  std::size_t m_nNoticed = 0;
  std::string m_stringNotice;
};

#endif
