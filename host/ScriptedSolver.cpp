// Fixture files of the scripted solver
// ====================================
//
// One directive per line. Blank lines, and lines whose first non-blank
// character is "#", are comments. Fields are separated by blanks; the last
// field of a directive, TEXT, is the rest of the line after the blanks that
// follow the previous field. In TEXT these escapes are resolved:
//   \n  line feed     \t  tab     \r  carriage return
//   \\  one backslash \xHH  the byte with that hexadecimal value (\x20 for a
//                           leading blank)
// Any other backslash stands for itself, so a command's \" is written as it
// is sent. A trailing carriage return of the line is dropped.
//
//   var NAME TEXT
//       A case variable and its value as Scheme text ("3", "\"abc\"", "#t").
//   command exact|prefix|regex TEXT
//       Starts a rule matched against the whole command as received.
//   menu exact|prefix|regex TEXT
//       Starts a rule matched against the text inside
//       (ti-menu-load-string "...") after the string's escapes are resolved
//       (so a menu line ends in a real line feed: write it \n).
//   answer TEXT          appends an answer to the current rule's queue
//   answer*N TEXT        appends the same answer N times
//   set NAME TEXT        the current rule sets a case variable when it fires
//   write PATH TEXT      the current rule writes TEXT into the file PATH
//                        (relative to the working directory) when it fires
//   remove PATTERN       the current rule removes every file that the shell
//                        pattern PATTERN (relative to the working
//                        directory) matches when it fires
//   truncate N PATTERN   the current rule cuts every file that PATTERN
//                        matches to N bytes when it fires
//   replace PATTERN      the current rule renames a new file of "#"s, of
//                        the same size, over every file that PATTERN
//                        matches when it fires
//   case PATH            when the current rule fires, the fixture file PATH
//                        (relative to the working directory) replaces every
//                        rule, case variable and model, as reading a case
//                        file replaces the solver's case; records stay
//   end                  ends the current rule (optional)
//   model NAME           a computed case answers the text and Scheme
//                        commands that no rule takes: "pipe", the sample
//                        pipe (host/SamplePipeModel.h)
//   param NAME SPEC-TYPE TEXT
//       A case parameter: the variables cape-open/param/NAME (the value
//       TEXT) and cape-open/param-spec/NAME ("((spec-type . SPEC-TYPE))").
//       Further specification properties go into that variable's list.
//
// Regular expressions are ECMAScript and are searched for anywhere in the
// text: anchor them with ^ and $. The escapes of TEXT are resolved before
// the expression is compiled, so a literal backslash in an expression is
// written \\\\.
//
// Rules are tried in the order they were loaded; the first that matches
// fires. A rule takes the first answer of its queue; the last answer stays
// and repeats. A command rule without answers answers "#f". A menu rule
// answers the echo of the menu text followed by its answer (the output of a
// text command, as a rule ending in "\n").
//
// Commands no rule matches go to the built-ins: quote, if, not, symbol?,
// (rpgetvar 'name) ("#f" for an unknown variable), (rpsetvar 'name value),
// (rp-var-define 'name value type extra), (rp-var-object 'name),
// (co-rpvar-exist? 'name), (load-file "name" env), which loads the fixture
// of that name from the working directory when it exists,
// (co-exec co-init), and (co-exec co-error?), which answers "#f" (a rule
// sets the solver's error state). The case's parameters and settings are read from the
// variables as well: (co-exec co-rpvar-exist? 'name),
// (co-exec co-get-case-config 'name) (the variable's value, such as
// "var rp-ke #t"), (co-exec co-get-parameter-value 'name) (a string value
// without its quotes), (co-exec co-set-parameter-value 'name value),
// (co-exec co-get-parameter-property 'name 'property) and
// (co-exec co-get-array-parameter-property 'name 'property) (from the
// specification's list, "#f" when missing), and
// (co-exec co-get-parameters 'integer|'real|'option|'all) (names in
// alphabetical order).
// A menu text that is itself a Scheme expression is
// evaluated the same way; its answer is the echo, then the printed value and
// a line feed. Anything else answers "#f" and is recorded as unhandled.
// A command that is not one well-formed Scheme expression fires no rule and
// answers nothing (an empty text), as the interpreter raises a read error;
// it is recorded as malformed.
//
// Example:
//   # the first solve is refused twice
//   menu prefix solve iterate
//   answer*2 The application is busy\n
//   answer done\n
//   command exact (co-exec co-converged?)
//   answer #f
//   answer #t
//   var operating-pressure 101325
#include "ScriptedSolver.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "CaseModel.h"
#include "SchemeReader.h"

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string resolveEscapes(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      const char e = text[i + 1];
      if (e == 'n') { out += '\n'; ++i; continue; }
      if (e == 't') { out += '\t'; ++i; continue; }
      if (e == 'r') { out += '\r'; ++i; continue; }
      if (e == '\\') { out += '\\'; ++i; continue; }
      if (e == 'x' && i + 3 < text.size() && hexValue(text[i + 2]) >= 0 &&
          hexValue(text[i + 3]) >= 0) {
        out += static_cast<char>(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3]));
        i += 3;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// Splits one fixture line into blank-separated fields and a final text.
