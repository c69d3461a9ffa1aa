#ifndef TORVA_TESTS_UNIT_REMOTE_FIXTURE_H
#define TORVA_TESTS_UNIT_REMOTE_FIXTURE_H

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CAPEOPEN100.hh"
#include "UnitHost.h"
#include "SimulatorMaterialObject.h"

// Every member of a CAPE-OPEN error as the unit raised it; scope and
// further information are always empty.
template <class E>
void expectMembers(const E& p_error, CORBA::Long p_lCode, const char* p_szDescription, const char* p_szInterface,
                   const char* p_szOperation) {
  EXPECT_EQ(p_lCode, p_error.code);
  EXPECT_STREQ(p_szDescription, p_error.description.in());
  EXPECT_STREQ("", p_error.scope.in());
  EXPECT_STREQ(p_szInterface, p_error.interfaceName.in());
  EXPECT_STREQ(p_szOperation, p_error.operation.in());
  EXPECT_STREQ("", p_error.moreInfo.in());
}

#define EXPECT_CAPE_ERROR(statement, Type, code, description, interfaceName, operation) \
  try {                                                                                 \
    statement;                                                                          \
    ADD_FAILURE() << "no " #Type " from " #statement;                                   \
  } catch (const Type& e) {                                                             \
    expectMembers(e, code, description, interfaceName, operation);                      \
  }

// The unit served by the real library in kirven-host, called from this
// process, which also serves the simulator's material objects: a feed of
// 25 mol/s of air at 2 bar and 300 K, and an empty product stream.
class UnitRemoteFixture : public ::testing::Test {
public:
  static std::string nameOf(CORBA::Object_ptr p_pObject);

protected:
  void SetUp() override;

  // Starts the host on the fixture, in a working directory that holds the
  // pipe case's files ("pipe.cas", "pipe.dat"), through the launcher if any.
  void start(const std::string& p_stringFixture, const std::map<std::string, std::string>& p_environment = {},
             const std::vector<std::string>& p_astringArguments = {}, bool p_bOwnProcessGroup = false,
             const std::vector<std::string>& p_astringLauncher = {});

  std::vector<std::string> names(CAPEOPEN100::Common::Collection::ICapeCollection_ptr p_pCollection);
  std::vector<std::string> portNames();
  std::vector<std::string> parameterNames();
  CAPEOPEN100::Common::Parameter::ICapeParameter_var parameter(const char* p_szName);
  CORBA::Long longValue(const char* p_szName);
  // Names the simulator's logger on "TorvaSolver_LoggerIOR" (the unit
  // attaches it at its next attach step).
  void setLoggerIOR(const std::string& p_stringIOR);
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var port(const char* p_szName);
  // Connects the feed and the product to the ports of those names.
  void connect(const char* p_szFeed = "feed", const char* p_szProduct = "product");
  void terminate();

  std::unique_ptr<UnitHost> m_pHost;
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnit_var m_unit;
  PortableServer::Servant_var<SimulatorMaterialObject> m_feed;
  PortableServer::Servant_var<SimulatorMaterialObject> m_product;
};

#endif
