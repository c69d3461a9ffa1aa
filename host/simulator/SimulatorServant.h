#ifndef TORVA_SIMULATOR_SERVANT_H
#define TORVA_SIMULATOR_SERVANT_H

#include <omniORB4/CORBA.h>

#include <string>

#include "SimulatorObject.h"

// The base of every simulator stand-in servant; Skeleton is the servant
// skeleton of its interface. omniORB counts the servant's references: make
// it with new, hand it to a POA (activate) or call _this(), and drop your
// own reference with _remove_ref (or keep it in a
// PortableServer::Servant_var).
//
// Implicit activation (_this()) goes to the POA given to setDefaultPoa, or
// else to the ORB's root POA, whose calls run on the ORB's own threads, so
// that a stand-in answers while the test thread waits in a call.
template <class Skeleton>
class SimulatorServant : public Skeleton, public SimulatorObject {
public:
  void setDefaultPoa(PortableServer::POA_ptr p_pPoa) {
    m_defaultPoa = PortableServer::POA::_duplicate(p_pPoa);
  }

  PortableServer::POA_ptr _default_POA() override {
    if (!CORBA::is_nil(m_defaultPoa.in())) return PortableServer::POA::_duplicate(m_defaultPoa.in());
    return Skeleton::_default_POA();
  }

  CORBA::Object_ptr activate(PortableServer::POA_ptr p_pPoa) override {
    PortableServer::ObjectId_var id = p_pPoa->activate_object(this);
    return p_pPoa->id_to_reference(id.in());
  }

protected:
  SimulatorServant(const std::string& p_stringName, const std::string& p_stringInterface)
      : SimulatorObject(p_stringName, p_stringInterface) {}

  PortableServer::POA_var m_defaultPoa;
};

#endif
