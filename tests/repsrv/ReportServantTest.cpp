/*
 * Gives the report-servant tests a fresh temporary folder with "work" as the working folder, an
 * install folder named by KIRVEN_INC, and one debug trace file. It also reads back the trace
 * lines, the solver's menu texts and the servants' octet answers as strings. SetUp must run before
 * any helper, because every path comes from the temporary folder it creates. TearDown restores the
 * environment and the working folder before the folder is removed. One global environment ends the
 * ORB after the last test.
 */
#include "ReportServantTest.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CTorvaCorbaManager.h"
#include "Mirvak.h"
#include "TraceLog.h"

namespace {

// Bridge lines carry this prefix inside the trace text; traceLines strips it so they compare like
// the servant's lines.
const char kBridgePrefix[] = "KIRVEN CORBA Solver: \t";

// A trace line starts with eight characters of spaces or digits, the eighth always a digit, and
// then three spaces. For example, "      42   text" passes, and the text begins at index 11.
bool startsTraceLine(const std::string& p_stringLine) {
  if (p_stringLine.size() < 11 || p_stringLine.compare(8, 3, "   ") != 0) return false;
  if (!std::isdigit(static_cast<unsigned char>(p_stringLine[7]))) return false;
  for (int i = 0; i < 8; ++i) {
    const char c = p_stringLine[i];
    if (c != ' ' && !std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The servants' ORB goes with the last test.
class OrbEnvironment : public ::testing::Environment {
public:
  // Runs once after all tests, so servants made by any test share one ORB until the end.
  void TearDown() override { CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment(); }
};

::testing::Environment* const kOrbEnvironment =
    ::testing::AddGlobalTestEnvironment(new OrbEnvironment());

}  // namespace

void ReportServantTest::SetUp() {
  BridgeTest::SetUp();
  // An ASSERT in SetUp stops the test before its body runs when the bridge is not hooked.
  ASSERT_TRUE(m_bHooked);
  // The bridge's lines go to the trace file beside the servant's.
  Mirvak::setLogger(nullptr);
  Mirvak::resetCaseCaches();
  m_pRoot = std::make_unique<TempDir>();
  // Both folders must exist before the working folder is changed and KIRVEN_INC points at install.
  std::filesystem::create_directories(m_pRoot->file("work"));
  std::filesystem::create_directories(installFolder());
  m_pWorkingDirectory = std::make_unique<ScopedWorkingDirectory>(m_pRoot->file("work"));
  m_pInstallation = std::make_unique<ScopedEnvironment>("KIRVEN_INC", installFolder().c_str());
  TraceLog::getInstance()->setFileName(m_pRoot->file("trace.txt").c_str());
  TraceLog::getInstance()->setDebug(true);
}

void ReportServantTest::TearDown() {
  BridgeTest::TearDown();
  // Undoes the setup in reverse order: the environment and working folder are restored before the
  // temporary folder is deleted.
  m_pInstallation.reset();
  m_pWorkingDirectory.reset();
  m_pRoot.reset();
}

void ReportServantTest::install(const ReportServantCase& p_case) { loadFixture(p_case.fixture()); }

ReportServantTest::Servant ReportServantTest::makeServant() {
  return Servant(new ICapeUnitReportImpl("Report Object"));
}

std::string ReportServantTest::workFile(const std::string& p_stringName) const {
  return m_pRoot->file("work/" + p_stringName);
}

std::string ReportServantTest::installFolder() const { return m_pRoot->file("install"); }

std::string ReportServantTest::readFile(const std::string& p_stringPath) {
  std::ifstream in(p_stringPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ReportServantTest::writeFile(const std::string& p_stringPath, const std::string& p_stringContent) {
  std::filesystem::create_directories(std::filesystem::path(p_stringPath).parent_path());
  std::ofstream out(p_stringPath, std::ios::binary | std::ios::trunc);
  out << p_stringContent;
}

std::vector<std::string> ReportServantTest::traceLines() const {
  std::vector<std::string> lines;
  std::ifstream file(m_pRoot->file("trace.txt"));
  std::string line;
  const std::string prefix = kBridgePrefix;
  // A text with line breaks continues on the following lines.
  while (std::getline(file, line)) {
    if (startsTraceLine(line)) {
      std::string text = line.substr(11);
      if (text.compare(0, prefix.size(), prefix) == 0) text = text.substr(prefix.size());
      lines.push_back(text);
    } else if (!lines.empty()) {
      lines.back() += "\n" + line;
    }
  }
  return lines;
}

bool ReportServantTest::traceHas(const std::string& p_stringText) const {
  const std::vector<std::string> lines = traceLines();
  return std::find(lines.begin(), lines.end(), p_stringText) != lines.end();
}

std::vector<std::string> ReportServantTest::menuTexts() const {
  const std::string head = "(ti-menu-load-string \"";
  std::vector<std::string> texts;
  for (const std::string& command : ScriptedSolver::instance().commands()) {
    // The size check keeps substr in range. The two characters cut from the end are the closing
    // quote and parenthesis, so "(ti-menu-load-string \"x\")" gives "x".
    if (command.compare(0, head.size(), head) == 0 && command.size() >= head.size() + 2) {
      texts.push_back(command.substr(head.size(), command.size() - head.size() - 2));
    }
  }
  return texts;
}

std::string ReportServantTest::bytes(
    const CAPEOPEN100::Business::UnitOp::Unit::CapeArrayOctet& p_answer) {
  const CORBA::Octet* buffer = p_answer.get_buffer();
  // Uses the answer's length, so zero bytes inside the answer are kept.
  return std::string(reinterpret_cast<const char*>(buffer), p_answer.length());
}
