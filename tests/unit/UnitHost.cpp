/*
 * Runs a unit host as a child process in a fresh temporary directory, waits for it to publish its
 * object reference and narrows that to an ICapeUnit, then reads back its trace file, command
 * records and variables. A global test environment builds the process-wide ORB once, before any
 * test runs. orb() and iorOf depend on that ORB, so they work only between the environment's SetUp
 * and TearDown. start must succeed before unit() or terminate are used, and commands stops a
 * running host before reading its records.
 */
#include "UnitHost.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>

#include <gtest/gtest.h>

#include "CTorvaCorbaManager.h"

namespace {

using std::chrono::milliseconds;

const char kIorVariable[] = "co-simulation/ior_ICapeUnit";
const milliseconds kStartTimeout(60000);
const milliseconds kStopTimeout(30000);

// A trace entry begins with its number right-aligned in eight columns, followed by three spaces;
// continuation lines lack this prefix. For example, "      12   text" passes, while an all-blank
// prefix fails because column 7 must be a digit.
bool startsTraceLine(const std::string& p_stringLine) {
  if (p_stringLine.size() < 11 || p_stringLine.compare(8, 3, "   ") != 0) return false;
  for (int i = 0; i < 8; ++i) {
    const char c = p_stringLine[i];
    if (c != ' ' && !std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return std::isdigit(static_cast<unsigned char>(p_stringLine[7])) != 0;
}

// This process's ORB: its calls to the host give up in bounded time, and
// the stand-ins it serves answer from the ORB's own threads. A program built
// with TORVA_CLIENT_CHAR_CODE_SET holds its texts in that code set, as a
// simulator of that code set does.
class ClientEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // These are static, non-const arrays because the arguments are passed as char*, and the
    // pointers stay valid after SetUp returns.
    static char program[] = "unit_remote_tests";
    static char option[] = "-ORBclientCallTimeOutPeriod";
    static char value[] = "60000";
#ifdef TORVA_CLIENT_CHAR_CODE_SET
    static char codeSetOption[] = "-ORBnativeCharCodeSet";
    static char codeSet[] = TORVA_CLIENT_CHAR_CODE_SET;
    char* args[] = {program, option, value, codeSetOption, codeSet};
#else
    char* args[] = {program, option, value};
#endif
    // The count comes from the array, so it is 5 with the code set options and 3 without them.
    CTorvaCorbaManager::setOrbArguments(static_cast<int>(sizeof args / sizeof args[0]), args);
    s_pManager = CTorvaCorbaManager::getInstance();
  }
  void TearDown() override {
    // The pointer is cleared before the instance is released, so orb() never sees a released
    // manager.
    s_pManager = nullptr;
    CTorvaCorbaManager::releaseInstance();
    CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment();
  }
  static CTorvaCorbaManager* s_pManager;
};

CTorvaCorbaManager* ClientEnvironment::s_pManager = nullptr;
::testing::Environment* const kClientEnvironment = ::testing::AddGlobalTestEnvironment(new ClientEnvironment());

}  // namespace

UnitHost::UnitHost(const std::string& p_stringFixture, const std::map<std::string, std::string>& p_environment,
                   const std::vector<std::string>& p_astringRunArguments, bool p_bOwnProcessGroup,
                   const std::vector<std::string>& p_astringLauncher) {
  // The fixture is written to "quellmont" in the directory that becomes the host's working
  // directory.
  m_dir.write("quellmont", p_stringFixture);
  HostProcess::Options options;
  options.launcher = p_astringLauncher;
  options.workingDirectory = m_dir.path();
  options.ownProcessGroup = p_bOwnProcessGroup;
  options.timeLimitSeconds = 240;
  options.runArguments = p_astringRunArguments;
  options.environment = {{"TORVA_SERVER_TYPE", "ICapeUnit"},
                         {"TORVA_DEBUG", "1"},
                         {"TORVA_CALCULATE_RETRY_WAIT_MS", "10"}};
  // Caller settings replace defaults with the same key; passing TORVA_DEBUG=0, for instance,
  // overrides "1".
  for (const auto& setting : p_environment) options.environment[setting.first] = setting.second;
  m_pProcess.reset(new HostProcess(options));
}

