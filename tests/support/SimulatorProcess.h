#ifndef TORVA_TEST_SIMULATOR_PROCESS_H
#define TORVA_TEST_SIMULATOR_PROCESS_H

#include <omniORB4/CORBA.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ServerProcess.h"
#include "TempDir.h"

// The process simulator's objects in a process of their own: torva-simulator
// (host/simulator) serving the stand-ins a script describes (see
// SimulatorObjectSet for the script, SimulatorMaterialObject and its
// siblings for each stand-in's directives). Waits until they serve; every
// wait is bounded; the destructor ends the process.
//
//   SimulatorProcess simulator("material feed\ncomponents h2o co2\n"
//                              "logger log\nhang logMessage@2\n");
//   ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
//   auto feed = simulator.narrow<ICapeThermoMaterialObject>(orb, "feed");
//   ... simulator.calls("feed") ...
class SimulatorProcess {
public:
  // p_astringOptions go to torva-simulator after its own arguments.
  explicit SimulatorProcess(const std::string& p_stringScript,
                            std::chrono::seconds p_timeout = std::chrono::seconds(60),
                            std::chrono::seconds p_lifetime = std::chrono::seconds(240),
                            const std::vector<std::string>& p_astringOptions = {});

  static std::string executable();

  bool isReady() const;
  // The stringified reference of the stand-in, "" when there is none.
  std::string reference(const std::string& p_stringName) const;
  template <class T>
  typename T::_ptr_type narrow(CORBA::ORB_ptr p_pOrb, const std::string& p_stringName) const {
    CORBA::Object_var object = p_pOrb->string_to_object(reference(p_stringName).c_str());
    return T::_narrow(object.in());
  }

  // The texts of the calls the stand-in took so far, in order (see
  // SimulatorCall); its reaction parameters are named "<name>.<reaction>"
  // and "<name>.<reaction>.<parameter>".
  std::vector<std::string> calls(const std::string& p_stringName) const;

  // Ends the process at once (SIGTERM, then SIGKILL); the calls stay readable.
  void kill();
  // Waits at most the time for the process to end by itself; its exit
  // status, or -1 when it did not end in time or ended by a signal.
  int waitForExit(std::chrono::seconds p_timeout);
  std::string standardError() const;

private:
  TempDir m_directory;
  std::unique_ptr<ServerProcess> m_server;
};

#endif
