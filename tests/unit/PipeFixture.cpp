#include "PipeFixture.h"

using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var;
using CAPEOPEN100::Common::Collection::ICapeCollection_var;
using MaterialObject = CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject;

void PipeFixture::SetUp() {
  UnitServantTest::SetUp();
  // The case's files on disk, which Restore requires before it loads them.
  for (const char* file : {"pipe.cas", "pipe.dat", "pipe.cas.gz", "pipe.dat.gz"}) {
    m_directory.write(file, "stored");
  }
  m_feed = new SimulatorMaterialObject("feed");
  m_feed->load(kPipeFeedScript);
  m_product = new SimulatorMaterialObject("product");
  m_product->load(kPipeProductScript);
}

void PipeFixture::restore(const UnitCase& p_case) {
  loadFixture(p_case.fixture());
  m_pUnit = makeUnit();
  m_pUnit->Restore("pipe.cas");
}

void PipeFixture::connect() {
  ICapeCollection_var ports = m_pUnit->GetPorts();
  MaterialObject::_var_type feed = m_feed->_this();
  MaterialObject::_var_type product = m_product->_this();
  ICapeUnitPort_var port = ICapeUnitPort::_narrow(CORBA::Object_var(ports->ItemByName("feed")));
  port->Connect(feed.in());
  port = ICapeUnitPort::_narrow(CORBA::Object_var(ports->ItemByName("product")));
  port->Connect(product.in());
}

std::string PipeFixture::caseParameter(const std::string& p_stringName) {
  return solver().getVariable("cape-open/param/" + p_stringName);
}
