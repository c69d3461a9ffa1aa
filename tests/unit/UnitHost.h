#ifndef TORVA_TESTS_UNIT_HOST_H
#define TORVA_TESTS_UNIT_HOST_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CAPEOPEN100.hh"
#include "HostProcess.h"
#include "TempDir.h"

// The CAPE-OPEN unit served by the real library in kirven-host
// (TORVA_SERVER_TYPE=ICapeUnit, debug tracing on, a short retry wait), in
// a fresh working directory with the given "quellmont" fixture, and this
// process's reference to it. The host may lead a process group of its own
// (HostProcess::Options::ownProcessGroup) and run through a launcher
// (HostProcess::Options::launcher).
class UnitHost {
public:
  UnitHost(const std::string& p_stringFixture, const std::map<std::string, std::string>& p_environment = {},
           const std::vector<std::string>& p_astringRunArguments = {}, bool p_bOwnProcessGroup = false,
           const std::vector<std::string>& p_astringLauncher = {});
  ~UnitHost();
  UnitHost(const UnitHost&) = delete;
  UnitHost& operator=(const UnitHost&) = delete;

  // Starts the host and narrows the reference the unit publishes in
  // co-simulation/ior_ICapeUnit.
  bool start(std::string* p_pError);
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnit_ptr unit() const { return m_unit.in(); }
  const TempDir& dir() const { return m_dir; }
  HostProcess& process() { return *m_pProcess; }

  // The trace file's texts so far, without the line numbers.
  std::vector<std::string> traceLines() const;
  // The same of a trace file's whole text (a host's that ran elsewhere).
  static std::vector<std::string> traceLinesOf(const std::string& p_stringTrace);
  int traceCount(const std::string& p_stringText) const;
  bool traceHas(const std::string& p_stringText) const { return traceCount(p_stringText) > 0; }
  // The whole trace file, numbers and all.
  std::string trace() const { return m_dir.read("Quellmontsolver.txt"); }

  // Calls Terminate and waits for the host to end with status 0; false with
  // a message otherwise.
  bool terminate(std::string* p_pError);
  // Ends the host if need be; then how many commands the solver received
  // whose text (as the records print it) contains the part.
  int commandCount(const std::string& p_stringPart);
  // Ends the host if need be; then the texts of the commands the solver
  // received, in order, as the records print them.
  std::vector<std::string> commands();
  // A case variable of the host, as last dumped.
  std::string variable(const std::string& p_stringName);

  // The object's reference as text, for values this process hands over.
  static std::string iorOf(CORBA::Object_ptr p_pObject);
  static CORBA::ORB_ptr orb();

private:
  TempDir m_dir;
  std::unique_ptr<HostProcess> m_pProcess;
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnit_var m_unit;
};

#endif
