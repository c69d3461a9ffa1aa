#include "TraceLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

TraceLog::TraceLog() : lineCount(0), debug(false) { path[0] = '\0'; }

TraceLog* TraceLog::getInstance() {
  // Never destroyed: servants may still log from static destructors.
  static TraceLog* instance = new TraceLog();
  return instance;
}

void TraceLog::write(const char* message) {
  ++lineCount;
  if (path[0] == '\0') return;
  FILE* file = std::fopen(path, "a");
  if (!file) return;
  std::fprintf(file, "%*d   ", 8, lineCount);
  std::fputs(message ? message : "<NULL>", file);
  std::fputc('\n', file);
  std::fclose(file);
}

void TraceLog::writeDebug(const char* message) {
  if (!debug) return;
  write(message);
}

void TraceLog::setFileName(const char* name) {
  // Longer names are cut to the field's size rather than overrun it.
  std::snprintf(path, sizeof path, "%s", name ? name : "");
  debug = std::getenv("KIRVEN_DEBUG") != nullptr || std::getenv("TORVA_DEBUG") != nullptr;
}

void TraceLog::setDebug(bool on) { debug = on; }
bool TraceLog::getDebug() const { return debug; }

void TraceLog::removeLogFile() {
  if (path[0] != '\0') std::remove(path);
}

void TraceLog::log(const char* message) { getInstance()->write(message); }
void TraceLog::logDebug(const char* message) { getInstance()->writeDebug(message); }

int TraceLog::getLineCount() const { return lineCount; }
const char* TraceLog::getFileName() const { return path; }
