#ifndef TORVA_HOST_SCRIPTED_SOLVER_H
#define TORVA_HOST_SCRIPTED_SOLVER_H

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

struct SchemeDatum;

class CaseModel;

// A stand-in for the solver's interpreter behind the four host entry points.
// It answers commands from ordered rules and keeps case variables, records
// everything it receives with the thread it ran on, and checks that each
// command is one well-formed Scheme expression.
//
// Thread-safe: the host's main thread, the ORB thread and the test thread
// may all call it.
class ScriptedSolver {
public:
  enum MatchKind { EXACT, PREFIX, REGEX };
  // What a rule is matched against: the whole command as received, or the
  // text inside (ti-menu-load-string "...") after its escapes are resolved.
  enum MatchTarget { COMMAND, MENU };

  struct FileEffect {
    std::string path;     // written (created or replaced) when the rule fires
    std::string content;
    // Or: every file the path, as a shell pattern, matches is removed, cut
    // to the length, or replaced by another file of its size.
    enum Action { WRITE, REMOVE, TRUNCATE, REPLACE };
    Action action = WRITE;
    long length = 0;
  };

  struct Rule {
    MatchTarget target = COMMAND;
    MatchKind kind = EXACT;
    std::string pattern;
    // Answers in order; the last one repeats. None: a command rule answers
    // "#f", a menu rule the bare echo of the menu text.
    std::deque<std::string> answers;
    std::vector<FileEffect> effects;
    // Variables set when the rule fires.
    std::map<std::string, std::string> setVariables;
    // A fixture that takes the place of every rule, variable and model when
    // the rule fires, as reading a case file replaces the solver's case.
    std::string caseFixture;
  };

  enum RecordKind { RECORD_COMMAND, RECORD_COMMAND_TO_STRING, RECORD_MESSAGE, RECORD_WAKE_UP,
                    RECORD_NEXT_EVENT };
  struct Record {
    RecordKind kind;
    std::string text;
    std::thread::id thread;
    std::string answer;   // RECORD_COMMAND_TO_STRING: what the solver answered
  };

  static ScriptedSolver& instance();

  // Forgets rules, variables, records, errors, the dump and stray files, and turns
  // the console echo and the immediate answer off.
  void reset();

  // Loads rules and variables from a fixture file (format in the .cpp).
  // False with a message on a syntax error; nothing is loaded then.
  bool loadFixture(const std::string& path, std::string* error = nullptr);
  bool loadFixtureText(const std::string& text, std::string* error = nullptr);

  void addRule(const Rule& rule);
  // Shorthands: a rule on the whole command, or on the menu text.
  void onCommand(MatchKind kind, const std::string& pattern, std::vector<std::string> answers);
  void onMenu(MatchKind kind, const std::string& pattern, std::vector<std::string> answers);

  // Case variables, as (rpgetvar 'name) answers them and (rpsetvar 'name v)
  // sets them. Values are Scheme texts ("3", "\"abc\"", "#t", "(a b)").
  void setVariable(const std::string& name, const std::string& value);
  bool hasVariable(const std::string& name) const;
  std::string getVariable(const std::string& name) const;

  // After every change of a case variable, writes all of them to this file,
  // one "name value" line each, so a process beside the host can read them.
  void setDumpFile(const std::string& path);

  // The behaviour behind the host entry points.
  void message(const char* text);
  void interpret(const char* command);
  char* interpretToString(const char* command);   // valid until the next call
  void wakeUp();
  void nextEventCalled();

  // Waits until a wake-up arrives that was not yet consumed; false on timeout.
  bool waitForWakeUp(std::chrono::milliseconds timeout);

  // What was received.
  std::vector<Record> records() const;
  std::vector<std::string> commands() const;   // both command kinds, in order
  std::vector<std::string> messages() const;
  std::vector<std::string> unhandled() const;  // commands no rule or built-in answered
  std::vector<std::string> malformed() const;  // commands that are not one Scheme expression
  void clearRecords();
  // Problems met while loading fixtures or firing rules (syntax errors, bad
  // regular expressions, files that could not be written).
  std::vector<std::string> errors() const;
  std::map<std::string, std::string> variables() const;
  // The records as text, one per line, threads named T1, T2... in order of
  // first appearance.
  void writeRecords(std::ostream& out, bool withNextEvents = false) const;

