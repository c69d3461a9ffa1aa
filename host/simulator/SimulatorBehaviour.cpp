/*
 * Holds one object's triggers, filled by configure or raiseOn, along with its call list and call
 * file path, all under one mutex. Every call runs through enter. Under the lock, enter writes the
 * file line, counts the call against each matching trigger and keeps the first one that fires. It
 * then acts after releasing the lock, so a hang, delay or exit leaves other threads free. hang
 * waits on a condition variable, which releaseHangs, clearTriggers and the destructor wake by
 * raising a release counter.
 */
#include "SimulatorBehaviour.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

SimulatorBehaviour::SimulatorBehaviour(const std::string& p_stringObject,
                                       const std::string& p_stringInterface)
    : m_stringInterface(p_stringInterface), m_stringObject(p_stringObject) {}

// Wakes every call waiting in hang.
SimulatorBehaviour::~SimulatorBehaviour() { releaseHangs(); }

void SimulatorBehaviour::setName(const std::string& p_stringObject) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stringObject = p_stringObject;
}

// The first '@' is split off before the first ':', so the argument cannot hold '@' but may hold
// further colons. For example, "GetProp:pressure@2+" gives operation GetProp, argument pressure,
// m_lNth 2 and m_bFromNth true.
SimulatorBehaviour::Trigger SimulatorBehaviour::parseTrigger(const SimulatorScriptLine& p_line,
                                                            const std::string& p_stringText) {
  Trigger trigger;
  std::string rest = p_stringText;
  const std::size_t at = rest.find('@');
  if (at != std::string::npos) {
    std::string count = rest.substr(at + 1);
    rest = rest.substr(0, at);
    if (!count.empty() && count.back() == '+') {
      trigger.m_bFromNth = true;
      count.pop_back();
    }
    char* end = nullptr;
    trigger.m_lNth = std::strtol(count.c_str(), &end, 10);
    // strtol must consume the whole count and give at least 1, so "@", "@0" and "@2x" are all
    // refused.
    if (count.empty() || *end != '\0' || trigger.m_lNth < 1)
      p_line.fail("bad call number in " + p_stringText);
  }
  const std::size_t colon = rest.find(':');
  if (colon != std::string::npos) {
    trigger.m_bArgument = true;
    trigger.m_stringArgument = rest.substr(colon + 1);
    rest = rest.substr(0, colon);
  }
  // An empty operation, as in ":x" or "@3", is refused.
  if (rest.empty()) p_line.fail("no operation in " + p_stringText);
  trigger.m_stringOperation = rest;
  return trigger;
}

bool SimulatorBehaviour::configure(const SimulatorScriptLine& p_line) {
  const std::string& directive = p_line.directive();
  if (directive != "raise" && directive != "hang" && directive != "die" && directive != "delay")
    return false;
  Trigger trigger = parseTrigger(p_line, p_line.word(1));
  if (directive == "hang") {
    if (p_line.size() != 2) p_line.fail("hang takes a trigger alone");
    trigger.m_eAction = HANG;
  } else if (directive == "delay") {
    if (p_line.size() != 3) p_line.fail("delay takes a trigger and milliseconds");
    trigger.m_eAction = DELAY;
    trigger.m_lDelayMs = static_cast<long>(p_line.integer(2));
    if (trigger.m_lDelayMs < 0) p_line.fail("delay takes milliseconds from 0");
  } else if (directive == "die") {
    if (p_line.size() > 3) p_line.fail("die takes a trigger and a status");
    trigger.m_eAction = DIE;
    // The status is optional: "die *@3" exits with 0 and "die *@3 7" exits with 7.
    trigger.m_iStatus = p_line.size() == 3 ? static_cast<int>(p_line.integer(2)) : 0;
  } else {
    SimulatorException& e = trigger.m_exception;
    e.m_stringKind = p_line.word(2);
    if (!SimulatorException::isKnownKind(e.m_stringKind))
      p_line.fail("unknown exception " + e.m_stringKind);
    // Options from word 3 on set the exception's members, and unset ones keep their defaults. An
    // empty interface or operation is filled from the call itself when raise runs.
    for (const auto& option : p_line.options(3)) {
      if (option.first == "code") {
        char* end = nullptr;
        e.m_lCode = std::strtol(option.second.c_str(), &end, 10);
        // The code must be a whole decimal number, so "code=" and "code=4x" are refused.
        if (option.second.empty() || *end != '\0') p_line.fail("bad code " + option.second);
      } else if (option.first == "completed") {
        if (option.second == "no") {
          e.m_eCompleted = SimulatorException::NO;
        } else if (option.second == "yes") {
          e.m_eCompleted = SimulatorException::YES;
        } else if (option.second == "maybe") {
          e.m_eCompleted = SimulatorException::MAYBE;
        } else {
          p_line.fail("completed takes no, yes or maybe, not " + option.second);
        }
      } else if (option.first == "description") {
        e.m_stringDescription = option.second;
      } else if (option.first == "scope") {
        e.m_stringScope = option.second;
      } else if (option.first == "interface") {
        e.m_stringInterface = option.second;
      } else if (option.first == "operation") {
        e.m_stringOperation = option.second;
      } else if (option.first == "moreinfo") {
        e.m_stringMoreInfo = option.second;
      } else {
        p_line.fail("unknown member " + option.first);
      }
    }
  }
  addTrigger(trigger);
  return true;
}

