// Server start-up: the options of Run, the server types, and a host that
// lacks an entry point.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ClientOrb.h"
#include "HostProcess.h"
#include "ScopedEnvironment.h"
#include "ServerStartup.h"
#include "TORVA.hh"
#include "TempDir.h"

namespace {

using std::chrono::milliseconds;

const milliseconds kTimeout(60000);

struct ScanCase {
  std::vector<const char*> arguments;
  bool multithreaded;
  bool keepAlive;
};

TEST(ServerStartup, ScansEveryArgumentForItsOptions) {
  const std::vector<ScanCase> cases = {
      {{"server", "x-multithreaded-y"}, true, false},
      {{"-multithreaded"}, true, false},
      {{"-multithreaded-keep-alive"}, true, false},
      {{"-keep-alive"}, false, true},
      {{"-keep-alive", "-multithreaded"}, true, true},
      {{"-multithreaded", "--keep-alive--"}, true, true},
      {{"-multithreaded", nullptr, "-keep-alive"}, true, true},
      {{"server", "-Multithreaded", "keep-alive"}, false, false},
      {{}, false, false}};
  for (const ScanCase& c : cases) {
    std::vector<char*> argv;
    std::string shown;
    for (const char* argument : c.arguments) {
      argv.push_back(const_cast<char*>(argument));
      shown += std::string(argument ? argument : "(null)") + " ";
    }
    bool multithreaded = false;
    bool keepAlive = false;
    ServerStartup::scanArguments(static_cast<int>(argv.size()), argv.data(), multithreaded,
                                 keepAlive);
    EXPECT_EQ(c.multithreaded, multithreaded) << shown;
    EXPECT_EQ(c.keepAlive, keepAlive) << shown;
  }
  bool multithreaded = false;
  bool keepAlive = false;
  ServerStartup::scanArguments(3, nullptr, multithreaded, keepAlive);
  EXPECT_FALSE(multithreaded || keepAlive);
}

// kirven-host with the library, in a fresh working directory.
class StartedHost {
public:
  StartedHost(const std::vector<std::string>& p_astringArguments,
              const std::map<std::string, std::string>& p_environment,
              const std::string& p_stringExecutable = "") {
    m_dir.write("quellmont", "");
    HostProcess::Options options;
    options.executable = p_stringExecutable;
    options.workingDirectory = m_dir.path();
    options.timeLimitSeconds = 240;
    options.runArguments = p_astringArguments;
    options.environment = p_environment;
    m_pProcess.reset(new HostProcess(options));
  }
  HostProcess& process() { return *m_pProcess; }
  const TempDir& dir() const { return m_dir; }

  bool waitForOutput(const std::string& p_stringText) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (m_pProcess->standardOutput().find(p_stringText) != std::string::npos) return true;
      std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
  }

private:
  TempDir m_dir;
  std::unique_ptr<HostProcess> m_pProcess;
};

struct ServerTypeCase {
  const char* type;  // null: unset
  std::vector<std::string> arguments;
};

TEST(ServerStartup, AnyOtherServerTypeServesNothing) {
  const std::vector<ServerTypeCase> cases = {
      {nullptr, {}},
      {"Other", {}},
      {"icokirvenunit", {}},
      {nullptr, {"-multithreaded"}},
      {"ICoKirvenUnit ", {"-multithreaded"}},
      {"", {"-multithreaded", "-keep-alive"}}};
  for (const ServerTypeCase& c : cases) {
    const std::string shown = std::string(c.type ? c.type : "(unset)") + " with " +
                              std::to_string(c.arguments.size()) + " arguments";
    SCOPED_TRACE(shown);
    ScopedEnvironment type("TORVA_SERVER_TYPE", c.type);
    StartedHost host(c.arguments, {});
    std::string error;
    ASSERT_TRUE(host.process().start(&error)) << error;
    const bool keepAlive = c.arguments.size() == 2;
    if (keepAlive) {
      // The server thread stays; the host goes on.
      ASSERT_TRUE(host.waitForOutput("Run returned 0"));
      std::this_thread::sleep_for(milliseconds(500));
      EXPECT_TRUE(host.process().isRunning());
      host.process().stop();
    } else {
      ASSERT_TRUE(host.process().waitForExit(kTimeout));
    }
    EXPECT_EQ(0, host.process().exitCode()) << host.process().standardError();
    const char* returned = c.arguments.empty() ? "Run returned 1" : "Run returned 0";
    EXPECT_NE(std::string::npos, host.process().standardOutput().find(returned));
    // The bridge was initialised, but no servant published a reference.
    EXPECT_NE(std::string::npos, host.process().records().find("command  (co-exec co-init)"));
    EXPECT_EQ(0u, host.process().variables().count("co-simulation/ior_ICoKirvenUnit"));
    EXPECT_FALSE(host.dir().exists("Quellmontsolver.txt"));
  }
}

