#ifndef TORVA_TESTS_CAPE_SERVER_PROCESS_H
#define TORVA_TESTS_CAPE_SERVER_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>

#include "TempDir.h"

// The CAPE-OPEN test server in a child process, serving one case. Every wait
// is bounded; the destructor always ends (SIGTERM, then SIGKILL) and reaps
// the child.
class CapeServerProcess {
 public:
  // Starts the server on the fixture text and waits, at most the timeout,
  // for its references.
  CapeServerProcess(const std::string& p_stringFixture, std::chrono::seconds p_timeout);
  ~CapeServerProcess();
  CapeServerProcess(const CapeServerProcess&) = delete;
  CapeServerProcess& operator=(const CapeServerProcess&) = delete;

  bool isReady() const { return !m_mapReferences.empty(); }
  // "unit", "parameters" or "ports"; "" when unknown.
  std::string reference(const std::string& p_stringName) const;
  // The solver console so far: each command and answer, each followed by a
  // line break.
  std::string console() const;
  // The trace file's texts so far, without the line numbers.
  std::string trace() const;
  // The exit code once the child has ended within the time; -1 when it has
  // not, or was ended by a signal.
  int waitForExit(std::chrono::seconds p_timeout);
  std::string standardError() const;

 private:
  bool readReferences();
  void stop();

  TempDir m_directory;
  pid_t m_pid = -1;
  bool m_bReaped = true;
  int m_iStatus = -1;
  std::map<std::string, std::string> m_mapReferences;
};

#endif