class FixtureLine {
public:
  explicit FixtureLine(const std::string& line) : m_line(line) {}
  bool field(std::string& out) {
    skipBlanks();
    const std::size_t start = m_pos;
    while (m_pos < m_line.size() && !isBlank(m_line[m_pos])) ++m_pos;
    out = m_line.substr(start, m_pos - start);
    return !out.empty();
  }
  std::string text() {
    skipBlanks();
    return resolveEscapes(m_line.substr(m_pos));
  }

private:
  static bool isBlank(char c) { return c == ' ' || c == '\t'; }
  void skipBlanks() {
    while (m_pos < m_line.size() && isBlank(m_line[m_pos])) ++m_pos;
  }
  const std::string& m_line;
  std::size_t m_pos = 0;
};

bool parseKind(const std::string& word, ScriptedSolver::MatchKind& kind) {
  if (word == "exact") kind = ScriptedSolver::EXACT;
  else if (word == "prefix") kind = ScriptedSolver::PREFIX;
  else if (word == "regex") kind = ScriptedSolver::REGEX;
  else return false;
  return true;
}

const char* kindName(ScriptedSolver::RecordKind kind) {
  switch (kind) {
    case ScriptedSolver::RECORD_COMMAND: return "command";
    case ScriptedSolver::RECORD_COMMAND_TO_STRING: return "command-for-answer";
    case ScriptedSolver::RECORD_MESSAGE: return "message";
    case ScriptedSolver::RECORD_WAKE_UP: return "wake-up";
    case ScriptedSolver::RECORD_NEXT_EVENT: return "next-event";
  }
  return "?";
}

bool readTextFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return true;
}

bool writeTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

// Another file of the same size, renamed over the file: what a copy that a
// user's tool replaced looks like.
bool replaceWithOtherBytes(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;
  const std::string other = path + ".other";
  if (!writeTextFile(other, std::string(static_cast<std::size_t>(status.st_size), '#'))) return false;
  return std::rename(other.c_str(), path.c_str()) == 0;
}

// One line of a record: line breaks and tabs shown as escapes.
std::string printable(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// The value a case variable's text stands for.
SchemeDatum valueOf(const std::string& text) {
  SchemeDatum value;
  if (SchemeReader::readOne(text, value)) return value;
  return SchemeDatum::atom(text);
}

bool isUnspecified(const SchemeDatum& value) {
  return value.kind == SchemeDatum::ATOM && value.text.empty();
}

bool variableName(const SchemeDatum& value, std::string& name) {
  if (value.kind != SchemeDatum::SYMBOL) return false;
  name = value.text;
  return true;
}

}  // namespace

ScriptedSolver::ScriptedSolver() = default;
ScriptedSolver::~ScriptedSolver() = default;

ScriptedSolver& ScriptedSolver::instance() {
  // Lives for the whole process: the host's threads may call it until exit.
  static ScriptedSolver* solver = new ScriptedSolver();
  return *solver;
}

