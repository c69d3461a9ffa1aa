/*
 * Runs one pipe case through Restore, connected ports, Calculate and Save, and prints what
 * happened rather than asserting anything. It prints the name of a CAPE-OPEN user exception, the
 * commands the scripted solver left unhandled, the trace lines holding ERROR or WARN, and each
 * property written to the product.
 */
#include <iostream>
#include "UnitCase.h"
#include "UnitMaterialObject.h"
#include "UnitServantTest.h"

using MaterialObject = CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject;

TEST_F(UnitServantTest, Explore) {
  allowStrayCommands();
  UnitCase c;
  loadFixture(c.fixture());
  TestableUnit* unit = makeUnit();
  unit->Restore("pipe.cas");
  PortableServer::Servant_var<UnitMaterialObject> feed = new UnitMaterialObject(2, {28.0, 32.0});
  feed->setProperty("pressure", "", {200000.0});
  feed->setProperty("temperature", "", {300.0});
  feed->setProperty("totalFlow", "mole", {25.0});
  feed->setProperty("fraction", "mole", {0.79, 0.21});
  PortableServer::Servant_var<UnitMaterialObject> product = new UnitMaterialObject(2, {28.0, 32.0});
  MaterialObject::_var_type f = feed->_this();
  MaterialObject::_var_type p = product->_this();
  CAPEOPEN100::Common::Collection::ICapeCollection_var ports = unit->GetPorts();
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var fp =
      CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort::_narrow(CORBA::Object_var(ports->ItemByName("feed")));
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var pp =
      CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort::_narrow(CORBA::Object_var(ports->ItemByName("product")));
  fp->Connect(f.in());
  pp->Connect(p.in());
  feed->setProperty("phaseFraction", "", {1.0});
  // Only user exceptions are caught and printed; any other exception escapes to the test
  // framework, which reports the test as failed.
  try {
    unit->Calculate();
    // Save runs only when Calculate returned without throwing.
    unit->Save("pipe.cas");
  } catch (const CORBA::UserException& e) {
    std::cout << "EXC " << e._name() << std::endl;
  }
  for (const auto& u : solver().unhandled()) std::cout << "UNHANDLED " << u << std::endl;
  for (const auto& l : traceLines()) if (l.find("ERROR") != std::string::npos || l.find("WARN") != std::string::npos) std::cout << "TRACE " << l << std::endl;
  // Each written entry prints as its property, its basis, then its values.
  for (const auto& w : product->written()) { std::cout << "WRITTEN " << w.property << " " << w.basis; for (double v : w.values) std::cout << " " << v; std::cout << std::endl; }
}
