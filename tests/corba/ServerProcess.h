#ifndef TORVA_TESTS_SERVER_PROCESS_H
#define TORVA_TESTS_SERVER_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"

// The test server in a child process. The destructor always ends and reaps
// the child (SIGTERM, then SIGKILL) and removes its files.
class ServerProcess {
public:
  // Starts the server with the given arguments and environment additions
  // and waits, at most p_timeout, until it has published its references.
  ServerProcess(const std::vector<std::string>& p_astringArgs,
                const std::vector<std::pair<std::string, std::string>>& p_environment,
                std::chrono::seconds p_timeout);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool isReady() const;
  // The stringified reference published under the name, "" when none.
  std::string getReference(const std::string& p_stringName) const;
  // Waits at most p_timeout for the child to end; its exit status, or -1
  // when it did not end in time or ended by a signal.
  int waitForExit(std::chrono::seconds p_timeout);

private:
  bool readReferences();
  void stop();

  pid_t m_pid;
  bool m_bReaped;
  int m_iStatus;
  TempDir m_directory;
  std::string m_stringReferenceFile;
  std::map<std::string, std::string> m_mapReferences;
};

#endif