void ScriptedSolver::reset() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_rules.clear();
  m_variables.clear();
  m_records.clear();
  m_bKeepRecords = true;
  m_unhandled.clear();
  m_malformed.clear();
  m_errors.clear();
  m_dumpFile.clear();
  m_strayFile.clear();
  m_commandFile.clear();
  m_answer.clear();
  m_bConsoleEcho = false;
  m_bImmediate.store(false);
  m_pModel.reset();
  m_nWakeUpsConsumed = m_nWakeUps;
}

// ---- Fixtures --------------------------------------------------------------

bool ScriptedSolver::loadFixture(const std::string& path, std::string* error) {
  std::string text;
  if (!readTextFile(path, text)) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  return loadFixtureTextLocked(text, path, error);
}

bool ScriptedSolver::loadFixtureText(const std::string& text, std::string* error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return loadFixtureTextLocked(text, "fixture", error);
}

bool ScriptedSolver::loadFixtureTextLocked(const std::string& text, const std::string& origin,
                                           std::string* error) {
  std::vector<Rule> rules;
  std::vector<std::pair<std::string, std::string>> variables;
  std::unique_ptr<CaseModel> model;
  Rule* current = nullptr;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& problem) {
    if (error) *error = origin + ":" + std::to_string(number) + ": " + problem;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    FixtureLine fields(line);
    std::string keyword;
    if (!fields.field(keyword) || keyword[0] == '#') continue;
    if (keyword == "var") {
      std::string name;
      if (!fields.field(name)) return fail("var needs a name");
      variables.emplace_back(name, fields.text());
    } else if (keyword == "command" || keyword == "menu") {
      std::string kindWord;
      Rule rule;
      rule.target = keyword == "command" ? COMMAND : MENU;
      if (!fields.field(kindWord) || !parseKind(kindWord, rule.kind)) {
        return fail(keyword + " needs exact, prefix or regex");
      }
      rule.pattern = fields.text();
      if (rule.kind == REGEX) {
        try {
          std::regex check(rule.pattern);
        } catch (const std::regex_error& e) {
          return fail(std::string("bad regular expression: ") + e.what());
        }
      }
      rules.push_back(rule);
      current = &rules.back();
    } else if (keyword == "answer" || keyword.compare(0, 7, "answer*") == 0) {
      if (!current) return fail("answer outside a rule");
      long times = 1;
      if (keyword.size() > 6) {
        char* end = nullptr;
        times = std::strtol(keyword.c_str() + 7, &end, 10);
        if (*end != '\0' || times < 1 || times > 100000) return fail("bad answer count");
      }
      const std::string answer = fields.text();
      for (long i = 0; i < times; ++i) current->answers.push_back(answer);
    } else if (keyword == "set") {
      std::string name;
      if (!current) return fail("set outside a rule");
      if (!fields.field(name)) return fail("set needs a name");
      current->setVariables[name] = fields.text();
    } else if (keyword == "write") {
      FileEffect effect;
      if (!current) return fail("write outside a rule");
      if (!fields.field(effect.path)) return fail("write needs a path");
      effect.content = fields.text();
      current->effects.push_back(effect);
    } else if (keyword == "remove" || keyword == "truncate" || keyword == "replace") {
      FileEffect effect;
      if (!current) return fail(keyword + " outside a rule");
      effect.action = keyword == "remove"     ? FileEffect::REMOVE
                      : keyword == "truncate" ? FileEffect::TRUNCATE
                                              : FileEffect::REPLACE;
      if (effect.action == FileEffect::TRUNCATE) {
        std::string length;
        char* end = nullptr;
        if (!fields.field(length)) return fail("truncate needs a length");
        effect.length = std::strtol(length.c_str(), &end, 10);
        if (*end != '\0' || effect.length < 0) return fail("bad truncate length");
      }
      effect.path = fields.text();
      if (effect.path.empty()) return fail(keyword + " needs a pattern");
      current->effects.push_back(effect);
    } else if (keyword == "case") {
      if (!current) return fail("case outside a rule");
      if (!fields.field(current->caseFixture)) return fail("case needs a path");
    } else if (keyword == "param") {
      std::string name, specType;
      if (!fields.field(name) || !fields.field(specType)) return fail("param needs a name and a type");
      variables.emplace_back("cape-open/param/" + name, fields.text());
      variables.emplace_back("cape-open/param-spec/" + name, "((spec-type . " + specType + "))");
    } else if (keyword == "end") {
      current = nullptr;
    } else if (keyword == "model") {
      std::string name;
      if (!fields.field(name)) return fail("model needs a name");
      model = CaseModel::create(name);
      if (!model) return fail("unknown model " + name);
    } else {
      return fail("unknown directive " + keyword);
    }
  }
  for (const Rule& rule : rules) addRuleLocked(rule);
  if (model) m_pModel = std::move(model);
  for (const auto& variable : variables) m_variables[variable.first] = variable.second;
  if (!variables.empty()) writeDump();
  return true;
}

