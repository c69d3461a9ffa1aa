#ifndef TORVA_ICAPE_INTEGER_PARAMETER_SPEC_IMPL_GENERIC_H
#define TORVA_ICAPE_INTEGER_PARAMETER_SPEC_IMPL_GENERIC_H

#include "ICapeIdentificationImplGeneric.h"

// The integer specification as the standard defines it: bounds, default and
// validation against the bounds. The dimensionality is the derived class's.
class ICapeIntegerParameterSpecImplGeneric
    : public ICapeIdentificationImplGeneric<
          POA_CAPEOPEN100::Common::Parameter::ICapeIntegerParameterSpec> {
 public:
  explicit ICapeIntegerParameterSpecImplGeneric(const char* p_szName);

  // Refuses a name that cannot travel to the solver.
  void SetComponentName(const char* p_szName) override;

  CAPEOPEN100::Common::Parameter::CapeParamType GetType() override;
  CORBA::Long GetDefaultValue() override;
  CORBA::Long GetLowerBound() override;
  CORBA::Long GetUpperBound() override;
  // Bounds included; the message becomes "dummy" whatever the verdict.
  CORBA::Boolean Validate(CORBA::Long p_lValue, char*& p_szMessage) override;

 protected:
  // Keeps the text as the last dimensionality and answers a copy.
  CORBA::Any* answerDimensionality(const char* p_szText);

  CORBA::Long m_iLowerBound;
  CORBA::Long m_iUpperBound;
  CORBA::Long m_iDefaultValue;
  CORBA::Any m_anyDimensionality;
};

#endif
