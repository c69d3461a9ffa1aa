#ifndef TORVA_C_ASCII_ERROR_TEXTS_H
#define TORVA_C_ASCII_ERROR_TEXTS_H

#include <omniORB4/CORBA.h>

// A CAPE-OPEN error leaves the process with its texts in ASCII: every
// other character as "\uXXXX" or "\UXXXXXXXX", a byte that forms no UTF-8
// character as "\xNN" (CCharacterEscape). A client may transmit its strings
// in this server's native code set, UTF-8, whatever its own (an omniORB
// client always does) and convert them itself: the server cannot tell which
// characters the client can hold, and a client that cannot hold one of the
// reason's would lose the error itself to DATA_CONVERSION. ASCII is the one
// part every code set holds.
class CAsciiErrorTexts {
public:
  // Rewrites each error just before its reply is written; to be called after
  // every ORB_init (destroying the ORB drops its interceptors).
  static void install();

  // The rewrite itself: the string members of a CAPE-OPEN error in ASCII;
  // any other exception stays as it is.
  static void rewrite(CORBA::Exception& p_exception);

private:
  CAsciiErrorTexts() = delete;
};

#endif
