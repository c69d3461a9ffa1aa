/*
 * Routes a servant's log line either to the shared remote logger or to the trace file. route is
 * the entry point: with a logger it sends through toLogger, which formats via remoteMessage and
 * maps the level with logType. Any exception from that call is caught and written to the trace
 * file with the line by reportFailure. The logger is then dropped through the CSharedLogger, which
 * clears it for every copy and runs the drop notice.
 */
#include "CServantLogRouter.h"

#include "CallCompletion.h"
#include "CorbaExceptionText.h"
#include "LogPrefixName.h"
#include "TraceLog.h"

TORVA::LogType CServantLogRouter::logType(int p_iLevel) {
  // For example, level -2 becomes LOG_ALWAYS and a level past LOG_DEBUG becomes LOG_DEBUG, so the
  // peer gets no undeclared value.
  if (p_iLevel <= static_cast<int>(TORVA::LOG_ALWAYS)) return TORVA::LOG_ALWAYS;
  if (p_iLevel >= static_cast<int>(TORVA::LOG_DEBUG)) return TORVA::LOG_DEBUG;
  return static_cast<TORVA::LogType>(p_iLevel);
}

std::string CServantLogRouter::remoteMessage(const char* p_szComponentName, const char* p_szText) {
  std::string message = p_szComponentName ? LogPrefixName::of(p_szComponentName) : "TORVA Solver";
  message += ":\t";
  if (p_szText) message += p_szText;
  return message;
}

bool CServantLogRouter::isTaken(const CSharedLogger& p_logger, int p_iLevel) {
  return !p_logger.isNil() || p_iLevel == 0 || TraceLog::getInstance()->getDebug();
}

void CServantLogRouter::route(CSharedLogger& p_logger, const char* p_szComponentName, int p_iLevel,
                              const char* p_szText) {
  if (p_logger.isNil()) {
    // Without a logger the component name is not written; only the text reaches the trace file.
    toTraceFile(p_iLevel, p_szText);
    return;
  }
  try {
    toLogger(p_logger.in(), p_szComponentName, p_iLevel, p_szText);
    return;
  } catch (const CORBA::Exception& e) {
    reportFailure(CorbaExceptionText::describe(e), CallCompletion::mayHaveCompleted(e),
                  remoteMessage(p_szComponentName, p_szText));
  } catch (...) {
    // A failure that is no CORBA exception is reported as a line the logger did not take.
    reportFailure("an exception that is no CORBA exception", false,
                  remoteMessage(p_szComponentName, p_szText));
  }
  // This is reached only after a caught exception, since a successful call returns above.
  p_logger.drop();
}

void CServantLogRouter::toLogger(TORVA::ILogger_ptr p_pLogger, const char* p_szComponentName,
                                 int p_iLevel, const char* p_szText) {
  const std::string message = remoteMessage(p_szComponentName, p_szText);
  p_pLogger->logMessage(logType(p_iLevel), message.c_str());
}

void CServantLogRouter::toTraceFile(int p_iLevel, const char* p_szText) {
  const char* text = p_szText ? p_szText : "";
  if (p_iLevel == 0) {
    TraceLog::log(text);
  } else {
    TraceLog::logDebug(text);
  }
}

void CServantLogRouter::reportFailure(const std::string& p_stringFailure, bool p_bMayBeTaken,
                                      const std::string& p_stringMessage) {
  // A timeout, or a failure after the request went out, does not tell
  // whether the logger took the line: the user is not told it was lost.
  const std::string line = "ERROR:  The remote logger failed with " + p_stringFailure +
                           " and is dropped; the next attach step may attach one anew. " +
                           (p_bMayBeTaken ? "The call carried a line, and whether the logger "
                                            "took it is not known. The line:  "
                                          : "The line it did not take:  ") +
                           p_stringMessage;
  TraceLog::log(line.c_str());
}
