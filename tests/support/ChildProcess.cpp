/*
 * Starts a program with posix_spawn, with standard input from /dev/null, optional output files,
 * environment additions, working directory and process group, then tracks it through non-blocking
 * waitpid calls. start fills m_pid and m_bRunning; reap is the one place that collects the exit
 * status, and isRunning, waitForExit and stop all go through it, so a child is reaped at most
 * once. stop escalates from SIGTERM to SIGKILL, and the destructor calls it so a child outlives
 * its object only when SIGKILL fails to end it.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "TextFile.h"

extern char** environ;

namespace {

// How often waitForExit calls reap while it waits.
const std::chrono::milliseconds kPollInterval(20);
// SIGKILL cannot be caught; a child still there after this is stuck in the
// kernel and is left behind rather than hanging the test.
const std::chrono::milliseconds kKillTimeout(30000);

// Builds a null-terminated argv or envp array of pointers into the strings' buffers; the strings
// must stay alive and unchanged until posix_spawn returns, which is why start keeps its own copies
// in locals.
std::vector<char*> pointersTo(std::vector<std::string>& p_astringTexts) {
  std::vector<char*> pointers;
  for (std::string& text : p_astringTexts) pointers.push_back(&text[0]);
  pointers.push_back(nullptr);
  return pointers;
}

// Copies this process's environment, dropping each entry whose name (the text before the first
// '=') is among the additions, then appends the additions. Example: with PATH=/usr/bin inherited
// and {PATH: /opt/bin} added, only PATH=/opt/bin remains.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& p_additions) {
  std::vector<std::string> out;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (p_additions.count(text.substr(0, text.find('='))) == 0) out.push_back(text);
  }
  for (const auto& variable : p_additions) out.push_back(variable.first + "=" + variable.second);
  return out;
}

}  // namespace

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::start(const Options& p_options, std::string* p_pError) {
  // Checked first; this also reaps a child that has ended, so a finished child does not block a
  // new start.
  if (isRunning()) {
    if (p_pError) *p_pError = "a child process still runs";
    return false;
  }
  if (p_options.arguments.empty()) {
    if (p_pError) *p_pError = "no program to start";
    return false;
  }
  m_options = p_options;
  // Local copies whose buffers argv and envp point into.
  std::vector<std::string> arguments = m_options.arguments;
  std::vector<std::string> environment = environmentWith(m_options.environment);
  std::vector<char*> argv = pointersTo(arguments);
  std::vector<char*> envp = pointersTo(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!m_options.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, m_options.workingDirectory.c_str());
  // Standard input is /dev/null, so a child that reads it sees end of file instead of the test's
  // terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!m_options.standardOutput.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_options.standardOutput.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!m_options.standardError.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_options.standardError.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // The child starts with no blocked signals and these five at their default action, whatever mask
  // or ignore settings the test runner passed on.
  for (int signal : {SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGXFSZ}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (m_options.ownProcessGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Group 0 makes the child's own pid its process group id.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawnattr_setflags(&attributes, flags);
  const int result = posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Reset before the result is checked, so a failed start never reports an earlier child's exit.
  m_nExitCode = -1;
  m_nSignal = 0;
  if (result != 0) {
    if (p_pError) *p_pError = "cannot start " + arguments[0] + ": " + std::strerror(result);
    m_pid = -1;
    return false;
  }
  m_bRunning = true;
  return true;
}

bool ChildProcess::reap() {
  if (!m_bRunning) return true;
  int status = 0;
  pid_t done;
  // Retried when a signal interrupts waitpid; WNOHANG makes it return 0 at once while the child
  // still runs.
  do {
    done = waitpid(m_pid, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == 0) return false;
  m_bRunning = false;
  // done < 0: the child is no longer ours to wait for; its status is lost.
  if (done == m_pid && WIFEXITED(status)) m_nExitCode = WEXITSTATUS(status);
  // An exit leaves m_nSignal at 0 and a signal leaves m_nExitCode at -1, as start reset them.
  if (done == m_pid && WIFSIGNALED(status)) m_nSignal = WTERMSIG(status);
  return true;
}

bool ChildProcess::isRunning() {
  reap();
  return m_bRunning;
}

bool ChildProcess::waitForExit(std::chrono::milliseconds p_timeout) {
  const auto deadline = std::chrono::steady_clock::now() + p_timeout;
  // Checked before the first sleep, so an ended child, or no child at all, returns true at once.
  while (!reap()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

void ChildProcess::stop(std::chrono::milliseconds p_grace) {
  if (!isRunning()) return;
  // SIGTERM first lets the child clean up within the grace time; SIGKILL follows only when it has
  // not ended by then.
  kill(m_pid, SIGTERM);
  if (waitForExit(p_grace)) return;
  kill(m_pid, SIGKILL);
  if (!waitForExit(kKillTimeout))
    std::fprintf(stderr, "child process %d did not end on SIGKILL\n", static_cast<int>(m_pid));
}

std::string ChildProcess::standardOutput() const {
  // Otherwise the file's current content, which may still grow while the child runs.
  if (m_options.standardOutput.empty()) return std::string();
  return TextFile::read(m_options.standardOutput);
}

std::string ChildProcess::standardError() const {
  if (m_options.standardError.empty()) return std::string();
  return TextFile::read(m_options.standardError);
}
