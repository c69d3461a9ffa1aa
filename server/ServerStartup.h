#ifndef TORVA_SERVER_STARTUP_H
#define TORVA_SERVER_STARTUP_H

#include <string>

#include <omniORB4/CORBA.h>

// Starts the server that the host asks for with Run: initialises the
// bridge, creates the one main servant named by TORVA_SERVER_TYPE and runs
// the ORB until a servant shuts it down, in the caller's thread or, with
// "-multithreaded", in a thread of its own.
class ServerStartup {
public:
  // Run's body. 1 after a single-threaded server has stopped, else the
  // thread-start result (0 started, -1 not).
  static int run(int argc, char** argv);

  // The server body: 0 after a clean stop, 1 after a failure. A server that
  // cannot start says why, each reason that applies (no ORB, no bridge, no
  // server type), on the standard error stream and in the trace file where
  // there is one, in either mode. In the multi-threaded mode it ends the
  // process when the ORB stops, unless "-keep-alive" was given.
  static int runServer(void* p_pUnused);

  // A thread body that returns 0 at once.
  static int idleThread(void* p_pUnused);

  // The options as scanned from the arguments.
  static void scanArguments(int argc, char** argv, bool& p_bMultithreaded, bool& p_bKeepAlive);

private:
  ServerStartup() = delete;
  // Creates the main servant, registers it and runs the ORB; the result
  // of runServer before the multi-threaded ending.
  static int serve(const std::string& p_stringServerType);
  // Initialises the bridge, its errors recorded where the mode keeps them;
  // for a server that will not start, only the host's entry points are
  // looked up.
  static bool startBridge(bool p_bWillServe);
  static bool m_bKeepAlive;
  // The ORB did not start: the server fails without serving.
  static bool m_bOrbFailed;
  // The one servant created at start-up, kept for the life of the process.
  static PortableServer::ServantBase* m_pMainServant;
};

#endif
