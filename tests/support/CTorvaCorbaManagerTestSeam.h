#ifndef TORVA_TESTS_CTORVA_CORBA_MANAGER_TEST_SEAM_H
#define TORVA_TESTS_CTORVA_CORBA_MANAGER_TEST_SEAM_H

#include "CTorvaCorbaManager.h"

// What only the tests read of the CORBA manager: the number of references
// handed out and the registered main service.
class CTorvaCorbaManagerTestSeam {
public:
  static int getReferenceCount();
  // A new reference to the main service, nil before registration.
  static CORBA::Object_ptr getMainService(CTorvaCorbaManager* p_pManager);
};

#endif
