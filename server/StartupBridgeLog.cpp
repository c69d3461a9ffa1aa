/*
 * Routes the bridge's log lines while the object lives: level-zero errors to the peer-failure log,
 * every other level to the trace as debug lines.
 */
#include "StartupBridgeLog.h"

#include "Mirvak.h"
#include "PeerFailureLog.h"
#include "TraceLog.h"

namespace {
// The level of Mirvak::logError; logMessage's lines come with a higher one.
const int kErrorLevel = 0;
}  // namespace

StartupBridgeLog::StartupBridgeLog() { Mirvak::setLogger(this); }

StartupBridgeLog::~StartupBridgeLog() { Mirvak::setLogger(nullptr); }

void StartupBridgeLog::log(int level, const char* text) {
  if (level == kErrorLevel) {
    PeerFailureLog::write(text ? text : "");
  } else {
    TraceLog::getInstance()->writeDebug(text);
  }
}

std::string StartupBridgeLog::place() {
  const char* trace = TraceLog::getInstance()->getFileName();
  // An empty trace file name sends the reader to the standard error stream instead.
  if (*trace == '\0') return "on the standard error stream, above";
  return std::string("in the trace file \"") + trace + "\"";
}