void ScriptedSolver::addRule(const Rule& rule) {
  std::lock_guard<std::mutex> lock(m_mutex);
  addRuleLocked(rule);
}

void ScriptedSolver::addRuleLocked(const Rule& rule) {
  ActiveRule active;
  active.rule = rule;
  if (rule.kind == REGEX) {
    try {
      active.regex = std::regex(rule.pattern);
    } catch (const std::regex_error& e) {
      // Kept in its place, but it never matches.
      addError("bad regular expression " + rule.pattern + ": " + e.what());
      active.usable = false;
    }
  }
  m_rules.push_back(std::move(active));
}

void ScriptedSolver::onCommand(MatchKind kind, const std::string& pattern,
                               std::vector<std::string> answers) {
  Rule rule;
  rule.target = COMMAND;
  rule.kind = kind;
  rule.pattern = pattern;
  rule.answers.assign(answers.begin(), answers.end());
  addRule(rule);
}

void ScriptedSolver::onMenu(MatchKind kind, const std::string& pattern,
                            std::vector<std::string> answers) {
  Rule rule;
  rule.target = MENU;
  rule.kind = kind;
  rule.pattern = pattern;
  rule.answers.assign(answers.begin(), answers.end());
  addRule(rule);
}

// ---- Case variables ----------------------------------------------------------

void ScriptedSolver::setVariable(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> lock(m_mutex);
  setVariableLocked(name, value);
}

void ScriptedSolver::setVariableLocked(const std::string& name, const std::string& value) {
  const auto found = m_variables.find(name);
  // The dump follows changes: a value set again as it was leaves it alone.
  if (found != m_variables.end() && found->second == value) return;
  m_variables[name] = value;
  writeDump();
}

bool ScriptedSolver::hasVariable(const std::string& name) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_variables.count(name) != 0;
}

std::string ScriptedSolver::getVariable(const std::string& name) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_variables.find(name);
  return it == m_variables.end() ? std::string() : it->second;
}

std::map<std::string, std::string> ScriptedSolver::variables() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_variables;
}

void ScriptedSolver::setDumpFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_dumpFile = path;
  writeDump();
}

void ScriptedSolver::writeDump() {
  if (m_dumpFile.empty()) return;
  std::string text;
  for (const auto& variable : m_variables) text += variable.first + " " + variable.second + "\n";
  // Written aside and renamed, so a reader never sees half a file.
  const std::string partial = m_dumpFile + ".partial";
  if (!writeTextFile(partial, text) || std::rename(partial.c_str(), m_dumpFile.c_str()) != 0) {
    addError("cannot write the variable dump " + m_dumpFile);
  }
}

// ---- Entry points --------------------------------------------------------------

void ScriptedSolver::message(const char* text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_bImmediate.load()) return;
  record(RECORD_MESSAGE, text ? text : "");
  if (m_bConsoleEcho && text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
  }
}

void ScriptedSolver::interpret(const char* command) {
  if (m_bImmediate.load()) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  handle(command, false);
}

char* ScriptedSolver::interpretToString(const char* command) {
  if (m_bImmediate.load()) return &m_immediateAnswer[0];
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answer = handle(command, true);
  return &m_answer[0];
}

