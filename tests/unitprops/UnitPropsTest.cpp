#include "UnitPropsTest.h"

#include "CTorvaCorbaManager.h"
#include "Mirvak.h"
#include "TraceLog.h"

using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var;

namespace {

// The ORB goes with the last test of the process, and with it every
// servant the POA still owns.
class OrbEnvironment : public ::testing::Environment {
public:
  void TearDown() override { CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment(); }
};

::testing::Environment* const kOrbEnvironment =
    ::testing::AddGlobalTestEnvironment(new OrbEnvironment());

}  // namespace

void UnitPropsTest::SetUp() {
  BridgeTest::SetUp();
  ASSERT_TRUE(m_bHooked);
  Mirvak::resetCaseCaches();
  TraceLog::getInstance()->setFileName(m_directory.file("trace.txt").c_str());
  TraceLog::getInstance()->setDebug(true);
}

void UnitPropsTest::makeUnit(const std::string& p_stringInlets, const std::string& p_stringOutlets,
                             const std::string& p_stringModelInlets) {
  loadFixture(
      "command exact (co-exec co-rpvar-exist? 'cape-open/unique-inlet-ports)\nanswer #f\n"
      "command exact (co-exec co-rpvar-exist? 'cape-open/unique-outlet-ports)\nanswer #f\n"
      "command exact (co-exec co-get-ports 'inlet)\nanswer " +
      p_stringInlets +
      "\n"
      "command exact (co-exec co-get-ports 'outlet)\nanswer " +
      p_stringOutlets +
      "\n"
      "command exact (co-exec co-get-model-ports 'inlet)\nanswer " +
      p_stringModelInlets +
      "\n"
      "command exact (co-exec co-get-model-ports 'outlet)\nanswer ()\n");
  // The POA keeps the unit until the ORB goes.
  m_pUnit = activate(new TestableUnit());
  ASSERT_NE(nullptr, m_pUnit->ports());
  m_pUnit->ports()->createPorts();
  m_pLog = activate(new UnitLogRecorder());
  m_pUnit->setLoggingObject(m_pLog->_this());
  m_pLog->clear();
  solver().clearRecords();
}

StandInMaterialObject* UnitPropsTest::connect(const std::string& p_stringPort) {
  StandInMaterialObject* material = activate(new StandInMaterialObject());
  CORBA::Object_var item = m_pUnit->ports()->ItemByName(p_stringPort.c_str());
  ICapeUnitPort_var port = ICapeUnitPort::_narrow(item.in());
  EXPECT_FALSE(CORBA::is_nil(port.in())) << p_stringPort;
  if (!CORBA::is_nil(port.in())) {
    CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var reference =
        material->_this();
    port->Connect(reference.in());
  }
  material->clearCalls();
  return material;
}

std::vector<std::string> UnitPropsTest::commandsStartingWith(
    const std::vector<std::string>& p_astringPrefixes) {
  std::vector<std::string> found;
  for (const std::string& command : solver().commands()) {
    for (const std::string& prefix : p_astringPrefixes) {
      if (command.compare(0, prefix.size(), prefix) == 0) {
        found.push_back(command);
        break;
      }
    }
  }
  return found;
}