TEST(ServerStartup, AnOptionInsideAnArgumentStartsTheServerThread) {
  StartedHost host({"server", "x-multithreaded-y"}, {{"TORVA_SERVER_TYPE", "ICoKirvenUnit"}});
  std::string error;
  ASSERT_TRUE(host.process().start(&error)) << error;
  const auto ior = host.process().waitForVariable("co-simulation/ior_ICoKirvenUnit", kTimeout);
  ASSERT_TRUE(ior.has_value()) << host.process().standardError();
  EXPECT_NE(std::string::npos, host.process().standardOutput().find("Run returned 0"));
  CORBA::Object_var object = ClientOrb::orb()->string_to_object(ior->c_str());
  TORVA::ICoKirvenUnit_var unit = TORVA::ICoKirvenUnit::_narrow(object.in());
  ASSERT_FALSE(CORBA::is_nil(unit.in()));
  CORBA::String_var name = unit->getComponentName();
  EXPECT_STREQ("noname", name.in());
  unit->terminate();
  ASSERT_TRUE(host.process().waitForExit(kTimeout));
  EXPECT_EQ(0, host.process().exitCode()) << host.process().standardError();
  // Every command ran on the host's main thread, not on the server thread.
  EXPECT_EQ(std::string::npos, host.process().records().find("[T1] command"));
}

TEST(ServerStartup, ORBArgumentsReachTheORB) {
  StartedHost host({"-ORBtraceLevel", "25"}, {{"TORVA_SERVER_TYPE", "ICoKirvenUnit"}});
  std::string error;
  ASSERT_TRUE(host.process().start(&error)) << error;
  const auto ior = host.process().waitForVariable("co-simulation/ior_ICoKirvenUnit", kTimeout);
  ASSERT_TRUE(ior.has_value()) << host.process().standardError();
  CORBA::Object_var object = ClientOrb::orb()->string_to_object(ior->c_str());
  TORVA::ICoKirvenUnit_var unit = TORVA::ICoKirvenUnit::_narrow(object.in());
  ASSERT_FALSE(CORBA::is_nil(unit.in()));
  unit->terminate();
  ASSERT_TRUE(host.process().waitForExit(kTimeout));
  EXPECT_EQ(0, host.process().exitCode());
  EXPECT_NE(std::string::npos, host.process().standardOutput().find("Run returned 1"));
  EXPECT_NE(std::string::npos, host.process().standardError().find("omniORB: "));
}

TEST(ServerStartup, AHostWithoutWakeUpGetsNoServer) {
  struct Case {
    const char* type;
    std::vector<std::string> arguments;
  };
  for (const Case& c : {Case{"ICoKirvenUnit", {}}, Case{"ICoKirvenUnit", {"-multithreaded"}},
                        Case{"ICapeUnit", {}}}) {
    SCOPED_TRACE(std::string(c.type) + (c.arguments.empty() ? "" : " -multithreaded"));
    StartedHost host(c.arguments, {{"TORVA_SERVER_TYPE", c.type}, {"TORVA_DEBUG", "1"}},
                     TORVA_HOST_WITHOUT_WAKE_UP);
    host.dir().write("Quellmontsolver.txt", "a line of an earlier run\n");
    std::string error;
    ASSERT_TRUE(host.process().start(&error)) << error;
    if (c.arguments.empty()) {
      ASSERT_TRUE(host.process().waitForExit(kTimeout));
      EXPECT_EQ(0, host.process().exitCode()) << host.process().standardError();
      EXPECT_NE(std::string::npos, host.process().standardOutput().find("Run returned 1"));
    } else {
      // The server thread gave up; the host's loop goes on until stopped.
      ASSERT_TRUE(host.waitForOutput("Run returned 0"));
      host.process().stop();
    }
    // Not a single command reached the solver.
    EXPECT_EQ(std::string::npos, host.process().records().find("command"));
    EXPECT_EQ(0u, host.process().variables().count("co-simulation/ior_ICoKirvenUnit"));
    const std::string trace = host.dir().read("Quellmontsolver.txt");
    if (std::string(c.type) == "ICapeUnit") {
      EXPECT_EQ(std::string::npos, trace.find("earlier run")) << "a new trace file";
      EXPECT_NE(std::string::npos, trace.find("ERROR:  MV_Wake_Up_Main_Thread is not hooked"));
      EXPECT_NE(std::string::npos, trace.find("Mirvak is not initialized"));
    } else {
      EXPECT_EQ("a line of an earlier run\n", trace) << "only the CAPE-OPEN mode keeps a trace";
    }
  }
}

}  // namespace
