#ifndef TORVA_ICAPE_REAL_PARAMETER_SPEC_IMPL_H
#define TORVA_ICAPE_REAL_PARAMETER_SPEC_IMPL_H

#include "ICapeRealParameterSpecImplGeneric.h"

// The real specification of a case parameter: bounds and default read from
// the case once, when built. A private parameter gets fixed values.
// Missing or non-numeric bounds leave the value unbounded on that side.
class ICapeRealParameterSpecImpl : public ICapeRealParameterSpecImplGeneric {
 public:
  explicit ICapeRealParameterSpecImpl(const char* p_szName);

  CORBA::Any* GetDimensionality() override;
  char* GetComponentDescription() override;

 private:
  bool isPrivate() const;
};

#endif
