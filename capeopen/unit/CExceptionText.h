#ifndef TORVA_C_EXCEPTION_TEXT_H
#define TORVA_C_EXCEPTION_TEXT_H

#include <string>

// What an exception caught by a catch-all says, for the log line of the
// failure that takes its place: a CAPE-OPEN error's name and description,
// a CORBA system exception's name and minor code, a standard exception's
// text.
class CExceptionText {
public:
  // Only inside a handler: the exception being handled.
  static std::string ofCurrent();

private:
  CExceptionText() = delete;
};

#endif
