#ifndef TORVA_CTORVA_CORBA_MANAGER_H
#define TORVA_CTORVA_CORBA_MANAGER_H

#include <mutex>
#include <string>
#include <vector>

#include <omniORB4/CORBA.h>

// Owns the process's ORB and the POA every servant is activated in.
//
// A reference-counted singleton: the first getInstance initialises the ORB
// and activates the POA; releaseInstance gives a reference back and leaves
// the ORB running for the other holders. The ORB is destroyed by
// finishAdaptiveCommunicationEnvironment, or by runOrb once its loop has
// been shut down; the manager goes once that has happened and the last
// reference is given back, and a later getInstance starts afresh.
//
// Every request is served on one thread, the one inside runOrb: the POA
// that getRootPoa gives has omniORB's MAIN_THREAD_MODEL policy, so requests
// never overlap and servants need no locks, whichever thread initialised
// the ORB.
//
// Settings, read when the ORB is initialised (an ORB argument of the same
// option wins over the setting):
//   TORVA_ORB_MAX_MESSAGE_SIZE  largest GIOP message in bytes, both ways
//                               (default 1073741824; omniORB's own is 2 MiB)
//   TORVA_ORB_ENDPOINT          where the server listens
//                               (default "giop:tcp:127.0.0.1:", loopback only,
//                               a free port: peers are not authenticated)
//   TORVA_ORB_CALL_TIMEOUT_MS   how long a call to a peer (material or
//                               reaction object) may take before it fails
//                               with CORBA::TIMEOUT; 0 waits for ever
//                               (default 600000)
//   TORVA_LOGGER_CALL_TIMEOUT_MS  the same for a call to a logger, set on
//                               each logger reference (limitLoggerCalls);
//                               0 leaves loggers to the general timeout
//                               (default 5000)
// The ORB's native character code set is UTF-8 (-ORBnativeCharCodeSet
// replaces it), so that names and texts outside Latin-1 survive; a string
// goes to a peer with what its code set cannot take escaped
// (CEscapingCodeSet), and a CAPE-OPEN error's texts go in ASCII
// (CAsciiErrorTexts).
//
// The thread that serves requests also makes every call to a peer, so a
// peer that calls back into the server while the server waits on it cannot
// be served: the call ends at its timeout, with a line in the trace file
// (PeerFailureLog: on the standard error stream where none is written).
class CTorvaCorbaManager {
public:
  static const CORBA::ULong kDefaultMaxMessageSize = 1073741824UL;
  static const CORBA::ULong kDefaultCallTimeoutMs = 600000UL;
  static const CORBA::ULong kDefaultLoggerCallTimeoutMs = 5000UL;
  static const char* const kDefaultEndpoint;

  // Arguments for ORB_init, as main gets them (the program name first), kept
  // until the ORB is initialised. Only the -ORB options among them count, and
  // an unknown one makes getInstance raise CORBA::INITIALIZE. False, and
  // nothing kept, while an ORB is initialised.
  static bool setOrbArguments(int p_iArgc, char** p_ppszArgv);

  // Takes a reference; the first one initialises the ORB and the POA.
  // CORBA exceptions of the initialisation pass to the caller, who then
  // holds no reference.
  static CTorvaCorbaManager* getInstance();
  // Gives a reference back and answers how many remain.
  static int releaseInstance();
  // Destroys the ORB. Called inside a request, it shuts the ORB down instead,
  // and runOrb destroys it once the loop has ended.
  static void finishAdaptiveCommunicationEnvironment();

  CORBA::ORB_var& getOrb();
  // The POA servants are activated in (main-thread model, implicit activation).
  PortableServer::POA_var& getRootPoa();

  void registerMainService(CORBA::Object_var p_pMainService);

  // Gives calls through this reference (a logger's) the logger call
  // timeout. A reference made from it by narrowing needs its own call.
  void limitLoggerCalls(CORBA::Object_ptr p_pLogger) const;
  CORBA::ULong getLoggerCallTimeoutMs() const { return m_ulLoggerCallTimeoutMs; }

  // Runs the ORB loop on the calling thread until the ORB is shut down, and
  // makes that thread the one every request is served on. A shut-down ORB
  // has destroyed its POAs and serves nothing more, so runOrb then ends the
  // communication environment as well.
  void runOrb();

private:
  // The tests read the reference count and the main service through it.
  friend class CTorvaCorbaManagerTestSeam;

  CTorvaCorbaManager();
  ~CTorvaCorbaManager() = default;
  CTorvaCorbaManager(const CTorvaCorbaManager&) = delete;
  CTorvaCorbaManager& operator=(const CTorvaCorbaManager&) = delete;

  void initialise();
  void destroyOrb();
  static std::vector<std::string> buildOrbOptions(const std::vector<std::string>& p_astringArgs);

  CORBA::ORB_var m_pOrb;
  PortableServer::POA_var m_pMainThreadPoa;
  CORBA::Object_var m_pMainService;
  CORBA::ULong m_ulLoggerCallTimeoutMs;
  bool m_bFinished;    // the ORB has been destroyed
  bool m_bDestroying;  // destroyOrb is running

  static std::mutex s_mutex;
  static CTorvaCorbaManager* s_pInstance;
  static int s_iReferenceCount;
  static std::vector<std::string> s_astringOrbArguments;
};

#endif
