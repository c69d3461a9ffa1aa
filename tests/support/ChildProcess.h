#ifndef TORVA_TEST_CHILD_PROCESS_H
#define TORVA_TEST_CHILD_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

// A program the tests start beside them (a test server, kirven-host). Its
// standard input is /dev/null; SIGTERM, SIGINT, SIGQUIT, SIGHUP and SIGXFSZ
// act as by default whatever this process does with them. Every wait is
// bounded; the destructor stops the child and reaps it.
class ChildProcess {
public:
  struct Options {
    std::vector<std::string> arguments;              // the program's path first
    std::map<std::string, std::string> environment;  // added to this process's, replacing
    std::string workingDirectory;                    // empty: this process's
    std::string standardOutput;                      // a file to write; empty: this process's
    std::string standardError;                       // likewise
    // The child leads a process group of its own, as a shell's job does, so
    // that a test can signal the group as a terminal signals its job.
    bool ownProcessGroup = false;
  };

  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // False, with a message, when the program could not be started or a
  // child started earlier still runs.
  bool start(const Options& p_options, std::string* p_pError = nullptr);
  bool isRunning();
  // True when the child has ended (or none was started) within the time.
  bool waitForExit(std::chrono::milliseconds p_timeout);
  // SIGTERM, then SIGKILL after the grace time; reaps the child.
  void stop(std::chrono::milliseconds p_grace = std::chrono::milliseconds(10000));

  // Valid once the child has ended: its exit code, or -1 when a signal
  // ended it (then terminatingSignal() tells which).
  int exitCode() const { return m_nExitCode; }
  int terminatingSignal() const { return m_nSignal; }
  pid_t pid() const { return m_pid; }

  // What the child wrote to its captured output so far; empty when the
  // output was not captured.
  std::string standardOutput() const;
  std::string standardError() const;

private:
  // True once the child has ended (and is reaped); never blocks.
  bool reap();

  Options m_options;
  pid_t m_pid = -1;
  bool m_bRunning = false;
  int m_nExitCode = -1;
  int m_nSignal = 0;
};

#endif
