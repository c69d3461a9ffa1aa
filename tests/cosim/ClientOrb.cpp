/*
 * Creates the test process's own ORB on first use and keeps it for the rest of the run. The ORB
 * and its POA are process-wide globals, created under a mutex by orb() and used by poa(). destroy
 * clears both and lets a later orb() create them again. A global gtest environment calls destroy
 * after all tests have run.
 */
#include "ClientOrb.h"

#include <mutex>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::mutex g_mutex;
CORBA::ORB_var g_orb;
PortableServer::POA_var g_poa;

// Registered through AddGlobalTestEnvironment when the program starts, so its TearDown runs once
// after every test has finished.
class ClientOrbEnvironment : public ::testing::Environment {
public:
  void TearDown() override { ClientOrb::destroy(); }
};

::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ClientOrbEnvironment());

}  // namespace

CORBA::ORB_ptr ClientOrb::orb() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (CORBA::is_nil(g_orb.in())) {
    // The pair list ends with a null pair. The call timeout is in milliseconds, so calls give up
    // after 60 s. The endpoint gives no port, so the ORB listens on loopback at a port the system
    // picks.
    const char* options[][2] = {{"giopMaxMsgSize", "1073741824"},
                                {"clientCallTimeOutPeriod", "60000"},
                                {"endPoint", "giop:tcp:127.0.0.1:"},
                                {"nativeCharCodeSet", "UTF-8"},
                                {nullptr, nullptr}};
    // The program name is kept in static storage so argv stays valid for as long as the ORB may
    // use it.
    static char program[] = "cosim_tests";
    std::vector<char*> argv{program, nullptr};
    int argc = 1;
    g_orb = CORBA::ORB_init(argc, argv.data(), "omniORB4", options);
    CORBA::Object_var object = g_orb->resolve_initial_references("RootPOA");
    // The POA manager must be activated, because a POA whose manager is still holding queues
    // incoming requests instead of serving them to the test's logger.
    g_poa = PortableServer::POA::_narrow(object.in());
    PortableServer::POAManager_var manager = g_poa->the_POAManager();
    manager->activate();
  }
  return g_orb.in();
}

PortableServer::POA_ptr ClientOrb::poa() {
  // Called to make sure g_poa has been created. Its own return value is not needed.
  orb();
  return g_poa.in();
}

void ClientOrb::destroy() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (CORBA::is_nil(g_orb.in())) return;
  // The POA is released before the ORB is destroyed. An exception from destroy is ignored so
  // teardown can finish.
  g_poa = PortableServer::POA::_nil();
  try {
    g_orb->destroy();
  } catch (const CORBA::Exception&) {
  }
  // Setting the ORB to nil is what lets the next orb() call build a new one.
  g_orb = CORBA::ORB::_nil();
}
