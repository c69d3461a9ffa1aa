#ifndef TORVA_TESTS_UNIT_SERVANT_TEST_H
#define TORVA_TESTS_UNIT_SERVANT_TEST_H

#include <memory>
#include <string>
#include <vector>

#include "BridgeTest.h"
#include "CTorvaCorbaManager.h"
#include "ICapeUnitImpl.h"
#include "ScopedWorkingDirectory.h"
#include "TempDir.h"

class ICapeCollectionImpl;

// The unit as the tests reach into it.
class TestableUnit : public ICapeUnitImpl {
public:
  explicit TestableUnit(const char* p_szName) : ICapeUnitImpl(p_szName) {}

  TimeAverageStore& timeAverageStore() { return m_timeAverageStore; }
  FlowBalanceList& flowBalance() { return m_flowBalance; }
  ICapeCollectionImpl* portCollection() { return m_pCapeCollectionPorts; }
  ICapeCollectionImpl* parameterCollection() { return m_pCapeCollectionParameters; }
  void setEulerianMultiphase(bool p_bOn) { m_bEulerianMultiphase = p_bOn; }
  bool isEulerianMultiphase() const { return m_bEulerianMultiphase; }
  bool isCalculateSetUp() const { return m_bCalculateSetUp; }
  void setCalculateSetUp(bool p_bOn) { m_bCalculateSetUp = p_bOn; }
  bool isReportObjectCreated() const { return m_bReportObjectCreated; }
  bool isRestoredFromInstance() const { return m_bRestoredFromInstance; }
  const StorageFileNames& storageFileNames() const { return m_storageFileNames; }
};

// The unit in this process over the scripted solver, in a fresh working
// directory with the trace file there and debug tracing on. Units stay
// with the ORB, which goes after the last test.
class UnitServantTest : public BridgeTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A new unit; the test keeps a servant reference to it.
  TestableUnit* makeUnit();
  std::vector<std::string> traceLines() const;
  bool traceHas(const std::string& p_stringText) const;
  int traceCount(const std::string& p_stringText) const;
  int traceCountStartingWith(const std::string& p_stringPrefix) const;
  int commandCount(const std::string& p_stringCommand);
  // Commands whose text contains the part.
  int countCommandsWith(const std::string& p_stringPart);

  TempDir m_directory;
  std::unique_ptr<ScopedWorkingDirectory> m_pWorkingDirectory;
  std::vector<PortableServer::ServantBase_var> m_aUnits;
};

#endif
