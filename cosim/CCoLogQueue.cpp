#include "CCoLogQueue.h"

#include <utility>

#include "CorbaExceptionText.h"
#include "TraceLog.h"
#include "Utf8Cut.h"

namespace {

const CORBA::Long kNoticeLevel = 10;

}  // namespace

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
      m_pLogger->logMessage(kNoticeLevel, line.c_str());
      m_nDroppedLines = 0;
    }
    while (!m_astringLogMessages.empty()) {
      line = m_astringLogMessages.front();
      m_pLogger->logMessage(m_alLogLevels.front(), line.c_str());
      removeOldest();
    }
  } catch (const CORBA::Exception& e) {
    dropFailedLogger(CorbaExceptionText::describe(e), line);
  } catch (...) {
    dropFailedLogger("an exception that is no CORBA exception", line);
  }
}

void CCoLogQueue::dropFailedLogger(const std::string& p_stringFailure,
                                   const std::string& p_stringLine) {
  const std::string trace = "ERROR:  The co-simulation logger failed with " + p_stringFailure +
                            " and is dropped; " + std::to_string(m_astringLogMessages.size()) +
                            " lines wait for the next logger. The line it did not take:  " +
                            p_stringLine;
  TraceLog::log(trace.c_str());
  TORVA::ICoLogger_var failed = m_pLogger._retn();
  if (m_failureHook) m_failureHook(failed.in());
}
