#include "CCoLogQueue.h"

#include <algorithm>
#include <utility>

#include <omniORB4/omniORB.h>

#include "PeerFailureLog.h"
#include "Utf8Cut.h"

namespace {

const CORBA::Long kNoticeLevel = 10;
// How long past its own timeout a call given the whole logger time is
// waited for: the ORB ends it at that timeout, give or take its own timer.
const std::chrono::seconds kCallTimeoutSlack(1);

// Raises the timeout of a logger call to the sender, without a record.
CORBA::Boolean leaveTimeoutToQueue(void*, CORBA::ULong, const CORBA::TIMEOUT&, CORBA::Object_ptr,
                                   const char*) {
  return false;
}

}  // namespace

CCoLogQueue::CCoLogQueue(CORBA::ULong p_ulLoggerTimeMs) : m_ulLoggerTimeMs(p_ulLoggerTimeMs) {}

CCoLogQueue::Request::Request(CCoLogQueue& p_queue) : m_queue(p_queue) {
  if (m_queue.m_iOpenRequests++ > 0) return;
  m_queue.m_bUnbounded = m_queue.m_ulLoggerTimeMs == 0;
  m_queue.m_allowed = std::chrono::milliseconds(m_queue.m_ulLoggerTimeMs);
  m_queue.m_spent = Clock::duration::zero();
}

CCoLogQueue::Request::~Request() { --m_queue.m_iOpenRequests; }

void CCoLogQueue::setLogger(TORVA::ICoLogger_ptr p_pLogger) {
  // Its calls go out on the sender's thread, not on the one that serves
  // requests: a call that times out is recorded here, as the logger's, and
  // not by the ORB-wide handler, whose record speaks of the serving thread.
  if (!CORBA::is_nil(p_pLogger)) {
    omniORB::installTimeoutExceptionHandlerExt(p_pLogger, nullptr, leaveTimeoutToQueue);
  }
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
  // A text of any size is cut before it is joined to the prefix; the line
  // is made once, in place.
  const std::size_t textBytes = std::min(p_stringText.size(), kMaxLineBytes + 1);
  std::string line;
  line.reserve(p_stringPrefix.size() + textBytes);
  line.append(p_stringPrefix).append(p_stringText, 0, textBytes);
  if (line.size() > kMaxLineBytes) line = Utf8Cut::toBytes(line, kMaxLineBytes);
  m_nWaitingBytes += line.size();
  m_alLogLevels.push_back(p_lLevel);
  m_astringLogMessages.push_back(std::move(line));
  while (m_astringLogMessages.size() > kMaxWaitingLines || m_nWaitingBytes > kMaxWaitingBytes) {
    removeOldest();
    ++m_nDroppedLines;
  }
  if (!CORBA::is_nil(m_pLogger.in()) || m_ePending != NOTHING) deliver(p_stringPrefix);
}

void CCoLogQueue::finish(const std::string& p_stringPrefix, Clock::time_point p_deadline) {
  const Request request(*this);
  if (!m_bUnbounded) {
    m_allowed = std::max(Clock::duration::zero(), p_deadline - Clock::now());
    m_spent = Clock::duration::zero();
  }
  if (!CORBA::is_nil(m_pLogger.in()) || m_ePending != NOTHING) deliver(p_stringPrefix);
  // A line whose call has not ended may yet be taken: it is named, not
  // counted as not delivered, as are those of calls that ended leaving it
  // open.
  const bool inCall = m_ePending == LINE;
  const std::size_t waiting = m_astringLogMessages.size() - (inCall ? 1 : 0);
  const std::size_t unknown = m_nUnknownLines + (inCall ? 1 : 0);
  if (waiting == 0 && m_nDroppedLines == 0) {
    if (unknown == 0) return;
    PeerFailureLog::write(
        "WARNING:  At the server's stop " +
        (unknown == 1 ? "a log line beginning \"" + p_stringPrefix + "\" was in a call to a "
                        "co-simulation logger that " + unknownCallEnd(inCall, "it")
                      : "no log line beginning \"" + p_stringPrefix + "\" waited for a "
                        "co-simulation logger, and " + std::to_string(unknown) +
                            " are not counted: " + unknownCalls(inCall)) +
        unknownLines(inCall));
    return;
  }
  std::string unknownPart;
  if (unknown == 1) {
    unknownPart = " One more was in a call to the logger that " + unknownCallEnd(inCall, "it") +
                  " and is not counted";
  } else if (unknown > 1) {
    unknownPart = " " + std::to_string(unknown) + " more are not counted: " + unknownCalls(inCall);
  }
  PeerFailureLog::write(
      "WARNING:  At the server's stop " + std::to_string(waiting + m_nDroppedLines) +
      " log lines beginning \"" + p_stringPrefix + "\" were not delivered to a co-simulation "
      "logger: " + std::to_string(waiting) + " waited for one and " +
      std::to_string(m_nDroppedLines) + " were dropped while no logger took them (at most " +
      std::to_string(kMaxWaitingLines) + " lines and " + std::to_string(kMaxWaitingBytes) +
      " bytes wait)." + (unknown > 0 ? unknownPart + unknownLines(inCall) : std::string()));
}

