// The unit in kirven-host with a logger in a simulator process of its own
// that dies or stops answering after it was attached: no operation fails,
// nothing waits on the logger twice, Terminate still stops the server, and
// a new logger attaches afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "SimulatorProcess.h"
#include "UnitCase.h"
#include "UnitRemoteFixture.h"

using namespace CAPEOPEN100::Business::UnitOp::Unit;
using CAPEOPEN100::Common::Collection::ICapeCollection_var;

namespace {

int countContaining(const std::vector<std::string>& p_astringCalls, const std::string& p_stringPart) {
  int count = 0;
  for (const std::string& call : p_astringCalls) count += call.find(p_stringPart) != std::string::npos;
  return count;
}

// The parameter is the threading mode: true for "-multithreaded".
class UnitLoggerFailureTest : public UnitRemoteFixture, public ::testing::WithParamInterface<bool> {
protected:
  // The pipe restored, its streams connected.
  void startPipe(const std::map<std::string, std::string>& p_environment = {}) {
    start(UnitCase().fixture(), p_environment,
          GetParam() ? std::vector<std::string>{"-multithreaded"} : std::vector<std::string>{});
    m_unit->Restore("pipe.cas");
    connect();
  }

  // Every operation of the unit, its collections and a port, each once.
  void runEveryOperation() {
    CORBA::String_var text = m_unit->GetComponentName();
    m_unit->SetComponentDescription("a pipe");
    EXPECT_TRUE(m_unit->InitProperties());
    m_unit->LoadProperties(CosPropertyService::PropertySet::_nil());
    m_unit->SaveProperties(CosPropertyService::PropertySet::_nil());
    ICapeCollection_var parameters = m_unit->GetParameters();
    EXPECT_LT(0, parameters->Count());
    ICapeCollection_var ports = m_unit->GetPorts();
    EXPECT_EQ(2, ports->Count());
    text = port("feed")->GetComponentName();
    EXPECT_EQ(CAPE_INLET, port("feed")->GetDirection());
    m_unit->Initialize();
    EXPECT_TRUE(m_unit->Validate(text.out()));
    m_unit->GetValStatus();
    m_unit->Calculate();
    ICapeUnitReport_var report = m_unit->GetReportObject();
    text = report->GetSelectedReport();
    m_unit->Save("pipe.cas");
  }
};

TEST_P(UnitLoggerFailureTest, ALoggerKilledAfterAttachingFailsNoOperation) {
  startPipe();
  SimulatorProcess first("logger log\n");
  ASSERT_TRUE(first.isReady()) << first.standardError();
  setLoggerIOR(first.reference("log"));
  m_unit->Initialize();
  ASSERT_EQ(3, countContaining(first.calls("log"), "TorvaLogger attached."));
  first.kill();

  EXPECT_NO_THROW(runEveryOperation());
  EXPECT_NO_THROW(runEveryOperation());
  EXPECT_TRUE(m_pHost->traceHas("Entering ICapeUnitImpl::Calculate"));
  const std::string trace = m_pHost->trace();
  EXPECT_NE(std::string::npos, trace.find("ERROR:  The remote logger failed with IDL:omg.org/CORBA/"));
  // The same reference is not attached again by itself.
  EXPECT_TRUE(m_pHost->traceHas(
      "The logger named by TorvaSolver_LoggerIOR failed before and stays dropped until the "
      "simulator sets TorvaSolver_LoggerIOR again - returning"));

  // A new logger attaches at the next attach step, to the unit and both
  // collections.
  SimulatorProcess second("logger log\n");
  ASSERT_TRUE(second.isReady()) << second.standardError();
  setLoggerIOR(second.reference("log"));
  m_unit->Initialize();
  ICapeCollection_var ports = m_unit->GetPorts();
  ports->Count();
  const std::vector<std::string> calls = second.calls("log");
  EXPECT_EQ(3, countContaining(calls, "TorvaLogger attached."));
  EXPECT_EQ(1, countContaining(calls, "Port Collection:\tEntering ICapeCollectionImplGeneric::Count"))
      << (calls.empty() ? "" : calls.back());
  std::string error;
  EXPECT_TRUE(m_pHost->terminate(&error)) << error;
}

TEST_P(UnitLoggerFailureTest, ALoggerThatFailedIsAttachedAgainOnceTheSimulatorSetsItAgain) {
  startPipe();
  // The third call fails, in the middle of the attach step; every other is taken.
  SimulatorProcess logger("logger log\nraise logMessage@3 UNKNOWN\n");
  ASSERT_TRUE(logger.isReady()) << logger.standardError();
  setLoggerIOR(logger.reference("log"));
  m_unit->Initialize();
  ASSERT_EQ(3u, logger.calls("log").size());

  // Dropped, and not attached again by itself.
  EXPECT_NO_THROW(runEveryOperation());
  EXPECT_EQ(3u, logger.calls("log").size());
  EXPECT_TRUE(m_pHost->traceHas("The logger named by TorvaSolver_LoggerIOR failed before and stays "
                                "dropped until the simulator sets TorvaSolver_LoggerIOR again - "
                                "returning"));

  // The simulator sets the same reference again: the next attach step
  // attaches it to the unit and both collections.
  setLoggerIOR(logger.reference("log"));
  m_unit->Initialize();
  ICapeCollection_var ports = m_unit->GetPorts();
  ports->Count();
  const std::vector<std::string> calls = logger.calls("log");
  EXPECT_EQ(1 + 3, countContaining(calls, "TorvaLogger attached."));
  EXPECT_EQ(1, countContaining(calls, "Port Collection:\tEntering ICapeCollectionImplGeneric::Count"));
  std::string error;
  EXPECT_TRUE(m_pHost->terminate(&error)) << error;
}

TEST_P(UnitLoggerFailureTest, ALoggerThatNeverAnswersCostsOneLoggerTimeout) {
  startPipe({{"TORVA_LOGGER_CALL_TIMEOUT_MS", "1000"}});
  // Takes the lines of the attachment, then no call is ever answered.
  SimulatorProcess hanging("logger log\nhang logMessage@8+\n");
  ASSERT_TRUE(hanging.isReady()) << hanging.standardError();
  setLoggerIOR(hanging.reference("log"));
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(runEveryOperation());
  // Dropped by the unit and both collections at its first silence.
  EXPECT_EQ(8u, hanging.calls("log").size());
  EXPECT_NO_THROW(runEveryOperation());
  EXPECT_EQ(8u, hanging.calls("log").size());
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(50));
  EXPECT_TRUE(m_pHost->traceHas(
      "ERROR:  A call of logMessage to a peer got no answer within its call timeout. The server "
      "serves one request at a time, on the thread that waited: a peer that calls back into the "
      "server while the server waits on it cannot be served."));
  // The logger may have taken the line of the call that timed out.
  const std::string trace = m_pHost->trace();
  const std::size_t at =
      trace.find("ERROR:  The remote logger failed with IDL:omg.org/CORBA/TIMEOUT");
  ASSERT_NE(std::string::npos, at) << trace;
  const std::string record = trace.substr(at, trace.find('\n', at) - at);
  EXPECT_NE(std::string::npos,
            record.find("The call carried a line, and whether the logger took it is not known. "
                        "The line:  "))
      << record;
  EXPECT_EQ(std::string::npos, trace.find("The line it did not take")) << trace;
  std::string error;
  EXPECT_TRUE(m_pHost->terminate(&error)) << error;
}

