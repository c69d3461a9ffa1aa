#ifndef TORVA_TESTS_TEST_CO_LOGGER_H
#define TORVA_TESTS_TEST_CO_LOGGER_H

#include <string>

#include "CTorvaCorbaServer.h"
#include "TORVA.hh"

// A co-simulation logger that keeps the last line it was sent.
class TestCoLogger : public CTorvaCorbaServer<POA_TORVA::ICoLogger> {
public:
  void logMessage(CORBA::Long level, const char* message) override;
  void popupMessage(const char* message) override;

  const std::string& getLastLine() const;

private:
  std::string m_stringLastLine;
};

#endif
