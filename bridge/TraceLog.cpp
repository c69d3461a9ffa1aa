/*
 * Appends numbered lines to a trace file through a singleton that is never deleted. Each write
 * opens the file in append mode, writes the line number and the escaped message, and closes the
 * file again, so no handle stays open between lines. Lines reach a file only after setFileName.
 * setFileName also reads the debug switch from the environment, which a later setDebug overrides.
 */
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
  // The count grows even while no file is set or the open fails, so the numbers in the file skip
  // those lines.
  ++lineCount;
  if (path[0] == '\0') return;
  FILE* file = std::fopen(path, "a");
  if (!file) return;
  const std::string line = oneLine(message ? message : "<NULL>");
  std::fprintf(file, "%*d   ", 8, lineCount);
  std::fwrite(line.data(), 1, line.size(), file);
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
  // Either variable being set at all, even to an empty value, turns debug on.
  debug = std::getenv("KIRVEN_DEBUG") != nullptr || std::getenv("TORVA_DEBUG") != nullptr;
}

void TraceLog::setDebug(bool on) { debug = on; }
bool TraceLog::getDebug() const { return debug; }

void TraceLog::removeLogFile() {
  if (path[0] != '\0') std::remove(path);
}

std::string TraceLog::oneLine(const char* message) {
  std::string line;
  if (!message) return line;
  char escape[8];
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(message); *p; ++p) {
    const unsigned char c = *p;
    if (c == '\\') {
      line += "\\\\";
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if ((c < 0x20 && c != '\t') || c == 0x7f) {
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      line += escape;
    } else if (c == 0xc2 && p[1] >= 0x80 && p[1] <= 0x9f) {
      std::snprintf(escape, sizeof escape, "\\u%04x", p[1]);
      line += escape;
      ++p;
    } else if (c == 0xe2 && p[1] == 0x80 && (p[2] == 0xa8 || p[2] == 0xa9)) {
      line += p[2] == 0xa8 ? "\\u2028" : "\\u2029";
      p += 2;
    } else {
      line += static_cast<char>(c);
    }
  }
  return line;
}

void TraceLog::log(const char* message) { getInstance()->write(message); }
void TraceLog::logDebug(const char* message) { getInstance()->writeDebug(message); }

int TraceLog::getLineCount() const { return lineCount; }
const char* TraceLog::getFileName() const { return path; }
