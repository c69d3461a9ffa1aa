#include <algorithm>
#include <string>
#include <vector>

#include "ReportCaseFixture.h"
#include "SimulatorProcess.h"

namespace {

CORBA::ORB_ptr testOrb() {
  static CORBA::ORB_ptr orb = []() {
    int argc = 0;
    CORBA::ORB_ptr created = CORBA::ORB_init(argc, nullptr);
    // A call to a server that has gone must not hang the test.
    omniORB::setClientCallTimeout(20000);
    return created;
  }();
  return orb;
}

class CatalogueLoggerTest : public ReportCaseTest {
protected:
  // Builds the catalogue of the case with the logger of a new simulator
  // process; with p_bRaise the logger refuses every call.
  std::vector<std::string> buildWithLogger(const ReportCase& p_case, bool p_bRaise) {
    install(p_case);
    SimulatorProcess process(std::string("logger log\n") +
                             (p_bRaise ? "raise * ETorvaUnknown code=1 description=refused\n" : ""));
    EXPECT_TRUE(process.isReady()) << process.standardError();
    if (!process.isReady()) return {};
    TORVA::ILogger_var logger = process.narrow<TORVA::ILogger>(testOrb(), "log");
    EXPECT_FALSE(CORBA::is_nil(logger));
    std::vector<std::string> names;
    {
      CAvailableReports catalogue(logger.in());
      names = catalogue.getAvailableReports();
    }
    m_astringRemote = process.calls("log");
    return names;
  }

  static ReportCase unidentifiedCase() {
    ReportCase c;
    c.m_stringName = "unidentified";
    c.m_iPhaseCount = 2;
    c.m_stringMultiphaseModel = "weird";
    return c;
  }

  std::vector<std::string> m_astringRemote;
};

const std::string kPrefix = "KIRVEN CORBA Solver: \t";

// The logger's record of a line of the catalogue.
std::string logged(const std::string& p_stringType, const std::string& p_stringText) {
  return "logMessage(" + p_stringType + ", " + kPrefix + p_stringText + ")";
}

}  // namespace

// Traces go as LOG_DEBUG (3), errors as LOG_ALWAYS (0), to the logger alone.
TEST_F(CatalogueLoggerTest, LinesGoToTheRemoteLoggerWithTheirLevels) {
  buildWithLogger(unidentifiedCase(), false);
  ASSERT_GE(m_astringRemote.size(), 3u);
  EXPECT_EQ(m_astringRemote.front(), logged("LOG_DEBUG", "Entering CAvailableReports Constructor"));
  EXPECT_EQ(m_astringRemote[1],
            logged("LOG_ALWAYS", "ERROR:  Unable to identify the active multiphase model."));
  EXPECT_EQ(m_astringRemote.back(), logged("LOG_DEBUG", "Entering CAvailableReports Destructor"));
  EXPECT_NE(std::find(m_astringRemote.begin(), m_astringRemote.end(),
                      logged("LOG_DEBUG", "Available Reports:  \n\nResiduals\n")),
            m_astringRemote.end());
  EXPECT_TRUE(traceLines().empty());
}

// A logger that refuses every line: the lines land in the trace file and the
// catalogue is the same as without a logger.
TEST_F(CatalogueLoggerTest, RefusingLoggerFallsBackToTheTraceFile) {
  const std::vector<std::string> names = buildWithLogger(unidentifiedCase(), true);
  // The logger was offered the lines and refused them.
  ASSERT_GE(m_astringRemote.size(), 2u);
  EXPECT_EQ(m_astringRemote[0], logged("LOG_DEBUG", "Entering CAvailableReports Constructor"));
  EXPECT_EQ(m_astringRemote[1],
            logged("LOG_ALWAYS", "ERROR:  Unable to identify the active multiphase model."));
  EXPECT_EQ(names, build(unidentifiedCase()).m_astringReports);
  const std::vector<std::string> trace = traceLines();
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[0], kPrefix + "Entering CAvailableReports Constructor");
  EXPECT_EQ(trace[1], kPrefix + "ERROR:  Unable to identify the active multiphase model.");
}
