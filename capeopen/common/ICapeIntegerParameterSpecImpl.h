#ifndef TORVA_ICAPE_INTEGER_PARAMETER_SPEC_IMPL_H
#define TORVA_ICAPE_INTEGER_PARAMETER_SPEC_IMPL_H

#include "ICapeIntegerParameterSpecImplGeneric.h"

// The integer specification of a case parameter: bounds and default read
// from the case once, when built, clamped to the 32-bit range. A private
// parameter ("TorvaSolver_Instance") gets fixed values. Missing or
// non-numeric bounds leave the value unbounded on that side.
class ICapeIntegerParameterSpecImpl : public ICapeIntegerParameterSpecImplGeneric {
 public:
  explicit ICapeIntegerParameterSpecImpl(const char* p_szName);

  CORBA::Any* GetDimensionality() override;
  char* GetComponentDescription() override;

 private:
  bool isPrivate() const;
};

#endif
