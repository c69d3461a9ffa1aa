#ifndef TORVA_TESTS_CORBA_TEST_ENVIRONMENT_H
#define TORVA_TESTS_CORBA_TEST_ENVIRONMENT_H

#include <gtest/gtest.h>

// The test process's own ORB: calls to a server give up after a bounded
// time, so that a test can never hang on a dead server; the communication
// environment is ended after the last test.
class CorbaTestEnvironment : public ::testing::Environment {
public:
  static void configureOrb();

  void SetUp() override;
  void TearDown() override;
};

#endif
