#ifndef TORVA_CORBA_EXCEPTION_TEXT_H
#define TORVA_CORBA_EXCEPTION_TEXT_H

#include <string>

#include <omniORB4/CORBA.h>

// A CORBA exception as one line of text, for the trace file and the
// standard error stream: its repository id and, for a system exception, its
// minor code and completion status.
class CorbaExceptionText {
public:
  static std::string describe(const CORBA::Exception& p_exception);

private:
  CorbaExceptionText() = delete;
};

#endif
