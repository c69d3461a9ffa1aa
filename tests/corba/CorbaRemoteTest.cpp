// Real CORBA over loopback between this process and a test server process.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>


#include "CAPEOPEN100.hh"
#include "CTorvaCorbaManager.h"
#include "IorProfiles.h"
#include "ServerProcess.h"
#include "TORVA.hh"
#include "TestCapeUnit.h"
#include "TestLogger.h"

namespace {

using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnit;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnit_var;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_var;
namespace Error = CAPEOPEN100::Common::Error;

const char kServer[] = TORVA_CORBA_TEST_SERVER;
const std::chrono::seconds kStartTimeout(60);
const std::chrono::seconds kExitTimeout(60);
const CORBA::ULong kBigFileSize = 64u * 1024u * 1024u;

// Each byte is xored into the state and the state is then multiplied, with the product wrapping
// modulo 2^64. The test expects the server's "checksum" answer to equal this hash, written in hex.
std::uint64_t fnv1a(const CORBA::Octet* p_pData, CORBA::ULong p_ulLength) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (CORBA::ULong i = 0; i < p_ulLength; ++i) hash = (hash ^ p_pData[i]) * 1099511628211ULL;
  return hash;
}

// Always exactly 16 lowercase hex digits, zero-padded: 255 gives "00000000000000ff". The 32-byte
// buffer holds that and the terminator.
std::string hex(std::uint64_t p_ulValue) {
  char text[32];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(p_ulValue));
  return text;
}

// The pattern is repeatable: xorshift steps run on a 32-bit state from a fixed seed, and only the
// low byte of each state is kept. Two calls with the same length therefore give identical bytes.
TORVA::CoOctetBuffer patternBuffer(CORBA::ULong p_ulLength) {
  // The constructor only reserves capacity. length() then makes the elements exist before they are
  // indexed.
  TORVA::CoOctetBuffer buffer(p_ulLength);
  buffer.length(p_ulLength);
  std::uint32_t state = 2463534242u;
  for (CORBA::ULong i = 0; i < p_ulLength; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    buffer[i] = static_cast<CORBA::Octet>(state);
  }
  return buffer;
}

// The addresses a stringified reference publishes: the main IIOP address,
// then any alternative ones.
std::vector<std::string> publishedHosts(const std::string& p_stringIor) {
  std::vector<std::string> hosts;
  for (const IIOP::ProfileBody& body : IorProfiles::iiop(p_stringIor)) {
    hosts.emplace_back(body.address.host.in());
    for (CORBA::ULong c = 0; c < body.components.length(); ++c) {
      if (body.components[c].tag == IOP::TAG_ALTERNATE_IIOP_ADDRESS) hosts.emplace_back("(alt)");
    }
  }
  return hosts;
}

// E must carry code, description, scope, interfaceName, operation and moreInfo. All but code are
// CORBA strings, read through in().
template <class E>
void expectCommonMembers(const E& p_actual, const E& p_expected) {
  EXPECT_EQ(p_actual.code, p_expected.code);
  EXPECT_STREQ(p_actual.description.in(), p_expected.description.in());
  EXPECT_STREQ(p_actual.scope.in(), p_expected.scope.in());
  EXPECT_STREQ(p_actual.interfaceName.in(), p_expected.interfaceName.in());
  EXPECT_STREQ(p_actual.operation.in(), p_expected.operation.in());
  EXPECT_STREQ(p_actual.moreInfo.in(), p_expected.moreInfo.in());
}

// Restore(name) on the test unit must raise E with all of p_expected's members.
template <class E>
void expectRestoreRaises(ICapeUnit::_ptr_type p_pUnit, const char* p_szName, const E& p_expected) {
  SCOPED_TRACE(p_szName);
  try {
    p_pUnit->Restore(p_szName);
    ADD_FAILURE() << "nothing raised";
  } catch (const E& e) {
    expectCommonMembers(e, p_expected);
  } catch (const CORBA::Exception& e) {
    ADD_FAILURE() << "raised " << e._name();
  }
}

// Each test takes the manager in SetUp and gives it back in TearDown. This keeps getInstance and
// releaseInstance paired even when an ASSERT ends a test early.
class CorbaRemoteTest : public ::testing::Test {
protected:
  void SetUp() override { m_pManager = CTorvaCorbaManager::getInstance(); }
  void TearDown() override { CTorvaCorbaManager::releaseInstance(); }

