/*
 * Reads the manager's static reference count under its mutex and returns a duplicated reference to
 * a manager's main service.
 */
#include "CTorvaCorbaManagerTestSeam.h"

#include <mutex>

int CTorvaCorbaManagerTestSeam::getReferenceCount() {
  std::lock_guard<std::mutex> lock(CTorvaCorbaManager::s_mutex);
  return CTorvaCorbaManager::s_iReferenceCount;
}

CORBA::Object_ptr CTorvaCorbaManagerTestSeam::getMainService(CTorvaCorbaManager* p_pManager) {
  return CORBA::Object::_duplicate(p_pManager->m_pMainService.in());
}
