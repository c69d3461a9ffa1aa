/*
 * Runs a unit servant in this process for each test, and lets the test read back the debug trace
 * file and the scripted solver's commands. SetUp hooks the bridge, clears the case caches, moves
 * into a fresh temporary directory and sends debug tracing to trace.txt there. Every trace query
 * reads that file again, and each record in it starts on a line with a numbered prefix. A global
 * environment ends the ORB after the last test, so units from makeUnit live until then.
 */
#include "UnitServantTest.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "CTorvaCorbaManager.h"
#include "Mirvak.h"
#include "TraceLog.h"

namespace {

// Eight columns of spaces or digits, the last a digit, then three spaces: "      42   text"
// qualifies, and its text starts at column 11.
bool startsTraceLine(const std::string& p_stringLine) {
  if (p_stringLine.size() < 11 || p_stringLine.compare(8, 3, "   ") != 0) return false;
  for (int i = 0; i < 8; ++i) {
    const char c = p_stringLine[i];
    if (c != ' ' && !std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return std::isdigit(static_cast<unsigned char>(p_stringLine[7])) != 0;
}

// The servants' ORB goes after the last test, and with it every servant.
class OrbEnvironment : public ::testing::Environment {
public:
  void TearDown() override { CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment(); }
};

::testing::Environment* const kOrbEnvironment = ::testing::AddGlobalTestEnvironment(new OrbEnvironment());

}  // namespace

void UnitServantTest::SetUp() {
  BridgeTest::SetUp();
  // ASSERT stops the test here if the bridge hook failed, before any cache or directory change.
  ASSERT_TRUE(m_bHooked);
  Mirvak::resetCaseCaches();
  // The working directory changes only after the base SetUp, and the trace goes to a file in that
  // directory.
  m_pWorkingDirectory.reset(new ScopedWorkingDirectory(m_directory.path()));
  TraceLog::getInstance()->setFileName(m_directory.file("trace.txt").c_str());
  TraceLog::getInstance()->setDebug(true);
}

void UnitServantTest::TearDown() {
  BridgeTest::TearDown();
  // Dropping the guard after the base TearDown puts the previous working directory back.
  m_pWorkingDirectory.reset();
}

TestableUnit* UnitServantTest::makeUnit() {
  TestableUnit* unit = new TestableUnit("KIRVEN Corba Solver");
  // The servant reference keeps the unit alive after the test ends.
  m_aUnits.emplace_back(unit);
  return unit;
}

std::vector<std::string> UnitServantTest::traceLines() const {
  std::vector<std::string> lines;
  std::ifstream file(m_directory.file("trace.txt"));
  std::string line;
  while (std::getline(file, line)) {
    if (startsTraceLine(line)) {
      lines.push_back(line.substr(11));
    } else if (!lines.empty()) {
      // A continuation line joins the previous record after "\n", so a multi-line message stays
      // one record; lines before the first record are dropped.
      lines.back() += "\n" + line;
    }
  }
  return lines;
}

bool UnitServantTest::traceHas(const std::string& p_stringText) const { return traceCount(p_stringText) > 0; }

int UnitServantTest::traceCount(const std::string& p_stringText) const {
  const std::vector<std::string> lines = traceLines();
  // Only whole records that equal the text are counted, not records that merely contain it.
  return static_cast<int>(std::count(lines.begin(), lines.end(), p_stringText));
}

int UnitServantTest::traceCountStartingWith(const std::string& p_stringPrefix) const {
  int count = 0;
  for (const std::string& line : traceLines()) {
    if (line.compare(0, p_stringPrefix.size(), p_stringPrefix) == 0) ++count;
  }
  return count;
}

int UnitServantTest::commandCount(const std::string& p_stringCommand) {
  const std::vector<std::string> commands = solver().commands();
  return static_cast<int>(std::count(commands.begin(), commands.end(), p_stringCommand));
}

int UnitServantTest::countCommandsWith(const std::string& p_stringPart) {
  int count = 0;
  for (const std::string& command : solver().commands()) {
    if (command.find(p_stringPart) != std::string::npos) ++count;
  }
  return count;
}
