// Server start-up: the options of Run, the server types, and a host that
// lacks an entry point.
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ClientOrb.h"
#include "HostProcess.h"
#include "IorProfiles.h"
#include "LoopbackPort.h"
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

// The addresses a reference publishes, "HOST:PORT", with "(alt)" for each
// alternative one.
std::vector<std::string> publishedAddresses(const std::string& p_stringIor) {
  std::vector<std::string> addresses;
  for (const IIOP::ProfileBody& body : IorProfiles::iiop(p_stringIor)) {
    addresses.push_back(std::string(body.address.host.in()) + ":" + std::to_string(body.address.port));
    for (CORBA::ULong c = 0; c < body.components.length(); ++c) {
      if (body.components[c].tag == IOP::TAG_ALTERNATE_IIOP_ADDRESS) addresses.emplace_back("(alt)");
    }
  }
  return addresses;
}

// The object key of a reference's first IIOP profile, escaped for a
// corbaloc URL.
std::string objectKey(const std::string& p_stringIor) {
  const std::vector<IIOP::ProfileBody> bodies = IorProfiles::iiop(p_stringIor);
  std::string key;
  if (bodies.empty()) return key;
  for (CORBA::ULong i = 0; i < bodies.front().object_key.length(); ++i) {
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02x", bodies.front().object_key[i]);
    key += escaped;
  }
  return key;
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

// How a start-up ends that serves nothing: the host's exit status, what
// Run returned, and the library's lines on the standard error stream (and in
// the trace file in the "ICapeUnit" mode).
struct StartupCase {
  const char* type;  // null: unset
  std::vector<std::string> arguments;
  const char* endpoint;  // TORVA_ORB_ENDPOINT, null: unset
  int status;            // -1: the host goes on (keep-alive)
  const char* returned;
  std::vector<const char*> messages;
};

TEST(ServerStartup, AServerThatCannotStartSaysWhyAndFailsAsItsModeHasIt) {
  const char* const kBadOrb = "ERROR:  The ORB could not be started: IDL:omg.org/CORBA/";
  const char* const kUnset =
      "ERROR:  TORVA_SERVER_TYPE is not set; it must be \"ICapeUnit\" or \"ICoKirvenUnit\". "
      "No server is started.";
  const char* const kOther =
      "ERROR:  TORVA_SERVER_TYPE \"Other\" names no server; it must be \"ICapeUnit\" or "
      "\"ICoKirvenUnit\". No server is started.";
  const std::vector<StartupCase> cases = {
      // Single-threaded, an unknown type: Run answers 1, as after a stop,
      // and a line says that no server ran.
      {nullptr, {}, nullptr, 0, "Run returned 1", {kUnset}},
      {"Other", {}, nullptr, 0, "Run returned 1", {kOther}},
      {"icokirvenunit", {}, nullptr, 0, "Run returned 1",
       {"ERROR:  TORVA_SERVER_TYPE \"icokirvenunit\" names no server"}},
      // Multi-threaded: a misconfiguration ends the process with status 1.
      {nullptr, {"-multithreaded"}, nullptr, 1, "Run returned 0", {kUnset}},
      {"Other", {"-multithreaded"}, nullptr, 1, "Run returned 0", {kOther}},
      {"", {"-multithreaded", "-keep-alive"}, nullptr, -1, "Run returned 0",
       {"ERROR:  TORVA_SERVER_TYPE \"\" names no server"}},
      // An ORB that cannot start.
      {"ICoKirvenUnit", {}, "giop:nonsense:", 0, "Run returned 1", {kBadOrb}},
      {"ICoKirvenUnit", {"-multithreaded"}, "giop:nonsense:", 1, "Run returned 0", {kBadOrb}},
      {"ICapeUnit", {"-ORBnoSuchOption", "1"}, nullptr, 0, "Run returned 1", {kBadOrb}},
      {"ICapeUnit", {"-multithreaded", "-ORBnoSuchOption", "1"}, nullptr, 1, "Run returned 0",
       {kBadOrb}},
      // Both: each is named.
      {"Other", {}, "giop:nonsense:", 0, "Run returned 1", {kBadOrb, kOther}},
      {nullptr, {"-multithreaded"}, "giop:nonsense:", 1, "Run returned 0", {kBadOrb, kUnset}}};
  for (const StartupCase& c : cases) {
    std::string shown = std::string(c.type ? c.type : "(unset)") + " with";
    for (const std::string& argument : c.arguments) shown += " " + argument;
    if (c.endpoint) shown += std::string(", endpoint ") + c.endpoint;
    SCOPED_TRACE(shown);
    ScopedEnvironment type("TORVA_SERVER_TYPE", c.type);
    ScopedEnvironment endpoint("TORVA_ORB_ENDPOINT", c.endpoint);
    StartedHost host(c.arguments, {});
    std::string error;
    ASSERT_TRUE(host.process().start(&error)) << error;
    ASSERT_TRUE(host.waitForOutput(c.returned)) << host.process().standardOutput();
    if (c.status < 0) {
      // The server thread stays; the host goes on.
      std::this_thread::sleep_for(milliseconds(500));
      EXPECT_TRUE(host.process().isRunning());
      host.process().stop();
      EXPECT_EQ(0, host.process().exitCode());
    } else {
      ASSERT_TRUE(host.process().waitForExit(kTimeout));
      EXPECT_EQ(c.status, host.process().exitCode()) << host.process().standardError();
    }
    const std::string errors = host.process().standardError();
    for (const char* message : c.messages) {
      EXPECT_NE(std::string::npos, errors.find(message)) << errors;
      if (c.type && std::string(c.type) == "ICapeUnit") {
        EXPECT_NE(std::string::npos, host.dir().read("Quellmontsolver.txt").find(message));
      }
    }
    if (!c.type || std::string(c.type) != "ICapeUnit") {
      EXPECT_FALSE(host.dir().exists("Quellmontsolver.txt"));
    }
    // A server that does not start leaves the solver as it was: not even the
    // start-up commands are sent.
    EXPECT_EQ(std::string::npos, host.process().records().find("command")) << host.process().records();
    // No servant published a reference.
    EXPECT_EQ(0u, host.process().variables().count("co-simulation/ior_ICoKirvenUnit"));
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

// ORB arguments of Run reach the ORB, and the server serves at the reference
// it publishes: an unpublished endpoint comes beside the library's own.
TEST(ServerStartup, ORBArgumentsReachTheORB) {
  const int hiddenPort = LoopbackPort::free();
  ASSERT_LT(0, hiddenPort);
  const std::string hidden = "127.0.0.1:" + std::to_string(hiddenPort);
  struct Case {
    std::vector<std::string> arguments;
    const char* error;  // on the standard error stream; null: not checked
    bool hiddenServes;  // the unit answers at the unpublished endpoint too
  };
  for (const Case& c : {Case{{"-ORBtraceLevel", "25"}, "omniORB: ", false},
                        Case{{"-ORBendPointNoPublish", "giop:tcp:" + hidden}, nullptr, true}}) {
    SCOPED_TRACE(c.arguments.front());
    StartedHost host(c.arguments, {{"TORVA_SERVER_TYPE", "ICoKirvenUnit"}});
    std::string error;
    ASSERT_TRUE(host.process().start(&error)) << error;
    const auto ior = host.process().waitForVariable("co-simulation/ior_ICoKirvenUnit", kTimeout);
    ASSERT_TRUE(ior.has_value()) << host.process().standardError();
    // The library's own endpoint alone is published.
    const std::vector<std::string> addresses = publishedAddresses(*ior);
    ASSERT_EQ(1u, addresses.size());
    EXPECT_EQ(0u, addresses.front().rfind("127.0.0.1:", 0)) << addresses.front();
    EXPECT_NE(hidden, addresses.front());
    CORBA::Object_var object = ClientOrb::orb()->string_to_object(ior->c_str());
    TORVA::ICoKirvenUnit_var unit = TORVA::ICoKirvenUnit::_narrow(object.in());
    ASSERT_FALSE(CORBA::is_nil(unit.in()));
    if (c.hiddenServes) {
      const std::string url = "corbaloc:iiop:1.2@" + hidden + "/" + objectKey(*ior);
      CORBA::Object_var direct = ClientOrb::orb()->string_to_object(url.c_str());
      TORVA::ICoKirvenUnit_var hiddenUnit = TORVA::ICoKirvenUnit::_narrow(direct.in());
      ASSERT_FALSE(CORBA::is_nil(hiddenUnit.in()));
      CORBA::String_var name = hiddenUnit->getComponentName();
      EXPECT_STREQ("noname", name.in());
    }
    unit->terminate();
    ASSERT_TRUE(host.process().waitForExit(kTimeout));
    EXPECT_EQ(0, host.process().exitCode()) << host.process().standardError();
    EXPECT_NE(std::string::npos, host.process().standardOutput().find("Run returned 1"));
    if (c.error) {
      EXPECT_NE(std::string::npos, host.process().standardError().find(c.error));
    }
  }
}

// The reason a bridge did not start is kept where the mode keeps its
// failures (the trace file in the "ICapeUnit" mode, the standard error
// stream in the others), the message says where, and every other reason
// that applies is named too.
TEST(ServerStartup, AHostWithoutWakeUpGetsNoServerAndEveryReasonIsNamed) {
  struct Case {
    const char* type;  // null: unset
    std::vector<std::string> arguments;
    const char* endpoint;  // TORVA_ORB_ENDPOINT, null: unset
  };
  const std::string kNotHooked = "KIRVEN CORBA Solver: \tERROR:  MV_Wake_Up_Main_Thread is not hooked";
  const std::string kUnset = "ERROR:  TORVA_SERVER_TYPE is not set; it must be";
  const std::string kBadOrb = "ERROR:  The ORB could not be started: IDL:omg.org/CORBA/";
  for (const Case& c : {Case{"ICoKirvenUnit", {}, nullptr}, Case{"ICoKirvenUnit", {"-multithreaded"}, nullptr},
                        Case{"ICapeUnit", {}, nullptr}, Case{nullptr, {}, nullptr},
                        Case{nullptr, {"-multithreaded"}, "giop:nonsense:"}}) {
    const std::string type = c.type ? c.type : "";
    SCOPED_TRACE((c.type ? type : "(unset)") + (c.arguments.empty() ? "" : " -multithreaded") +
                 (c.endpoint ? " bad endpoint" : ""));
    ScopedEnvironment typeSetting("TORVA_SERVER_TYPE", c.type);
    ScopedEnvironment endpoint("TORVA_ORB_ENDPOINT", c.endpoint);
    StartedHost host(c.arguments, {{"TORVA_DEBUG", "1"}}, TORVA_HOST_WITHOUT_WAKE_UP);
    host.dir().write("Quellmontsolver.txt", "a line of an earlier run\n");
    std::string error;
    ASSERT_TRUE(host.process().start(&error)) << error;
    const bool traced = type == "ICapeUnit";
    const std::string noBridge =
        std::string("ERROR:  The bridge to the solver could not be initialised (the reason is ") +
        (traced ? "in the trace file \"Quellmontsolver.txt\"" : "on the standard error stream, above") +
        "). No server is started.";
    ASSERT_TRUE(host.process().waitForExit(kTimeout));
    if (c.arguments.empty()) {
      // Run answers 1, as after a clean stop.
      EXPECT_EQ(0, host.process().exitCode()) << host.process().standardError();
      EXPECT_NE(std::string::npos, host.process().standardOutput().find("Run returned 1"));
    } else {
      // The server thread gave up and ended the process.
      EXPECT_EQ(1, host.process().exitCode());
      EXPECT_NE(std::string::npos, host.process().standardOutput().find("Run returned 0"));
    }
    // Either way, saying why, and where the reason is.
    const std::string errors = host.process().standardError();
    const std::size_t summary = errors.find(noBridge);
    EXPECT_NE(std::string::npos, summary) << errors;
    EXPECT_EQ(c.type == nullptr, errors.find(kUnset) != std::string::npos) << errors;
    EXPECT_EQ(c.endpoint != nullptr, errors.find(kBadOrb) != std::string::npos) << errors;
    // Not a single command reached the solver.
    EXPECT_EQ(std::string::npos, host.process().records().find("command"));
    EXPECT_EQ(0u, host.process().variables().count("co-simulation/ior_ICoKirvenUnit"));
    const std::string trace = host.dir().read("Quellmontsolver.txt");
    if (traced) {
      EXPECT_EQ(std::string::npos, trace.find("earlier run")) << "a new trace file";
      EXPECT_NE(std::string::npos, trace.find(kNotHooked));
      EXPECT_NE(std::string::npos, trace.find("Mirvak is not initialized"));
      EXPECT_NE(std::string::npos, trace.find(noBridge));
      EXPECT_EQ(std::string::npos, errors.find(kNotHooked)) << errors;
    } else {
      EXPECT_EQ("a line of an earlier run\n", trace) << "only the CAPE-OPEN mode keeps a trace";
      const std::size_t reason = errors.find(kNotHooked + "\n");
      EXPECT_NE(std::string::npos, reason) << errors;
      EXPECT_LT(reason, summary) << errors;
    }
  }
}

}  // namespace
