/*
 * Formats report catalogue log lines with a fixed prefix and sends them to the remote logger, or
 * to the trace file when the logger is nil or throws.
 */
#include "ReportCatalogueLog.h"

#include <string>

#include "TraceLog.h"

namespace {
const char kLogPrefix[] = "KIRVEN CORBA Solver: \t";
}  // namespace

ReportCatalogueLog::ReportCatalogueLog(TORVA::ILogger_ptr p_pLogger) : m_pLogger(p_pLogger) {}

void ReportCatalogueLog::logError(const char* p_szText, const char* p_szDetail) const {
  send(true, p_szText, p_szDetail);
}

void ReportCatalogueLog::logDebug(const char* p_szText, const char* p_szDetail) const {
  send(false, p_szText, p_szDetail);
}

void ReportCatalogueLog::send(bool p_bError, const char* p_szText, const char* p_szDetail) const {
  // A null text or detail part is skipped, so the line holds at least the prefix.
  std::string message = kLogPrefix;
  if (p_szText) message += p_szText;
  if (p_szDetail) message += p_szDetail;
  if (!CORBA::is_nil(m_pLogger)) {
    try {
      m_pLogger->logMessage(p_bError ? TORVA::LOG_ALWAYS : TORVA::LOG_DEBUG, message.c_str());
      return;
    } catch (...) {
      // The trace file takes the line instead.
    }
  }
  if (p_bError) {
    TraceLog::getInstance()->write(message.c_str());
  } else {
    TraceLog::getInstance()->writeDebug(message.c_str());
  }
}
