// The unit's frame in this process: construction, validation, Initialize,
// Restore's case steps and the report object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ICapeCollectionImpl.h"
#include "PipeFixture.h"

using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_var;
using CAPEOPEN100::Common::Error::ECapeUnknown;
using CAPEOPEN100::Common::Types::CAPE_INVALID;
using CAPEOPEN100::Common::Types::CAPE_NOT_VALIDATED;
using CAPEOPEN100::Common::Types::CAPE_VALID;

namespace {

// Adds one helper to the pipe fixture; m_pUnit is set by restore or by the test itself.
class FrameTest : public PipeFixture {
protected:
  // Checks Validate's result against the expectation and returns the message it filled through the
  // out parameter, copied before the String_var frees it.
  std::string validate(bool p_bExpected) {
    CORBA::String_var message;
    EXPECT_EQ(p_bExpected, m_pUnit->Validate(message.out()));
    return message.in();
  }
};

TEST_F(FrameTest, TheConstructorPublishesTheUnitsReference) {
  loadFixture(UnitCase().fixture());
  TestableUnit* unit = makeUnit();
  // The constructor stores its own IOR as the solver variable co-simulation/ior_ICapeUnit; the
  // test rebuilds that string from _this through the manager's ORB and compares them.
  const std::string published = solver().getVariable("co-simulation/ior_ICapeUnit");
  CORBA::Object_var reference = unit->_this();
  // The manager is taken and released around this one conversion.
  CTorvaCorbaManager* manager = CTorvaCorbaManager::getInstance();
  CORBA::String_var ior = manager->getOrb()->object_to_string(reference.in());
  CTorvaCorbaManager::releaseInstance();
  EXPECT_EQ(ior.in(), published);
  EXPECT_TRUE(traceHas(std::string("Storing the ICapeUnit IOR:   ") + ior.in()));
  EXPECT_TRUE(traceHas(std::string("Retrieving the ICapeUnit IOR:   ") + ior.in()));
  // Right after construction there is one parameter and no ports; ports come only when Restore
  // fills them.
  EXPECT_EQ(1, unit->parameterCollection()->Count());
  EXPECT_EQ(0, unit->portCollection()->Count());
}

TEST_F(FrameTest, ValidationNeedsConnectedPortsOnBothSides) {
  UnitCase twoInlets;
  twoInlets.inlets = "(feed product)";
  twoInlets.outlets = "()";
  // Two inlets and no outlet fail before any port's stream is looked at.
  restoreAndConnect(twoInlets);
  EXPECT_EQ("Unit has no inlet or outlet", validate(false));
  EXPECT_EQ(CAPE_INVALID, m_pUnit->GetValStatus());

  solver().reset();
  // With the default case restored, the status stays not validated until Validate runs. Its ports
  // exist, but no stream is connected, so Validate fails until connect.
  restore(UnitCase());
  EXPECT_EQ(CAPE_NOT_VALIDATED, m_pUnit->GetValStatus());
  EXPECT_EQ("Null material object connected to port", validate(false));
  EXPECT_EQ(CAPE_INVALID, m_pUnit->GetValStatus());
  connect();
  EXPECT_EQ("", validate(true));
  EXPECT_EQ(CAPE_VALID, m_pUnit->GetValStatus());
}

TEST_F(FrameTest, InitializeClearsOnlyTheStateOfOneCalculation) {
  restore(UnitCase());
  m_pUnit->setEulerianMultiphase(true);
  m_pUnit->setCalculateSetUp(true);
  // Initialize resets both set-up flags, but the report object and the restored case file name
  // survive.
  m_pUnit->Initialize();
  // What the set-up read from the case goes with it; the restored case stays.
  EXPECT_FALSE(m_pUnit->isCalculateSetUp());
  EXPECT_FALSE(m_pUnit->isEulerianMultiphase());
  EXPECT_TRUE(m_pUnit->isReportObjectCreated());
  EXPECT_EQ("pipe.cas", m_pUnit->storageFileNames().m_stringCaseFile);
  // Two logger attach attempts happened by here, and both returned early because no logger IOR was
  // set.
  EXPECT_EQ(2, traceCount("attemptTorvaLoggerConnection called before IOR set - returning"));
}

TEST_F(FrameTest, RestoreLoadsTheCaseEveryTimeButSetsUpGraphicsAndTheReportOnce) {
  restore(UnitCase());
  EXPECT_TRUE(m_pUnit->isReportObjectCreated());
  EXPECT_FALSE(m_pUnit->isRestoredFromInstance());
  EXPECT_TRUE(m_pUnit->storageFileNames().m_bStorageFileNamesSet);
  EXPECT_EQ("pipe.cas", m_pUnit->storageFileNames().m_stringCaseFile);
  EXPECT_EQ("pipe.dat", m_pUnit->storageFileNames().m_stringDataFile);
  ICapeUnitReport_var first = m_pUnit->GetReportObject();

  // The data file name follows the case file's: pipe.cas gives pipe.dat, and pipe.cas.gz gives
  // pipe.dat.gz.
  m_pUnit->Restore("pipe.cas.gz");
  EXPECT_EQ("pipe.dat.gz", m_pUnit->storageFileNames().m_stringDataFile);
  ICapeUnitReport_var second = m_pUnit->GetReportObject();
  EXPECT_TRUE(first->_is_equivalent(second.in()));
  // Each Restore sends one read-case command and fills the port collection again, yet the count
  // stays 2 rather than 4, and the report object is made once.
  EXPECT_EQ(2, countCommandsWith("rc \\\""));
  EXPECT_EQ(2, traceCount("Filling port collection"));
  // Set up once in the process, whichever unit restored first.
  EXPECT_LE(countCommandsWith("display set hard-copy driver jpeg"), 1);
  EXPECT_EQ(2, m_pUnit->portCollection()->Count());
  EXPECT_EQ(1, traceCount("Entering ICapeUnitImpl::createReportObject"));
}

TEST_F(FrameTest, AReportObjectMadeBeforeRestoreIsTheOneRestoreKeeps) {
  loadFixture(UnitCase().fixture());
  m_pUnit = makeUnit();
  // Asking for the report object before any Restore creates it, and Restore then keeps that object
  // instead of making a second.
  ICapeUnitReport_var early = m_pUnit->GetReportObject();
  m_pUnit->Restore("pipe.cas");
  EXPECT_TRUE(m_pUnit->isReportObjectCreated());
  ICapeUnitReport_var later = m_pUnit->GetReportObject();
  EXPECT_TRUE(early->_is_equivalent(later.in()));
}

TEST_F(FrameTest, TheModelInfoMustBeThere) {
  UnitCase pipe;
  // The extra rule answers #f to the model-info query, so Restore cannot read the model's name and
  // throws.
  loadFixture("command exact (co-exec co-get-model-info 'name)\nanswer #f\n" + pipe.fixture());
  m_pUnit = makeUnit();
  try {
    m_pUnit->Restore("pipe.cas");
    // Reached only if Restore returned normally.
    ADD_FAILURE() << "no exception";
  } catch (const ECapeUnknown& e) {
    // The bridge's own exception passes unchanged.
    EXPECT_EQ(12, e.code);
    EXPECT_STREQ("Restore", e.operation.in());
  }
  EXPECT_TRUE(traceHas("ECapeUnknown exception thrown in ICapeUnitImpl::Restore"));
  // The throw comes before the parameter collection is filled.
  EXPECT_FALSE(traceHas("Filling parameter collection"));
}

}  // namespace
