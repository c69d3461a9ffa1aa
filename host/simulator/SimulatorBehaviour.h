#ifndef TORVA_SIMULATOR_BEHAVIOUR_H
#define TORVA_SIMULATOR_BEHAVIOUR_H

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "SimulatorCall.h"
#include "SimulatorException.h"
#include "SimulatorScriptLine.h"

// What every simulator stand-in shares: the record of its calls and the
// misbehaviour a test asks of it. Each call is recorded before anything
// else happens to it, in a list (calls()) and, when a call file is set, as
// one more line of that file (SimulatorCall::fileLine), written and closed
// before the call goes on, unless records are off (setKeepRecords); then
// the first trigger, in the order given, that the call matches decides its
// fate.
//
// Triggers (script directives; TRIGGER as below):
//   raise TRIGGER KIND [key=value...]   the call raises that exception
//                                       (SimulatorException)
//   hang TRIGGER                        the call is taken and never
//                                       answered: it waits until the process
//                                       is killed (or, in the tests' own
//                                       process, until releaseHangs)
//   die TRIGGER [STATUS]                the process ends at once with the
//                                       status (default 0), the call
//                                       unanswered
//   delay TRIGGER MILLISECONDS          the call waits that long, then
//                                       goes on: a slow peer
//
// TRIGGER is OPERATION[:ARGUMENT][@N[+]]: OPERATION names an operation, "*"
// any; ARGUMENT, when given, must equal one of the call's arguments as
// recorded (the property of GetProp and SetProp, the flash type of
// CalcEquilibrium, a reaction ID, a logged message); @N takes only the N-th
// matching call
// (counted from 1 over the object's life), @N+ that one and every later
// one. Examples: "raise SetProp ECapeSolvingError code=42", "hang
// logMessage@2+", "die *@3" (the third call of any operation ends the
// process: a peer that dies after two calls), "delay logMessage@1+ 50".
//
// Thread-safe: the ORB calls stand-ins from several threads at once.
class SimulatorBehaviour {
public:
  SimulatorBehaviour(const std::string& p_stringObject, const std::string& p_stringInterface);
  ~SimulatorBehaviour();
  SimulatorBehaviour(const SimulatorBehaviour&) = delete;
  SimulatorBehaviour& operator=(const SimulatorBehaviour&) = delete;

  const std::string& name() const { return m_stringObject; }
  const std::string& interfaceName() const { return m_stringInterface; }
  void setName(const std::string& p_stringObject);

  // Takes a raise, hang, die or delay directive; false for any other
  // directive.
  // A malformed one throws std::invalid_argument.
  bool configure(const SimulatorScriptLine& p_line);
  // The exception the matching calls raise from now on.
  void raiseOn(const std::string& p_stringTrigger, const SimulatorException& p_exception);
  // Forgets every trigger and lets every hanging call go on.
  void clearTriggers();
  // Lets every hanging call go on as if it had not hung.
  void releaseHangs();
  // The number of calls hanging right now.
  int hangingCalls() const;

  // Every call from now on is also appended to this file.
  void setCallFile(const std::string& p_stringPath);
  // With false, calls from now on are neither listed nor written to the
  // call file (triggers still count them): a stand-in whose peer is timed
  // keeps no bookkeeping of its own.
  void setKeepRecords(bool p_bKeep);

  // Records the call and acts on the first trigger it matches.
  void enter(const std::string& p_stringOperation, std::vector<std::string> p_astringArguments);
  // Appends to the call file, as a call of "<name>.taken", a call that the
  // behaviour let through and that has now ended, so that the file tells
  // in which order overlapping calls ended.
  void recordEnd(const std::string& p_stringOperation, std::vector<std::string> p_astringArguments);

  std::vector<SimulatorCall> calls() const;
  std::vector<SimulatorCall> calls(const std::string& p_stringOperation) const;
  // The texts of every call, in order.
  std::vector<std::string> callTexts() const;
  void clearCalls();

private:
  enum Action { RAISE, HANG, DIE, DELAY };
  struct Trigger {
    std::string m_stringOperation;  // "*": any
    bool m_bArgument = false;
    std::string m_stringArgument;
    long m_lNth = 0;  // 0: every matching call
    bool m_bFromNth = false;
    Action m_eAction = RAISE;
    SimulatorException m_exception;
    int m_iStatus = 0;
    long m_lDelayMs = 0;
    long m_lMatched = 0;
  };

  static Trigger parseTrigger(const SimulatorScriptLine& p_line, const std::string& p_stringText);
  void addTrigger(const Trigger& p_trigger);
  void hang();

  const std::string m_stringInterface;
  mutable std::mutex m_mutex;
  std::condition_variable m_released;
  std::string m_stringObject;
  std::vector<Trigger> m_triggers;
  std::vector<SimulatorCall> m_calls;
  std::string m_stringCallFile;
  bool m_bKeepRecords = true;
  unsigned long m_ulReleases = 0;
  int m_iHanging = 0;
};

#endif
