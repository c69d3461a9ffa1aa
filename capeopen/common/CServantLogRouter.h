#ifndef TORVA_C_SERVANT_LOG_ROUTER_H
#define TORVA_C_SERVANT_LOG_ROUTER_H

#include <string>

#include "CSharedLogger.h"
#include "TORVA.hh"

// Where a CAPE-OPEN servant's log line goes. With a remote logger: every
// level, as "<component name>:\t<text>" with the level as the LogType. With
// none: level 0 to the trace file always, any other level only while debug
// tracing is on, the text alone.
//
// A log line never fails the operation that writes it: a logger whose call
// raises anything is dropped for every servant that holds it, and the trace
// file gets the failure and the line, named as one the logger did not take,
// or, where the failure leaves it open (CallCompletion), as one of which it
// is not known whether the logger took it.
class CServantLogRouter {
public:
  // The level as a LogType; levels outside the enumeration are clamped to
  // its ends, which the peer could not decode.
  static TORVA::LogType logType(int p_iLevel);
  // The message a remote logger gets; a null name reads "TORVA Solver". The
  // name is cut as LogPrefixName has it.
  static std::string remoteMessage(const char* p_szComponentName, const char* p_szText);

  // Whether a line of that level goes anywhere: every level to a logger,
  // level 0 and, while debug tracing is on, the others to the trace file. A
  // text made for a line that goes nowhere need not be made.
  static bool isTaken(const CSharedLogger& p_logger, int p_iLevel);

  // Sends the line to the logger, or to the trace file when there is none.
  static void route(CSharedLogger& p_logger, const char* p_szComponentName, int p_iLevel,
                    const char* p_szText);
  // Exceptions of the logger pass to the caller.
  static void toLogger(TORVA::ILogger_ptr p_pLogger, const char* p_szComponentName, int p_iLevel,
                       const char* p_szText);
  static void toTraceFile(int p_iLevel, const char* p_szText);

private:
  CServantLogRouter() = delete;
  static void reportFailure(const std::string& p_stringFailure, bool p_bMayBeTaken,
                            const std::string& p_stringMessage);
};

#endif
