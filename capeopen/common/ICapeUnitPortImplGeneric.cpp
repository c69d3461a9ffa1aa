/*
 * Holds a material port's direction, its type set to material at construction, and the one
 * material object connected to it. Connect takes a reference of its own to the object in place of
 * any earlier one. Disconnect, a nil Connect and the destructor drop that reference.
 * GetConnectedObject hands the caller a further reference.
 */
#include "ICapeUnitPortImplGeneric.h"

#include "Mirvak.h"

using namespace CAPEOPEN100::Business::UnitOp::Unit;
using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject;

ICapeUnitPortImplGeneric::ICapeUnitPortImplGeneric(const char* p_szName,
                                                   CapePortDirection p_ePortDirection)
    : ICapeIdentificationImplGeneric(p_szName),
      m_ePortType(CAPE_MATERIAL),
      m_ePortDirection(p_ePortDirection) {
  log(3, "Entering ICapeUnitPortImplGeneric Constructor");
}

ICapeUnitPortImplGeneric::~ICapeUnitPortImplGeneric() {
  logQuietly(3, "Entering ICapeUnitPortImplGeneric Destructor");
  logQuietly(3, "Entering ICapeUnitPortImplGeneric::Disconnect");
  m_pConnectedObject = ICapeThermoMaterialObject::_nil();
}

CapePortType ICapeUnitPortImplGeneric::GetType() {
  log(3, "Entering ICapeUnitPortImplGeneric::GetType");
  return m_ePortType;
}

CapePortDirection ICapeUnitPortImplGeneric::GetDirection() {
  log(3, "Entering ICapeUnitPortImplGeneric::GetDirection");
  return m_ePortDirection;
}

ICapeUnitPortImplGeneric::MaterialObjectPtr ICapeUnitPortImplGeneric::GetConnectedObject() {
  log(3, "Entering ICapeUnitPortImplGeneric::GetConnectedObject");
  // _duplicate gives the caller a reference of its own to release, so the port's reference stays
  // held. When nothing is connected, nil comes back.
  return ICapeThermoMaterialObject::_duplicate(m_pConnectedObject.in());
}

void ICapeUnitPortImplGeneric::Connect(MaterialObjectPtr p_pObjectToConnect) {
  log(3, "Entering ICapeUnitPortImplGeneric::Connect");
  if (CORBA::is_nil(p_pObjectToConnect)) {
    Disconnect();
    return;
  }
  // The _var takes over the duplicated reference and releases the one held before, which leaves
  // the caller's own reference to the caller.
  m_pConnectedObject = ICapeThermoMaterialObject::_duplicate(p_pObjectToConnect);
  const CORBA::Long components = m_pConnectedObject->GetNumComponents();
  log(3, Mirvak::format("iNrComponents = %d", static_cast<int>(components)).c_str());
}

void ICapeUnitPortImplGeneric::Disconnect() {
  log(3, "Entering ICapeUnitPortImplGeneric::Disconnect");
  m_pConnectedObject = ICapeThermoMaterialObject::_nil();
}

CORBA::Boolean ICapeUnitPortImplGeneric::Destroy() {
  log(3, "Entering ICapeUnitPortImplGeneric::Destroy");
  return true;
}
