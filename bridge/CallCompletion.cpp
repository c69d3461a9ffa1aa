#include "CallCompletion.h"

bool CallCompletion::mayHaveCompleted(const CORBA::Exception& p_exception) {
  // A peer can raise TIMEOUT for a wait of its own after it took the
  // request: its completion status is not trusted to say otherwise.
  if (CORBA::TIMEOUT::_downcast(&p_exception)) return true;
  const CORBA::SystemException* system = CORBA::SystemException::_downcast(&p_exception);
  return system && system->completed() != CORBA::COMPLETED_NO;
}
