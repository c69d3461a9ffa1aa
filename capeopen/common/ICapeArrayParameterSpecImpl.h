#ifndef TORVA_ICAPE_ARRAY_PARAMETER_SPEC_IMPL_H
#define TORVA_ICAPE_ARRAY_PARAMETER_SPEC_IMPL_H

#include "ICapeArrayParameterSpecImplGeneric.h"

// The array specification the parameters create; it adds nothing to the
// standard's behaviour.
class ICapeArrayParameterSpecImpl : public ICapeArrayParameterSpecImplGeneric {
 public:
  explicit ICapeArrayParameterSpecImpl(const char* p_szName);
};

#endif
