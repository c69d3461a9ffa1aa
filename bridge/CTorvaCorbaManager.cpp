#include "CTorvaCorbaManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <omniORB4/omniORB.h>
#include <omnithread.h>

#include "CAsciiErrorTexts.h"
#include "CEscapingCodeSet.h"
#include "PeerFailureLog.h"
#include "WholeNumberSetting.h"

namespace {

const char kMaxMessageSizeSetting[] = "TORVA_ORB_MAX_MESSAGE_SIZE";
const char kEndpointSetting[] = "TORVA_ORB_ENDPOINT";
const char kCallTimeoutSetting[] = "TORVA_ORB_CALL_TIMEOUT_MS";
const char kLoggerCallTimeoutSetting[] = "TORVA_LOGGER_CALL_TIMEOUT_MS";
const char kNativeCharCodeSet[] = "UTF-8";
const char kMainThreadPoaName[] = "TorvaMainThread";
// Below this omniORB cannot even send a request header.
const unsigned long kMinMaxMessageSize = 8192;

bool hasArgument(const std::vector<std::string>& p_astringArgs, const char* p_szName) {
  for (const std::string& arg : p_astringArgs) {
    if (arg == p_szName) return true;
  }
  return false;
}

// A whole number of the setting, or the default: unset, without a line;
// empty or not a number in range, with a line on the standard error stream.
unsigned long readNumberSetting(const char* p_szName, unsigned long p_ulDefault,
                                unsigned long p_ulMin) {
  std::string refusal;
  const unsigned long value =
      WholeNumberSetting(p_szName, p_ulDefault, p_ulMin, 4294967295UL).read(refusal);
  if (!refusal.empty()) std::fprintf(stderr, "CTorvaCorbaManager: %s\n", refusal.c_str());
  return value;
}

// Every call to a peer is made on the one thread that serves requests; the
// most likely reason for one that times out is a peer waiting on a call of
// its own into this server. The exception goes on to the caller.
CORBA::Boolean reportTimeout(void*, CORBA::ULong, const CORBA::TIMEOUT&, CORBA::Object_ptr,
                             const char* p_szOperation) {
  const std::string line =
      std::string("ERROR:  A call of ") + (p_szOperation ? p_szOperation : "an operation") +
      " to a peer got no answer within its call timeout. The server serves one request at a "
      "time, on the thread that waited: a peer that calls back into the server while the "
      "server waits on it cannot be served.";
  PeerFailureLog::write(line);
  return false;
}

}  // namespace

const char* const CTorvaCorbaManager::kDefaultEndpoint = "giop:tcp:127.0.0.1:";

std::mutex CTorvaCorbaManager::s_mutex;
CTorvaCorbaManager* CTorvaCorbaManager::s_pInstance = nullptr;
int CTorvaCorbaManager::s_iReferenceCount = 0;
std::vector<std::string> CTorvaCorbaManager::s_astringOrbArguments;

CTorvaCorbaManager::CTorvaCorbaManager()
    : m_ulLoggerCallTimeoutMs(kDefaultLoggerCallTimeoutMs), m_bFinished(false), m_bDestroying(false) {}

bool CTorvaCorbaManager::setOrbArguments(int p_iArgc, char** p_ppszArgv) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (s_pInstance != nullptr && !s_pInstance->m_bFinished) return false;
  s_astringOrbArguments.clear();
  for (int i = 0; i < p_iArgc && p_ppszArgv != nullptr; ++i) {
    if (p_ppszArgv[i] != nullptr) s_astringOrbArguments.emplace_back(p_ppszArgv[i]);
  }
  return true;
}

CTorvaCorbaManager* CTorvaCorbaManager::getInstance() {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (s_pInstance == nullptr) {
    CTorvaCorbaManager* manager = new CTorvaCorbaManager();
    try {
      manager->initialise();
    } catch (...) {
      delete manager;
      throw;
    }
    s_pInstance = manager;
  } else if (s_pInstance->m_bFinished) {
    s_pInstance->initialise();
  }
  ++s_iReferenceCount;
  return s_pInstance;
}

