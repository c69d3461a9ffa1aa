#ifndef TORVA_TRACE_LOG_H
#define TORVA_TRACE_LOG_H

#include <string>

// The library's numbered trace file. One instance per process; only the
// thread that serves CORBA requests writes to it, so it takes no lock.
class TraceLog {
public:
  static TraceLog* getInstance();

  void write(const char* message);
  void writeDebug(const char* message);
  void setFileName(const char* name);
  void setDebug(bool on);
  bool getDebug() const;
  void removeLogFile();

  static void log(const char* message);
  static void logDebug(const char* message);

  // The message as it stands in its one numbered line: tabs stay, every
  // other control character (C0, DEL, C1 in UTF-8, and the Unicode line
  // and paragraph separators) is written as an escape ("\n", "\r",
  // "\x1b", "\u0085", "\u2028"), so that no text, the system's own or one
  // from outside, can start a line of its own; a backslash is written as
  // "\\", so that the line reads back as the message it was.
  static std::string oneLine(const char* message);

  // Exposed for tests of the numbering.
  int getLineCount() const;
  const char* getFileName() const;

private:
  TraceLog();
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;

  static const int kPathSize = 1000;
  char path[kPathSize];
  int lineCount;
  bool debug;
};

#endif
