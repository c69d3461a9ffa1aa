/*
 * Turns logger reference text into ILogger references through the CORBA manager's ORB. Each
 * conversion borrows the manager through ManagerReference, which pairs getInstance with
 * releaseInstance even when the ORB throws. limitLoggerCalls is applied to every reference
 * toObject and narrow hand out.
 */
#include "CTorvaLoggerReference.h"

#include <cstring>

#include "CTorvaCorbaManager.h"

namespace {

const char kIORPrefix[] = "IOR:";

// Holds a manager reference for the length of one conversion.
class ManagerReference {
 public:
  ManagerReference() : m_pManager(CTorvaCorbaManager::getInstance()) {}
  ~ManagerReference() { CTorvaCorbaManager::releaseInstance(); }
  ManagerReference(const ManagerReference&) = delete;
  ManagerReference& operator=(const ManagerReference&) = delete;
  CTorvaCorbaManager& manager() const { return *m_pManager; }

 private:
  CTorvaCorbaManager* m_pManager;
};

}  // namespace

bool CTorvaLoggerReference::isNone(const char* p_szIOR) {
  // Only the exact text "-1" counts; null is not "none" here, though toObject also answers nil for
  // it.
  return p_szIOR != nullptr && std::strcmp(p_szIOR, "-1") == 0;
}

bool CTorvaLoggerReference::isAcceptable(const char* p_szIOR, std::string& p_stringReason) {
  if (isNone(p_szIOR)) return true;
  // Other forms (corbaloc:, corbaname:, file:) would make the ORB resolve
  // or fetch something while the value is only being checked.
  if (p_szIOR == nullptr || std::strncmp(p_szIOR, kIORPrefix, std::strlen(kIORPrefix)) != 0) {
    p_stringReason = "it is no stringified object reference beginning \"IOR:\"";
    return false;
  }
  try {
    CORBA::Object_var object = toObject(p_szIOR);
    if (!CORBA::is_nil(object)) return true;
    p_stringReason = "it is a nil object reference";
  } catch (const CORBA::SystemException&) {
    p_stringReason = "it is no object reference the ORB can read";
  }
  return false;
}

CORBA::Object_ptr CTorvaLoggerReference::toObject(const char* p_szIOR) {
  if (p_szIOR == nullptr || isNone(p_szIOR)) return CORBA::Object::_nil();
  ManagerReference reference;
  CORBA::Object_var object = reference.manager().getOrb()->string_to_object(p_szIOR);
  // The limit is set before _retn hands the reference to the caller, who then owns it.
  reference.manager().limitLoggerCalls(object.in());
  return object._retn();
}

TORVA::ILogger_ptr CTorvaLoggerReference::narrow(CORBA::Object_ptr p_pObject) {
  if (CORBA::is_nil(p_pObject)) return TORVA::ILogger::_nil();
  ManagerReference reference;
  // The limit is set on the plain object first because _narrow may make a remote call, then set
  // again on the narrowed reference it returns.
  reference.manager().limitLoggerCalls(p_pObject);
  TORVA::ILogger_var logger = TORVA::ILogger::_narrow(p_pObject);
  reference.manager().limitLoggerCalls(logger.in());
  return logger._retn();
}

TORVA::ILogger_ptr CTorvaLoggerReference::fromIOR(const char* p_szIOR) {
  CORBA::Object_var object = toObject(p_szIOR);
  return narrow(object.in());
}
