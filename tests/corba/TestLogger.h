#ifndef TORVA_TESTS_TEST_LOGGER_H
#define TORVA_TESTS_TEST_LOGGER_H

#include "CTorvaCorbaServer.h"
#include "TORVA.hh"

// A remote logger as a peer would serve it. A message that reads "raise"
// makes any operation raise ETorvaUnknown with kFailure's members.
class TestLogger : public CTorvaCorbaServer<POA_TORVA::ILogger> {
public:
  static const TORVA::ETorvaUnknown kFailure;

  void logMessage(TORVA::LogType type, const char* message) override;
  void popUpMessage(const char* message) override;
  TORVA::AnswerType popUpYesNoQuestion(const char* question) override;
  TORVA::AnswerType popUpOkCancelQuestion(const char* question) override;
};

#endif