  CORBA::Object_ptr resolve(const ServerProcess& p_server, const std::string& p_stringName) {
    // The name is looked up among the references the server wrote and turned back into a proxy
    // through this process's ORB. The caller owns the result; the tests hold it in Object_var.
    return m_pManager->getOrb()->string_to_object(p_server.getReference(p_stringName).c_str());
  }

  // Sends a dynamic request; the name of the exception it met, "" for none.
  static std::string invoke(CORBA::Request_ptr p_pRequest) {
    p_pRequest->invoke();
    // The exception is read from the request's environment after invoke. Callers compare the
    // returned name with "" or "BAD_OPERATION".
    CORBA::Exception* failure = p_pRequest->env()->exception();
    return failure == nullptr ? std::string() : std::string(failure->_name());
  }

  // Asks the server itself, not the local proxy, whether the object is a p_szId.
  static bool remoteIsA(CORBA::Object_ptr p_pObject, const char* p_szId) {
    // A dynamic request for the standard _is_a operation, with one string argument and a boolean
    // result, so the question crosses the wire. If the call fails, the failure is recorded and
    // false comes back, because answer stays false when no boolean can be extracted.
    CORBA::Request_var request = p_pObject->_request("_is_a");
    request->add_in_arg() <<= p_szId;
    request->set_return_type(CORBA::_tc_boolean);
    EXPECT_EQ(invoke(request.in()), "");
    CORBA::Boolean answer = false;
    request->return_value() >>= CORBA::Any::to_boolean(answer);
    return answer;
  }

  CTorvaCorbaManager* m_pManager = nullptr;
};

TEST_F(CorbaRemoteTest, StringifiedReferenceLeadsBackToTheServant) {
  ServerProcess server(kServer, {}, {}, kStartTimeout);
  ASSERT_TRUE(server.isReady());
  // Two getIORString calls must give the same text. Below, the server's registered "main" service
  // must be equivalent to the unit, and the report servant must not be.
  EXPECT_EQ(server.getReference("unit"), server.getReference("unit-again"));

  CORBA::Object_var object = resolve(server, "unit");
  ICapeUnit_var unit = ICapeUnit::_narrow(object.in());
  ASSERT_FALSE(CORBA::is_nil(unit.in()));
  EXPECT_FALSE(unit->_non_existent());
  unit->SetComponentName("Round trip");
  CORBA::String_var name = unit->GetComponentName();
  EXPECT_STREQ(name.in(), "Round trip");

  CORBA::Object_var mainService = resolve(server, "main");
  EXPECT_TRUE(object->_is_equivalent(mainService.in()));
  CORBA::Object_var report = resolve(server, "report");
  EXPECT_FALSE(object->_is_equivalent(report.in()));
}

