#ifndef TORVA_ICAPE_UNIT_PORT_IMPL_GENERIC_H
#define TORVA_ICAPE_UNIT_PORT_IMPL_GENERIC_H

#include "ICapeIdentificationImplGeneric.h"

// A material port as the standard defines it: it only holds the material
// object the process simulator connects; the unit reads and writes the
// streams through it. The port owns one reference to the connected object.
class ICapeUnitPortImplGeneric : public ICapeIdentificationImplGeneric<
                                     POA_CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort> {
 public:
  typedef CAPEOPEN100::Business::UnitOp::Unit::CapePortType CapePortType;
  typedef CAPEOPEN100::Business::UnitOp::Unit::CapePortDirection CapePortDirection;
  typedef CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_ptr
      MaterialObjectPtr;

  ICapeUnitPortImplGeneric(const char* p_szName, CapePortDirection p_ePortDirection);
  // Disconnects the port.
  ~ICapeUnitPortImplGeneric() override;

  virtual bool isModelPort() = 0;

  CapePortType GetType() override;
  CapePortDirection GetDirection() override;
  MaterialObjectPtr GetConnectedObject() override;
  // Keeps the object in place of the one held before and asks it for its
  // number of components; that question's failure passes to the caller, the
  // object staying connected. A nil object disconnects the port and asks
  // nothing.
  void Connect(MaterialObjectPtr p_pObjectToConnect) override;
  void Disconnect() override;
  // Answers true and changes nothing: the port stays active and connected.
  CORBA::Boolean Destroy() override;

 protected:
  CapePortType m_ePortType;
  CapePortDirection m_ePortDirection;
  CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var m_pConnectedObject;
};

#endif
