#ifndef TORVA_CAPE_ERRORS_H
#define TORVA_CAPE_ERRORS_H

#include "CAPEOPEN100.hh"

// Builders for the CAPE-OPEN user exceptions the library raises: scope and
// moreInfo stay empty, the bound members of ECapeOutOfResources too.
namespace CapeErrors {

template <class E>
inline E make(CORBA::Long code, const char* description, const char* interfaceName,
              const char* operation) {
  return E(code, description ? description : "", "", interfaceName ? interfaceName : "",
           operation ? operation : "", "");
}

template <>
inline CAPEOPEN100::Common::Error::ECapeOutOfResources
make<CAPEOPEN100::Common::Error::ECapeOutOfResources>(CORBA::Long code, const char* description,
                                                      const char* interfaceName,
                                                      const char* operation) {
  return CAPEOPEN100::Common::Error::ECapeOutOfResources(
      code, description ? description : "", "", interfaceName ? interfaceName : "",
      operation ? operation : "", "", 0.0, 0.0, 0.0, "");
}

}  // namespace CapeErrors

#endif
