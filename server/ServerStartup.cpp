#include "ServerStartup.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <ace/Thread.h>
#include <ace/Thread_Semaphore.h>

#include "CCorbaCoKirvenUnit.h"
#include "CTorvaCorbaManager.h"
#include "CorbaExceptionText.h"
#include "ICapeUnitImpl.h"
#include "Mirvak.h"
#include "StartupBridgeLog.h"
#include "TraceLog.h"

namespace {

const char kServerTypeVariable[] = "TORVA_SERVER_TYPE";
const char kCapeUnit[] = "ICapeUnit";
const char kCoKirvenUnit[] = "ICoKirvenUnit";
const unsigned int kSemaphoreMax = 2147483647u;

// An unset variable matches no server type.
bool isServerType(const char* p_szType) {
  const char* value = std::getenv(kServerTypeVariable);
  return value != nullptr && std::strcmp(value, p_szType) == 0;
}

ACE_THR_FUNC_RETURN serverThread(void* p_pArgument) {
  ServerStartup::runServer(p_pArgument);
  return 0;
}

ACE_THR_FUNC_RETURN idleThreadEntry(void* p_pArgument) {
  ServerStartup::idleThread(p_pArgument);
  return 0;
}

// A start-up failure that must not pass unseen: on the standard error stream
// and in the trace file (named only in the "ICapeUnit" mode).
void reportStartupFailure(const std::string& p_stringLine) {
  std::cerr << p_stringLine << std::endl;
  TraceLog::getInstance()->write(p_stringLine.c_str());
}

std::string serverTypeFailure() {
  const char* value = std::getenv(kServerTypeVariable);
  const std::string choice = std::string("; it must be \"") + kCapeUnit + "\" or \"" +
                             kCoKirvenUnit + "\". No server is started.";
  if (value == nullptr) return std::string("ERROR:  ") + kServerTypeVariable + " is not set" + choice;
  return std::string("ERROR:  ") + kServerTypeVariable + " \"" + value + "\" names no server" +
         choice;
}

// Every argument goes to the ORB, the first included: ORB_init takes its
// first argument for the program's name, so one is put before them.
void passOrbArguments(int argc, char** argv) {
  static char program[] = "torvasolver";
  std::vector<char*> arguments{program};
  for (int i = 0; argv != nullptr && i < argc; ++i) {
    if (argv[i] != nullptr) arguments.push_back(argv[i]);
  }
  CTorvaCorbaManager::setOrbArguments(static_cast<int>(arguments.size()), arguments.data());
}

}  // namespace

bool ServerStartup::m_bKeepAlive = false;
bool ServerStartup::m_bOrbFailed = false;
PortableServer::ServantBase* ServerStartup::m_pMainServant = nullptr;

void ServerStartup::scanArguments(int argc, char** argv, bool& p_bMultithreaded,
                                  bool& p_bKeepAlive) {
  for (int i = 0; argv != nullptr && i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    if (std::strstr(argv[i], "-multithreaded")) {
      p_bMultithreaded = true;
    } else if (std::strstr(argv[i], "-keep-alive")) {
      p_bKeepAlive = true;
    }
  }
}

int ServerStartup::run(int argc, char** argv) {
  if (isServerType(kCapeUnit)) {
    TraceLog::getInstance()->setFileName("Quellmontsolver.txt");
    TraceLog::getInstance()->removeLogFile();
  }
  // The ORB and its POA are made in the host's thread, before any server
  // thread starts. An ORB that cannot start makes the server fail as it
  // would in its mode: Run answers 1 in the single-threaded mode, the
  // server thread ends the process with status 1 in the other.
  passOrbArguments(argc, argv);
  try {
    CTorvaCorbaManager::getInstance();
  } catch (const CORBA::Exception& e) {
    m_bOrbFailed = true;
    reportStartupFailure("ERROR:  The ORB could not be started: " +
                         CorbaExceptionText::describe(e) +
                         ". Check the -ORB arguments and TORVA_ORB_ENDPOINT. No server is started.");
  }

  bool multithreaded = false;
  bool keepAlive = false;
  scanArguments(argc, argv, multithreaded, keepAlive);
  if (multithreaded) Mirvak::setMultithreaded(true);
  if (keepAlive) m_bKeepAlive = true;

  if (!Mirvak::isMultithreaded()) {
    runServer(nullptr);
    return 1;
  }
  ACE_Thread::spawn(idleThreadEntry, nullptr, THR_NEW_LWP | THR_DETACHED);
  return ACE_Thread::spawn(serverThread, nullptr, THR_NEW_LWP | THR_DETACHED) == 0 ? 0 : -1;
}

