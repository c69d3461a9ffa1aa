/*
 * Keeps only the latest line. For example, logMessage(3, "hello") leaves "3 hello", and
 * popupMessage stores its text unchanged.
 */
#include "TestCoLogger.h"

void TestCoLogger::logMessage(CORBA::Long level, const char* message) {
  m_stringLastLine = std::to_string(level) + " " + message;
}

void TestCoLogger::popupMessage(const char* message) { m_stringLastLine = message; }

const std::string& TestCoLogger::getLastLine() const { return m_stringLastLine; }
