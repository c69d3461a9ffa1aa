#ifndef TORVA_TESTS_CAPE_SERVANT_TEST_H
#define TORVA_TESTS_CAPE_SERVANT_TEST_H

#include <omniORB4/CORBA.h>

#include <string>
#include <vector>

#include "BridgeTest.h"
#include "CapeCase.h"
#include "TempDir.h"

// The servants in this process over the scripted solver: the bridge fixture,
// with the trace file in a fresh folder and debug tracing on. Servants are
// activated in the CORBA manager's POA and called as plain objects, or
// through collocated references from this (the ORB's main) thread.
class CapeServantTest : public BridgeTest {
 protected:
  void SetUp() override;

  void install(const CapeCase& p_case);
  // The trace file's texts, without the line numbers.
  std::vector<std::string> traceLines() const;
  bool traceHas(const std::string& p_stringText) const;
  std::vector<std::string> commands() { return solver().commands(); }
  // Commands that begin with the prefix.
  std::vector<std::string> commandsStartingWith(const std::string& p_stringPrefix);

  // The object's reference as text.
  static std::string iorOf(CORBA::Object_ptr p_pObject);

  TempDir m_directory;
};

#endif
