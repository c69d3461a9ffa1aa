#ifndef TORVA_SHELL_SCRIPT_RUNNER_H
#define TORVA_SHELL_SCRIPT_RUNNER_H

#include <string>

// Runs a POSIX shell script with /bin/sh in the current working folder and
// waits for it; never through a command line that a shell would parse.
class ShellScriptRunner {
public:
  enum Kind { EXITED, KILLED, NOT_STARTED };

  struct Outcome {
    Kind kind;
    int value;  // exit status, signal number, or errno when not started
    bool succeeded() const { return kind == EXITED && value == 0; }
  };

  static Outcome run(const std::string& scriptPath);

  // The text as one single-quoted shell word.
  static std::string quote(const std::string& text);

private:
  ShellScriptRunner() = delete;
};

#endif