std::string CCoLogQueue::unknownCallEnd(bool p_bInCall, const char* p_szLine) const {
  return p_bInCall ? std::string("had not ended")
                   : std::string("ended in a timeout or in a failure that may have come after the "
                                 "logger took ") + p_szLine;
}

std::string CCoLogQueue::unknownCalls(bool p_bInCall) const {
  if (!p_bInCall) return "they were in calls to the logger that " + unknownCallEnd(false, "them");
  const bool one = m_nUnknownLines == 1;
  return std::to_string(m_nUnknownLines) +
         (one ? " was in a call" : " were in calls") + " to the logger that " +
         unknownCallEnd(false, one ? "it" : "them") + ", and one was in a call that had not ended";
}

std::string CCoLogQueue::unknownLines(bool p_bInCall) const {
  const std::size_t unknown = m_nUnknownLines + (p_bInCall ? 1 : 0);
  if (unknown == 1) {
    return "; whether the logger took it is not known. The line:  " +
           (p_bInCall ? m_astringLogMessages.front() : m_astringUnknownLines.front());
  }
  // A few are named, so that the record stays of a bounded size.
  std::vector<const std::string*> named;
  for (const std::string& line : m_astringUnknownLines) named.push_back(&line);
  if (p_bInCall && named.size() < kMaxNamedUnknownLines) {
    named.push_back(&m_astringLogMessages.front());
  }
  std::string text = "; whether the logger took them is not known. The lines:  ";
  for (std::size_t i = 0; i < named.size(); ++i) text += (i ? "  |  " : "") + *named[i];
  if (unknown > named.size()) {
    text += "  |  (" + std::to_string(unknown - named.size()) + " more not named)";
  }
  return text;
}

void CCoLogQueue::removeOldest() {
  // The line of a pending call stays until its outcome is known.
  const std::size_t at = m_ePending == LINE && m_astringLogMessages.size() > 1 ? 1 : 0;
  m_nWaitingBytes -= m_astringLogMessages[at].size();
  m_alLogLevels.erase(m_alLogLevels.begin() + at);
  m_astringLogMessages.erase(m_astringLogMessages.begin() + at);
}

CCoLogQueue::Clock::duration CCoLogQueue::left() const { return m_allowed - m_spent; }

bool CCoLogQueue::timeLeft() const {
  return m_bUnbounded || left() >= std::chrono::milliseconds(1);
}

void CCoLogQueue::deliver(const std::string& p_stringPrefix) {
  for (;;) {
    if (m_ePending != NOTHING && !settlePending()) return;
    if (CORBA::is_nil(m_pLogger.in()) || !timeLeft()) return;
    if (m_nDroppedLines > 0) {
      m_nNoticed = m_nDroppedLines;
      m_stringNotice = p_stringPrefix + std::to_string(m_nNoticed) +
                       " log lines were dropped while no logger took them (at most " +
                       std::to_string(kMaxWaitingLines) + " lines and " +
                       std::to_string(kMaxWaitingBytes) + " bytes wait).";
      m_sender.start(m_pLogger.in(), kNoticeLevel, m_stringNotice);
      m_ePending = NOTICE;
    } else if (!m_astringLogMessages.empty()) {
      m_sender.start(m_pLogger.in(), m_alLogLevels.front(), m_astringLogMessages.front());
      m_ePending = LINE;
    } else {
      return;
    }
    m_bPendingWhole = m_bUnbounded || m_spent == Clock::duration::zero();
    m_bPendingWarned = false;
  }
}