  // Also prints every message on the standard output, as the solver console.
  void setConsoleEcho(bool on);

  // From now on every unhandled or malformed command and every error is
  // also appended to this file as it happens, one printable line each
  // ("unhandled TEXT", "malformed TEXT", "error TEXT"), so that a process
  // beside the host sees them whatever way the host ends. Empty: none.
  void setStrayFile(const std::string& path);

  // From now on every command is also appended to this file as it arrives,
  // before it is answered, one line each: "command TEXT" or
  // "command-for-answer TEXT", with a backslash, line feed and carriage
  // return in TEXT written "\\", "\n" and "\r" (the form of the simulator
  // stand-ins' call files). Given the name of torva-simulator's call file,
  // the file holds the unit's material-object calls and solver commands in
  // the order they happened. Empty: none.
  void setCommandFile(const std::string& path);

  // Off: nothing received is recorded from now on (records() and the
  // records file stay as they are), so that a long run's memory does not
  // grow with its commands. Unhandled and malformed commands are still kept.
  void setKeepRecords(bool on);

  // Benchmark mode: every command is answered at once with this text, with
  // no rule matching and nothing recorded; null turns it off. Switch it only
  // while no command is in flight.
  void setImmediateAnswer(const char* answer);

  // One well-formed Scheme expression: balanced parentheses outside string
  // literals, string literals closed, escapes complete.
  static bool isWellFormed(const std::string& command);

private:
  ScriptedSolver();
  ~ScriptedSolver();
  ScriptedSolver(const ScriptedSolver&) = delete;
  ScriptedSolver& operator=(const ScriptedSolver&) = delete;

  struct ActiveRule {
    Rule rule;
    std::regex regex;
    bool usable = true;   // false for a regular expression that did not compile
  };

  std::string handle(const char* command, bool wantAnswer);
  bool fireRule(const std::string& command, const std::string* menuText, std::string& answer);
  bool matches(const ActiveRule& active, const std::string& text) const;
  bool evaluate(const SchemeDatum& expression, SchemeDatum& value);
  bool evaluateCaseProcedure(const std::vector<SchemeDatum>& items, SchemeDatum& value);
  static bool specProperty(const SchemeDatum& list, const std::string& key, SchemeDatum& value);
  void replaceCase(const std::string& path);
  bool loadFixtureTextLocked(const std::string& text, const std::string& origin,
                             std::string* error);
  void addRuleLocked(const Rule& rule);
  void setVariableLocked(const std::string& name, const std::string& value);
  void record(RecordKind kind, const std::string& text, const std::string& answer = std::string());
  // Each of these keeps the stray in its list and appends it to the stray file.
  void addUnhandled(const std::string& command);
  void addMalformed(const std::string& command);
  void addError(const std::string& error);
  void writeStray(const char* kind, const std::string& text);
  void writeCommand(RecordKind kind, const std::string& command);
  void writeDump();

  mutable std::mutex m_mutex;
  std::condition_variable m_wakeUp;
  unsigned long m_nWakeUps = 0;
  unsigned long m_nWakeUpsConsumed = 0;

  std::vector<ActiveRule> m_rules;
  std::map<std::string, std::string> m_variables;
  std::vector<Record> m_records;
  bool m_bKeepRecords = true;
  std::vector<std::string> m_unhandled;
  std::vector<std::string> m_malformed;
  std::vector<std::string> m_errors;
  std::string m_dumpFile;
  std::string m_strayFile;
  std::string m_commandFile;
  std::string m_answer;
  bool m_bConsoleEcho = false;

  std::atomic<bool> m_bImmediate{false};
  std::string m_immediateAnswer;
  // Answers the text commands no rule took, when a fixture asks for one.
  std::unique_ptr<CaseModel> m_pModel;
};

#endif
