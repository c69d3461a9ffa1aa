/*
 * Starts the test server as a child process with extra arguments and environment, then polls until
 * its reference file appears or the child exits. References, one "name reference" per line, are
 * kept in a map, and isReady is true once any were read. waitForExit reaps the child against a
 * deadline. stop, also run by the destructor, sends SIGTERM and falls back to SIGKILL after 10 s.
 */
#include "ServerProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

#ifndef TORVA_CORBA_TEST_SERVER
#error "TORVA_CORBA_TEST_SERVER must name the test server executable"
#endif

ServerProcess::ServerProcess(const std::vector<std::string>& p_astringArgs,
                             const std::vector<std::pair<std::string, std::string>>& p_environment,
                             std::chrono::seconds p_timeout)
    : m_pid(-1),
      m_bReaped(true),
      m_iStatus(-1),
      m_stringReferenceFile(m_directory.file("references")) {
  std::vector<std::string> args{TORVA_CORBA_TEST_SERVER, m_stringReferenceFile};
  args.insert(args.end(), p_astringArgs.begin(), p_astringArgs.end());
  std::vector<char*> argv;
  // These char* point into args, so args must not change size after this loop or the pointers
  // would dangle.
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);

  std::vector<std::string> environment;
  // Copies the parent's environment minus every variable the caller overrides, then appends the
  // overrides. Matching on "NAME=" keeps an override of FOO from dropping FOOBAR=1.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool replaced = false;
    for (const auto& setting : p_environment) {
      if (std::strncmp(*entry, (setting.first + "=").c_str(), setting.first.size() + 1) == 0) {
        replaced = true;
      }
    }
    if (!replaced) environment.emplace_back(*entry);
  }
  for (const auto& setting : p_environment) {
    environment.push_back(setting.first + "=" + setting.second);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(&entry[0]);
  envp.push_back(nullptr);

  // On spawn failure m_pid is -1 and m_bReaped stays true, so stop does nothing and isReady is
  // false.
  if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
    m_pid = -1;
    return;
  }
  m_bReaped = false;

  // Polls every 20 ms. A readable reference file means ready, and an exited child is reaped with
  // its status kept. At the deadline the child is left running with the map empty.
  const auto deadline = std::chrono::steady_clock::now() + p_timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (readReferences()) return;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_bReaped = true;
      m_iStatus = status;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ServerProcess::~ServerProcess() { stop(); }

bool ServerProcess::isReady() const { return !m_mapReferences.empty(); }

std::string ServerProcess::getReference(const std::string& p_stringName) const {
  auto reference = m_mapReferences.find(p_stringName);
  return reference == m_mapReferences.end() ? std::string() : reference->second;
}

// Lines with fewer than two fields are skipped, and a repeated name keeps its last reference.
bool ServerProcess::readReferences() {
  std::ifstream in(m_stringReferenceFile);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, reference;
    if (fields >> name >> reference) m_mapReferences[name] = reference;
  }
  return !m_mapReferences.empty();
}

// Returns the code of a normal exit. It gives -1 on timeout, on a waitpid error or on death by
// signal. If the child is already reaped, only the stored status is decoded.
int ServerProcess::waitForExit(std::chrono::seconds p_timeout) {
  const auto deadline = std::chrono::steady_clock::now() + p_timeout;
  while (!m_bReaped) {
    int status = 0;
    pid_t pid = waitpid(m_pid, &status, WNOHANG);
    if (pid == m_pid) {
      m_bReaped = true;
      m_iStatus = status;
      break;
    }
    if (pid < 0 || std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(m_iStatus) ? WEXITSTATUS(m_iStatus) : -1;
}

void ServerProcess::stop() {
  if (m_bReaped || m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  // If SIGTERM does not end the child within 10 s, SIGKILL and a blocking waitpid make sure it
  // does not outlive the object.
  if (waitForExit(std::chrono::seconds(10)) == -1 && !m_bReaped) {
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_bReaped = true;
  }
}
