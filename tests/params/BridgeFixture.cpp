/*
 * Prepares each bridge test: the hooked bridge, a fresh temporary working directory, a trace log
 * in trace.txt there with debug on, and Mirvak initialised with the solver's records then cleared.
 * The helpers add exact-match rules to the scripted solver and read the trace back. takeStrings
 * and takeText copy what the bridge allocated and then release it, and CapeFailure compares and
 * prints all six exception members.
 */
#include "BridgeFixture.h"

#include <fstream>
#include <sstream>

#include "TraceLog.h"

namespace {
// traced looks for this prefix, the message and a line feed together, so a message only matches if
// it runs to the end of its line.
const char kLinePrefix[] = "KIRVEN CORBA Solver: \t";
}

void BridgeFixture::SetUp() {
  BridgeTest::SetUp();
  // A fatal failure in SetUp makes the test framework skip the test body.
  ASSERT_TRUE(m_bHooked);
  m_pWorkingDirectory.reset(new ScopedWorkingDirectory(m_directory.path()));
  Mirvak::setLogger(nullptr);
  TraceLog::getInstance()->setFileName(m_directory.file("trace.txt").c_str());
  TraceLog::getInstance()->setDebug(true);
  // Runs only after the trace file is set, so initialize's own lines go into that file.
  ASSERT_TRUE(Mirvak::initialize());
  // Drops what initialize sent, so sent() starts empty in every test.
  solver().clearRecords();
  // Every test compares the whole list of commands sent, set-ups included.
  allowStrayCommands();
}

void BridgeFixture::TearDown() {
  // The streamed message is built only when the expectation fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(solver().malformed().empty()) << "malformed: " << solver().malformed().front();
  BridgeTest::TearDown();
  m_pWorkingDirectory.reset();
}

std::string BridgeFixture::menu(const std::string& text) {
  return "(ti-menu-load-string \"" + text + "\")";
}

void BridgeFixture::answer(const std::string& command, const std::string& text) {
  solver().onCommand(ScriptedSolver::EXACT, command, {text});
}

void BridgeFixture::answers(const std::string& command, std::vector<std::string> texts) {
  solver().onCommand(ScriptedSolver::EXACT, command, std::move(texts));
}

void BridgeFixture::menuOutput(const std::string& text, const std::string& output) {
  solver().onMenu(ScriptedSolver::EXACT, text, {output});
}

std::string BridgeFixture::traceText() const {
  std::ifstream file(m_directory.file("trace.txt"));
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool BridgeFixture::traced(const std::string& message) const {
  return traceText().find(kLinePrefix + message + "\n") != std::string::npos;
}

std::vector<std::string> takeStrings(char** array) {
  std::vector<std::string> strings;
  // A null array gives an empty list, and reading stops at the first null entry.
  for (char** p = array; p && *p; ++p) strings.push_back(*p);
  Mirvak::deleteStringArray(array);
  return strings;
}

std::string takeText(char* text) {
  // Copied before the free, and null becomes "<null>" so a failed comparison still prints
  // something.
  const std::string copy = text ? text : "<null>";
  Mirvak::freeString(text);
  return copy;
}

bool CapeFailure::operator==(const CapeFailure& other) const {
  return code == other.code && description == other.description && scope == other.scope &&
         interfaceName == other.interfaceName && operation == other.operation &&
         moreInfo == other.moreInfo;
}

std::ostream& operator<<(std::ostream& out, const CapeFailure& failure) {
  return out << "{" << failure.code << ", \"" << failure.description << "\", \"" << failure.scope
             << "\", \"" << failure.interfaceName << "\", \"" << failure.operation << "\", \""
             << failure.moreInfo << "\"}";
}
