/*
 * Gives each test a temporary root with "work" and "install" folders, makes "work" the current
 * folder, points KIRVEN_INC at "install" and unsets KIRVEN6_HOME. Environment changes are held as
 * scoped objects and undone in TearDown before the working directory is restored and the root
 * removed. Helpers register exact or prefix rules on the scripted solver and split the captured
 * log into level 0 and level 3 lines.
 */
#include "WorkingFolderTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Mirvak.h"

namespace {
// Stripped where present; lines without it are kept whole.
const char kLogPrefix[] = "KIRVEN CORBA Solver: \t";

std::vector<std::string> withoutPrefix(const std::vector<CapturingLogTarget::Line>& lines,
                                       int level) {
  std::vector<std::string> out;
  const std::string prefix = kLogPrefix;
  for (const CapturingLogTarget::Line& line : lines) {
    // Level 0 gives errorLines (errors and warnings), level 3 gives traceLines.
    if (line.level != level) continue;
    out.push_back(line.text.compare(0, prefix.size(), prefix) == 0 ? line.text.substr(prefix.size())
                                                                   : line.text);
  }
  return out;
}
}  // namespace

const char WorkingFolderTest::kInterface[] = "Mirvak API in Quellmont";

void WorkingFolderTest::SetUp() {
  BridgeTest::SetUp();
  m_pRoot = std::make_unique<TempDir>();
  std::filesystem::create_directories(workFolder());
  std::filesystem::create_directories(installFolder());
  m_pWorkingDirectory = std::make_unique<ScopedWorkingDirectory>(workFolder());
  setEnv("KIRVEN_INC", installFolder().c_str());
  setEnv("KIRVEN6_HOME", nullptr);
  m_log.clear();
}

void WorkingFolderTest::TearDown() {
  while (!m_environment.empty()) m_environment.pop_back();
  // The working directory is restored before the root is removed, since the current folder lies
  // inside it.
  m_pWorkingDirectory.reset();
  m_pRoot.reset();
  BridgeTest::TearDown();
}

void WorkingFolderTest::setEnv(const std::string& name, const char* value) {
  m_environment.push_back(std::make_unique<ScopedEnvironment>(name, value));
}

void WorkingFolderTest::writeFile(const std::string& path, const std::string& content) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  // trunc makes shorter content replace a longer file completely; binary keeps newlines as
  // written.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // ASSERT_TRUE returns only from writeFile, so the failure is recorded but the caller keeps
  // running.
  ASSERT_TRUE(out.good()) << path;
}

std::string WorkingFolderTest::readFile(const std::string& path) {
  // A missing file reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WorkingFolderTest::fileExists(const std::string& path) {
  // symlink_status makes a dangling link count as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path));
}

std::string WorkingFolderTest::menu(const std::string& text) {
  return "(ti-menu-load-string \"" + text + "\")";
}

void WorkingFolderTest::answerCommand(const std::string& command, const std::string& answer) {
  solver().onCommand(ScriptedSolver::EXACT, command, {answer});
}

void WorkingFolderTest::answerMenu(const std::string& text, const std::string& output) {
  solver().onMenu(ScriptedSolver::EXACT, text, {output});
}

void WorkingFolderTest::menuWrites(const std::string& text, const std::string& path,
                                   const std::string& content) {
  ScriptedSolver::Rule rule;
  rule.target = ScriptedSolver::MENU;
  rule.kind = ScriptedSolver::EXACT;
  rule.pattern = text;
  rule.effects.push_back(ScriptedSolver::FileEffect{path, content});
  solver().addRule(rule);
}

// An empty prefix matches every menu line, which is why the header asks for this rule last.
void WorkingFolderTest::acceptOtherMenus() { solver().onMenu(ScriptedSolver::PREFIX, "", {""}); }

void WorkingFolderTest::caseParameters(
    const std::vector<std::pair<std::string, std::string>>& parameters) {
  // For example {{"a", "1"}, {"b", "2"}} gives "(a b)".
  std::string list = "(";
  for (const auto& parameter : parameters) {
    if (list.size() > 1) list += ' ';
    list += parameter.first;
    answerCommand("(co-exec co-rpvar-exist? 'cape-open/param/" + parameter.first + ")", "#t");
    answerCommand("(co-exec co-rpvar-exist? 'cape-open/param-spec/" + parameter.first + ")", "#t");
    answerCommand("(co-exec co-get-parameter-value '" + parameter.first + ")", parameter.second);
  }
  answerCommand("(co-exec co-get-parameters 'all)", list + ")");
  // Every existence query for another parameter answers "#f", so unlisted parameters are absent.
  solver().onCommand(ScriptedSolver::PREFIX, "(co-exec co-rpvar-exist? 'cape-open/", {"#f"});
}

std::vector<std::string> WorkingFolderTest::errorLines() const {
  return withoutPrefix(m_log.lines(), 0);
}

std::vector<std::string> WorkingFolderTest::traceLines() const {
  return withoutPrefix(m_log.lines(), 3);
}
