/*
 * Implements the scheme controller servant. Each operation opens an UpcallProbe::Scope. Uploaded
 * files and variables are kept in maps, so later downloads, checksums and getRpVar calls read what
 * earlier calls stored. execSchemeToString also makes this servant a client, calling back through
 * a logger reference it receives as text.
 */
#include "TestSchemeController.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

TestSchemeController::TestSchemeController(UpcallProbe* p_pProbe)
    : m_pProbe(p_pProbe), m_iVerbosity(0) {}

void TestSchemeController::execScheme(const char* command) {
  UpcallProbe::Scope scope(m_pProbe);
  // "sleep 250" blocks the upcall for 250 ms. Text after the prefix that is not a number makes
  // atoi return 0, so there is no wait.
  if (std::strncmp(command, "sleep ", 6) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(command + 6)));
  }
}

char* TestSchemeController::execSchemeToString(const char* command) {
  UpcallProbe::Scope scope(m_pProbe);
  // The scope has already called enter, so the summary counts this call too.
  if (std::strcmp(command, "probe") == 0) return CORBA::string_dup(m_pProbe->summary().c_str());
  if (std::strncmp(command, "checksum ", 9) == 0) {
    auto file = m_mapFiles.find(command + 9);
    if (file == m_mapFiles.end()) return CORBA::string_dup("no such file");
    // Each byte is first XORed into the running value, and the result is then multiplied, wrapping
    // modulo 2^64. An unknown name answers "no such file" instead.
    std::uint64_t hash = 1469598103934665603ULL;
    for (CORBA::ULong i = 0; i < file->second.length(); ++i) {
      hash = (hash ^ file->second[i]) * 1099511628211ULL;
    }
    char text[32];
    // Always printed as 16 lowercase hex digits with leading zeros.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return CORBA::string_dup(text);
  }
  if (std::strncmp(command, "call-logger ", 12) == 0) {
    return CORBA::string_dup(callLogger(command + 12).c_str());
  }
  // Any other command is echoed back unchanged.
  return CORBA::string_dup(command);
}

std::string TestSchemeController::callLogger(const char* p_szReference) {
  try {
    // A malformed reference raises a system exception here, and the catch below answers with its
    // name.
    CORBA::Object_var object = manager->getOrb()->string_to_object(p_szReference);
    // Unchecked: a checked narrow would itself wait for the peer.
    TORVA::ICoLogger_var logger = TORVA::ICoLogger::_unchecked_narrow(object.in());
    // Failures reaching the peer arrive as system exceptions from this first call, because the
    // narrow did not contact the peer.
    logger->logMessage(3, "hello");
    return "ok";
  } catch (const CORBA::SystemException& e) {
    // Answers the bare exception name, for example "TRANSIENT", so the test can see how the
    // callback failed.
    return e._name();
  }
}

void TestSchemeController::doMenuCommand(const char*) { UpcallProbe::Scope scope(m_pProbe); }

char* TestSchemeController::doMenuCommandToString(const char* command) {
  UpcallProbe::Scope scope(m_pProbe);
  return CORBA::string_dup(command);
}

void TestSchemeController::setRpVar(const char* variableName, const char* value) {
  UpcallProbe::Scope scope(m_pProbe);
  // A repeated name replaces the value stored before.
  m_mapVariables[variableName] = value;
}

char* TestSchemeController::getRpVar(const char* variableName) {
  UpcallProbe::Scope scope(m_pProbe);
  auto variable = m_mapVariables.find(variableName);
  // An unset variable answers an empty string rather than raising.
  return CORBA::string_dup(variable == m_mapVariables.end() ? "" : variable->second.c_str());
}

void TestSchemeController::uploadFile(const char* fileName, const TORVA::CoOctetBuffer& content) {
  UpcallProbe::Scope scope(m_pProbe);
  // A repeated upload replaces the stored bytes whole.
  m_mapFiles[fileName] = content;
}

TORVA::CoOctetBuffer* TestSchemeController::downloadFile(const char* fileName) {
  UpcallProbe::Scope scope(m_pProbe);
  auto file = m_mapFiles.find(fileName);
  // A missing file answers an empty buffer, the same as an empty file does.
  if (file == m_mapFiles.end()) return new TORVA::CoOctetBuffer();
  return new TORVA::CoOctetBuffer(file->second);
}

void TestSchemeController::setMaximumVerbosity(CORBA::Long verbosity) {
  UpcallProbe::Scope scope(m_pProbe);
  m_iVerbosity = verbosity;
}

void TestSchemeController::setLoggingObject(TORVA::ICoLogger_ptr logger) {
  UpcallProbe::Scope scope(m_pProbe);
  m_pLogger = TORVA::ICoLogger::_duplicate(logger);
}
