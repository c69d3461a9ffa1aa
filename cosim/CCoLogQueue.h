#ifndef TORVA_CCO_LOG_QUEUE_H
#define TORVA_CCO_LOG_QUEUE_H

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "TORVA.hh"

// The log lines of a co-simulation servant and the client's logger they go
// to. Lines wait, in order, until a logger is attached; a line leaves the
// queue only once the logger has taken it, so a logger that fails midway
// neither loses nor repeats lines.
//
// A log line never fails the operation that writes it: a logger whose call
// raises anything is dropped (PeerFailureLog records the failure and the
// line), and the lines it did not take wait for the next logger. A line is
// cut to kMaxLineBytes; at most kMaxWaitingLines lines and kMaxWaitingBytes
// bytes wait. Beyond either bound the oldest go, and the next logger is
// first told how many.
//
// Delivery holds the one thread that serves every client, so one request
// spends at most the logger time (TORVA_LOGGER_CALL_TIMEOUT_MS) on logger
// calls in all: what is not sent by then waits, in order, for the next log
// line or logger. A call given the whole logger time that does not answer
// drops the logger as any failure does; a call cut short by what was left
// of it is not the logger's fault: its line was sent whole, counts as taken
// (so that no line goes twice) and is recorded, and the logger stays.
class CCoLogQueue {
public:
  static constexpr std::size_t kMaxWaitingLines = 10000;
  static constexpr std::size_t kMaxWaitingBytes = 16 * 1024 * 1024;
  static constexpr std::size_t kMaxLineBytes = 16 * 1024;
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

  std::size_t waitingLines() const { return m_astringLogMessages.size(); }
  std::size_t waitingBytes() const { return m_nWaitingBytes; }

private:
  enum Outcome { TAKEN, NO_TIME_LEFT, TIME_RAN_OUT };

  void deliver(const std::string& p_stringPrefix);
  // Sends one line within what is left of the request's logger time.
  // Failures other than a call cut short by that time pass to the caller.
  Outcome send(CORBA::Long p_lLevel, const std::string& p_stringLine);
  void recordCutShortCall(const std::string& p_stringLine);
  void removeOldest();
  void dropFailedLogger(const std::string& p_stringFailure, const std::string& p_stringLine);

  TORVA::ICoLogger_var m_pLogger;
  std::deque<CORBA::Long> m_alLogLevels;
  std::deque<std::string> m_astringLogMessages;
  std::size_t m_nWaitingBytes = 0;
  // Lines lost to the bound since a logger last heard of it.
  std::size_t m_nDroppedLines = 0;
  FailureHook m_failureHook;

  const CORBA::ULong m_ulLoggerTimeMs;
  int m_iOpenRequests = 0;
  // Of the request open: time spent on logger calls, and the longest call.
  std::chrono::steady_clock::duration m_spent{};
  std::chrono::steady_clock::duration m_longestCall{};
};

#endif