TEST_P(UnitLoggerFailureTest, ALoggerAttachedBeforeASecondRestoreIsDroppedEverywhereAfterIt) {
  // Reading the duct's case file replaces the whole case.
  UnitCase duct;
  duct.label = "duct";
  duct.caseName = "duct";
  duct.inlets = "(inlet-a inlet-b)";
  duct.outlets = "(outlet)";
  start("menu prefix rc \"duct\ncase duct.fixture\nend\n" + UnitCase().fixture(), {},
        GetParam() ? std::vector<std::string>{"-multithreaded"} : std::vector<std::string>{});
  m_pHost->dir().write("duct.fixture", duct.fixture());
  m_pHost->dir().write("duct.cas", "duct case");
  m_pHost->dir().write("duct.dat", "duct data");
  m_unit->Restore("pipe.cas");
  SimulatorProcess logger("logger log\n");
  ASSERT_TRUE(logger.isReady()) << logger.standardError();
  setLoggerIOR(logger.reference("log"));
  m_unit->Initialize();

  // The rebuilt collections keep the logger.
  m_unit->Restore("duct.cas");
  ICapeCollection_var ports = m_unit->GetPorts();
  EXPECT_EQ(3, ports->Count());
  ICapeCollection_var parameters = m_unit->GetParameters();
  parameters->Count();
  const std::vector<std::string> calls = logger.calls("log");
  EXPECT_EQ(1, countContaining(calls, "Port Collection:\tEntering ICapeCollectionImplGeneric::Count"));
  EXPECT_EQ(1, countContaining(calls, "Parameter Collection:\tEntering ICapeCollectionImplGeneric::Count"));
  logger.kill();

  // The first failure drops it for the unit and both collections at once.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(3, ports->Count());
    EXPECT_LT(0, parameters->Count());
    EXPECT_EQ(CAPE_OUTLET, port("outlet")->GetDirection());
    m_unit->Initialize();
    m_unit->Restore("duct.cas");
    m_unit->Save("duct.cas");
  }
  const std::string trace = m_pHost->trace();
  int failures = 0;
  for (std::size_t at = trace.find("ERROR:  The remote logger failed with"); at != std::string::npos;
       at = trace.find("ERROR:  The remote logger failed with", at + 1)) {
    ++failures;
  }
  EXPECT_EQ(1, failures);
  std::string error;
  EXPECT_TRUE(m_pHost->terminate(&error)) << error;
}

