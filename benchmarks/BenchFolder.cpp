#include "BenchFolder.h"

#include <cxxabi.h>
#include <errno.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <thread>
#include <typeinfo>

#include "BenchRun.h"

namespace {

// Adds the signal unless it was ignored when the benchmark started: a
// blocked signal is queued even when ignored, and taking it would end a
// benchmark run under nohup.
void addUnlessIgnored(sigset_t& p_signals, int p_iNumber) {
  struct sigaction action {};
  if (sigaction(p_iNumber, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
  sigaddset(&p_signals, p_iNumber);
}

// Every signal whose default action ends a process and that can be taken,
// as each would end the keeper and leave the folder. The faults among them
// can be taken only when sent: one the keeper makes itself is delivered
// though blocked, by its default action, and so cannot loop. The C
// library's own realtime signals, below SIGRTMIN, cannot be blocked.
sigset_t endSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE,
                           SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT,
                           SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSYS})
    addUnlessIgnored(signals, number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) addUnlessIgnored(signals, number);
  return signals;
}

void removeAll(const std::string& p_stringPath) {
  std::error_code ignored;
  std::filesystem::remove_all(p_stringPath, ignored);
}

// The type of the exception being handled, as the code names it.
std::string currentExceptionType() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (!type) return "an exception";
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
  return "exception " + std::string(status == 0 && name ? name.get() : type->name());
}

// Reaps the children that have ended, the benchmark's status kept; true
// when no child is left.
bool reapEnded(pid_t p_benchmark, bool& p_bEnded, int& p_iStatus) {
  int status = 0;
  pid_t pid;
  while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
    if (pid != p_benchmark) continue;
    p_bEnded = true;
    p_iStatus = status;
  }
  return pid < 0 && errno == ECHILD;
}

// SIGKILL to every child of this process, which has one thread: a child
// not yet reaped keeps its ID, so none is another's.
void killChildren() {
  std::ifstream children("/proc/self/task/" + std::to_string(getpid()) + "/children");
  for (pid_t pid; children >> pid;) kill(pid, SIGKILL);
}

[[noreturn]] void endBy(int p_iSignal) {
  // The benchmark's core, if any, is the one to keep.
  const struct rlimit noCore = {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  signal(p_iSignal, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, p_iSignal);
  sigprocmask(SIG_UNBLOCK, &one, nullptr);
  raise(p_iSignal);
  _exit(128 + p_iSignal);
}

}  // namespace

BenchFolder::BenchFolder(const std::string& p_stringPrefix) {
  // A child ignored would be reaped unseen, its status lost.
  signal(SIGCHLD, SIG_DFL);
  sigset_t waitFor = endSignals();
  sigaddset(&waitFor, SIGCHLD);
  sigset_t previousMask;
  sigprocmask(SIG_BLOCK, &waitFor, &previousMask);
  const auto fail = [&previousMask](int p_iError, const std::string& p_stringWhat) {
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    throw std::system_error(p_iError, std::generic_category(), "benchmark folder " + p_stringWhat);
  };
  const char* temporary = std::getenv("TMPDIR");
  std::error_code error;
  // The servers run in folders of their own and are given paths in this one.
  const std::filesystem::path folder =
      std::filesystem::absolute(temporary && *temporary ? temporary : "/tmp", error);
  if (error) fail(error.value(), std::string(temporary ? temporary : "/tmp"));
  std::string path = (folder / (p_stringPrefix + "-XXXXXX")).string();
  if (!mkdtemp(&path[0])) fail(errno, path);
  m_stringPath = path;

  // Whatever the benchmark leaves running comes to the keeper as it ends.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Neither process writes out what the other's buffers hold.
  std::fflush(nullptr);
  const pid_t keeper = getpid();
  const pid_t benchmark = ::fork();
  if (benchmark < 0) {
    const int forkError = errno;
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    removeAll(m_stringPath);
    fail(forkError, m_stringPath);
  }
  if (benchmark > 0) keep(benchmark, waitFor);
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  // The keeper may have ended between the fork and the prctl.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != keeper) _exit(127);
}

void BenchFolder::keep(pid_t p_benchmark, const sigset_t& p_waitFor) {
  int status = 0;
  int taken = 0;
  bool ended = false;
  while (!ended && taken == 0) {
    const int number = sigwaitinfo(&p_waitFor, nullptr);
    if (number == SIGCHLD) {
      reapEnded(p_benchmark, ended, status);
    } else if (number > 0) {
      taken = number;
    } else if (errno != EINTR) {
      break;
    }
  }
  // The folder goes once no process works in it. A killed process does no
  // more work: one that has not ended ten seconds on hangs in the kernel.
  if (!ended) kill(p_benchmark, SIGKILL);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    killChildren();
    if (reapEnded(p_benchmark, ended, status) || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  removeAll(m_stringPath);
  if (taken != 0) endBy(taken);
  if (ended && WIFSIGNALED(status)) endBy(WTERMSIG(status));
  _exit(ended && WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

int BenchFolder::runIn(const std::string& p_stringPrefix, const char* p_szName,
                       const std::function<int(BenchFolder&)>& p_fnWork) {
  try {
    BenchFolder folder(p_stringPrefix);
    const int status = p_fnWork(folder);
    if (BenchRun::outputWritten()) return status;
    std::fprintf(stderr, "%s: the output could not be written\n", p_szName);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", p_szName, e.what());
  } catch (...) {
    // A CORBA exception, say, which no std::exception is.
    std::fprintf(stderr, "%s: %s\n", p_szName, currentExceptionType().c_str());
  }
  return 1;
}

pid_t BenchFolder::fork() {
  const pid_t parent = getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The benchmark may have ended between the fork and the prctl.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
  return 0;
}

pid_t BenchFolder::reap(pid_t p_pid, int* p_pStatus, int p_iOptions) {
  pid_t reaped;
  while ((reaped = waitpid(p_pid, p_pStatus, p_iOptions)) < 0 && errno == EINTR) {
  }
  return reaped;
}