UnitHost::~UnitHost() {
  m_unit = CAPEOPEN100::Business::UnitOp::Unit::ICapeUnit::_nil();
  m_pProcess->stop();
}

bool UnitHost::start(std::string* p_pError) {
  if (!m_pProcess->start(p_pError)) return false;
  // Waits up to 60 s; on failure the message carries the host's error output.
  const auto ior = m_pProcess->waitForVariable(kIorVariable, kStartTimeout);
  if (!ior) {
    *p_pError = "no reference was published; host error output:\n" + m_pProcess->standardError();
    return false;
  }
  CORBA::Object_var object = orb()->string_to_object(ior->c_str());
  // _narrow yields nil when the object is not an ICapeUnit, which the next check catches.
  m_unit = CAPEOPEN100::Business::UnitOp::Unit::ICapeUnit::_narrow(object.in());
  if (CORBA::is_nil(m_unit.in())) {
    *p_pError = "the published reference is no ICapeUnit";
    return false;
  }
  return true;
}

std::vector<std::string> UnitHost::traceLines() const { return traceLinesOf(trace()); }

// Strips the 11-column number prefix from each entry and appends continuation lines to the
// previous entry after a newline. Text before the first entry is dropped. For example, "       3
// a" followed by "b" gives the single entry "a\nb".
std::vector<std::string> UnitHost::traceLinesOf(const std::string& p_stringTrace) {
  std::vector<std::string> lines;
  std::istringstream file(p_stringTrace);
  std::string line;
  while (std::getline(file, line)) {
    if (startsTraceLine(line)) {
      lines.push_back(line.substr(11));
    } else if (!lines.empty()) {
      lines.back() += "\n" + line;
    }
  }
  return lines;
}

int UnitHost::traceCount(const std::string& p_stringText) const {
  const std::vector<std::string> lines = traceLines();
  // Counts whole entries equal to the text, continuation lines included, not substrings.
  return static_cast<int>(std::count(lines.begin(), lines.end(), p_stringText));
}

bool UnitHost::terminate(std::string* p_pError) {
  // This needs a successful start, because m_unit is called without a nil check.
  m_unit->Terminate();
  if (!m_pProcess->waitForExit(kStopTimeout)) {
    *p_pError = "the host did not end after Terminate";
    return false;
  }
  if (m_pProcess->exitCode() != 0) {
    *p_pError = "the host ended with status " + std::to_string(m_pProcess->exitCode()) + ":\n" +
                m_pProcess->standardError();
    return false;
  }
  return true;
}

int UnitHost::commandCount(const std::string& p_stringPart) {
  int count = 0;
  for (const std::string& command : commands()) {
    // Counts commands containing the part, so one command matches at most once.
    if (command.find(p_stringPart) != std::string::npos) ++count;
  }
  return count;
}

std::vector<std::string> UnitHost::commands() {
  if (m_pProcess->isRunning()) m_pProcess->stop();
  std::istringstream records(m_pProcess->records());
  std::vector<std::string> out;
  std::string line;
  while (std::getline(records, line)) {
    // A record line counts only if it starts with "[T" and contains "] command". Its text follows
    // the first double space after that marker, so "[T1] command  run" yields "run". A command
    // with no text is kept as an empty string, which preserves the count and the order.
    if (line.compare(0, 2, "[T") != 0) continue;
    const std::size_t kind = line.find("] command");
    if (kind == std::string::npos) continue;
    const std::size_t text = line.find("  ", kind);
    out.push_back(text == std::string::npos ? std::string() : line.substr(text + 2));
  }
  return out;
}

std::string UnitHost::variable(const std::string& p_stringName) {
  const auto variables = m_pProcess->variables();
  const auto found = variables.find(p_stringName);
  // A missing variable and an empty value both give an empty string.
  return found == variables.end() ? std::string() : found->second;
}

// The returned pointer is not owned by the caller; the manager keeps the ORB.
CORBA::ORB_ptr UnitHost::orb() { return ClientEnvironment::s_pManager->getOrb().in(); }

std::string UnitHost::iorOf(CORBA::Object_ptr p_pObject) {
  // String_var frees the ORB's string, while the return builds an independent std::string from it.
  CORBA::String_var ior = orb()->object_to_string(p_pObject);
  return ior.in();
}
