#ifndef TORVA_TEST_HOST_PROCESS_H
#define TORVA_TEST_HOST_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"

// Runs kirven-host as a child process for tests that need a real host
// process beside them (a CORBA client reads the object reference that the
// server publishes in a case variable). Every wait is bounded; the
// destructor stops the process and fails the running test when the stand-in
// solver met an unhandled or malformed command or an error, unless the test
// said it checks those itself.
class HostProcess {
public:
  struct Options {
    std::string executable;        // empty: kirven-host of the build tree
    std::vector<std::string> launcher;  // runs the host through it, e.g. setpriv and its options
    std::string library;           // --library; empty: kirven-host's default
    std::string workingDirectory;  // required; "quellmont" is loaded from here
    std::string fixture;           // --fixture, optional
    double timeLimitSeconds = 60;  // --time-limit
    std::vector<std::string> runArguments;           // handed to Run, e.g. "-multithreaded"
    std::map<std::string, std::string> environment;  // added to this process's environment
    bool checkStrays = true;       // false: the test reads strays() itself
    bool ownProcessGroup = false;  // as ChildProcess::Options
  };

  explicit HostProcess(const Options& options);
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  // kirven-host of the build tree (TestPaths::kirvenHost).
  static std::string defaultExecutable();

  // False, with a message, when the process could not be started.
  bool start(std::string* error = nullptr);
  // The value of a case variable once the host's variable dump holds it
  // with a value other than the placeholder (the servants define their
  // object-reference variable as none before they set it); nothing when the
  // time runs out or the process ends first.
  std::optional<std::string> waitForVariable(const std::string& name,
                                             std::chrono::milliseconds timeout,
                                             const std::string& placeholder = "none");
  // The host's case variables as last dumped.
  std::map<std::string, std::string> variables() const;
  // True when the process has ended within the time.
  bool waitForExit(std::chrono::milliseconds timeout);
  // SIGTERM, then SIGKILL after the grace time; reaps the process.
  void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(5000));

  bool isRunning() { return m_process.isRunning(); }
  // Valid once the process has ended: its exit code, or -1 when a signal
  // ended it (then terminatingSignal() tells which).
  int exitCode() const { return m_process.exitCode(); }
  int terminatingSignal() const { return m_process.terminatingSignal(); }
  pid_t pid() const { return m_process.pid(); }

  std::string standardOutput() const;
  std::string standardError() const;
  // What the solver received, as kirven-host writes it when it ends.
  std::string records() const;
  // The unhandled and malformed commands and the errors the solver met so
  // far, one line each: "unhandled TEXT", "malformed TEXT" or "error TEXT",
  // texts in the records' printable form.
  std::vector<std::string> strays() const;

  std::string dumpFile() const;

private:
  std::string path(const char* name) const;

  Options m_options;
  ChildProcess m_process;
};

#endif
