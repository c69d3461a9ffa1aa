#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ReportCaseFixture.h"

extern char** environ;

namespace {

// The recording logger server as a child process; every wait is bounded and
// the destructor always reaps it.
class LoggerProcess {
public:
  LoggerProcess(const std::string& p_stringRecordFile, bool p_bRaise) {
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<std::string> args = {TORVA_REPORTS_LOGGER_SERVER, p_stringRecordFile};
    if (p_bRaise) args.push_back("--raise");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    m_iInput = input[1];
    m_iOutput = output[0];
    if (m_pid > 0) readReference();
  }

  ~LoggerProcess() {
    if (m_iInput >= 0) close(m_iInput);  // the server ends when its input closes
    if (m_iOutput >= 0) close(m_iOutput);
    if (m_pid <= 0) return;
    for (int i = 0; i < 100; ++i) {
      if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }

  const std::string& reference() const { return m_stringReference; }

private:
  void readReference() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd descriptor = {m_iOutput, POLLIN, 0};
      if (poll(&descriptor, 1, 200) <= 0) continue;
      char c;
      if (read(m_iOutput, &c, 1) != 1) return;
      if (c == '\n') return;
      m_stringReference += c;
    }
  }

  pid_t m_pid = -1;
  int m_iInput = -1;
  int m_iOutput = -1;
  std::string m_stringReference;
};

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
  // Builds the catalogue of the case with the logger of a new logger process.
  std::vector<std::string> buildWithLogger(const ReportCase& p_case, bool p_bRaise) {
    install(p_case);
    const std::string records = m_directory.file("remote.txt");
    LoggerProcess process(records, p_bRaise);
    EXPECT_FALSE(process.reference().empty());
    if (process.reference().empty()) return {};
    CORBA::Object_var object = testOrb()->string_to_object(process.reference().c_str());
    TORVA::ILogger_var logger = TORVA::ILogger::_narrow(object);
    EXPECT_FALSE(CORBA::is_nil(logger));
    std::vector<std::string> names;
    {
      CAvailableReports catalogue(logger.in());
      names = catalogue.getAvailableReports();
    }
    std::vector<std::string> lines;
    std::ifstream file(records);
    std::string line;
    while (std::getline(file, line)) lines.push_back(line);
    m_astringRemote = lines;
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

}  // namespace

// Traces go as LOG_DEBUG (3), errors as LOG_ALWAYS (0), to the logger alone.
TEST_F(CatalogueLoggerTest, LinesGoToTheRemoteLoggerWithTheirLevels) {
  buildWithLogger(unidentifiedCase(), false);
  ASSERT_GE(m_astringRemote.size(), 3u);
  EXPECT_EQ(m_astringRemote.front(), "3\t" + kPrefix + "Entering CAvailableReports Constructor");
  EXPECT_EQ(m_astringRemote[1], "0\t" + kPrefix + "ERROR:  Unable to identify the active multiphase model.");
  EXPECT_EQ(m_astringRemote.back(), "3\t" + kPrefix + "Entering CAvailableReports Destructor");
  EXPECT_NE(std::find(m_astringRemote.begin(), m_astringRemote.end(),
                      "3\t" + kPrefix + "Available Reports:  \\n\\nResiduals\\n"),
            m_astringRemote.end());
  EXPECT_TRUE(traceLines().empty());
}

// A logger that refuses every line: the lines land in the trace file and the
// catalogue is the same as without a logger.
TEST_F(CatalogueLoggerTest, RefusingLoggerFallsBackToTheTraceFile) {
  const std::vector<std::string> names = buildWithLogger(unidentifiedCase(), true);
  EXPECT_TRUE(m_astringRemote.empty());
  EXPECT_EQ(names, build(unidentifiedCase()).m_astringReports);
  const std::vector<std::string> trace = traceLines();
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[0], kPrefix + "Entering CAvailableReports Constructor");
  EXPECT_EQ(trace[1], kPrefix + "ERROR:  Unable to identify the active multiphase model.");
}
