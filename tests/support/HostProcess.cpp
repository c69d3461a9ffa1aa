/*
 * Builds a kirven-host command line from Options, runs it through ChildProcess with its output
 * redirected into the working directory, and reads the files the host writes there: the variable
 * dump, the records and the strays. waitForVariable polls the dump until a variable leaves its
 * placeholder; the destructor stops the host and turns any strays into a test failure unless
 * checkStrays is off.
 */
#include "HostProcess.h"

#include <cstdio>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "TestPaths.h"
#include "TextFile.h"

namespace {

const std::chrono::milliseconds kPollInterval(20);

}  // namespace

HostProcess::HostProcess(const Options& options) : m_options(options) {
  // An empty executable means the build tree's kirven-host.
  if (m_options.executable.empty()) m_options.executable = defaultExecutable();
}

HostProcess::~HostProcess() {
  // Stopped before the strays are read, so the host has finished writing them.
  stop();
  if (!m_options.checkStrays) return;
  std::string list;
  for (const std::string& stray : strays()) list += "\n  " + stray;
  if (!list.empty()) ADD_FAILURE() << "the stand-in solver in kirven-host met:" << list;
}

std::string HostProcess::defaultExecutable() { return TestPaths::kirvenHost(); }

std::string HostProcess::path(const char* name) const {
  // Every file the host writes is named inside the working directory.
  return m_options.workingDirectory + "/" + name;
}

std::string HostProcess::dumpFile() const { return path("host-variables.txt"); }
std::string HostProcess::standardOutput() const { return m_process.standardOutput(); }
std::string HostProcess::standardError() const { return m_process.standardError(); }
std::string HostProcess::records() const { return TextFile::read(path("host-records.txt")); }

std::vector<std::string> HostProcess::strays() const {
  std::vector<std::string> out;
  std::istringstream lines(TextFile::read(path("host-strays.txt")));
  std::string line;
  while (std::getline(lines, line)) out.push_back(line);
  return out;
}

bool HostProcess::start(std::string* error) {
  // A host already running is left as it is and counts as started.
  if (m_process.isRunning()) return true;
  ChildProcess::Options child;
  std::vector<std::string>& args = child.arguments;
  // Example: launcher {setpriv, --no-new-privs} gives setpriv --no-new-privs <host> ...
  // --time-limit 60.000000 -- <runArguments>; the "--" separates the host's own options from what
  // goes to Run, and std::to_string writes the double with six decimals.
  args = m_options.launcher;
  args.push_back(m_options.executable);
  if (!m_options.library.empty()) args.insert(args.end(), {"--library", m_options.library});
  if (!m_options.fixture.empty()) args.insert(args.end(), {"--fixture", m_options.fixture});
  args.insert(args.end(), {"--dump-vars", dumpFile(), "--records", path("host-records.txt"),
                           "--strays", path("host-strays.txt"),
                           "--time-limit", std::to_string(m_options.timeLimitSeconds), "--"});
  args.insert(args.end(), m_options.runArguments.begin(), m_options.runArguments.end());
  child.environment = m_options.environment;
  child.workingDirectory = m_options.workingDirectory;
  child.standardOutput = path("host-stdout.txt");
  child.standardError = path("host-stderr.txt");
  child.ownProcessGroup = m_options.ownProcessGroup;
  // The old dump and strays files are removed so a value or stray from an earlier run in the same
  // directory is not read as this run's.
  std::remove(dumpFile().c_str());
  std::remove(path("host-strays.txt").c_str());
  return m_process.start(child, error);
}

bool HostProcess::waitForExit(std::chrono::milliseconds timeout) {
  return m_process.waitForExit(timeout);
}

std::map<std::string, std::string> HostProcess::variables() const {
  std::map<std::string, std::string> out;
  std::istringstream lines(TextFile::read(dumpFile()));
  std::string line;
  while (std::getline(lines, line)) {
    // Each line is a name, a blank, then the value, which may hold further blanks; lines without a
    // blank are skipped and a repeated name keeps its last value. Example: "a b c" maps a to "b
    // c".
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
    // The dump is read before the process state, so a value the host dumped just before it ended
    // is still returned.
    if (it != found.end() && it->second != placeholder) return it->second;
    if (!isRunning() || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

void HostProcess::stop(std::chrono::milliseconds grace) { m_process.stop(grace); }
