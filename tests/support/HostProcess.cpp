#include "HostProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestPaths.h"

extern char** environ;

namespace {

const std::chrono::milliseconds kPollInterval(20);

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

HostProcess::HostProcess(const Options& options) : m_options(options) {
  if (m_options.executable.empty()) m_options.executable = defaultExecutable();
}

HostProcess::~HostProcess() { stop(); }

std::string HostProcess::defaultExecutable() { return TestPaths::kirvenHost(); }

std::string HostProcess::path(const char* name) const {
  return m_options.workingDirectory + "/" + name;
}

std::string HostProcess::dumpFile() const { return path("host-variables.txt"); }
std::string HostProcess::standardOutput() const { return readFile(path("host-stdout.txt")); }
std::string HostProcess::standardError() const { return readFile(path("host-stderr.txt")); }
std::string HostProcess::records() const { return readFile(path("host-records.txt")); }

bool HostProcess::start(std::string* error) {
  if (m_bRunning) return true;
  std::vector<std::string> args = {m_options.executable};
  if (!m_options.library.empty()) args.insert(args.end(), {"--library", m_options.library});
  if (!m_options.fixture.empty()) args.insert(args.end(), {"--fixture", m_options.fixture});
  args.insert(args.end(), {"--dump-vars", dumpFile(), "--records", path("host-records.txt"),
                           "--time-limit", std::to_string(m_options.timeLimitSeconds), "--"});
  args.insert(args.end(), m_options.runArguments.begin(), m_options.runArguments.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);

  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (m_options.environment.count(name) == 0) env.push_back(text);
  }
  for (const auto& variable : m_options.environment) env.push_back(variable.first + "=" + variable.second);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(&entry[0]);
  envp.push_back(nullptr);

  std::remove(dumpFile().c_str());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, m_options.workingDirectory.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, path("host-stdout.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, path("host-stderr.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int result =
      posix_spawn(&m_pid, m_options.executable.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) {
    if (error) *error = "cannot start " + m_options.executable + ": " + std::strerror(result);
    m_pid = -1;
    return false;
  }
  m_bRunning = true;
  m_nExitCode = -1;
  m_nSignal = 0;
  return true;
}

bool HostProcess::reap(bool wait) {
  if (!m_bRunning) return true;
  int status = 0;
  pid_t done;
  do {
    done = waitpid(m_pid, &status, wait ? 0 : WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done != m_pid) return false;
  m_bRunning = false;
  if (WIFEXITED(status)) m_nExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) m_nSignal = WTERMSIG(status);
  return true;
}

bool HostProcess::isRunning() {
  reap(false);
  return m_bRunning;
}

bool HostProcess::waitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!reap(false)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

std::map<std::string, std::string> HostProcess::variables() const {
  std::map<std::string, std::string> out;
  std::istringstream lines(readFile(dumpFile()));
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    out[line.substr(0, blank)] = line.substr(blank + 1);
  }
  return out;
}

std::optional<std::string> HostProcess::waitForVariable(const std::string& name,
                                                        std::chrono::milliseconds timeout,
                                                        const std::string& placeholder) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto found = variables();
    const auto it = found.find(name);
    if (it != found.end() && it->second != placeholder) return it->second;
    if (!isRunning() || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

void HostProcess::stop(std::chrono::milliseconds grace) {
  if (!isRunning()) return;
  kill(m_pid, SIGTERM);
  if (waitForExit(grace)) return;
  kill(m_pid, SIGKILL);
  reap(true);
}
