#include "UnitRemoteFixture.h"

#include "UnitCase.h"

using namespace CAPEOPEN100::Business::UnitOp::Unit;
using CAPEOPEN100::Common::Collection::ICapeCollection_ptr;
using CAPEOPEN100::Common::Collection::ICapeCollection_var;
using CAPEOPEN100::Common::Identification::ICapeIdentification;
using CAPEOPEN100::Common::Identification::ICapeIdentification_var;
using CAPEOPEN100::Common::Parameter::ICapeParameter;
using CAPEOPEN100::Common::Parameter::ICapeParameter_ptr;
using CAPEOPEN100::Common::Parameter::ICapeParameter_var;
using MaterialObject = CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject;

void UnitRemoteFixture::SetUp() {
  m_feed = new SimulatorMaterialObject("feed");
  m_feed->load(kPipeFeedScript);
  m_product = new SimulatorMaterialObject("product");
  m_product->load(kPipeProductScript);
}

void UnitRemoteFixture::start(const std::string& p_stringFixture,
                              const std::map<std::string, std::string>& p_environment,
                              const std::vector<std::string>& p_astringArguments, bool p_bOwnProcessGroup,
                              const std::vector<std::string>& p_astringLauncher) {
  m_pHost.reset(
      new UnitHost(p_stringFixture, p_environment, p_astringArguments, p_bOwnProcessGroup, p_astringLauncher));
  m_pHost->dir().write("pipe.cas", "case on disk");
  m_pHost->dir().write("pipe.dat", "data on disk");
  std::string error;
  ASSERT_TRUE(m_pHost->start(&error)) << error;
  m_unit = ICapeUnit::_duplicate(m_pHost->unit());
}

std::string UnitRemoteFixture::nameOf(CORBA::Object_ptr p_pObject) {
  ICapeIdentification_var identified = ICapeIdentification::_narrow(p_pObject);
  CORBA::String_var name = identified->GetComponentName();
  return name.in();
}

std::vector<std::string> UnitRemoteFixture::names(ICapeCollection_ptr p_pCollection) {
  std::vector<std::string> out;
  const CORBA::Long count = p_pCollection->Count();
  for (CORBA::Long i = 0; i < count; ++i) out.push_back(nameOf(CORBA::Object_var(p_pCollection->ItemByIndex(i))));
  return out;
}

std::vector<std::string> UnitRemoteFixture::portNames() {
  ICapeCollection_var ports = m_unit->GetPorts();
  return names(ports.in());
}

std::vector<std::string> UnitRemoteFixture::parameterNames() {
  ICapeCollection_var parameters = m_unit->GetParameters();
  return names(parameters.in());
}

void UnitRemoteFixture::setLoggerIOR(const std::string& p_stringIOR) {
  CORBA::Any value;
  value <<= p_stringIOR.c_str();
  parameter("TorvaSolver_LoggerIOR")->SetValue(value);
}

ICapeParameter_var UnitRemoteFixture::parameter(const char* p_szName) {
  ICapeCollection_var parameters = m_unit->GetParameters();
  return ICapeParameter::_narrow(CORBA::Object_var(parameters->ItemByName(p_szName)));
}

CORBA::Long UnitRemoteFixture::longValue(const char* p_szName) {
  CORBA::Any_var value = parameter(p_szName)->GetValue();
  CORBA::Long number = -12345;
  EXPECT_TRUE(value.in() >>= number) << p_szName << " holds no long";
  return number;
}

ICapeUnitPort_var UnitRemoteFixture::port(const char* p_szName) {
  ICapeCollection_var ports = m_unit->GetPorts();
  return ICapeUnitPort::_narrow(CORBA::Object_var(ports->ItemByName(p_szName)));
}

void UnitRemoteFixture::connect(const char* p_szFeed, const char* p_szProduct) {
  MaterialObject::_var_type feed = m_feed->_this();
  MaterialObject::_var_type product = m_product->_this();
  port(p_szFeed)->Connect(feed.in());
  port(p_szProduct)->Connect(product.in());
}

void UnitRemoteFixture::terminate() {
  std::string error;
  EXPECT_TRUE(m_pHost->terminate(&error)) << error;
}
