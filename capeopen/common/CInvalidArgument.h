#ifndef TORVA_C_INVALID_ARGUMENT_H
#define TORVA_C_INVALID_ARGUMENT_H

#include <string>

#include "CAPEOPEN100.hh"

// The CAPE-OPEN exception for an argument the servant refuses: code 1, the
// first (and only) argument, scope and further information empty.
class CInvalidArgument {
 public:
  static CAPEOPEN100::Common::Error::ECapeInvalidArgument make(
      const std::string& p_stringDescription, const char* p_szInterfaceName,
      const char* p_szOperation);

 private:
  CInvalidArgument() = delete;
};

#endif
