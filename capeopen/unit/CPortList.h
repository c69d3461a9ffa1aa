#ifndef TORVA_C_PORT_LIST_H
#define TORVA_C_PORT_LIST_H

#include "CAPEOPEN100.hh"

class ICapeCollectionImpl;

// The unit's ports in the port collection's order (byte-wise by name), as
// references for the walks over inlets and outlets.
class CPortList {
public:
  // A unit without a port collection has no ports to walk: logs and raises
  // ECapeFailedInitialisation ("The ports collection is NULL.").
  explicit CPortList(ICapeCollectionImpl* p_pPorts);

  // The number of items when the list was made.
  CORBA::Long count() const { return m_lCount; }
  // The port at the index; nil for an item that is no port.
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_ptr at(CORBA::Long p_lIndex) const;

  // The port servant of that name is a model port; false when the
  // collection (or a port of that name) is missing.
  static bool isModelPort(ICapeCollectionImpl* p_pPorts, const char* p_szName);

private:
  ICapeCollectionImpl* m_pPorts;
  CORBA::Long m_lCount;
};

#endif
