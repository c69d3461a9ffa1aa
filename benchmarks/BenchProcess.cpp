/*
 * Starts a server through the benchmark folder's fork, executing it in its own directory with
 * standard output sent to a file, and follows it by process ID. The destructor and waitForExit
 * poll the folder's reap with WNOHANG, and waitForReference polls a file for an object reference.
 * residentKiB and loadAverage read from /proc.
 */
#include "BenchProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "BenchFolder.h"

extern char** environ;

BenchProcess::BenchProcess(BenchFolder& p_folder,
                           const std::vector<std::string>& p_astringArguments,
                           const std::string& p_stringDirectory,
                           const std::vector<std::string>& p_astringEnvironment)
    : m_folder(p_folder) {
  std::vector<std::string> arguments(p_astringArguments);
  const char* wrapper = std::getenv("TORVA_BENCH_SERVER_WRAPPER");
  // The wrapper becomes argv[0], and the server's command line follows as its arguments.
  if (wrapper && *wrapper) arguments.insert(arguments.begin(), wrapper);
  std::vector<std::string> environment(p_astringEnvironment);
  // The additions come before every inherited entry.
  for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
  // The child would write out what the parent's buffers hold a second time.
  std::fflush(nullptr);
  m_pid = m_folder.fork();
  if (m_pid == 0) {
    // Any failure in the child exits with 127, which waitForExit counts as a failure.
    if (chdir(p_stringDirectory.c_str()) != 0) _exit(127);
    // The relative name puts the file in the directory just changed to.
    if (!std::freopen("server-output.txt", "w", stdout)) _exit(127);
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    // execve searches no PATH, so the first argument must be a path to the program.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
}

BenchProcess::~BenchProcess() {
  if (m_pid <= 0) return;
  // 100 polls 50 ms apart, five seconds in all, before SIGKILL and a blocking reap.
  for (int i = 0; i < 100; ++i) {
    if (m_folder.reap(m_pid, nullptr, WNOHANG) == m_pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(m_pid, SIGKILL);
  m_folder.reap(m_pid, nullptr, 0);
}

bool BenchProcess::waitForExit() {
  if (m_pid <= 0) return false;
  // 1200 polls 50 ms apart give the minute; once reaped, m_pid is -1 and the destructor does
  // nothing.
  for (int i = 0; i < 1200; ++i) {
    int status = 0;
    if (m_folder.reap(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string BenchProcess::waitForReference(const std::string& p_stringFile,
                                           const std::string& p_stringName) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    // The file is opened afresh on each pass, so one written or renamed into place later is found.
    std::ifstream in(p_stringFile);
    for (std::string line; std::getline(in, line);) {
      // With name "unit", "unit IOR:..." matches but "unit2 IOR:..." does not, since the name must
      // be followed by a space.
      if (!p_stringName.empty() && line.compare(0, p_stringName.size() + 1, p_stringName + " ") != 0)
        continue;
      std::istringstream words(line);
      for (std::string word; words >> word;) {
        // A leading single or double quote and a trailing double quote are stripped, so "'IOR:..."
        // and "\"IOR:...\"" both give IOR:...
        if (!word.empty() && (word[0] == '\'' || word[0] == '"')) word.erase(0, 1);
        if (!word.empty() && word.back() == '"') word.pop_back();
        if (word.compare(0, 4, "IOR:") == 0) return word;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "";
}

long BenchProcess::residentKiB() const {
  if (m_pid <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(m_pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    // atol skips the spaces after the label and stops at " kB".
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

std::string BenchProcess::loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}