TEST_F(CorbaRemoteTest, ServersAnswerIsAForTheirRepositoryIds) {
  ServerProcess server(kServer, {}, {}, kStartTimeout);
  ASSERT_TRUE(server.isReady());
  struct Case {
    const char* reference;
    const char* id;
    bool expected;
  };
  const char* const kObject = "IDL:omg.org/CORBA/Object:1.0";
  const Case cases[] = {
      {"unit", "IDL:CAPEOPEN100/Business/UnitOp/Unit/ICapeUnit:1.0", true},
      {"unit", "IDL:CAPEOPEN100/Common/Identification/ICapeIdentification:1.0", true},
      {"unit", "IDL:CAPEOPEN100/Common/Persistence/ICapePropertySetPersist:1.0", true},
      {"unit", "IDL:CAPEOPEN100/Common/Utilities/ICapeUtilities:1.0", true},
      {"unit", "IDL:CAPEOPEN100/Business/PhyProp/Reactions/ICapeKineticReactionContext:1.0", true},
      {"unit", kObject, true},
      {"unit", "IDL:CAPEOPEN100/Business/UnitOp/Unit/ICapeUnitReport:1.0", false},
      {"unit", "IDL:CAPEOPEN100/Common/Collection/ICapeCollection:1.0", false},
      {"unit", "IDL:TORVA/ICoKirvenUnit:1.0", false},
      {"report", "IDL:CAPEOPEN100/Business/UnitOp/Unit/ICapeUnitReport:1.0", true},
      {"report", "IDL:CAPEOPEN100/Common/Identification/ICapeIdentification:1.0", true},
      {"report", kObject, true},
      {"report", "IDL:CAPEOPEN100/Business/UnitOp/Unit/ICapeUnit:1.0", false},
      {"co-unit", "IDL:TORVA/ICoKirvenUnit:1.0", true},
      {"co-unit", kObject, true},
      {"co-unit", "IDL:TORVA/ICoKirvenSchemeController:1.0", false},
      {"co-unit", "IDL:TORVA/ILogger:1.0", false},
      {"co-unit", "IDL:TORVA/ICoLogger:1.0", false},
      {"co-unit", "IDL:TORVA/ETorvaUnknown:1.0", false},
      {"controller", "IDL:TORVA/ICoKirvenSchemeController:1.0", true},
      {"controller", kObject, true},
      {"controller", "IDL:TORVA/ICoKirvenUnit:1.0", false},
      {"logger", "IDL:TORVA/ILogger:1.0", true},
      {"logger", kObject, true},
      {"logger", "IDL:TORVA/ICoLogger:1.0", false},
      {"co-logger", "IDL:TORVA/ICoLogger:1.0", true},
      {"co-logger", kObject, true},
      {"co-logger", "IDL:TORVA/ILogger:1.0", false},
  };
  // Each row is asked twice. remoteIsA goes to the server's skeleton, while the proxy's own _is_a
  // may answer locally. Both must match the expected value.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reference) + " " + c.id);
    CORBA::Object_var object = resolve(server, c.reference);
    EXPECT_EQ(remoteIsA(object.in(), c.id), c.expected);
    EXPECT_EQ(object->_is_a(c.id), c.expected);
  }

  CORBA::Object_var coLogger = resolve(server, "co-logger");
  // Narrowing to an interface the object does not support gives nil rather than an exception.
  // co-logger is no ILogger and co-unit is no scheme controller, matching the false rows above.
  TORVA::ILogger_var notALogger = TORVA::ILogger::_narrow(coLogger.in());
  EXPECT_TRUE(CORBA::is_nil(notALogger.in()));
  CORBA::Object_var coUnitObject = resolve(server, "co-unit");
  TORVA::ICoKirvenSchemeController_var notAController =
      TORVA::ICoKirvenSchemeController::_narrow(coUnitObject.in());
  EXPECT_TRUE(CORBA::is_nil(notAController.in()));
}

TEST_F(CorbaRemoteTest, EachSkeletonDispatchesOnlyItsOwnRequestNames) {
  ServerProcess server(kServer, {}, {}, kStartTimeout);
  ASSERT_TRUE(server.isReady());
  struct Case {
    const char* reference;
    const char* operation;
    bool served;
  };
  const Case cases[] = {
      {"co-logger", "popupMessage", true},
      {"co-logger", "popUpMessage", false},
      {"logger", "popUpMessage", true},
      {"logger", "popupMessage", false},
  };
  // Operation names match exactly, case included. co-logger serves "popupMessage" and logger
  // serves "popUpMessage"; each rejects the other spelling with BAD_OPERATION.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reference) + " " + c.operation);
    CORBA::Object_var object = resolve(server, c.reference);
    CORBA::Request_var request = object->_request(c.operation);
    request->add_in_arg() <<= "text";
    EXPECT_EQ(invoke(request.in()), c.served ? "" : "BAD_OPERATION");
  }

  // Plain Object results: a reference to narrow, and nil.
  CORBA::Object_var coUnitObject = resolve(server, "co-unit");
  TORVA::ICoKirvenUnit_var coUnit = TORVA::ICoKirvenUnit::_narrow(coUnitObject.in());
  ASSERT_FALSE(CORBA::is_nil(coUnit.in()));
  CORBA::Object_var controllerObject = coUnit->getSchemeControllerInstance();
  TORVA::ICoKirvenSchemeController_var controller =
      TORVA::ICoKirvenSchemeController::_narrow(controllerObject.in());
  EXPECT_FALSE(CORBA::is_nil(controller.in()));
  CORBA::Object_var none = coUnit->getCapeUnitControllerInstance();
  EXPECT_TRUE(CORBA::is_nil(none.in()));
  coUnit->setInputParameterValueByName("input", 1.25e-3f);
  // The value is compared with exact equality, so 1.25e-3f must reach the servant and come back
  // unchanged as a float.
  EXPECT_EQ(coUnit->getOutputParameterValueByIndex(0), 1.25e-3f);
}

