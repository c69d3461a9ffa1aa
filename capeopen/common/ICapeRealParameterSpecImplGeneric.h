#ifndef TORVA_ICAPE_REAL_PARAMETER_SPEC_IMPL_GENERIC_H
#define TORVA_ICAPE_REAL_PARAMETER_SPEC_IMPL_GENERIC_H

#include "ICapeIdentificationImplGeneric.h"

// The real specification as the standard defines it: bounds, default and
// validation against the bounds. The dimensionality is the derived class's.
class ICapeRealParameterSpecImplGeneric
    : public ICapeIdentificationImplGeneric<
          POA_CAPEOPEN100::Common::Parameter::ICapeRealParameterSpec> {
 public:
  explicit ICapeRealParameterSpecImplGeneric(const char* p_szName);

  // Refuses a name that cannot travel to the solver.
  void SetComponentName(const char* p_szName) override;

  CAPEOPEN100::Common::Parameter::CapeParamType GetType() override;
  CORBA::Double GetDefaultValue() override;
  CORBA::Double GetLowerBound() override;
  CORBA::Double GetUpperBound() override;
  // Bounds included; the message becomes "dummy" whatever the verdict.
  CORBA::Boolean Validate(CORBA::Double p_dValue, char*& p_szMessage) override;

 protected:
  // Keeps the text as the last dimensionality and answers a copy.
  CORBA::Any* answerDimensionality(const char* p_szText);

  double m_dLowerBound;
  double m_dUpperBound;
  double m_dDefaultValue;
  CORBA::Any m_anyDimensionality;
};

#endif