void ScriptedSolver::wakeUp() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nWakeUps;
    if (!m_bImmediate.load()) record(RECORD_WAKE_UP, "");
  }
  m_wakeUp.notify_all();
}

void ScriptedSolver::nextEventCalled() {
  if (m_bImmediate.load()) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  record(RECORD_NEXT_EVENT, "");
}

bool ScriptedSolver::waitForWakeUp(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_wakeUp.wait_for(lock, timeout, [this] { return m_nWakeUps != m_nWakeUpsConsumed; })) {
    return false;
  }
  m_nWakeUpsConsumed = m_nWakeUps;
  return true;
}

void ScriptedSolver::setConsoleEcho(bool on) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bConsoleEcho = on;
}

void ScriptedSolver::setImmediateAnswer(const char* answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bImmediate.store(false);
  if (answer) {
    m_immediateAnswer = answer;
    m_bImmediate.store(true);
  }
}

void ScriptedSolver::setStrayFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_strayFile = path;
}

void ScriptedSolver::addUnhandled(const std::string& command) {
  m_unhandled.push_back(command);
  writeStray("unhandled", command);
}

void ScriptedSolver::addMalformed(const std::string& command) {
  m_malformed.push_back(command);
  writeStray("malformed", command);
}

void ScriptedSolver::addError(const std::string& error) {
  m_errors.push_back(error);
  writeStray("error", error);
}

// Opened and closed for each line: the host may end any moment after.
void ScriptedSolver::writeStray(const char* kind, const std::string& text) {
  if (m_strayFile.empty()) return;
  std::ofstream out(m_strayFile, std::ios::binary | std::ios::app);
  out << kind << ' ' << printable(text) << '\n';
}

void ScriptedSolver::setCommandFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_commandFile = path;
}

// Opened and closed for each line, like the stray file: another process
// appends its own lines to the same file in between.
void ScriptedSolver::writeCommand(RecordKind kind, const std::string& command) {
  if (m_commandFile.empty()) return;
  std::string line = kindName(kind);
  line += ' ';
  for (const char c : command) {
    if (c == '\\') line += "\\\\";
    else if (c == '\n') line += "\\n";
    else if (c == '\r') line += "\\r";
    else line += c;
  }
  line += '\n';
  std::ofstream out(m_commandFile, std::ios::binary | std::ios::app);
  out << line;
}

void ScriptedSolver::setKeepRecords(bool on) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bKeepRecords = on;
}

void ScriptedSolver::record(RecordKind kind, const std::string& text, const std::string& answer) {
  if (!m_bKeepRecords) return;
  Record entry;
  entry.kind = kind;
  entry.text = text;
  entry.thread = std::this_thread::get_id();
  entry.answer = answer;
  m_records.push_back(std::move(entry));
}

// ---- Answering ---------------------------------------------------------------

std::string ScriptedSolver::handle(const char* text, bool wantAnswer) {
  const std::string command = text ? text : "";
  const std::size_t recordIndex = m_records.size();
  record(wantAnswer ? RECORD_COMMAND_TO_STRING : RECORD_COMMAND, command);
  writeCommand(wantAnswer ? RECORD_COMMAND_TO_STRING : RECORD_COMMAND, command);

  SchemeDatum expression;
  if (!SchemeReader::readOne(command, expression)) {
    // The interpreter raises a read error: no rule, no side effect, no value.
    addMalformed(command);
    return std::string();
  }
  std::string menuText;
  const bool menu = expression.kind == SchemeDatum::LIST &&
                    expression.items.size() == 2 &&
                    expression.items[0].isSymbol("ti-menu-load-string") &&
                    expression.items[1].kind == SchemeDatum::STRING;
  if (menu) menuText = expression.items[1].text;

  std::string answer;
  bool handled = fireRule(command, menu ? &menuText : nullptr, answer);
  std::string output;
  if (!handled && menu && m_pModel && m_pModel->answerMenu(menuText, output)) {
    answer = menuText + output;
    handled = true;
  }
  if (!handled && !menu && m_pModel && m_pModel->answerCommand(command, answer)) handled = true;
  if (!handled) {
    SchemeDatum value;
    if (menu) {
      SchemeDatum inner;
      if (SchemeReader::readOne(menuText, inner) && evaluate(inner, value)) {
        answer = menuText + (isUnspecified(value) ? std::string() : value.print() + "\n");
        handled = true;
      }
    } else if (evaluate(expression, value)) {
      answer = value.print();
      handled = true;
    }
  }
  if (!handled) {
    addUnhandled(command);
    answer = "#f";
  }
  if (wantAnswer && recordIndex < m_records.size()) m_records[recordIndex].answer = answer;
  return answer;
}

