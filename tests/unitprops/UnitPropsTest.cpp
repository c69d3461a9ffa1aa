/*
 * Fixture support for the unit tests. SetUp points the trace log into the temporary directory and
 * takes the ORB manager. makeUnit scripts the solver and builds a unit with its ports and logger,
 * and connect and connectRemote attach material objects to ports. endUnit releases the unit, then
 * ends the ORB. Helpers filter the solver's recorded commands and the logger's messages, the
 * latter stripped of the component name.
 */
#include "UnitPropsTest.h"

#include <algorithm>
#include <cmath>

#include "CTorvaCorbaManager.h"
#include "Mirvak.h"
#include "TraceLog.h"

using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var;

namespace {

// What the unit's frame sends while it is built and destroyed.
const char kFrameRules[] =
    "menu exact (rp-host?)\nanswer #f\n"
    "menu prefix exit\\n\nanswer \n";

}  // namespace

void UnitPropsTest::SetUp() {
  BridgeTest::SetUp();
  // On failure ASSERT_TRUE returns from SetUp, so no manager is taken.
  ASSERT_TRUE(m_bHooked);
  Mirvak::resetCaseCaches();
  TraceLog::getInstance()->setFileName(m_directory.file("trace.txt").c_str());
  TraceLog::getInstance()->setDebug(true);
  m_pManager = CTorvaCorbaManager::getInstance();
}

void UnitPropsTest::TearDown() {
  endUnit();
  BridgeTest::TearDown();
}

void UnitPropsTest::endUnit() {
  if (m_pUnit != nullptr) {
    // The unit's destructor leaves its collections alone, so they are released here before
    // _remove_ref drops the unit.
    m_pUnit->releaseCollections();
    m_pUnit->_remove_ref();
    m_pUnit = nullptr;
  }
  m_pLog = nullptr;
  CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment();
  // Clearing the pointer after release means a second endUnit, without a restart in between,
  // releases nothing.
  if (m_pManager != nullptr) CTorvaCorbaManager::releaseInstance();
  m_pManager = nullptr;
}

void UnitPropsTest::restart() {
  endUnit();
  // The message, and its front(), are evaluated only when the check fails, which means the list is
  // non-empty.
  EXPECT_TRUE(solver().unhandled().empty()) << "unhandled: " << solver().unhandled().front();
  solver().reset();
  Mirvak::resetCaseCaches();
  m_pManager = CTorvaCorbaManager::getInstance();
}

void UnitPropsTest::makeUnit(const std::string& p_stringInlets, const std::string& p_stringOutlets,
                             const std::string& p_stringModelInlets) {
  // The rules are loaded before the unit exists, because building it and its ports already sends
  // commands.
  loadFixture(kFrameRules);
  loadFixture("command exact (co-exec co-rpvar-exist? 'cape-open/unique-inlet-ports)\nanswer #f\n"
              "command exact (co-exec co-rpvar-exist? 'cape-open/unique-outlet-ports)\nanswer #f\n"
              "command exact (co-exec co-get-model-ports 'outlet)\nanswer ()\n");
  loadFixture("command exact (co-exec co-get-ports 'inlet)\nanswer " + p_stringInlets + "\n" +
              "command exact (co-exec co-get-ports 'outlet)\nanswer " + p_stringOutlets + "\n" +
              "command exact (co-exec co-get-model-ports 'inlet)\nanswer " + p_stringModelInlets +
              "\n");
  m_pUnit = new TestableUnit();
  ASSERT_NE(nullptr, m_pUnit->ports());
  m_pUnit->ports()->createPorts();
  m_pLog = activate(new SimulatorLogger("log"));
  m_pUnit->setLoggingObject(m_pLog->_this());
  m_pLog->clear();
  solver().clearRecords();
}

SimulatorMaterialObject* UnitPropsTest::connect(const std::string& p_stringPort) {
  SimulatorMaterialObject* material = activate(new SimulatorMaterialObject());
  CORBA::Object_var item = m_pUnit->ports()->ItemByName(p_stringPort.c_str());
  ICapeUnitPort_var port = ICapeUnitPort::_narrow(item.in());
  EXPECT_FALSE(CORBA::is_nil(port.in())) << p_stringPort;
  if (!CORBA::is_nil(port.in())) {
    CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var reference =
        material->_this();
    port->Connect(reference.in());
  }
  // Calls made while connecting are dropped, so a test sees only its own.
  material->clearCalls();
  return material;
}

void UnitPropsTest::connectRemote(const SimulatorProcess& p_simulator,
                                  const std::string& p_stringPort,
                                  const std::string& p_stringName) {
  CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var material =
      p_simulator.narrow<CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject>(
          m_pManager->getOrb().in(), p_stringName);
  ASSERT_FALSE(CORBA::is_nil(material.in())) << p_stringName;
  CORBA::Object_var item = m_pUnit->ports()->ItemByName(p_stringPort.c_str());
  ICapeUnitPort_var port = ICapeUnitPort::_narrow(item.in());
  ASSERT_FALSE(CORBA::is_nil(port.in())) << p_stringPort;
  port->Connect(material.in());
}

const std::vector<UnitPropsTest::UnusableWeight>& UnitPropsTest::unusableWeights() {
  static const std::vector<UnusableWeight> weights = {{"not available", 0.0, "0"},
                                                      {"no number", std::nan(""), "nan"},
                                                      {"beyond a float", 1e39, "1e+39"}};
  return weights;
}

std::string UnitPropsTest::unusableWeightMessage(const std::string& p_stringCompound,
                                                 const UnusableWeight& p_weight) {
  // For CH4 and the "nan" entry: "ERROR:  No usable molecular weight for the compound CH4: the
  // material object gave nan."
  return "ERROR:  No usable molecular weight for the compound " + p_stringCompound +
         ": the material object gave " + p_weight.m_szShown + ".";
}

std::vector<std::string> UnitPropsTest::commandsStartingWith(
    const std::vector<std::string>& p_astringPrefixes) {
  std::vector<std::string> found;
  for (const std::string& command : solver().commands()) {
    for (const std::string& prefix : p_astringPrefixes) {
      // A prefix longer than the command never matches. The break lists a command once, even when
      // several prefixes fit.
      if (command.compare(0, prefix.size(), prefix) == 0) {
        found.push_back(command);
        break;
      }
    }
  }
  return found;
}

namespace {

// A log line without the component name before it.
std::string withoutComponent(const std::string& p_stringText) {
  const std::string::size_type separator = p_stringText.find(":\t");
  return separator == std::string::npos ? p_stringText : p_stringText.substr(separator + 2);
}

}  // namespace

std::vector<std::string> UnitPropsTest::logTexts(int p_iLevel) const {
  std::vector<std::string> found;
  for (const SimulatorLogger::Message& message : m_pLog->messages()) {
    // The log type is compared with the level as an int.
    if (static_cast<int>(message.first) == p_iLevel) found.push_back(withoutComponent(message.second));
  }
  return found;
}

std::vector<std::string> UnitPropsTest::logTexts() const {
  std::vector<std::string> found;
  for (const std::string& text : m_pLog->texts()) found.push_back(withoutComponent(text));
  return found;
}

// Only whole texts match; a substring of a line does not count.
bool UnitPropsTest::logHas(int p_iLevel, const std::string& p_stringText) const {
  const std::vector<std::string> texts = logTexts(p_iLevel);
  return std::find(texts.begin(), texts.end(), p_stringText) != texts.end();
}