TEST_F(CorbaRemoteTest, DeclaredUserExceptionsArriveWithEveryMember) {
  ServerProcess server(kServer, {}, {}, kStartTimeout);
  ASSERT_TRUE(server.isReady());
  CORBA::Object_var object = resolve(server, "unit");
  ICapeUnit_var unit = ICapeUnit::_narrow(object.in());
  ASSERT_FALSE(CORBA::is_nil(unit.in()));

  expectRestoreRaises(unit.in(), "ECapeSolvingError", TestCapeUnit::kSolvingError);
  expectRestoreRaises(unit.in(), "ECapeFailedInitialisation", TestCapeUnit::kFailedInitialisation);
  expectRestoreRaises(unit.in(), "ECapeUnknown", TestCapeUnit::kUnknown);
  // A logger's own exception is no error of a CAPE-OPEN operation: a
  // simulator built from the published interfaces could not decode it.
  EXPECT_THROW(unit->Restore("ETorvaUnknown"), CORBA::UNKNOWN);
  // Checked by hand because, besides the six common members, this exception carries lowerBound,
  // upperBound, value and type.
  try {
    unit->Restore("ECapeOutOfResources");
    ADD_FAILURE() << "nothing raised";
  } catch (const Error::ECapeOutOfResources& e) {
    expectCommonMembers(e, TestCapeUnit::kOutOfResources);
    EXPECT_EQ(e.lowerBound, TestCapeUnit::kOutOfResources.lowerBound);
    EXPECT_EQ(e.upperBound, TestCapeUnit::kOutOfResources.upperBound);
    EXPECT_EQ(e.value, TestCapeUnit::kOutOfResources.value);
    EXPECT_STREQ(e.type.in(), TestCapeUnit::kOutOfResources.type.in());
  }

  // An object reference among the members.
  try {
    unit->Calculate();
    ADD_FAILURE() << "nothing raised";
  } catch (const Error::ECapeBadCOParameter& e) {
    EXPECT_STREQ(e.parameterName.in(), "Report Object");
    CORBA::Object_var report = resolve(server, "report");
    // The exception's parameter member is an object reference. It must arrive equivalent to the
    // server's report object.
    EXPECT_TRUE(report->_is_equivalent(e.parameter.in()));
  }

  // The remote logger's own exception.
  CORBA::Object_var loggerObject = resolve(server, "logger");
  TORVA::ILogger_var logger = TORVA::ILogger::_narrow(loggerObject.in());
  try {
    logger->logMessage(TORVA::LOG_DEBUG, "raise");
    ADD_FAILURE() << "nothing raised";
  } catch (const TORVA::ETorvaUnknown& e) {
    expectCommonMembers(e, TestLogger::kFailure);
  }
  EXPECT_EQ(logger->popUpOkCancelQuestion("ok?"), TORVA::ANSWER_CANCEL);

  // What a servant raises outside the raises clause reaches the client as
  // UNKNOWN: the reason every clause must be complete.
  EXPECT_THROW(unit->Save("anything"), CORBA::UNKNOWN);
  // The server goes on serving.
  CORBA::String_var message;
  // Validate runs after the UNKNOWN from Save, so a server that stopped serving would fail here.
  // The message comes back through the out parameter.
  EXPECT_FALSE(unit->Validate(message.out()));
  EXPECT_STREQ(message.in(), "Unit has no inlet or outlet");
}

// The parameter is the server's loop option: "" or "--same-thread".
class CorbaThreadingTest : public CorbaRemoteTest,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(CorbaThreadingTest, ConcurrentClientsAreServedOneAtATimeOnTheLoopThread) {
  std::vector<std::string> args;
  if (!GetParam().empty()) args.push_back(GetParam());
  ServerProcess server(kServer, args, {}, kStartTimeout);
  ASSERT_TRUE(server.isReady());
  CORBA::Object_var object = resolve(server, "controller");
  TORVA::ICoKirvenSchemeController_var controller =
      TORVA::ICoKirvenSchemeController::_narrow(object.in());
  ASSERT_FALSE(CORBA::is_nil(controller.in()));