bool ScriptedSolver::matches(const ActiveRule& active, const std::string& text) const {
  const Rule& rule = active.rule;
  if (!active.usable) return false;
  switch (rule.kind) {
    case EXACT: return text == rule.pattern;
    case PREFIX: return text.compare(0, rule.pattern.size(), rule.pattern) == 0;
    case REGEX: return std::regex_search(text, active.regex);
  }
  return false;
}

bool ScriptedSolver::fireRule(const std::string& command, const std::string* menuText,
                              std::string& answer) {
  for (ActiveRule& active : m_rules) {
    Rule& rule = active.rule;
    const bool hit = rule.target == COMMAND ? matches(active, command)
                                            : menuText != nullptr && matches(active, *menuText);
    if (!hit) continue;
    std::string output;
    bool hasOutput = false;
    if (!rule.answers.empty()) {
      output = rule.answers.front();
      hasOutput = true;
      if (rule.answers.size() > 1) rule.answers.pop_front();
    }
    for (const auto& variable : rule.setVariables) m_variables[variable.first] = variable.second;
    if (!rule.setVariables.empty()) writeDump();
    for (const FileEffect& effect : rule.effects) {
      if (effect.action == FileEffect::WRITE) {
        if (!writeTextFile(effect.path, effect.content)) addError("cannot write " + effect.path);
        continue;
      }
      glob_t found {};
      if (::glob(effect.path.c_str(), 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) {
          const char* path = found.gl_pathv[i];
          bool done = false;
          if (effect.action == FileEffect::REMOVE) {
            done = ::unlink(path) == 0;
          } else if (effect.action == FileEffect::TRUNCATE) {
            done = ::truncate(path, effect.length) == 0;
          } else {
            done = replaceWithOtherBytes(path);
          }
          if (!done) addError(std::string("cannot change ") + path);
        }
      }
      ::globfree(&found);
    }
    if (rule.target == MENU) {
      answer = *menuText + output;
    } else {
      answer = hasOutput ? output : "#f";
    }
    // Last, as it replaces the rule that fired.
    if (!rule.caseFixture.empty()) replaceCase(rule.caseFixture);
    return true;
  }
  return false;
}

void ScriptedSolver::replaceCase(const std::string& path) {
  std::string text;
  if (!readTextFile(path, text)) {
    addError("cannot read the case fixture " + path);
    return;
  }
  std::vector<ActiveRule> rules;
  std::map<std::string, std::string> variables;
  std::unique_ptr<CaseModel> model;
  m_rules.swap(rules);
  m_variables.swap(variables);
  m_pModel.swap(model);
  std::string error;
  if (!loadFixtureTextLocked(text, path, &error)) {
    // The old case stays, as a solver keeps its case when a read fails.
    m_rules.swap(rules);
    m_variables.swap(variables);
    m_pModel.swap(model);
    addError(error);
    return;
  }
  writeDump();
}

