#ifndef TORVA_REPORT_CATALOGUE_LOG_H
#define TORVA_REPORT_CATALOGUE_LOG_H

#include "TORVA.hh"

// Where the report catalogue's log lines go: to the remote logger when one is
// given, else to the trace file. Errors and warnings are level 0
// (LOG_ALWAYS, TraceLog::write), traces level 3 (LOG_DEBUG,
// TraceLog::writeDebug). A logger that fails falls back to the trace file, so
// logging never stops a catalogue from being built.
class ReportCatalogueLog {
public:
  // The logger may be nil; it is neither owned nor released.
  explicit ReportCatalogueLog(TORVA::ILogger_ptr p_pLogger);

  void logError(const char* p_szText, const char* p_szDetail = nullptr) const;
  void logDebug(const char* p_szText, const char* p_szDetail = nullptr) const;

private:
  void send(bool p_bError, const char* p_szText, const char* p_szDetail) const;

  TORVA::ILogger_ptr m_pLogger;
};

#endif
