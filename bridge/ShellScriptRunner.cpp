#include "ShellScriptRunner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

const std::chrono::milliseconds ShellScriptRunner::kTerminationGrace(5000);

namespace {

using Clock = std::chrono::steady_clock;

// True once the child has ended or cannot be waited for (error set), false
// when it still runs at the deadline. The child is left unreaped: while it
// is a zombie its process group id cannot be taken by another process, so a
// stop sent to the group afterwards reaches no stranger.
bool endedBy(pid_t child, Clock::time_point deadline, int& error) {
  std::chrono::milliseconds pause(1);
  for (;;) {
    siginfo_t info = {};
    if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
      if (info.si_pid == child) return true;
    } else if (errno != EINTR) {
      error = errno;
      return true;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    // Quick for short scripts, a few wake-ups a second for long ones.
    pause = std::min(pause * 2, std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
  }
}

}  // namespace

ShellScriptRunner::Outcome ShellScriptRunner::run(const std::string& scriptPath,
                                                  std::chrono::milliseconds timeLimit) {
  // Everything the child needs is prepared before fork: between fork and
  // exec only async-signal-safe calls are allowed.
  std::string shell = "/bin/sh";
  std::string name = "sh";
  std::string script = scriptPath;
  char* argv[] = {&name[0], &script[0], nullptr};

  const pid_t child = ::fork();
  if (child < 0) return Outcome{NOT_STARTED, errno};
  if (child == 0) {
    // A group of its own, so that a stop reaches every process it starts.
    ::setpgid(0, 0);
    ::execv(shell.c_str(), argv);
    ::_exit(127);
  }
  // Also here: the group must exist before a stop may be sent to it.
  ::setpgid(child, child);

  int error = 0;
  const bool timedOut = !endedBy(child, Clock::now() + timeLimit, error);
  if (timedOut) {
    ::kill(-child, SIGTERM);
    endedBy(child, Clock::now() + kTerminationGrace, error);
    // Whatever is left of the group, the script included, goes now.
    ::kill(-child, SIGKILL);
  }
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (timedOut) return Outcome{TIMED_OUT, 0};
  if (waited < 0) return Outcome{NOT_STARTED, error != 0 ? error : errno};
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
