#ifndef TORVA_ICAPE_ARRAY_PARAMETER_SPEC_IMPL_GENERIC_H
#define TORVA_ICAPE_ARRAY_PARAMETER_SPEC_IMPL_GENERIC_H

#include "ICapeIdentificationImplGeneric.h"

// The array specification as the standard defines it. The library builds no
// array parameter: the specification holds no sizes and no item
// specifications, and answers empty sequences for them.
class ICapeArrayParameterSpecImplGeneric
    : public ICapeIdentificationImplGeneric<
          POA_CAPEOPEN100::Common::Parameter::ICapeArrayParameterSpec> {
 public:
  explicit ICapeArrayParameterSpecImplGeneric(const char* p_szName);

  CAPEOPEN100::Common::Parameter::CapeParamType GetType() override;
  CORBA::Any* GetDimensionality() override;
  CORBA::Long GetNumDimensions() override;
  CAPEOPEN100::Common::Types::CapeArrayLong* GetSize() override;
  CAPEOPEN100::Common::Parameter::CapeArrayParameterSpec* GetItemsSpecification() override;
  // Accepts every value; the message is left as it came.
  CORBA::Boolean Validate(const CORBA::Any& p_anyValue, char*& p_szMessage) override;

 protected:
  CORBA::Any m_anyDimensionality;
};

#endif
