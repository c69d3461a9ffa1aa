#include "ServerStartup.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include <ace/Thread.h>
#include <ace/Thread_Semaphore.h>

#include "CCorbaCoKirvenUnit.h"
#include "CTorvaCorbaManager.h"
#include "ICapeUnitImpl.h"
#include "Mirvak.h"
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

// The exception as a line of text: its repository id and, for a system
// exception, its minor code and completion status.
void printException(std::ostream& p_stream, const CORBA::Exception& p_exception) {
  p_stream << p_exception._rep_id();
  const CORBA::SystemException* system = CORBA::SystemException::_downcast(&p_exception);
  if (!system) return;
  const char* minor = system->NP_minorString();
  p_stream << " (minor 0x" << std::hex << system->minor() << std::dec;
  if (minor) p_stream << ' ' << minor;
  static const char* const kCompletion[] = {"COMPLETED_YES", "COMPLETED_NO", "COMPLETED_MAYBE"};
  const int completed = static_cast<int>(system->completed());
  if (completed >= 0 && completed <= 2) p_stream << ", " << kCompletion[completed];
  p_stream << ')';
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
  // thread starts.
  passOrbArguments(argc, argv);
  CTorvaCorbaManager::getInstance();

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
  if (!Mirvak::initialize()) {
    if (capeUnit) TraceLog::getInstance()->writeDebug("Mirvak is not initialized");
    return 1;
  }
  const int result = serve(capeUnit ? kCapeUnit : (isServerType(kCoKirvenUnit) ? kCoKirvenUnit : ""));
  if (!Mirvak::isMultithreaded()) return result;

  if (capeUnit) TraceLog::getInstance()->writeDebug("Mirvak is Multithreaded");
  if (!m_bKeepAlive) std::exit(result);
  // Keep the server thread for ever; nothing releases this semaphore.
  ACE_Thread_Semaphore never(0, nullptr, nullptr, kSemaphoreMax);
  never.acquire();
  return 0;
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
    std::cerr << "Uncaught CORBA exception";
    printException(std::cerr, e);
    std::cerr << std::endl;
    return 1;
  } catch (...) {
    if (capeUnit) TraceLog::getInstance()->write("An unknown exception was thrown in RunServer");
    std::cerr << "Unknown exception - unable to create ICapeUnitImpl object" << std::endl;
    return 1;
  }
  return 0;
}