  // 2 clients × 3 calls each gives 6 upcalls, plus the probe call below.
  const int kClients = 2;
  const int kCallsEach = 3;
  std::atomic<int> failures(0);
  std::atomic<int> ready(0);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&]() {
      // The ready counter is a start barrier: no client calls until both have started, so their
      // calls overlap.
      ++ready;
      while (ready.load() < kClients) std::this_thread::yield();
      for (int i = 0; i < kCallsEach; ++i) {
        try {
          controller->execScheme("sleep 150");
        } catch (const CORBA::Exception&) {
          ++failures;
        }
      }
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(failures.load(), 0);

  // The server reports, as text, how many upcalls ran, how many ran off the loop thread and the
  // most that were active at once. With 2×3+1 calls the expected text is "upcalls=7 wrong-thread=0
  // max-active=1", so concurrent clients were serialised onto the one loop thread.
  CORBA::String_var summary = controller->execSchemeToString("probe");
  // The probe call itself is one more upcall.
  const std::string expected = "upcalls=" + std::to_string(kClients * kCallsEach + 1) +
                               " wrong-thread=0 max-active=1";
  EXPECT_EQ(std::string(summary.in()), expected);
}

// The server's ORB loop runs on a second thread when no option is given and on the main thread
// with "--same-thread". The name generator turns "" into SecondThread.
INSTANTIATE_TEST_SUITE_P(LoopThread, CorbaThreadingTest,
                         ::testing::Values(std::string(), std::string("--same-thread")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return std::string(info.param.empty() ? "SecondThread" : "MainThread");
                         });

TEST_F(CorbaRemoteTest, SixtyFourMebibytesCrossBothWays) {
  ServerProcess server(kServer, {}, {}, kStartTimeout);
  ASSERT_TRUE(server.isReady());
  CORBA::Object_var object = resolve(server, "controller");
  TORVA::ICoKirvenSchemeController_var controller =
      TORVA::ICoKirvenSchemeController::_narrow(object.in());
  ASSERT_FALSE(CORBA::is_nil(controller.in()));

  {
    // The block scopes the 64 MiB (67108864-byte) sent buffer and its downloaded copy, so both are
    // freed before the empty-file step.
    const TORVA::CoOctetBuffer sent = patternBuffer(kBigFileSize);
    controller->uploadFile("big", sent);
    // The server hashes what it stored. A match with the local hash of the sent bytes shows the
    // upload arrived whole; the download is then compared byte for byte.
    CORBA::String_var checksum = controller->execSchemeToString("checksum big");
    EXPECT_EQ(std::string(checksum.in()), hex(fnv1a(sent.get_buffer(), sent.length())));

    TORVA::CoOctetBuffer_var received = controller->downloadFile("big");
    ASSERT_EQ(received->length(), kBigFileSize);
    EXPECT_EQ(std::memcmp(received->get_buffer(), sent.get_buffer(), kBigFileSize), 0);
  }

  // An empty file is a file too.
  controller->uploadFile("empty", TORVA::CoOctetBuffer());
  TORVA::CoOctetBuffer_var empty = controller->downloadFile("empty");
  EXPECT_EQ(empty->length(), 0u);
}

TEST_F(CorbaRemoteTest, LargestMessageFollowsTheSettingAndOrbArgumentsWin) {
  const CORBA::ULong kTwoMebibytes = 2u * 1024u * 1024u;
  struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> args;
    bool accepted;
  };
  const Case cases[] = {
      {"default", {}, {}, true},
      {"setting", {{"TORVA_ORB_MAX_MESSAGE_SIZE", "1048576"}}, {}, false},
      {"argument", {}, {"-ORBgiopMaxMsgSize", "1048576"}, false},
      {"argument wins",
       {{"TORVA_ORB_MAX_MESSAGE_SIZE", "1048576"}},
       {"-ORBgiopMaxMsgSize", "8388608"},
       true},
      {"bad setting gives the default", {{"TORVA_ORB_MAX_MESSAGE_SIZE", "lots"}}, {}, true},
  };
  // The 2 MiB (2097152-byte) payload is built once and reused for every server. A 1048576 limit,
  // from the setting or from -ORBgiopMaxMsgSize, rejects it. An 8388608 argument overrides a
  // 1048576 setting and accepts it. The unreadable "lots" falls back to the default, which
  // accepts.
  const TORVA::CoOctetBuffer payload = patternBuffer(kTwoMebibytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerProcess server(kServer, c.args, c.environment, kStartTimeout);
    ASSERT_TRUE(server.isReady());
    CORBA::Object_var object = resolve(server, "controller");
    TORVA::ICoKirvenSchemeController_var controller =
        TORVA::ICoKirvenSchemeController::_narrow(object.in());
    ASSERT_FALSE(CORBA::is_nil(controller.in()));
    if (c.accepted) {
      EXPECT_NO_THROW(controller->uploadFile("two", payload));
    } else {
      // A rejection may surface as any CORBA::SystemException; the test does not pin down which.
      EXPECT_THROW(controller->uploadFile("two", payload), CORBA::SystemException);
    }
    // Either way the server still serves small requests.
    CORBA::String_var answer = controller->execSchemeToString("still there");
    EXPECT_STREQ(answer.in(), "still there");
  }
}

