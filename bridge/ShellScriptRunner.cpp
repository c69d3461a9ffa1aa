#include "ShellScriptRunner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

const std::chrono::milliseconds ShellScriptRunner::kTerminationGrace(5000);

namespace {

using Clock = std::chrono::steady_clock;

// How long the runner waits, after asking the keeper to stop the group, for
// the keeper to end; beyond the keeper's own grace.
const std::chrono::milliseconds kKeeperMargin(5000);
// How often a keeper that is stopping the group looks whether it has ended.
const long long kGroupPollMs = 50;

// What the keeper tells the runner through the pipe before it ends.
struct KeeperReport {
  int started;  // 1: the script ran and value is its wait status; 0: value is errno
  int value;
};

// True once the child has ended or cannot be waited for (error set), false
// when it still runs at the deadline. The child is left unreaped: while it
// is a zombie its process ID cannot be taken by another process, so a
// signal sent to it afterwards reaches no stranger.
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

// ---- The keeper ---------------------------------------------------------------
// Everything below runs in the forked keeper of a multi-threaded process:
// only async-signal-safe calls, no allocation, no locks.

// Keeps the standard streams, which the script shares with the runner,
// and the report pipe, moved to descriptor 3; closes everything else the
// runner had open (its listening sockets among them), so that nothing of
// the runner outlives it in the keeper or in the script. Returns the
// report's descriptor.
int keepOnlyTheReport(int reportFd) {
  const int kept = 3;
  if (reportFd != kept) {
    ::dup3(reportFd, kept, O_CLOEXEC);
    if (reportFd < kept) ::close(reportFd);
  }
  if (::close_range(kept + 1, ~0U, 0) != 0) {
    rlimit limit = {};
    const rlim_t last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                            ? limit.rlim_cur
                            : 65536;
    for (rlim_t fd = kept + 1; fd < last; ++fd) ::close(static_cast<int>(fd));
  }
  return kept;
}

// Reaps every child that has ended: the script, and the processes of its
// tree that were left to the keeper (a subreaper) when their parent ended.
// A process that has ended but is not reaped still belongs to its group,
// so the group could not be seen to end before. Notes the script's status
// once it is reaped.
void reapEnded(pid_t script, bool& scriptReaped, int& scriptStatus) {
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(-1, &status, WNOHANG);
    if (ended > 0) {
      if (ended == script) {
        scriptReaped = true;
        scriptStatus = status;
      }
      continue;
    }
    if (ended < 0 && errno == EINTR) continue;
    return;
  }
}

// True once no process of the script's group is left. While one is, the
// script's process ID stays taken as the group's, so the signal reaches no
// stranger; to the living it is harmless while they are being stopped (and
// lets a stopped one act on the termination).
bool groupEnded(pid_t script) { return ::kill(-script, SIGCONT) != 0 && errno == ESRCH; }

