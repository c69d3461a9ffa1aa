#ifndef TORVA_CTORVA_CORBA_SERVER_H
#define TORVA_CTORVA_CORBA_SERVER_H

#include <omniORB4/CORBA.h>

#include "CTorvaCorbaManager.h"

// Base of every servant of the library; T is the skeleton omniidl generates
// for the servant's interface (POA_TORVA::ICoKirvenUnit and the like).
// omniORB's servant base already counts references: a servant is made with
// new, activated by its first _this() and deleted with its last _remove_ref.
//
// Each servant holds a manager reference and its own reference to the POA
// it is activated in for its whole life.
template <class T>
class CTorvaCorbaServer : public T {
public:
  CTorvaCorbaServer() : manager(CTorvaCorbaManager::getInstance()) {
    rootPoa = PortableServer::POA::_duplicate(manager->getRootPoa().in());
  }

  ~CTorvaCorbaServer() override {
    // The POA reference goes first, while the manager still keeps the ORB.
    rootPoa = PortableServer::POA::_nil();
    if (manager != nullptr) {
      CTorvaCorbaManager::releaseInstance();
      manager = nullptr;
    }
  }

  CTorvaCorbaServer(const CTorvaCorbaServer&) = delete;
  CTorvaCorbaServer& operator=(const CTorvaCorbaServer&) = delete;

  // The servant's object reference as text; the caller frees it with
  // CORBA::string_free. Activates the servant on first use.
  char* getIORString() {
    CORBA::Object_var reference = this->_this();
    return manager->getOrb()->object_to_string(reference.in());
  }

  // Makes this servant's reference the process's main service.
  void registerAsMainService() {
    CORBA::Object_var reference = this->_this();
    manager->registerMainService(reference);
  }

  // Implicit activation goes to the manager's main-thread POA, so that every
  // request of every servant runs on the ORB loop's thread.
  PortableServer::POA_ptr _default_POA() override {
    return PortableServer::POA::_duplicate(rootPoa.in());
  }

protected:
  CTorvaCorbaManager* manager;
  PortableServer::POA_var rootPoa;
};

#endif
