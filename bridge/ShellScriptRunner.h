#ifndef TORVA_SHELL_SCRIPT_RUNNER_H
#define TORVA_SHELL_SCRIPT_RUNNER_H

#include <chrono>
#include <string>

// Runs a POSIX shell script with /bin/sh in the current working folder and
// waits for it, at most for a given time; never through a command line that
// a shell would parse.
class ShellScriptRunner {
public:
  enum Kind { EXITED, KILLED, NOT_STARTED, TIMED_OUT };

  struct Outcome {
    Kind kind;
    int value;  // exit status, signal number, or errno when not started
    bool succeeded() const { return kind == EXITED && value == 0; }
  };

  // The script runs in a process group of its own, watched by a keeper
  // process that stays in the caller's group. When the script has not
  // ended within the time limit, the whole group (the script and whatever
  // it started) is sent SIGTERM, then SIGKILL after a grace period, and the
  // outcome is TIMED_OUT. The keeper stops the group in the same way when
  // the calling thread ends, as it does with its process however that
  // ends (SIGKILL included), and passes on to the group the interrupt,
  // quit and hang-up that the terminal sends the caller's group. Of the
  // caller's open files the keeper and the script hold the standard streams
  // alone, so that a listening socket, say, goes with the caller. A stop
  // ends as soon as the whole group has ended.
  static Outcome run(const std::string& scriptPath, std::chrono::milliseconds timeLimit);

  // The text as one single-quoted shell word.
  static std::string quote(const std::string& text);

  // How long the group may take to end on SIGTERM before it gets SIGKILL.
  static const std::chrono::milliseconds kTerminationGrace;

private:
  ShellScriptRunner() = delete;
};

#endif