int CTorvaCorbaManager::releaseInstance() {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (s_iReferenceCount > 0) --s_iReferenceCount;
  if (s_iReferenceCount == 0 && s_pInstance != nullptr && s_pInstance->m_bFinished &&
      !s_pInstance->m_bDestroying) {
    delete s_pInstance;
    s_pInstance = nullptr;
  }
  return s_iReferenceCount;
}

void CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment() {
  CTorvaCorbaManager* manager;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    manager = s_pInstance;
    if (manager == nullptr || manager->m_bFinished || manager->m_bDestroying) return;
    manager->m_bDestroying = true;
  }
  // Without the lock: destroying the ORB ends servants, whose destructors
  // give their references back.
  manager->destroyOrb();
}

void CTorvaCorbaManager::destroyOrb() {
  bool destroyed = true;
  try {
    m_pOrb->destroy();
  } catch (const CORBA::BAD_INV_ORDER&) {
    // Inside a request the ORB cannot be destroyed: end the loop, and runOrb
    // destroys it once the loop has returned.
    destroyed = false;
    try {
      m_pOrb->shutdown(false);
    } catch (const CORBA::Exception&) {
    }
  } catch (const CORBA::Exception&) {
    // Already destroyed by someone else: nothing is left to end.
  }

  std::lock_guard<std::mutex> lock(s_mutex);
  m_bDestroying = false;
  if (!destroyed) return;
  m_bFinished = true;
  m_pMainService = CORBA::Object::_nil();
  m_pMainThreadPoa = PortableServer::POA::_nil();
  // m_pOrb keeps the destroyed ORB, so that late callers get a CORBA
  // exception rather than a nil reference.
  if (s_iReferenceCount == 0 && s_pInstance == this) {
    s_pInstance = nullptr;
    delete this;
  }
}

CORBA::ORB_var& CTorvaCorbaManager::getOrb() { return m_pOrb; }

PortableServer::POA_var& CTorvaCorbaManager::getRootPoa() { return m_pMainThreadPoa; }

void CTorvaCorbaManager::registerMainService(CORBA::Object_var p_pMainService) {
  m_pMainService = p_pMainService;
}

void CTorvaCorbaManager::limitLoggerCalls(CORBA::Object_ptr p_pLogger) const {
  if (CORBA::is_nil(p_pLogger) || m_ulLoggerCallTimeoutMs == 0) return;
  omniORB::setClientCallTimeout(p_pLogger, m_ulLoggerCallTimeoutMs);
}

void CTorvaCorbaManager::runOrb() {
  CORBA::ORB_var orb = CORBA::ORB::_duplicate(m_pOrb.in());
  // setMainThread needs an omni_thread; a thread the host or the C++ library
  // started has none until it gets a dummy.
  const bool dummy = omni_thread::self() == nullptr;
  if (dummy) omni_thread::create_dummy();
  try {
    omniORB::setMainThread();
    orb->run();
  } catch (...) {
    if (dummy) omni_thread::release_dummy();
    throw;
  }
  if (dummy) omni_thread::release_dummy();
  // The shutdown that ended the loop has also destroyed the POAs: nothing
  // can be served any more, and the next getInstance starts afresh.
  finishAdaptiveCommunicationEnvironment();
}

