#include "BridgeFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TraceLog.h"

namespace {
const char kLinePrefix[] = "KIRVEN CORBA Solver: \t";
}

void BridgeFixture::SetUp() {
  char buffer[4096];
  ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
  m_sOldDirectory = buffer;
  char pattern[] = "/tmp/torva-params-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  m_sDirectory = pattern;
  ASSERT_EQ(chdir(m_sDirectory.c_str()), 0);
  m_sTraceFile = m_sDirectory + "/trace.txt";
  TraceLog::getInstance()->setFileName(m_sTraceFile.c_str());
  TraceLog::getInstance()->setDebug(true);

  solver().reset();
  Mirvak::setMultithreaded(false);
  ASSERT_TRUE(Mirvak::initialize());
  solver().clearRecords();
}

void BridgeFixture::TearDown() {
  EXPECT_TRUE(solver().malformed().empty()) << "malformed: " << solver().malformed().front();
  TraceLog::getInstance()->setFileName("");
  ASSERT_EQ(chdir(m_sOldDirectory.c_str()), 0);
  const std::string remove = "rm -rf '" + m_sDirectory + "'";
  EXPECT_EQ(std::system(remove.c_str()), 0);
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
  std::ifstream file(m_sTraceFile);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool BridgeFixture::traced(const std::string& message) const {
  return traceText().find(kLinePrefix + message + "\n") != std::string::npos;
}

std::vector<std::string> takeStrings(char** array) {
  std::vector<std::string> strings;
  for (char** p = array; p && *p; ++p) strings.push_back(*p);
  Mirvak::deleteStringArray(array);
  return strings;
}

std::string takeText(char* text) {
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