long long monotonicMs() {
  timespec now = {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void report(int fd, int started, int value) {
  const KeeperReport message = {started, value};
  ssize_t written;
  do {
    written = ::write(fd, &message, sizeof message);
  } while (written < 0 && errno == EINTR);
}

// The keeper stays in the runner's process group, so that the terminal's
// interrupt, quit and hang-up reach it as they reach the runner; the
// script runs in a group of its own, so that a stop reaches every process
// it starts. The keeper passes those signals on to the script's group,
// and stops the group (SIGTERM, then SIGKILL after the grace) when the
// runner asks (SIGTERM) or when the thread that started it ends, the
// runner's process killed included. It never returns.
[[noreturn]] void keep(const char* shell, char* const argv[], pid_t runner, int reportFd,
                       long long graceMs) {
  reportFd = keepOnlyTheReport(reportFd);
  sigset_t watched;
  sigemptyset(&watched);
  for (int watchedSignal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD, SIGPIPE}) {
    sigaddset(&watched, watchedSignal);
  }
  ::pthread_sigmask(SIG_BLOCK, &watched, nullptr);
  // Inherited from the runner: the keeper must hear the stop and its child.
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(SIGTERM, &byDefault, nullptr);
  ::sigaction(SIGCHLD, &byDefault, nullptr);

  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // What the script starts and leaves behind comes to the keeper, which
  // reaps it; a host whose first process reaps nothing would otherwise keep
  // the group alive in name until the grace is over.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // The runner may have ended before the request took effect: nobody is
  // left to run the script for.
  if (::getppid() != runner) ::_exit(1);

  const pid_t script = ::fork();
  if (script < 0) {
    report(reportFd, 0, errno);
    ::_exit(1);
  }
  if (script == 0) {
    ::setpgid(0, 0);
    // The blocked signals are the calling thread's arrangement (a host may
    // block signals in every thread but one), not the script's.
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    ::execv(shell, argv);
    ::_exit(127);
  }
  // Also here: the group must exist before a signal may be sent to it.
  ::setpgid(script, script);

  bool stopping = false;
  bool scriptReaped = false;
  bool groupGone = false;
  int status = 0;
  long long deadline = 0;
  for (;;) {
    reapEnded(script, scriptReaped, status);
    // Once stopping, the whole group has the grace to end, not only the
    // script: only its end is signalled, so the group is looked at often.
    if (stopping && scriptReaped) groupGone = groupEnded(script);
    if (stopping ? groupGone : scriptReaped) break;
    timespec wait = {};
    timespec* limit = nullptr;
    if (stopping) {
      const long long left = deadline - monotonicMs();
      if (left <= 0) break;  // the grace is over
      const long long pause = std::min(left, kGroupPollMs);
      wait.tv_sec = static_cast<time_t>(pause / 1000);
      wait.tv_nsec = static_cast<long>(pause % 1000) * 1000000L;
      limit = &wait;
    }
    siginfo_t info = {};
    const int received = ::sigtimedwait(&watched, &info, limit);
    if (received < 0) continue;  // a look at the group is due, or an interruption
    if (received == SIGINT || received == SIGQUIT || received == SIGHUP) {
      ::kill(-script, received);
    } else if (received == SIGTERM && !stopping) {
      stopping = true;
      deadline = monotonicMs() + graceMs;
      ::kill(-script, SIGTERM);
    }
  }
  // After a stop whose grace is over, whatever is left of the group goes
  // now; it was seen alive, so the group's ID still names it and no other.
  if (stopping && !groupGone) ::kill(-script, SIGKILL);
  while (!scriptReaped) {
    if (::waitpid(script, &status, 0) == script) {
      scriptReaped = true;
    } else if (errno != EINTR) {
      break;
    }
  }
  report(reportFd, 1, status);
  ::_exit(0);
}

}  // namespace

ShellScriptRunner::Outcome ShellScriptRunner::run(const std::string& scriptPath,
                                                  std::chrono::milliseconds timeLimit) {
  // Everything the keeper needs is prepared before fork: between fork and
  // exec only async-signal-safe calls are allowed.
  std::string shell = "/bin/sh";
  std::string name = "sh";
  std::string script = scriptPath;
  char* argv[] = {&name[0], &script[0], nullptr};
  const pid_t runner = ::getpid();
  const long long graceMs = static_cast<long long>(kTerminationGrace.count());

  int reportPipe[2];
  if (::pipe2(reportPipe, O_CLOEXEC) != 0) return Outcome{NOT_STARTED, errno};
  const pid_t keeper = ::fork();
  if (keeper < 0) {
    const int error = errno;
    ::close(reportPipe[0]);
    ::close(reportPipe[1]);
    return Outcome{NOT_STARTED, error};
  }
  if (keeper == 0) {
    ::close(reportPipe[0]);
    keep(shell.c_str(), argv, runner, reportPipe[1], graceMs);
  }
  ::close(reportPipe[1]);

  int error = 0;
  const bool timedOut = !endedBy(keeper, Clock::now() + timeLimit, error);
  if (timedOut) {
    ::kill(keeper, SIGTERM);
    // The keeper stops the group within its grace; should it not end, it
    // goes too.
    if (!endedBy(keeper, Clock::now() + kTerminationGrace + kKeeperMargin, error)) {
      ::kill(keeper, SIGKILL);
    }
  }
  int keeperStatus = 0;
  pid_t waited;
  do {
    waited = ::waitpid(keeper, &keeperStatus, 0);
  } while (waited < 0 && errno == EINTR);
  KeeperReport message = {0, 0};
  ssize_t got;
  do {
    got = ::read(reportPipe[0], &message, sizeof message);
  } while (got < 0 && errno == EINTR);
  ::close(reportPipe[0]);

  if (timedOut) return Outcome{TIMED_OUT, 0};
  if (waited < 0) return Outcome{NOT_STARTED, error != 0 ? error : errno};
  if (got != static_cast<ssize_t>(sizeof message)) {
    // The keeper ended without a word: killed from outside.
    if (WIFSIGNALED(keeperStatus)) return Outcome{KILLED, WTERMSIG(keeperStatus)};
    return Outcome{NOT_STARTED, 0};
  }
  if (!message.started) return Outcome{NOT_STARTED, message.value};
  const int status = message.value;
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
