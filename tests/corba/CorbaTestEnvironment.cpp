/*
 * Registers a global gtest environment. Before any test it gives the test process's ORB a 60000 ms
 * client call timeout, and after the last test it ends the communication environment.
 */
#include "CorbaTestEnvironment.h"

#include <vector>

#include "CTorvaCorbaManager.h"

void CorbaTestEnvironment::configureOrb() {
  static char program[] = "corba_tests";
  static char option[] = "-ORBclientCallTimeOutPeriod";
  static char value[] = "60000";
  std::vector<char*> args{program, option, value};
  CTorvaCorbaManager::setOrbArguments(static_cast<int>(args.size()), args.data());
}

void CorbaTestEnvironment::SetUp() { configureOrb(); }

void CorbaTestEnvironment::TearDown() {
  CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment();
}

namespace {
::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new CorbaTestEnvironment());
}  // namespace
