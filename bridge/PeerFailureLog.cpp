#include "PeerFailureLog.h"

#include <cstdio>

#include "TraceLog.h"

void PeerFailureLog::write(const std::string& p_stringLine) {
  TraceLog* trace = TraceLog::getInstance();
  if (trace->getFileName()[0] != '\0') {
    trace->write(p_stringLine.c_str());
    return;
  }
  // One line, as in the trace: a client's text cannot start a line of its
  // own; one write, so that lines of other threads do not cut into it.
  const std::string line = TraceLog::oneLine(p_stringLine.c_str()) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}