// The built-in forms. False when the expression uses anything else.
bool ScriptedSolver::evaluate(const SchemeDatum& expression, SchemeDatum& value) {
  switch (expression.kind) {
    case SchemeDatum::ATOM:
    case SchemeDatum::STRING:
      value = expression;
      return true;
    case SchemeDatum::SYMBOL:
      if (!expression.isSymbol("user-initial-environment")) return false;
      value = expression;
      return true;
    case SchemeDatum::LIST:
      break;
  }
  const std::vector<SchemeDatum>& items = expression.items;
  if (items.empty() || items[0].kind != SchemeDatum::SYMBOL) return false;
  const std::string& head = items[0].text;
  const std::size_t argc = items.size() - 1;
  const SchemeDatum unspecified = SchemeDatum::atom("");

  if (head == "quote" && argc == 1) {
    value = items[1];
    return true;
  }
  if (head == "if" && (argc == 2 || argc == 3)) {
    SchemeDatum test;
    if (!evaluate(items[1], test)) return false;
    if (!test.isFalse()) return evaluate(items[2], value);
    if (argc == 3) return evaluate(items[3], value);
    value = unspecified;
    return true;
  }
  if (head == "co-exec") {
    if (argc == 1 && items[1].isSymbol("co-init")) {
      value = unspecified;
      return true;
    }
    if (argc == 1 && items[1].isSymbol("co-error?")) {
      value = SchemeDatum::boolean(false);
      return true;
    }
    return evaluateCaseProcedure(items, value);
  }

  // The remaining forms evaluate all their arguments.
  std::vector<SchemeDatum> args(argc);
  for (std::size_t i = 0; i < argc; ++i) {
    if (!evaluate(items[i + 1], args[i])) return false;
  }
  std::string name;
  if (head == "not" && argc == 1) {
    value = SchemeDatum::boolean(args[0].isFalse());
  } else if (head == "symbol?" && argc == 1) {
    value = SchemeDatum::boolean(args[0].kind == SchemeDatum::SYMBOL);
  } else if (head == "rpgetvar" && argc == 1 && variableName(args[0], name)) {
    const auto it = m_variables.find(name);
    value = it == m_variables.end() ? SchemeDatum::boolean(false) : valueOf(it->second);
  } else if ((head == "rp-var-object" || head == "co-rpvar-exist?") && argc == 1 &&
             variableName(args[0], name)) {
    value = SchemeDatum::boolean(m_variables.count(name) != 0);
  } else if (head == "rpsetvar" && argc == 2 && variableName(args[0], name)) {
    setVariableLocked(name, args[1].print());
    value = unspecified;
  } else if (head == "rp-var-define" && argc >= 2 && argc <= 4 && variableName(args[0], name)) {
    setVariableLocked(name, args[1].print());
    value = unspecified;
  } else if (head == "load-file" && (argc == 1 || argc == 2) &&
             args[0].kind == SchemeDatum::STRING) {
    std::string text;
    if (readTextFile(args[0].text, text)) {
      std::string error;
      if (!loadFixtureTextLocked(text, args[0].text, &error)) addError(error);
    }
    value = unspecified;
  } else {
    return false;
  }
  return true;
}

// The procedures of the host library that read and write the case's
// parameters and settings, all kept in case variables.
bool ScriptedSolver::evaluateCaseProcedure(const std::vector<SchemeDatum>& items,
                                           SchemeDatum& value) {
  if (items.size() < 2 || items[1].kind != SchemeDatum::SYMBOL) return false;
  const std::string& procedure = items[1].text;
  std::vector<SchemeDatum> args(items.size() - 2);
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!evaluate(items[i + 2], args[i])) return false;
  }
  std::string name;
  if (args.empty() || !variableName(args[0], name)) return false;
  const std::string param = "cape-open/param/" + name;
  const std::string spec = "cape-open/param-spec/" + name;

  if (procedure == "co-rpvar-exist?" && args.size() == 1) {
    value = SchemeDatum::boolean(m_variables.count(name) != 0);
  } else if (procedure == "co-get-case-config" && args.size() == 1) {
    const auto it = m_variables.find(name);
    value = it == m_variables.end() ? SchemeDatum::boolean(false) : valueOf(it->second);
  } else if (procedure == "co-get-parameter-value" && args.size() == 1) {
    const auto it = m_variables.find(param);
    if (it == m_variables.end()) return false;
    value = valueOf(it->second);
    if (value.kind == SchemeDatum::STRING) value = SchemeDatum::atom(value.text);
  } else if (procedure == "co-set-parameter-value" && args.size() == 2) {
    if (m_variables.count(param) == 0) return false;
    setVariableLocked(param, args[1].print());
    value = SchemeDatum::atom("");
  } else if ((procedure == "co-get-parameter-property" ||
              procedure == "co-get-array-parameter-property") &&
             args.size() == 2 && args[1].kind == SchemeDatum::SYMBOL) {
    const auto it = m_variables.find(spec);
    if (it == m_variables.end()) return false;
    value = SchemeDatum::boolean(false);
    specProperty(valueOf(it->second), args[1].text, value);
  } else if (procedure == "co-get-parameters" && args.size() == 1) {
    value = SchemeDatum();
    value.kind = SchemeDatum::LIST;
    const std::string prefix = "cape-open/param-spec/";
    for (const auto& variable : m_variables) {
      if (variable.first.compare(0, prefix.size(), prefix) != 0) continue;
      SchemeDatum type;
      if (name == "all" || (specProperty(valueOf(variable.second), "spec-type", type) &&
                            type.text == name)) {
        value.items.push_back(SchemeDatum::symbol(variable.first.substr(prefix.size())));
      }
    }
  } else {
    return false;
  }
  return true;
}

