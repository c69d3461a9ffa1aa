#ifndef TORVA_TESTS_COSIM_CLIENT_ORB_H
#define TORVA_TESTS_COSIM_CLIENT_ORB_H

#include <omniORB4/CORBA.h>

// The test process's own ORB, a plain client of the server in the host
// process: messages as large as the server's, calls that give up after a
// bounded time, UTF-8 texts, and a root POA (thread-pool model) for the test's logger.
class ClientOrb {
public:
  static CORBA::ORB_ptr orb();
  static PortableServer::POA_ptr poa();
  // Destroys the ORB; the next orb() makes a new one.
  static void destroy();

private:
  ClientOrb() = delete;
};

#endif