// Terminate ends the unit's service: the unit and its collections let go of
// the simulator's logger, so that what they log afterwards (the collections'
// destructors, as the host ends) goes by the trace's rules, whether the
// simulator has gone at once or is still there.
TEST_P(UnitLoggerFailureTest, TerminateLetsGoOfTheSimulatorsLoggerEverywhere) {
  for (const bool simulatorEndsFirst : {true, false}) {
    SCOPED_TRACE(simulatorEndsFirst ? "the simulator ends after Terminate" : "the simulator outlives the host");
    startPipe();
    SimulatorProcess simulator("logger log\n");
    ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
    setLoggerIOR(simulator.reference("log"));
    m_unit->Initialize();
    // Both collections in use, as a simulator uses them.
    ICapeCollection_var ports = m_unit->GetPorts();
    ports->Count();
    ICapeCollection_var parameters = m_unit->GetParameters();
    parameters->Count();

    m_unit->Terminate();
    const std::vector<std::string> calls = simulator.calls("log");
    EXPECT_EQ(1, countContaining(calls, "Entering ICapeUnitImpl::Terminate()"));
    if (simulatorEndsFirst) simulator.kill();
    ASSERT_TRUE(m_pHost->process().waitForExit(std::chrono::seconds(30)));
    EXPECT_EQ(0, m_pHost->process().exitCode()) << m_pHost->process().standardError();

    EXPECT_EQ(calls, simulator.calls("log"));
    const std::string trace = m_pHost->trace();
    EXPECT_EQ(std::string::npos, trace.find("ERROR:")) << trace;
    // Debug tracing is on: both collections' destructor lines are the trace's.
    EXPECT_EQ(2, m_pHost->traceCount("Entering ICapeCollectionImplGeneric destructor")) << trace;
  }
}

INSTANTIATE_TEST_SUITE_P(ThreadingModes, UnitLoggerFailureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p_info) {
                           return p_info.param ? "Multithreaded" : "SingleThreaded";
                         });

}  // namespace
