#ifndef TORVA_COSIM_ERRORS_H
#define TORVA_COSIM_ERRORS_H

#include <omniORB4/CORBA.h>

// The co-simulation operations declare no user exception: what they cannot
// do reaches the client as a system exception with one of these minor
// codes, so a client can tell the causes apart.
namespace CoSimErrors {

enum Minor : CORBA::ULong {
  // PERSIST_STORE: a file of the solver's working directory
  FILE_OPEN = 1,         // cannot be opened
  FILE_READ = 2,         // cannot be read whole, or is no regular file
  FILE_WRITE = 3,        // cannot be written whole, or is no regular file
  REPORT_NOT_WRITTEN = 4,  // the solver did not write the report file
  STALE_REPORT = 5,      // an earlier report file cannot be removed
  // BAD_PARAM
  UNSAFE_TEXT = 10,      // a double quote, backslash or line break in a name
  UNKNOWN_REPORT = 11,   // not one of the unit's reports
  NO_SUCH_PARAMETER = 12,  // the index names no parameter
  NOT_FINITE = 13,       // a value that is no finite number
  // IMP_LIMIT
  COMMAND_TOO_LONG = 20,  // the command does not fit the command channel
  ANSWER_TOO_LONG = 21,   // the solver's answer does not fit the channel
  FILE_TOO_LARGE = 22     // more bytes than one octet sequence carries
};

// A text that can stand inside a Scheme string literal of a command as it
// is: no double quote, backslash or line break.
inline bool isLiteralSafe(const char* p_szText) {
  if (!p_szText) return false;
  for (const char* p = p_szText; *p; ++p) {
    if (*p == '"' || *p == '\\' || *p == '\n' || *p == '\r') return false;
  }
  return true;
}

inline void requireLiteralSafe(const char* p_szText) {
  if (!isLiteralSafe(p_szText)) throw CORBA::BAD_PARAM(UNSAFE_TEXT, CORBA::COMPLETED_NO);
}

}  // namespace CoSimErrors

#endif
