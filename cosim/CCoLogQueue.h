#ifndef TORVA_CCO_LOG_QUEUE_H
#define TORVA_CCO_LOG_QUEUE_H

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
// raises anything is dropped (the trace file gets the failure and the
// line), and the lines it did not take wait for the next logger. A line is
// cut to kMaxLineBytes; at most kMaxWaitingLines lines of kMaxWaitingBytes
// in all wait. Beyond either bound the oldest go, and the next logger is
// first told how many.
class CCoLogQueue {
public:
  static constexpr std::size_t kMaxWaitingLines = 10000;
  static constexpr std::size_t kMaxWaitingBytes = 16 * 1024 * 1024;
  static constexpr std::size_t kMaxLineBytes = 16 * 1024;
  // Told of a logger this queue dropped, so that other holders drop it too.
  typedef std::function<void(TORVA::ICoLogger_ptr)> FailureHook;

  CCoLogQueue() = default;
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

  std::size_t waitingLines() const { return m_astringLogMessages.size(); }
  std::size_t waitingBytes() const { return m_nWaitingBytes; }

private:
  void deliver(const std::string& p_stringPrefix);
  void removeOldest();
  void dropFailedLogger(const std::string& p_stringFailure, const std::string& p_stringLine);

  TORVA::ICoLogger_var m_pLogger;
  std::deque<CORBA::Long> m_alLogLevels;
  std::deque<std::string> m_astringLogMessages;
  std::size_t m_nWaitingBytes = 0;
  // Lines lost to the bound since a logger last heard of it.
  std::size_t m_nDroppedLines = 0;
  FailureHook m_failureHook;
};

#endif
