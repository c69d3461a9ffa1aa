#include "CInvalidArgument.h"

CAPEOPEN100::Common::Error::ECapeInvalidArgument CInvalidArgument::make(
    const std::string& p_stringDescription, const char* p_szInterfaceName,
    const char* p_szOperation) {
  // Besides the given description, interface and operation, the code, the argument position and
  // the empty scope and further information are fixed here.
  return CAPEOPEN100::Common::Error::ECapeInvalidArgument(1, p_stringDescription.c_str(), "",
                                                          p_szInterfaceName, p_szOperation, "", 1);
}
