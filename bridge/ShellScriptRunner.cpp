#include "ShellScriptRunner.h"

#include <cerrno>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

ShellScriptRunner::Outcome ShellScriptRunner::run(const std::string& scriptPath) {
  // Everything the child needs is prepared before fork: between fork and
  // exec only async-signal-safe calls are allowed.
  std::string shell = "/bin/sh";
  std::string name = "sh";
  std::string script = scriptPath;
  char* argv[] = {&name[0], &script[0], nullptr};

  const pid_t child = ::fork();
  if (child < 0) return Outcome{NOT_STARTED, errno};
  if (child == 0) {
    ::execv(shell.c_str(), argv);
    ::_exit(127);
  }
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) return Outcome{NOT_STARTED, errno};
  if (WIFEXITED(status)) return Outcome{EXITED, WEXITSTATUS(status)};
  if (WIFSIGNALED(status)) return Outcome{KILLED, WTERMSIG(status)};
  return Outcome{KILLED, 0};
}

std::string ShellScriptRunner::quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}