int ServerStartup::idleThread(void*) { return 0; }

int ServerStartup::runServer(void*) {
  const bool capeUnit = isServerType(kCapeUnit);
  const bool coKirvenUnit = isServerType(kCoKirvenUnit);
  const bool multithreaded = Mirvak::isMultithreaded();
  // Run's answer cannot tell a failure from a clean stop, and the host
  // cannot see the server thread fail: every reason that applies gets a
  // line, not only the first (an ORB that did not start was reported by
  // run).
  bool canServe = !m_bOrbFailed && (capeUnit || coKirvenUnit);
  if (!startBridge(canServe)) {
    if (capeUnit) TraceLog::getInstance()->writeDebug("Mirvak is not initialized");
    reportStartupFailure("ERROR:  The bridge to the solver could not be initialised (the reason is " +
                         StartupBridgeLog::place() + "). No server is started.");
    canServe = false;
  }
  if (!capeUnit && !coKirvenUnit) {
    // A misconfiguration must not look like a server that ran and stopped.
    reportStartupFailure(serverTypeFailure());
  }
  const int result = canServe ? serve(capeUnit ? kCapeUnit : kCoKirvenUnit) : 1;
  if (!multithreaded) return result;

  if (capeUnit) TraceLog::getInstance()->writeDebug("Mirvak is Multithreaded");
  if (!m_bKeepAlive) std::exit(result);
  // Keep the server thread for ever; nothing releases this semaphore.
  ACE_Thread_Semaphore never(0, nullptr, nullptr, kSemaphoreMax);
  never.acquire();
  return 0;
}

bool ServerStartup::startBridge(bool p_bWillServe) {
  StartupBridgeLog log;
  // A server that will not start (no ORB, no server type) must leave the
  // solver as it was: the host's entry points are looked up, so that a
  // missing one is named too, but no command is sent.
  return p_bWillServe ? Mirvak::initialize() : Mirvak::loadMirvakProcs();
}

int ServerStartup::serve(const std::string& p_stringServerType) {
  const bool capeUnit = p_stringServerType == kCapeUnit;
  try {
    CTorvaCorbaManager* manager = CTorvaCorbaManager::getInstance();
    if (capeUnit) {
      // The main servant lives as long as the process; it is never released.
      ICapeUnitImpl* unit = new ICapeUnitImpl("KIRVEN Corba Solver");
      m_pMainServant = unit;
      unit->registerAsMainService();
      manager->runOrb();
    }
    if (p_stringServerType == kCoKirvenUnit) {
      // The main servant lives as long as the process; it is never released.
      CCorbaCoKirvenUnit* unit = new CCorbaCoKirvenUnit();
      m_pMainServant = unit;
      unit->registerAsMainService();
      manager->runOrb();
    }
  } catch (const CORBA::Exception& e) {
    if (capeUnit) TraceLog::getInstance()->write("A CORBA exception was thrown in RunServer");
    std::cerr << "Uncaught CORBA exception" << CorbaExceptionText::describe(e) << std::endl;
    return 1;
  } catch (...) {
    if (capeUnit) TraceLog::getInstance()->write("An unknown exception was thrown in RunServer");
    std::cerr << "Unknown exception - unable to create ICapeUnitImpl object" << std::endl;
    return 1;
  }
  return 0;
}
