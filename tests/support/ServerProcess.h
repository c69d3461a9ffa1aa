#ifndef TORVA_TEST_SERVER_PROCESS_H
#define TORVA_TEST_SERVER_PROCESS_H

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"

// A test server in a child process. Its first argument names the file in
// which it publishes its object references once it serves, one
// "name reference" line each. Its output goes to files of its own. The
// destructor always ends and reaps the child and removes its files.
//
// A server over the scripted solver appends what the solver met that an
// interpreter would have raised on (ScriptedSolver::setStrayFile) to the
// file named by the variable kStrayFileVariable, which this launcher sets;
// the destructor fails the running test when the file holds anything.
class ServerProcess {
public:
  static const char kStrayFileVariable[];

  // Starts the server with the reference file, the further arguments and
  // the environment additions, and waits, at most p_timeout, until it has
  // published its references.
  ServerProcess(const std::string& p_stringExecutable,
                const std::vector<std::string>& p_astringArgs,
                const std::map<std::string, std::string>& p_environment,
                std::chrono::seconds p_timeout);

  ~ServerProcess();

  bool isReady() const;
  // The stringified reference published under the name, "" when none.
  std::string getReference(const std::string& p_stringName) const;
  // Waits at most p_timeout for the child to end; its exit status, or -1
  // when it did not end in time or ended by a signal.
  int waitForExit(std::chrono::seconds p_timeout);
  // What the server wrote so far.
  std::string standardOutput() const;
  std::string standardError() const;

private:
  bool readReferences();

  // Declared first: the child ends before its files go.
  TempDir m_directory;
  ChildProcess m_process;
  std::map<std::string, std::string> m_mapReferences;
};

#endif