std::vector<std::string> CTorvaCorbaManager::buildOrbOptions(
    const std::vector<std::string>& p_astringArgs) {
  std::vector<std::string> options;
  if (!hasArgument(p_astringArgs, "-ORBgiopMaxMsgSize")) {
    unsigned long size =
        readNumberSetting(kMaxMessageSizeSetting, kDefaultMaxMessageSize, kMinMaxMessageSize);
    options.push_back("giopMaxMsgSize");
    options.push_back(std::to_string(size));
  }
  // Only -ORBendPoint replaces the published endpoint: -ORBendPointNoPublish
  // adds one that no reference names, and the server needs a published one.
  if (!hasArgument(p_astringArgs, "-ORBendPoint")) {
    const char* endpoint = std::getenv(kEndpointSetting);
    if (endpoint != nullptr && *endpoint == '\0') {
      // An empty value names no endpoint: the default is used, and said, as for a refused number.
      std::fprintf(stderr, "CTorvaCorbaManager: %s=\"\" names no endpoint; using %s\n",
                   kEndpointSetting, kDefaultEndpoint);
    }
    options.push_back("endPoint");
    options.push_back(endpoint != nullptr && *endpoint != '\0' ? endpoint : kDefaultEndpoint);
  }
  if (!hasArgument(p_astringArgs, "-ORBclientCallTimeOutPeriod")) {
    unsigned long timeout = readNumberSetting(kCallTimeoutSetting, kDefaultCallTimeoutMs, 0);
    options.push_back("clientCallTimeOutPeriod");
    options.push_back(std::to_string(timeout));
  }
  if (!hasArgument(p_astringArgs, "-ORBnativeCharCodeSet")) {
    options.push_back("nativeCharCodeSet");
    options.push_back(kNativeCharCodeSet);
  }
  return options;
}

void CTorvaCorbaManager::initialise() {
  // ORB_init may rearrange the argument vector, so it gets its own copies.
  std::vector<std::string> args = s_astringOrbArguments;
  if (args.empty()) args.emplace_back("torvasolver");
  std::vector<std::vector<char>> argStorage;
  std::vector<char*> argv;
  for (const std::string& arg : args) {
    argStorage.emplace_back(arg.begin(), arg.end());
    argStorage.back().push_back('\0');
  }
  for (std::vector<char>& arg : argStorage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());

  std::vector<std::string> options = buildOrbOptions(args);
  const std::size_t pairs = options.size() / 2;
  std::unique_ptr<const char* [][2]> optionTable(new const char*[pairs + 1][2]);
  for (std::size_t i = 0; i < pairs; ++i) {
    optionTable[i][0] = options[2 * i].c_str();
    optionTable[i][1] = options[2 * i + 1].c_str();
  }
  optionTable[pairs][0] = nullptr;
  optionTable[pairs][1] = nullptr;

  // Before ORB_init, which looks the native code set up by its name.
  CEscapingCodeSet::install();
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv.data(), "omniORB4", optionTable.get());
  try {
    CORBA::Object_var object = orb->resolve_initial_references("RootPOA");
    PortableServer::POA_var rootPoa = PortableServer::POA::_narrow(object.in());
    PortableServer::POAManager_var poaManager = rootPoa->the_POAManager();

    CORBA::PolicyList policies;
    policies.length(2);
    policies[0] = rootPoa->create_thread_policy(PortableServer::MAIN_THREAD_MODEL);
    policies[1] = rootPoa->create_implicit_activation_policy(PortableServer::IMPLICIT_ACTIVATION);
    PortableServer::POA_var mainThreadPoa =
        rootPoa->create_POA(kMainThreadPoaName, poaManager.in(), policies);
    for (CORBA::ULong i = 0; i < policies.length(); ++i) policies[i]->destroy();
    poaManager->activate();

    omniORB::installTimeoutExceptionHandlerExt(nullptr, reportTimeout);
    CAsciiErrorTexts::install();
    m_ulLoggerCallTimeoutMs = static_cast<CORBA::ULong>(
        readNumberSetting(kLoggerCallTimeoutSetting, kDefaultLoggerCallTimeoutMs, 0));
    m_pOrb = orb._retn();
    m_pMainThreadPoa = mainThreadPoa._retn();
    m_pMainService = CORBA::Object::_nil();
    m_bFinished = false;
  } catch (...) {
    try {
      orb->destroy();
    } catch (const CORBA::Exception&) {
    }
    throw;
  }
}
