#include "BenchFolder.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// Those not ignored when the benchmark started: a blocked signal is queued
// even when ignored, and taking it would end a benchmark run under nohup.
sigset_t endSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    if (sigaction(number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    sigaddset(&signals, number);
  }
  return signals;
}

void removeAll(const std::string& p_stringPath) {
  std::error_code ignored;
  std::filesystem::remove_all(p_stringPath, ignored);
}

}  // namespace

BenchFolder::BenchFolder(const std::string& p_stringPrefix) {
  const sigset_t signals = endSignals();
  pthread_sigmask(SIG_BLOCK, &signals, &m_previousMask);
  const char* temporary = std::getenv("TMPDIR");
  std::string path =
      std::string(temporary && *temporary ? temporary : "/tmp") + "/" + p_stringPrefix + "-XXXXXX";
  m_iSignals = signalfd(-1, &signals, SFD_CLOEXEC);
  if (m_iSignals < 0 || pipe2(m_aiStop, O_CLOEXEC) != 0 || !mkdtemp(&path[0])) {
    const int error = errno;
    closeDescriptors();
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
    throw std::system_error(error, std::generic_category(), "benchmark folder " + path);
  }
  m_stringPath = path;
  try {
    m_thread = std::thread(&BenchFolder::takeSignals, this);
  } catch (...) {
    removeAll(m_stringPath);
    closeDescriptors();
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
    throw;
  }
}

int BenchFolder::runIn(const std::string& p_stringPrefix, const char* p_szName,
                       const std::function<int(BenchFolder&)>& p_fnWork) {
  try {
    BenchFolder folder(p_stringPrefix);
    return p_fnWork(folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", p_szName, e.what());
    return 1;
  }
}

BenchFolder::~BenchFolder() {
  const char stop = 0;
  while (write(m_aiStop[1], &stop, 1) < 0 && errno == EINTR) {
  }
  m_thread.join();
  closeDescriptors();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    stopChildren();
  }
  removeAll(m_stringPath);
  // A signal that came since the thread stopped ends the benchmark now.
  pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

pid_t BenchFolder::fork() {
  const pid_t parent = getpid();
  m_mutex.lock();
  const pid_t pid = ::fork();
  if (pid != 0) {
    if (pid > 0) m_children.insert(pid);
    m_mutex.unlock();
    return pid;
  }
  pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
  // The benchmark may have ended between the fork and the prctl.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
  return 0;
}

pid_t BenchFolder::reap(pid_t p_pid, int* p_pStatus, int p_iOptions) {
  std::lock_guard<std::mutex> lock(m_mutex);
  pid_t reaped;
  while ((reaped = waitpid(p_pid, p_pStatus, p_iOptions)) < 0 && errno == EINTR) {
  }
  if (reaped == p_pid) m_children.erase(p_pid);
  return reaped;
}

void BenchFolder::takeSignals() {
  pollfd waits[2] = {{m_iSignals, POLLIN, 0}, {m_aiStop[0], POLLIN, 0}};
  for (;;) {
    if (poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[1].revents) return;
    signalfd_siginfo info;
    if (read(m_iSignals, &info, sizeof info) != sizeof info) continue;
    const int number = static_cast<int>(info.ssi_signo);
    // Kept locked to the end: no child starts after this.
    m_mutex.lock();
    stopChildren();
    removeAll(m_stringPath);
    signal(number, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, number);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(number);
    _exit(128 + number);
  }
}

// Under m_mutex.
void BenchFolder::stopChildren() {
  for (const pid_t pid : m_children) kill(pid, SIGKILL);
  for (const pid_t pid : m_children) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  m_children.clear();
}

void BenchFolder::closeDescriptors() {
  for (int* descriptor : {&m_iSignals, &m_aiStop[0], &m_aiStop[1]}) {
    if (*descriptor >= 0) close(*descriptor);
    *descriptor = -1;
  }
}
