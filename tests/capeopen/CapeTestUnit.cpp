/*
 * Builds the parameter and port collection servants in the constructor and hands out references to
 * them. Initialize attaches the logger before filling the parameters and ports, so both
 * collections carry it before their items are built. The unit holds the raw servants and drops its
 * reference to each in the destructor.
 */
#include "CapeTestUnit.h"

#include "CSharedLogger.h"
#include "CTorvaLoggerReference.h"
#include "ICapeCollectionImpl.h"

CapeTestUnit::CapeTestUnit()
    : m_pParameters(new ICapeCollectionImpl("Parameter Collection")),
      m_pPorts(new ICapeCollectionImpl("Port Collection")) {
  m_pParameters->createTorvaSolverLoggerIorParameter();
}

CapeTestUnit::~CapeTestUnit() {
  m_pParameters->_remove_ref();
  m_pPorts->_remove_ref();
}

CAPEOPEN100::Common::Collection::ICapeCollection_ptr CapeTestUnit::GetParameters() {
  return m_pParameters->_this();
}

CAPEOPEN100::Common::Collection::ICapeCollection_ptr CapeTestUnit::getPorts() {
  return m_pPorts->_this();
}

void CapeTestUnit::SetSimulationContext(CORBA::Object_ptr) {}

void CapeTestUnit::Initialize() {
  attachLogger();
  m_pParameters->createParameters();
  m_pPorts->createPorts();
}

void CapeTestUnit::attachLogger() {
  CORBA::Object_var item = m_pParameters->ItemByName("TorvaSolver_LoggerIOR");
  CAPEOPEN100::Common::Parameter::ICapeParameter_var parameter =
      CAPEOPEN100::Common::Parameter::ICapeParameter::_narrow(item.in());
  CORBA::Any_var value = parameter->GetValue();
  const char* ior = nullptr;
  // A value that is not a string leaves both collections without a logger.
  if (!(value.in() >>= ior)) return;
  CSharedLogger logger(CTorvaLoggerReference::fromIOR(ior));
  if (logger.isNil()) return;
  m_pParameters->setLoggingObject(logger);
  m_pPorts->setLoggingObject(logger);
}

// Passing false means the ORB does not wait for requests in progress, which matters because this
// call is itself one of them.
void CapeTestUnit::Terminate() { manager->getOrb()->shutdown(false); }

void CapeTestUnit::Edit() {
  throw CAPEOPEN100::Common::Error::ECapeNoImpl(1, "no editor", "", "ICapeUtilities", "Edit", "");
}
