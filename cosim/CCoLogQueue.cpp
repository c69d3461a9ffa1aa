#include "CCoLogQueue.h"

#include <utility>

#include <omniORB4/omniORB.h>

#include "CorbaExceptionText.h"
#include "PeerFailureLog.h"
#include "Utf8Cut.h"

namespace {

const CORBA::Long kNoticeLevel = 10;

}  // namespace

CCoLogQueue::CCoLogQueue(CORBA::ULong p_ulLoggerTimeMs) : m_ulLoggerTimeMs(p_ulLoggerTimeMs) {}

CCoLogQueue::Request::Request(CCoLogQueue& p_queue) : m_queue(p_queue) {
  if (m_queue.m_iOpenRequests++ > 0) return;
  m_queue.m_spent = std::chrono::steady_clock::duration::zero();
  m_queue.m_longestCall = std::chrono::steady_clock::duration::zero();
}

CCoLogQueue::Request::~Request() { --m_queue.m_iOpenRequests; }

void CCoLogQueue::setLogger(TORVA::ICoLogger_ptr p_pLogger) {
  m_pLogger = TORVA::ICoLogger::_duplicate(p_pLogger);
}

void CCoLogQueue::dropLoggerIfSame(TORVA::ICoLogger_ptr p_pFailed) {
  if (CORBA::is_nil(m_pLogger.in()) || CORBA::is_nil(p_pFailed)) return;
  if (m_pLogger->_is_equivalent(p_pFailed)) m_pLogger = TORVA::ICoLogger::_nil();
}

void CCoLogQueue::setFailureHook(FailureHook p_hook) { m_failureHook = std::move(p_hook); }

void CCoLogQueue::log(CORBA::Long p_lLevel, const std::string& p_stringPrefix,
                      const std::string& p_stringText) {
  const Request request(*this);
  // A text of any size is cut before it is joined to the prefix.
  std::string line = p_stringPrefix;
  line.append(p_stringText, 0, kMaxLineBytes + 1);
  line = Utf8Cut::toBytes(line, kMaxLineBytes);
  m_nWaitingBytes += line.size();
  m_alLogLevels.push_back(p_lLevel);
  m_astringLogMessages.push_back(std::move(line));
  while (m_astringLogMessages.size() > kMaxWaitingLines || m_nWaitingBytes > kMaxWaitingBytes) {
    removeOldest();
    ++m_nDroppedLines;
  }
  if (!CORBA::is_nil(m_pLogger.in())) deliver(p_stringPrefix);
}

void CCoLogQueue::removeOldest() {
  m_nWaitingBytes -= m_astringLogMessages.front().size();
  m_alLogLevels.pop_front();
  m_astringLogMessages.pop_front();
}

void CCoLogQueue::deliver(const std::string& p_stringPrefix) {
  std::string line;
  try {
    if (m_nDroppedLines > 0) {
      line = p_stringPrefix + std::to_string(m_nDroppedLines) +
             " log lines were dropped while no logger took them (at most " +
             std::to_string(kMaxWaitingLines) + " lines and " + std::to_string(kMaxWaitingBytes) +
             " bytes wait).";
      const Outcome outcome = send(kNoticeLevel, line);
      if (outcome == NO_TIME_LEFT) return;
      m_nDroppedLines = 0;
      if (outcome == TIME_RAN_OUT) {
        recordCutShortCall(line);
        return;
      }
    }
    while (!m_astringLogMessages.empty()) {
      line = m_astringLogMessages.front();
      const Outcome outcome = send(m_alLogLevels.front(), line);
      if (outcome == NO_TIME_LEFT) return;
      removeOldest();
      if (outcome == TIME_RAN_OUT) {
        recordCutShortCall(line);
        return;
      }
    }
  } catch (const CORBA::Exception& e) {
    dropFailedLogger(CorbaExceptionText::describe(e), line);
  } catch (...) {
    dropFailedLogger("an exception that is no CORBA exception", line);
  }
}

CCoLogQueue::Outcome CCoLogQueue::send(CORBA::Long p_lLevel, const std::string& p_stringLine) {
  typedef std::chrono::steady_clock Clock;
  bool whole = true;
  if (m_ulLoggerTimeMs > 0) {
    const Clock::duration left = std::chrono::milliseconds(m_ulLoggerTimeMs) - m_spent;
    // A call that cannot end in what is left would only be cut short.
    if (left < std::chrono::milliseconds(1) || left <= m_longestCall) return NO_TIME_LEFT;
    const auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
    whole = leftMs >= static_cast<long long>(m_ulLoggerTimeMs);
    omniORB::setClientCallTimeout(m_pLogger.in(), static_cast<CORBA::ULong>(leftMs));
  }
  const Clock::time_point begin = Clock::now();
  const auto account = [this, begin] {
    const Clock::duration call = Clock::now() - begin;
    m_spent += call;
    if (call > m_longestCall) m_longestCall = call;
  };
  try {
    m_pLogger->logMessage(p_lLevel, p_stringLine.c_str());
  } catch (const CORBA::TIMEOUT&) {
    account();
    if (whole) throw;
    return TIME_RAN_OUT;
  }
  account();
  return TAKEN;
}

void CCoLogQueue::recordCutShortCall(const std::string& p_stringLine) {
  const std::string record =
      "WARNING:  The co-simulation logger did not answer within what was left of the time one "
      "request may spend on logger calls; it stays attached, the line it was sent counts as "
      "taken and is not sent again, and " + std::to_string(m_astringLogMessages.size()) +
      " lines wait for the next log line. The line:  " + p_stringLine;
  PeerFailureLog::write(record);
}

void CCoLogQueue::dropFailedLogger(const std::string& p_stringFailure,
                                   const std::string& p_stringLine) {
  const std::string record = "ERROR:  The co-simulation logger failed with " + p_stringFailure +
                             " and is dropped; " + std::to_string(m_astringLogMessages.size()) +
                             " lines wait for the next logger. The line it did not take:  " +
                             p_stringLine;
  PeerFailureLog::write(record);
  TORVA::ICoLogger_var failed = m_pLogger._retn();
  if (m_failureHook) m_failureHook(failed.in());
}