// A property of a specification list: "(key . value)" or "(key value ...)".
bool ScriptedSolver::specProperty(const SchemeDatum& list, const std::string& key,
                                  SchemeDatum& value) {
  if (list.kind != SchemeDatum::LIST) return false;
  for (const SchemeDatum& entry : list.items) {
    if (entry.kind != SchemeDatum::LIST || entry.items.empty() || !entry.items[0].isSymbol(key.c_str())) {
      continue;
    }
    std::size_t first = 1;
    if (entry.items.size() > 1 && entry.items[1].isSymbol(".")) first = 2;
    if (entry.items.size() == first + 1) {
      value = entry.items[first];
    } else {
      value = SchemeDatum();
      value.kind = SchemeDatum::LIST;
      value.items.assign(entry.items.begin() + static_cast<long>(first), entry.items.end());
    }
    if (value.kind == SchemeDatum::STRING) value = SchemeDatum::atom(value.text);
    return true;
  }
  return false;
}

// ---- What was received ---------------------------------------------------------

std::vector<ScriptedSolver::Record> ScriptedSolver::records() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_records;
}

std::vector<std::string> ScriptedSolver::commands() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> out;
  for (const Record& entry : m_records) {
    if (entry.kind == RECORD_COMMAND || entry.kind == RECORD_COMMAND_TO_STRING) {
      out.push_back(entry.text);
    }
  }
  return out;
}

std::vector<std::string> ScriptedSolver::messages() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> out;
  for (const Record& entry : m_records) {
    if (entry.kind == RECORD_MESSAGE) out.push_back(entry.text);
  }
  return out;
}

std::vector<std::string> ScriptedSolver::unhandled() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_unhandled;
}

std::vector<std::string> ScriptedSolver::malformed() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_malformed;
}

std::vector<std::string> ScriptedSolver::errors() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_errors;
}

void ScriptedSolver::clearRecords() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_records.clear();
  m_unhandled.clear();
  m_malformed.clear();
}

void ScriptedSolver::writeRecords(std::ostream& out, bool withNextEvents) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::thread::id> threads;
  for (const Record& entry : m_records) {
    if (entry.kind == RECORD_NEXT_EVENT && !withNextEvents) continue;
    std::size_t index = 0;
    while (index < threads.size() && threads[index] != entry.thread) ++index;
    if (index == threads.size()) threads.push_back(entry.thread);
    out << "[T" << index + 1 << "] " << kindName(entry.kind);
    if (!entry.text.empty()) out << "  " << printable(entry.text);
    if (entry.kind == RECORD_COMMAND_TO_STRING) {
      out << "\n       -> " << printable(entry.answer);
    }
    out << '\n';
  }
}

bool ScriptedSolver::isWellFormed(const std::string& command) {
  SchemeDatum ignored;
  return SchemeReader::readOne(command, ignored);
}
