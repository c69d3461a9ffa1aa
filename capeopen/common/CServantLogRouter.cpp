#include "CServantLogRouter.h"

#include "TraceLog.h"

TORVA::LogType CServantLogRouter::logType(int p_iLevel) {
  if (p_iLevel <= static_cast<int>(TORVA::LOG_ALWAYS)) return TORVA::LOG_ALWAYS;
  if (p_iLevel >= static_cast<int>(TORVA::LOG_DEBUG)) return TORVA::LOG_DEBUG;
  return static_cast<TORVA::LogType>(p_iLevel);
}

std::string CServantLogRouter::remoteMessage(const char* p_szComponentName, const char* p_szText) {
  std::string message = p_szComponentName ? p_szComponentName : "TORVA Solver";
  message += ":\t";
  if (p_szText) message += p_szText;
  return message;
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
