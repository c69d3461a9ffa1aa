#ifndef TORVA_CALL_COMPLETION_H
#define TORVA_CALL_COMPLETION_H

#include <omniORB4/CORBA.h>

// What a call that raised tells of the work the peer was asked to do.
class CallCompletion {
public:
  // Whether the peer may have done it all the same: a timeout (the request
  // may have reached the peer, which may have done its work before or after
  // the wait ended), or a system exception that does not say COMPLETED_NO
  // (the ORB cannot tell, or the peer says it did). A user exception, or a
  // system exception with COMPLETED_NO, says that it was not done.
  static bool mayHaveCompleted(const CORBA::Exception& p_exception);

private:
  CallCompletion() = delete;
};

#endif
