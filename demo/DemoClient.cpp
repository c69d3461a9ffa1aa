/*
 * Waits until a text dump of solver variables holds an object reference, then starts an ORB of its
 * own with an active root POA and passes ORB, POA and reference to the caller's walk. check and
 * fail share one static failure counter. Exceptions that escape the walk are added to that counter
 * as well. After the ORB is destroyed, run turns the counter into the exit status.
 */
#include "DemoClient.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

int DemoClient::s_nFailures = 0;

void DemoClient::check(bool p_bOk, const std::string& p_stringWhat) {
  if (!p_bOk) fail(p_stringWhat);
}

void DemoClient::fail(const std::string& p_stringWhat) {
  ++s_nFailures;
  std::cout << "  !! FAILED: " << p_stringWhat << '\n';
}

std::string DemoClient::waitForReference(const std::string& p_stringDump,
                                         const std::string& p_stringVariable) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const std::string prefix = p_stringVariable + " ";
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(p_stringDump);
    for (std::string line; std::getline(in, line);) {
      // The file is reread in full on each pass. A line counts only if it starts with the variable
      // name and a space.
      if (line.compare(0, prefix.size(), prefix) != 0) continue;
      std::string value = line.substr(prefix.size());
      // A leading single quote is dropped, and a double-quoted value is cut to the text between
      // its quotes. A value that does not start with IOR: keeps the wait going until the 60 s
      // deadline, which returns an empty string.
      if (!value.empty() && value[0] == '\'') value.erase(0, 1);
      if (!value.empty() && value[0] == '"') value = value.substr(1, value.find('"', 1) - 1);
      if (value.compare(0, 4, "IOR:") == 0) return value;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

int DemoClient::run(const char* p_szProgram, const std::string& p_stringDump,
                    const std::string& p_stringVariable, const Walk& p_walk,
                    const std::string& p_stringDemo) {
  std::cout << "== Waiting for the unit's reference in " << p_stringDump << '\n';
  const std::string reference = waitForReference(p_stringDump, p_stringVariable);
  if (reference.empty()) {
    std::cout << "  !! FAILED: no reference was published\n";
    return 1;
  }
  std::cout << "  " << p_stringVariable << " = " << reference.substr(0, 40) << "...\n";

  const char* options[][2] = {{"giopMaxMsgSize", "67108864"},
                              {"clientCallTimeOutPeriod", "120000"},
                              {"endPoint", "giop:tcp:127.0.0.1:"},
                              {nullptr, nullptr}};
  int orbArgc = 1;
  std::string program = p_szProgram;
  // ORB_init needs a writable argv, so it gets a copy of the program name.
  char* orbArgv[] = {&program[0], nullptr};
  CORBA::ORB_var orb = CORBA::ORB_init(orbArgc, orbArgv, "omniORB4", options);
  try {
    CORBA::Object_var poaObject = orb->resolve_initial_references("RootPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(poaObject.in());
    PortableServer::POAManager_var manager = poa->the_POAManager();
    // The manager is activated so that servants the walk registers can answer callbacks from the
    // unit.
    manager->activate();
    p_walk(orb.in(), poa.in(), reference);
  } catch (const CORBA::SystemException& e) {
    fail(std::string(e._name()) + " (minor " + std::to_string(e.minor()) + ")");
  } catch (const CORBA::Exception& e) {
    fail(e._name());
  }
  // This also runs after a caught exception, so the status is read after the ORB is shut down.
  orb->destroy();
  const int status = s_nFailures > 0 ? 1 : 0;
  std::cout << "\n== " << p_stringDemo << (status == 0 ? " completed" : " FAILED") << '\n';
  return status;
}
