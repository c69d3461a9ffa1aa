/*
 * Wraps the unit's port collection for walks by index. The count is read once, at construction,
 * and at() narrows each item to a port reference.
 */
#include "CPortList.h"

#include "ICapeCollectionImpl.h"
#include "ICapeUnitPortImpl.h"
#include "Mirvak.h"

using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort;
using CAPEOPEN100::Common::Error::ECapeFailedInitialisation;

CPortList::CPortList(ICapeCollectionImpl* p_pPorts) : m_pPorts(p_pPorts), m_lCount(0) {
  if (!m_pPorts) {
    Mirvak::logError("ERROR: The ports collection is NULL.", nullptr);
    throw CapeErrors::make<ECapeFailedInitialisation>(1, "The ports collection is NULL.", "ICapeUnit",
                                                      "Calculate");
  }
  m_lCount = m_pPorts->Count();
}

ICapeUnitPort::_ptr_type CPortList::at(CORBA::Long p_lIndex) const {
  CORBA::Object_var item = m_pPorts->ItemByIndex(p_lIndex);
  // _narrow returns a new reference owned by the caller, or nil when the item is no port; the
  // Object_var releases the item itself.
  return ICapeUnitPort::_narrow(item.in());
}

bool CPortList::isModelPort(ICapeCollectionImpl* p_pPorts, const char* p_szName) {
  if (!p_pPorts || !p_szName) return false;
  ICapeUnitPortImpl* port = p_pPorts->getPortImpl(p_szName);
  return port != nullptr && port->isModelPort();
}
