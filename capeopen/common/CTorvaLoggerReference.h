#ifndef TORVA_C_TORVA_LOGGER_REFERENCE_H
#define TORVA_C_TORVA_LOGGER_REFERENCE_H

#include <string>

#include "TORVA.hh"

// Turns the stringified object reference held by "TorvaSolver_LoggerIOR"
// into a remote logger, through the ORB of the CORBA manager. Every
// reference it hands out has the logger call timeout.
class CTorvaLoggerReference {
public:
  // "-1" means no logger.
  static bool isNone(const char* p_szIOR);
  // "-1", or a stringified "IOR:" reference the ORB can read. Only the text
  // is examined: the peer is never asked. False, with the reason, otherwise.
  static bool isAcceptable(const char* p_szIOR, std::string& p_stringReason);
  // A new reference the caller owns, nil for "-1" and for a nil reference.
  // A text that is no object reference raises the ORB's exception.
  static CORBA::Object_ptr toObject(const char* p_szIOR);
  // The object narrowed to a logger, nil for an object that is none. The
  // narrowing may ask the peer, within the logger call timeout; its failure
  // passes to the caller.
  static TORVA::ILogger_ptr narrow(CORBA::Object_ptr p_pObject);
  // toObject, then narrow.
  static TORVA::ILogger_ptr fromIOR(const char* p_szIOR);

private:
  CTorvaLoggerReference() = delete;
};

#endif
