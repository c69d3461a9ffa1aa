#ifndef TORVA_ICAPE_BOOLEAN_PARAMETER_SPEC_IMPL_GENERIC_H
#define TORVA_ICAPE_BOOLEAN_PARAMETER_SPEC_IMPL_GENERIC_H

#include "ICapeIdentificationImplGeneric.h"

// The boolean specification as the standard defines it. It keeps the name
// and description it was built with: both setters do nothing.
class ICapeBooleanParameterSpecImplGeneric
    : public ICapeIdentificationImplGeneric<
          POA_CAPEOPEN100::Common::Parameter::ICapeBooleanParameterSpec> {
 public:
  explicit ICapeBooleanParameterSpecImplGeneric(const char* p_szName);

  void SetComponentName(const char* p_szName) override;
  void SetComponentDescription(const char* p_szDescription) override;

  CAPEOPEN100::Common::Parameter::CapeParamType GetType() override;
  CORBA::Any* GetDimensionality() override;
  CORBA::Boolean GetDefaultValue() override;
  // True for the bytes 0 and 1; the message is left as it came.
  CORBA::Boolean Validate(CORBA::Boolean p_bValue, char*& p_szMessage) override;

 protected:
  bool m_bDefaultValue;
  CORBA::Any m_anyDimensionality;
};

#endif
