#ifndef TORVA_C_TORVA_LOGGER_REFERENCE_H
#define TORVA_C_TORVA_LOGGER_REFERENCE_H

#include "TORVA.hh"

// Turns the stringified object reference held by "TorvaSolver_LoggerIOR"
// into a remote logger, through the ORB of the CORBA manager.
class CTorvaLoggerReference {
 public:
  // "-1" means no logger.
  static bool isNone(const char* p_szIOR);
  // A new reference the caller owns, nil for "-1" and for a nil reference.
  // A text that is no object reference raises the ORB's exception.
  static CORBA::Object_ptr toObject(const char* p_szIOR);
  // The same narrowed to a logger: nil also for an object that is none.
  // Narrowing may ask the peer, whose failure passes to the caller.
  static TORVA::ILogger_ptr fromIOR(const char* p_szIOR);

 private:
  CTorvaLoggerReference() = delete;
};

#endif