TEST_F(CorbaRemoteTest, EndpointIsLoopbackUnlessSetOtherwise) {
  {
    ServerProcess server(kServer, {}, {}, kStartTimeout);
    ASSERT_TRUE(server.isReady());
    EXPECT_EQ(publishedHosts(server.getReference("unit")), std::vector<std::string>{"127.0.0.1"});
  }
  {
    ServerProcess server(kServer, {}, {{"TORVA_ORB_ENDPOINT", "giop:tcp:127.0.0.2:"}},
                         kStartTimeout);
    ASSERT_TRUE(server.isReady());
    EXPECT_EQ(publishedHosts(server.getReference("unit")), std::vector<std::string>{"127.0.0.2"});
    CORBA::Object_var object = resolve(server, "unit");
    EXPECT_FALSE(object->_non_existent());
  }
}

// A value an ORB setting cannot take, the empty one included, gives the
// setting's default with a line that names the setting, the value and what
// is used; the server still starts and serves.
TEST_F(CorbaRemoteTest, AnUnusableOrbSettingIsNamedWithWhatIsUsedInstead) {
  struct Case {
    const char* setting;
    const char* value;
    std::string refusal;  // what the line says after the value
  };
  // The fallback value is left off kTimeout and appended per case: 600000 for the ORB call timeout
  // and 5000 for the logger's.
  const std::string kTimeout = " is not a whole number from 0 to 4294967295; using ";
  const std::string kMessageSize = " is not a whole number from 8192 to 4294967295; using 1073741824";
  // One server per group. An endpoint omniORB cannot listen on stops the
  // start-up instead (ServerStartup's tests).
  const std::vector<std::vector<Case>> groups = {
      {{"TORVA_ORB_MAX_MESSAGE_SIZE", "lots", kMessageSize},
       {"TORVA_ORB_CALL_TIMEOUT_MS", "-1", kTimeout + "600000"},
       {"TORVA_LOGGER_CALL_TIMEOUT_MS", "5s", kTimeout + "5000"}},
      {{"TORVA_ORB_MAX_MESSAGE_SIZE", "", kMessageSize},
       {"TORVA_ORB_CALL_TIMEOUT_MS", "", kTimeout + "600000"},
       {"TORVA_LOGGER_CALL_TIMEOUT_MS", "", kTimeout + "5000"},
       {"TORVA_ORB_ENDPOINT", "", " names no endpoint; using giop:tcp:127.0.0.1:"}}};
  for (const std::vector<Case>& group : groups) {
    std::map<std::string, std::string> environment;
    // All settings of a group go to one server, so each one must be reported on its own line.
    for (const Case& c : group) environment[c.setting] = c.value;
    SCOPED_TRACE(std::string("values such as \"") + group.front().value + "\"");
    ServerProcess server(kServer, {}, environment, kStartTimeout);
    ASSERT_TRUE(server.isReady()) << server.standardError();
    const std::string errors = server.standardError();
    for (const Case& c : group) {
      // For example: CTorvaCorbaManager: TORVA_ORB_CALL_TIMEOUT_MS="-1" is not a whole number from
      // 0 to 4294967295; using 600000, followed by a newline.
      const std::string line =
          std::string("CTorvaCorbaManager: ") + c.setting + "=\"" + c.value + "\"" + c.refusal + "\n";
      EXPECT_NE(std::string::npos, errors.find(line)) << line << errors;
    }
    // Even with an empty endpoint setting, the published host is the loopback fallback that the
    // line names.
    EXPECT_EQ(publishedHosts(server.getReference("unit")), std::vector<std::string>{"127.0.0.1"});
    CORBA::Object_var object = resolve(server, "unit");
    EXPECT_FALSE(object->_non_existent());
  }
}

