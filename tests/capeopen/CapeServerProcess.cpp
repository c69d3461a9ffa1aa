/*
 * Runs the test server executable as a child with posix_spawn, giving it a fresh folder that holds
 * the fixture, with its standard output and error sent to files in that folder. The constructor
 * polls until the references file yields at least one entry, the child ends, or the timeout
 * passes, so a caller checks isReady before using reference. waitForExit and stop share m_bReaped
 * and m_iStatus, so the child is waited on exactly once. The destructor calls stop, which
 * escalates from SIGTERM to SIGKILL.
 */
#include "CapeServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

#ifndef CAPEOPEN_TEST_SERVER
#error "CAPEOPEN_TEST_SERVER must name the test server executable"
#endif

namespace {

// A file that cannot be opened yields an empty string.
std::string readFile(const std::string& p_stringPath) {
  std::ifstream in(p_stringPath, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

CapeServerProcess::CapeServerProcess(const std::string& p_stringFixture,
                                     std::chrono::seconds p_timeout) {
  m_directory.write("case.fixture", p_stringFixture);
  std::vector<std::string> args{CAPEOPEN_TEST_SERVER, m_directory.path(), "120"};
  std::vector<char*> argv;
  // &arg[0] gives a writable char* into each string, and args outlives the posix_spawn call that
  // reads these pointers.
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);

  // Calls back to this process (logger, material objects) give up in time.
  std::vector<std::string> environment;
  // Copies the environment without any existing TORVA_ORB_CALL_TIMEOUT_MS entry, so the child sees
  // only the one added below; 26 is the length of that prefix including the '='.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "TORVA_ORB_CALL_TIMEOUT_MS=", 26) != 0)
      environment.emplace_back(*entry);
  }
  environment.emplace_back("TORVA_ORB_CALL_TIMEOUT_MS=20000");
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(&entry[0]);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's descriptors 1 and 2 are truncated at start and are read later by console() and
  // standardError().
  posix_spawn_file_actions_addopen(&actions, 1, m_directory.file("console.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, m_directory.file("stderr.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // posix_spawn returns an error number instead of setting errno and does not search PATH; on
  // failure m_pid is reset to -1 and m_bReaped stays true, so stop does nothing and isReady stays
  // false.
  const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    m_pid = -1;
    return;
  }
  // Only now is there a child for stop and waitForExit to reap.
  m_bReaped = false;

  const auto deadline = std::chrono::steady_clock::now() + p_timeout;
  // Polls every 20 ms; if the deadline passes first, the constructor returns with the child still
  // running and isReady false, and the destructor later stops it.
  while (std::chrono::steady_clock::now() < deadline) {
    if (readReferences()) return;
    int status = 0;
    // The status is kept so that waitForExit returns it instead of calling waitpid on a pid that
    // is already reaped.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_bReaped = true;
      m_iStatus = status;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

CapeServerProcess::~CapeServerProcess() { stop(); }

std::string CapeServerProcess::reference(const std::string& p_stringName) const {
  const auto found = m_mapReferences.find(p_stringName);
  return found == m_mapReferences.end() ? std::string() : found->second;
}

std::string CapeServerProcess::console() const { return readFile(m_directory.file("console.txt")); }

std::string CapeServerProcess::standardError() const {
  return readFile(m_directory.file("stderr.txt"));
}

std::string CapeServerProcess::trace() const {
  std::istringstream lines(readFile(m_directory.file("trace.txt")));
  std::string text;
  std::string line;
  while (std::getline(lines, line))
    text += (line.size() > 11 ? line.substr(11) : std::string()) + "\n";
  return text;
}

// Lines without two whitespace-separated fields are skipped, and a repeated name keeps its last
// reference; the result is false while the file is missing or holds no pair.
bool CapeServerProcess::readReferences() {
  std::ifstream in(m_directory.file("references"));
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    std::string reference;
    if (fields >> name >> reference) m_mapReferences[name] = reference;
  }
  return !m_mapReferences.empty();
}

int CapeServerProcess::waitForExit(std::chrono::seconds p_timeout) {
  const auto deadline = std::chrono::steady_clock::now() + p_timeout;
  while (!m_bReaped) {
    int status = 0;
    const pid_t pid = waitpid(m_pid, &status, WNOHANG);
    if (pid == m_pid) {
      m_bReaped = true;
      m_iStatus = status;
      break;
    }
    // A waitpid error or a passed deadline returns -1 and leaves the child unreaped, so a later
    // call or stop can still reap it.
    if (pid < 0 || std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Only a normal exit gives its code; a child ended by a signal gives -1, just as a timeout does.
  return WIFEXITED(m_iStatus) ? WEXITSTATUS(m_iStatus) : -1;
}

void CapeServerProcess::stop() {
  if (m_bReaped || m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  // The extra !m_bReaped check separates a timeout from a child that was reaped after dying by a
  // signal. SIGTERM gets 10 seconds, and the blocking waitpid after SIGKILL cannot wait long
  // because that signal cannot be caught.
  if (waitForExit(std::chrono::seconds(10)) == -1 && !m_bReaped) {
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_bReaped = true;
  }
}