bool CCoLogQueue::settlePending() {
  const Clock::time_point begin = Clock::now();
  bool ended = true;
  if (m_bUnbounded) {
    // The call's own timeout, the ORB's, bounds the wait.
    m_sender.wait();
  } else {
    Clock::duration wait = std::max(Clock::duration::zero(), left());
    // A call given the whole logger time ends by its own timeout: waited
    // for to its end, it tells whether the logger answers at all.
    if (m_bPendingWhole) wait += kCallTimeoutSlack;
    ended = m_sender.waitFor(wait);
  }
  m_spent += Clock::now() - begin;
  if (!ended) {
    if (!m_bPendingWarned) recordWaitCut();
    m_bPendingWarned = true;
    return false;
  }
  TORVA::ICoLogger_var called = TORVA::ICoLogger::_duplicate(m_sender.logger());
  const CCoLogSender::Outcome outcome = m_sender.collect();
  const Pending pending = m_ePending;
  m_ePending = NOTHING;
  if (outcome.m_stringFailure.empty()) {
    if (pending == NOTICE) {
      m_nDroppedLines -= m_nNoticed;
    } else {
      removeOldest();
    }
    return true;
  }
  settleFailure(called.in(), pending, outcome);
  return true;
}

void CCoLogQueue::settleFailure(TORVA::ICoLogger_ptr p_pFailed, Pending p_ePending,
                                const CCoLogSender::Outcome& p_outcome) {
  if (!p_outcome.m_bMayBeTaken) {
    dropFailedLogger(p_pFailed, p_outcome,
                     ". The line it did not take:  " +
                         (p_ePending == NOTICE ? m_stringNotice : m_astringLogMessages.front()));
    return;
  }
  if (p_ePending == NOTICE) {
    // It only tells of lines lost either way, which stay counted until a
    // logger surely has it.
    dropFailedLogger(p_pFailed, p_outcome,
                     ". The notice of that call is given again: whether the logger took it is "
                     "not known. The line:  " + m_stringNotice);
    return;
  }
  // The logger may have taken the line: offered again, it could reach the
  // client twice; counted as not delivered, it would be reported lost.
  const std::string line = m_astringLogMessages.front();
  removeOldest();
  ++m_nUnknownLines;
  if (m_astringUnknownLines.size() < kMaxNamedUnknownLines) m_astringUnknownLines.push_back(line);
  dropFailedLogger(p_pFailed, p_outcome,
                   ". The line of that call is not offered again: whether the logger took it is "
                   "not known. The line:  " + line);
}

void CCoLogQueue::recordWaitCut() {
  const std::string& line =
      m_ePending == NOTICE ? m_stringNotice : m_astringLogMessages.front();
  PeerFailureLog::write(
      "WARNING:  The co-simulation logger did not answer within what was left of the time one "
      "request may spend on logger calls; the call goes on and the logger stays attached, and " +
      std::to_string(m_astringLogMessages.size() - (m_ePending == LINE ? 1 : 0)) +
      " lines wait for it to end. The line:  " + line);
}

std::string CCoLogQueue::failureText(const CCoLogSender::Outcome& p_outcome) const {
  // Only a call that lasted its whole timeout was ended by it: a peer can
  // raise the same exception at once. Under the ORB's own call timeout (a
  // logger time of 0) the length is not known here, so the exception is
  // named as it came.
  if (p_outcome.m_bCallTimeout && m_ulLoggerTimeMs > 0 &&
      p_outcome.m_took >= std::chrono::milliseconds(m_ulLoggerTimeMs)) {
    return "did not answer within TORVA_LOGGER_CALL_TIMEOUT_MS (" +
           std::to_string(m_ulLoggerTimeMs) + " ms)";
  }
  return "failed with " + p_outcome.m_stringFailure;
}

void CCoLogQueue::dropFailedLogger(TORVA::ICoLogger_ptr p_pFailed,
                                   const CCoLogSender::Outcome& p_outcome,
                                   const std::string& p_stringLineFate) {
  const std::string waiting = std::to_string(m_astringLogMessages.size()) + " lines wait for ";
  if (!CORBA::is_nil(m_pLogger.in()) && m_pLogger->_is_equivalent(p_pFailed)) {
    PeerFailureLog::write("ERROR:  The co-simulation logger " + failureText(p_outcome) +
                          " and is dropped; " + waiting + "the next logger" + p_stringLineFate);
  } else {
    // The client attached another logger, or none, while the call was under
    // way: the one attached now stays.
    const bool none = CORBA::is_nil(m_pLogger.in());
    PeerFailureLog::write(std::string("ERROR:  The ") + (none ? "detached" : "replaced") +
                          " co-simulation logger " + failureText(p_outcome) + "; " + waiting +
                          (none ? "the next logger" : "the logger attached in its place") +
                          p_stringLineFate);
  }
  dropLoggerIfSame(p_pFailed);
  if (m_failureHook) m_failureHook(p_pFailed);
}
