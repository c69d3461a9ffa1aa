#ifndef TORVA_SIMULATOR_OBJECT_H
#define TORVA_SIMULATOR_OBJECT_H

#include <omniORB4/CORBA.h>

#include <string>

#include "SimulatorBehaviour.h"
#include "SimulatorScriptLine.h"

// What every simulator stand-in offers apart from its CORBA interface: its
// behaviour (call record and triggers, SimulatorBehaviour) and its script.
// load() hands each line to configure(), which every stand-in extends with
// its own directives; the directives of SimulatorBehaviour (raise, hang,
// die, delay) work on every one.
class SimulatorObject {
public:
  virtual ~SimulatorObject() = default;

  // Applies a script, line by line; a bad line throws std::invalid_argument
  // (the lines before it have taken effect).
  void load(const std::string& p_stringScript) {
    for (const SimulatorScriptLine& line : SimulatorScriptLine::split(p_stringScript)) {
      if (!configure(line)) line.fail("unknown directive " + line.directive());
    }
  }
  // One script line; false when the stand-in knows no such directive.
  virtual bool configure(const SimulatorScriptLine& p_line) { return m_behaviour.configure(p_line); }
  // Activates the stand-in in the POA and answers its reference.
  virtual CORBA::Object_ptr activate(PortableServer::POA_ptr p_pPoa) = 0;
  // Every call from now on is also appended to this file
  // (SimulatorBehaviour::setCallFile), the calls of the stand-in's own
  // parts included.
  virtual void setCallFile(const std::string& p_stringPath) { m_behaviour.setCallFile(p_stringPath); }
  // Whether calls from now on are recorded at all
  // (SimulatorBehaviour::setKeepRecords), the stand-in's own parts included.
  virtual void setKeepRecords(bool p_bKeep) { m_behaviour.setKeepRecords(p_bKeep); }

  SimulatorBehaviour& behaviour() { return m_behaviour; }
  const SimulatorBehaviour& behaviour() const { return m_behaviour; }
  const std::string& name() const { return m_behaviour.name(); }
  // Shortcuts to the behaviour's record.
  std::vector<SimulatorCall> calls() const { return m_behaviour.calls(); }
  std::vector<SimulatorCall> calls(const std::string& p_stringOperation) const {
    return m_behaviour.calls(p_stringOperation);
  }
  std::vector<std::string> callTexts() const { return m_behaviour.callTexts(); }
  void clearCalls() { m_behaviour.clearCalls(); }

protected:
  SimulatorObject(const std::string& p_stringName, const std::string& p_stringInterface)
      : m_behaviour(p_stringName, p_stringInterface) {}

  SimulatorBehaviour m_behaviour;
};

#endif