void SimulatorBehaviour::raiseOn(const std::string& p_stringTrigger,
                                 const SimulatorException& p_exception) {
  // A line numbered 0 gives raiseOn the same error reporting as a script line. The kind is checked
  // here because the exception arrives ready-made rather than parsed.
  const SimulatorScriptLine line(0, "raise " + p_stringTrigger);
  if (!SimulatorException::isKnownKind(p_exception.m_stringKind))
    line.fail("unknown exception " + p_exception.m_stringKind);
  Trigger trigger = parseTrigger(line, p_stringTrigger);
  trigger.m_exception = p_exception;
  addTrigger(trigger);
}

void SimulatorBehaviour::addTrigger(const Trigger& p_trigger) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_triggers.push_back(p_trigger);
}

void SimulatorBehaviour::clearTriggers() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_triggers.clear();
  }
  releaseHangs();
}

void SimulatorBehaviour::releaseHangs() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A counter rather than a flag releases exactly the calls already waiting. A call that hangs
  // later saves the new value and waits for the next release.
  ++m_ulReleases;
  m_released.notify_all();
}

int SimulatorBehaviour::hangingCalls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_iHanging;
}

void SimulatorBehaviour::setCallFile(const std::string& p_stringPath) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stringCallFile = p_stringPath;
}

void SimulatorBehaviour::setKeepRecords(bool p_bKeep) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bKeepRecords = p_bKeep;
}

void SimulatorBehaviour::enter(const std::string& p_stringOperation,
                               std::vector<std::string> p_astringArguments) {
  Trigger fired;
  bool bFired = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The call is recorded before any trigger acts, so a call that raises, hangs or dies is
    // already in the file and, when records are kept, in the list.
    SimulatorCall call{m_stringObject, p_stringOperation, std::move(p_astringArguments)};
    if (m_bKeepRecords && !m_stringCallFile.empty()) {
      // The file is opened, appended and closed within this block, so the line is written out
      // before a die trigger's _exit.
      std::ofstream out(m_stringCallFile, std::ios::app);
      out << call.fileLine() << "\n";
    }
    // Every matching trigger advances its count even after one has fired, so @N counts stay
    // accurate, but only the first firing trigger acts. For example, with "hang f@2" listed before
    // "raise f ...", the first f call raises and the second hangs.
    for (Trigger& trigger : m_triggers) {
      if (trigger.m_stringOperation != "*" && trigger.m_stringOperation != p_stringOperation)
        continue;
      // With an argument set, at least one of the call's recorded arguments must equal it exactly.
      if (trigger.m_bArgument &&
          std::find(call.m_astringArguments.begin(), call.m_astringArguments.end(),
                    trigger.m_stringArgument) == call.m_astringArguments.end())
        continue;
      const long matched = ++trigger.m_lMatched;
      // An m_lNth of 0 fires on every match. Otherwise only the N-th match fires, or, with +,
      // every match from the N-th on.
      if (trigger.m_lNth != 0 &&
          (trigger.m_bFromNth ? matched < trigger.m_lNth : matched != trigger.m_lNth))
        continue;
      if (!bFired) {
        fired = trigger;
        bFired = true;
      }
    }
    if (m_bKeepRecords) m_calls.push_back(std::move(call));
  }
  // Acting after the lock is released lets hung or delayed calls wait without blocking other calls
  // or releaseHangs.
  if (!bFired) return;
  switch (fired.m_eAction) {
    case DIE:
      // Flushes C stdio streams, since _exit skips normal exit cleanup.
      std::fflush(nullptr);
      _exit(fired.m_iStatus);
    case HANG:
      hang();
      return;
    case DELAY:
      std::this_thread::sleep_for(std::chrono::milliseconds(fired.m_lDelayMs));
      return;
    case RAISE:
      // raise always throws, so this case never falls out of the switch.
      fired.m_exception.raise(m_stringInterface, p_stringOperation);
  }
}

void SimulatorBehaviour::recordEnd(const std::string& p_stringOperation,
                                   std::vector<std::string> p_astringArguments) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Without a call file, nothing is recorded. The end record only ever goes to the file and never
  // to the calls() list.
  if (m_stringCallFile.empty()) return;
  const SimulatorCall call{m_stringObject + ".taken", p_stringOperation,
                           std::move(p_astringArguments)};
  std::ofstream(m_stringCallFile, std::ios::app) << call.fileLine() << "\n";
}

void SimulatorBehaviour::hang() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The counter is read under the lock that releaseHangs also takes, so no release is lost between
  // reading it and waiting.
  const unsigned long releases = m_ulReleases;
  ++m_iHanging;
  m_released.wait(lock, [this, releases] { return m_ulReleases != releases; });
  --m_iHanging;
}

std::vector<SimulatorCall> SimulatorBehaviour::calls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}

// Filters a snapshot from calls(), so the lock is held only while copying.
std::vector<SimulatorCall> SimulatorBehaviour::calls(const std::string& p_stringOperation) const {
  std::vector<SimulatorCall> found;
  for (const SimulatorCall& call : calls())
    if (call.m_stringOperation == p_stringOperation) found.push_back(call);
  return found;
}

std::vector<std::string> SimulatorBehaviour::callTexts() const {
  std::vector<std::string> texts;
  for (const SimulatorCall& call : calls()) texts.push_back(call.text());
  return texts;
}

void SimulatorBehaviour::clearCalls() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.clear();
}
