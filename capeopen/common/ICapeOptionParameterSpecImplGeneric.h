#ifndef TORVA_ICAPE_OPTION_PARAMETER_SPEC_IMPL_GENERIC_H
#define TORVA_ICAPE_OPTION_PARAMETER_SPEC_IMPL_GENERIC_H

#include "ICapeIdentificationImplGeneric.h"

// The option specification as the standard defines it. Created alone only
// for "TorvaSolver_LoggerIOR", for which it answers fixed values; every
// other name gets "Unidentified Option Parameter" answers. Validation
// accepts every value, also one outside the option list.
class ICapeOptionParameterSpecImplGeneric
    : public ICapeIdentificationImplGeneric<
          POA_CAPEOPEN100::Common::Parameter::ICapeOptionParameterSpec> {
 public:
  explicit ICapeOptionParameterSpecImplGeneric(const char* p_szName);

  // Refuses a name that cannot travel to the solver.
  void SetComponentName(const char* p_szName) override;
  char* GetComponentDescription() override;

  CAPEOPEN100::Common::Parameter::CapeParamType GetType() override;
  CORBA::Any* GetDimensionality() override;
  char* GetDefaultValue() override;
  CAPEOPEN100::Common::Types::CapeArrayString* GetOptionList() override;
  CORBA::Boolean RestrictedToList() override;
  CORBA::Boolean Validate(const char* p_szValue, char*& p_szMessage) override;

 protected:
  // Keeps the text as the last dimensionality and answers a copy.
  CORBA::Any* answerDimensionality(const char* p_szText);
  bool isLoggerIOR() const;
  bool isPrivate() const;

  // The option default last answered; null until then.
  CORBA::String_var m_szDefaultValue;
  CORBA::Any m_anyDimensionality;
};

#endif
