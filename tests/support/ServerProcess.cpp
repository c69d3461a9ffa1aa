/*
 * Starts a test server as a ChildProcess with its reference, stray and output files in a TempDir,
 * then polls the reference file until it holds a line, the server ends or the timeout passes.
 * Readiness and lookups use the references read during that wait; the destructor stops the server
 * and then fails the test with whatever the stray file holds.
 */
#include "ServerProcess.h"

#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "TextFile.h"

const char ServerProcess::kStrayFileVariable[] = "TORVA_TEST_STRAY_FILE";

ServerProcess::ServerProcess(const std::string& p_stringExecutable,
                             const std::vector<std::string>& p_astringArgs,
                             const std::map<std::string, std::string>& p_environment,
                             std::chrono::seconds p_timeout) {
  ChildProcess::Options options;
  // The reference file always comes first, before the caller's arguments.
  options.arguments = {p_stringExecutable, m_directory.file("references")};
  options.arguments.insert(options.arguments.end(), p_astringArgs.begin(), p_astringArgs.end());
  options.environment = p_environment;
  options.environment[kStrayFileVariable] = m_directory.file("strays.txt");
  options.standardOutput = m_directory.file("stdout.txt");
  options.standardError = m_directory.file("stderr.txt");
  // A server that cannot start leaves no references, so isReady stays false.
  if (!m_process.start(options)) return;

  const auto deadline = std::chrono::steady_clock::now() + p_timeout;
  // readReferences runs before the running check, so a server that published and then ended still
  // counts as ready.
  while (!readReferences() && m_process.isRunning() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

ServerProcess::~ServerProcess() {
  // Stopped first, so the stray file is complete when read.
  m_process.stop();
  const std::string strays = TextFile::read(m_directory.file("strays.txt"));
  if (!strays.empty()) ADD_FAILURE() << "the stand-in solver in the test server met:\n" << strays;
}

bool ServerProcess::isReady() const { return !m_mapReferences.empty(); }

std::string ServerProcess::getReference(const std::string& p_stringName) const {
  const auto reference = m_mapReferences.find(p_stringName);
  return reference == m_mapReferences.end() ? std::string() : reference->second;
}

int ServerProcess::waitForExit(std::chrono::seconds p_timeout) {
  // exitCode is -1 after a signal, so a timeout and a signal both give -1.
  return m_process.waitForExit(p_timeout) ? m_process.exitCode() : -1;
}

std::string ServerProcess::standardOutput() const { return m_process.standardOutput(); }

std::string ServerProcess::standardError() const { return m_process.standardError(); }

bool ServerProcess::readReferences() {
  // The whole file is reread each time; a line needs two blank-separated fields, further fields
  // are ignored, and a repeated name keeps the last reference.
  std::istringstream lines(TextFile::read(m_directory.file("references")));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name;
    std::string reference;
    if (fields >> name >> reference) m_mapReferences[name] = reference;
  }
  return !m_mapReferences.empty();
}
