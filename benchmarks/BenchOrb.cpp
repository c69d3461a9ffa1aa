/*
 * Builds the client ORB from fixed options only, with the program name copied into writable
 * storage as its sole argument; the call timeout is 120000 ms.
 */
#include "BenchOrb.h"

#include <string>

CORBA::ORB_ptr BenchOrb::init(const char* p_szProgram) {
  const char* options[][2] = {{"giopMaxMsgSize", "1073741824"},
                              {"clientCallTimeOutPeriod", "120000"},
                              {"endPoint", "giop:tcp:127.0.0.1:"},
                              {nullptr, nullptr}};
  std::string program = p_szProgram;
  int argc = 1;
  char* argv[] = {&program[0], nullptr};
  return CORBA::ORB_init(argc, argv, "omniORB4", options);
}
