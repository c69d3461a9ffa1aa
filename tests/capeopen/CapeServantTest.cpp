/*
 * Prepares each servant test over the bridge fixture with a trace file in a fresh per-test folder
 * and debug tracing on. It also reads back what the test caused: traceLines splits the trace file
 * into entries, and startsTraceLine decides where each entry begins. traceHas matches one entry
 * exactly, and commandsStartingWith filters the solver's command record by prefix. A global gtest
 * environment finishes the ORB once, after the last test.
 */
#include "CapeServantTest.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "CTorvaCorbaManager.h"
#include "Mirvak.h"
#include "TraceLog.h"

namespace {

// A new entry starts with an eight-character field of spaces and digits whose last character is a
// digit, then three spaces, and its text begins at index 11; "      42   Returning" qualifies,
// while a line under 11 characters or with a non-digit at index 7 is a continuation.
bool startsTraceLine(const std::string& p_stringLine) {
  if (p_stringLine.size() < 11 || p_stringLine.compare(8, 3, "   ") != 0) return false;
  if (!std::isdigit(static_cast<unsigned char>(p_stringLine[7]))) return false;
  for (int i = 0; i < 8; ++i) {
    const char c = p_stringLine[i];
    if (c != ' ' && !std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The servants' ORB goes with the last test, and with it every servant the
// POA still owns.
class OrbEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment(); }
};

::testing::Environment* const kOrbEnvironment =
    ::testing::AddGlobalTestEnvironment(new OrbEnvironment());

}  // namespace

void CapeServantTest::SetUp() {
  BridgeTest::SetUp();
  // A fatal failure in SetUp keeps gtest from running the test body.
  ASSERT_TRUE(m_bHooked);
  Mirvak::resetCaseCaches();
  TraceLog::getInstance()->setFileName(m_directory.file("trace.txt").c_str());
  TraceLog::getInstance()->setDebug(true);
}

void CapeServantTest::install(const CapeCase& p_case) { loadFixture(p_case.fixture()); }

std::vector<std::string> CapeServantTest::traceLines() const {
  std::vector<std::string> lines;
  std::ifstream file(m_directory.file("trace.txt"));
  std::string line;
  // A text with line breaks continues on the following lines.
  while (std::getline(file, line)) {
    if (startsTraceLine(line)) {
      lines.push_back(line.substr(11));
    } else if (!lines.empty()) {
      // Continuation lines are rejoined with a real line break, and any that come before the first
      // entry are dropped.
      lines.back() += "\n" + line;
    }
  }
  return lines;
}

bool CapeServantTest::traceHas(const std::string& p_stringText) const {
  const std::vector<std::string> lines = traceLines();
  return std::find(lines.begin(), lines.end(), p_stringText) != lines.end();
}

std::vector<std::string> CapeServantTest::commandsStartingWith(const std::string& p_stringPrefix) {
  std::vector<std::string> found;
  for (const std::string& command : solver().commands()) {
    // When the command is shorter than the prefix, compare sees the whole command and never
    // matches; an empty prefix matches every command.
    if (command.compare(0, p_stringPrefix.size(), p_stringPrefix) == 0) found.push_back(command);
  }
  return found;
}

std::string CapeServantTest::iorOf(CORBA::Object_ptr p_pObject) {
  CTorvaCorbaManager* manager = CTorvaCorbaManager::getInstance();
  CORBA::String_var ior = manager->getOrb()->object_to_string(p_pObject);
  // The getInstance here is paired with releaseInstance, and String_var frees the ORB's string
  // after it is copied into the returned std::string.
  CTorvaCorbaManager::releaseInstance();
  return ior.in();
}
