#ifndef TORVA_DEMO_CLIENT_H
#define TORVA_DEMO_CLIENT_H

#include <omniORB4/CORBA.h>

#include <functional>
#include <string>

// What both demo clients share: they wait for the object reference that the
// stand-in host publishes in a solver variable (its variable dump holds
// "name value" lines), run their walk with an ORB of their own (loopback,
// bounded calls) and count what failed.
class DemoClient {
public:
  typedef std::function<void(CORBA::ORB_ptr p_orb, PortableServer::POA_ptr p_poa,
                             const std::string& p_stringReference)>
      Walk;

  // Waits at most a minute for the variable, then runs the walk; the exit
  // status: 0 when the reference came, nothing raised and no check failed.
  static int run(const char* p_szProgram, const std::string& p_stringDump,
                 const std::string& p_stringVariable, const Walk& p_walk,
                 const std::string& p_stringDemo);

  // Counts a failure, with a line, when p_bOk is false.
  static void check(bool p_bOk, const std::string& p_stringWhat);
  static void fail(const std::string& p_stringWhat);

private:
  static std::string waitForReference(const std::string& p_stringDump,
                                      const std::string& p_stringVariable);

  static int s_nFailures;
};

#endif
