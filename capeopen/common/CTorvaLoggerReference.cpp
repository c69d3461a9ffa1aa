#include "CTorvaLoggerReference.h"

#include <cstring>

#include "CTorvaCorbaManager.h"

namespace {

// Holds a manager reference for the length of one conversion.
class ManagerReference {
 public:
  ManagerReference() : m_pManager(CTorvaCorbaManager::getInstance()) {}
  ~ManagerReference() { CTorvaCorbaManager::releaseInstance(); }
  ManagerReference(const ManagerReference&) = delete;
  ManagerReference& operator=(const ManagerReference&) = delete;
  CORBA::ORB_ptr orb() const { return m_pManager->getOrb().in(); }

 private:
  CTorvaCorbaManager* m_pManager;
};

}  // namespace

bool CTorvaLoggerReference::isNone(const char* p_szIOR) {
  return p_szIOR != nullptr && std::strcmp(p_szIOR, "-1") == 0;
}

CORBA::Object_ptr CTorvaLoggerReference::toObject(const char* p_szIOR) {
  if (p_szIOR == nullptr || isNone(p_szIOR)) return CORBA::Object::_nil();
  ManagerReference manager;
  return manager.orb()->string_to_object(p_szIOR);
}

TORVA::ILogger_ptr CTorvaLoggerReference::fromIOR(const char* p_szIOR) {
  CORBA::Object_var object = toObject(p_szIOR);
  if (CORBA::is_nil(object)) return TORVA::ILogger::_nil();
  return TORVA::ILogger::_narrow(object.in());
}
