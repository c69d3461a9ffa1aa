#ifndef TORVA_TESTS_COSIM_CO_SIM_HOST_H
#define TORVA_TESTS_COSIM_CO_SIM_HOST_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HostProcess.h"
#include "TORVA.hh"
#include "TempDir.h"

// How kirven-host runs the server.
enum class ServerMode { SINGLE_THREADED, MULTITHREADED, MULTITHREADED_KEEP_ALIVE };
const char* serverModeName(ServerMode p_eMode);

// One command as the stand-in solver received it; texts in the records'
// printable form (line feed, tab and carriage return as \n, \t, \r).
struct HostCommand {
  bool wantAnswer;
  std::string text;
  bool operator==(const HostCommand& p_other) const {
    return wantAnswer == p_other.wantAnswer && text == p_other.text;
  }
};
std::ostream& operator<<(std::ostream& p_stream, const HostCommand& p_command);

// The co-simulation server in kirven-host, in a fresh working directory
// with the given "quellmont" fixture, and a client's reference to the unit;
// the host runs through the launcher when one is given.
class CoSimHost {
public:
  CoSimHost(ServerMode p_eMode, const std::string& p_stringFixture,
            const std::map<std::string, std::string>& p_environment = {},
            const std::vector<std::string>& p_astringLauncher = {});
  ~CoSimHost();

  // Starts the host and narrows the reference published in the case
  // variable co-simulation/ior_ICoKirvenUnit.
  bool start(std::string* p_pError);
  TORVA::ICoKirvenUnit_ptr unit() const { return m_unit.in(); }
  TORVA::ICoKirvenSchemeController_ptr controller();
  const TempDir& dir() const { return m_dir; }
  HostProcess& process() { return *m_pProcess; }
  ServerMode mode() const { return m_eMode; }

  // Calls terminate and checks that the server stopped as the mode has it:
  // the process ends with status 0, or, with "-keep-alive", it lives on
  // while its ORB answers no more. False with a message otherwise.
  bool terminate(std::string* p_pError);

  // Ends the host and returns what the solver received after the start-up
  // had published the reference.
  std::vector<HostCommand> commands();

  // The form in which the records show a text.
  static std::string printable(const std::string& p_stringText);
  // Command texts as the library composes them.
  static HostCommand menu(const std::string& p_stringText);        // doMenuCommand
  static HostCommand menuAnswer(const std::string& p_stringText);  // doMenuCommandToString
  static HostCommand scheme(const std::string& p_stringText);
  static HostCommand schemeAnswer(const std::string& p_stringText);

private:
  ServerMode m_eMode;
  TempDir m_dir;
  std::unique_ptr<HostProcess> m_pProcess;
  TORVA::ICoKirvenUnit_var m_unit;
  TORVA::ICoKirvenSchemeController_var m_controller;
};

#endif
