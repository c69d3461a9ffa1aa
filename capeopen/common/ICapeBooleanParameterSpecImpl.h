#ifndef TORVA_ICAPE_BOOLEAN_PARAMETER_SPEC_IMPL_H
#define TORVA_ICAPE_BOOLEAN_PARAMETER_SPEC_IMPL_H

#include "ICapeBooleanParameterSpecImplGeneric.h"

// The boolean specification of a case parameter: the default is read from
// the case once, when built (a number not 0 is true). The library defines
// no private boolean parameter; one still gets a usable specification.
class ICapeBooleanParameterSpecImpl : public ICapeBooleanParameterSpecImplGeneric {
 public:
  explicit ICapeBooleanParameterSpecImpl(const char* p_szName);

  char* GetComponentDescription() override;

 private:
  bool isPrivate() const;
};

#endif