// A peer that accepts connections and never answers.
class SilentPeer {
public:
  SilentPeer() {
    // The zeroed address has port 0, so the kernel picks a free loopback port, which getsockname
    // reads back. Any failing step returns early and leaves the port at 0, which the test asserts
    // against.
    m_iSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // After listen, the kernel completes incoming connections, but nothing ever accepts or reads
    // them. A client's request therefore waits for a reply that never comes.
    if (m_iSocket < 0 || bind(m_iSocket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(m_iSocket, 8) != 0 ||
        getsockname(m_iSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    m_iPort = ntohs(address.sin_port);
  }
  ~SilentPeer() {
    // Also closes the socket when socket() succeeded but bind, listen or getsockname failed.
    if (m_iSocket >= 0) close(m_iSocket);
  }
  SilentPeer(const SilentPeer&) = delete;
  SilentPeer& operator=(const SilentPeer&) = delete;

  int getPort() const { return m_iPort; }

private:
  int m_iSocket = -1;
  int m_iPort = 0;
};

TEST_F(CorbaRemoteTest, CallsToASilentPeerGiveUpAfterTheTimeoutSetting) {
  SilentPeer peer;
  ASSERT_NE(peer.getPort(), 0);
  // The server's call timeout is 300 ms. The command makes the server call a logger at the silent
  // peer's corbaloc address and return the outcome as text, "TIMEOUT" when that call gave up. The
  // 60000 ms client timeout of this test process is far longer.
  ServerProcess server(kServer, {}, {{"TORVA_ORB_CALL_TIMEOUT_MS", "300"}}, kStartTimeout);
  ASSERT_TRUE(server.isReady());
  CORBA::Object_var object = resolve(server, "controller");
  TORVA::ICoKirvenSchemeController_var controller =
      TORVA::ICoKirvenSchemeController::_narrow(object.in());
  ASSERT_FALSE(CORBA::is_nil(controller.in()));
  const std::string command =
      "call-logger corbaloc:iiop:127.0.0.1:" + std::to_string(peer.getPort()) + "/silent";
  CORBA::String_var outcome = controller->execSchemeToString(command.c_str());
  EXPECT_STREQ(outcome.in(), "TIMEOUT");
}

// The parameters: the operation that stops, and the server's loop option.
class CorbaStopTest : public CorbaRemoteTest,
                      public ::testing::WithParamInterface<std::pair<std::string, std::string>> {};

// Terminate shuts the ORB down; Destroy ends the communication environment
// from inside a request. Either way the loop ends and the server exits cleanly.
TEST_P(CorbaStopTest, StoppingFromARequestEndsTheLoop) {
  std::vector<std::string> args;
  if (!GetParam().second.empty()) args.push_back(GetParam().second);
  ServerProcess server(kServer, args, {}, kStartTimeout);
  ASSERT_TRUE(server.isReady());
  CORBA::Object_var object = resolve(server, "unit");
  ICapeUnit_var unit = ICapeUnit::_narrow(object.in());
  ASSERT_FALSE(CORBA::is_nil(unit.in()));
  // Terminate returns nothing. Destroy returns a boolean that must be true.
  if (GetParam().first == "Terminate") {
    unit->Terminate();
  } else {
    EXPECT_TRUE(unit->Destroy());
  }
  // 0 only for a normal exit with status 0. A signal, or no exit within 60 s, gives -1.
  EXPECT_EQ(server.waitForExit(kExitTimeout), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stop, CorbaStopTest,
    ::testing::Values(std::make_pair(std::string("Terminate"), std::string()),
                      std::make_pair(std::string("Destroy"), std::string()),
                      std::make_pair(std::string("Terminate"), std::string("--same-thread")),
                      std::make_pair(std::string("Destroy"), std::string("--same-thread"))),
    [](const ::testing::TestParamInfo<std::pair<std::string, std::string>>& info) {
      // Test names such as "TerminateMainThread" or "DestroySecondThread".
      return info.param.first + (info.param.second.empty() ? "SecondThread" : "MainThread");
    });

}  // namespace
