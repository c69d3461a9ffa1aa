/*
 * Answers the array specification calls with fixed values: type CAPE_ARRAY, one dimension, empty
 * size and item sequences, and acceptance of every value. Most of these calls trace their entry at
 * level 3.
 */
#include "ICapeArrayParameterSpecImplGeneric.h"

ICapeArrayParameterSpecImplGeneric::ICapeArrayParameterSpecImplGeneric(const char* p_szName)
    : ICapeIdentificationImplGeneric(p_szName) {}

CAPEOPEN100::Common::Parameter::CapeParamType ICapeArrayParameterSpecImplGeneric::GetType() {
  log(3, "Entering ICapeArrayParameterSpecImplGeneric::GetType");
  return CAPEOPEN100::Common::Parameter::CAPE_ARRAY;
}

CORBA::Any* ICapeArrayParameterSpecImplGeneric::GetDimensionality() {
  log(3, "Entering ICapeArrayParameterSpecImplGeneric::GetDimensionality");
  // The dimensionality is reset to an empty string on each call; the caller owns the returned
  // copy, not the member.
  m_anyDimensionality <<= "";
  return new CORBA::Any(m_anyDimensionality);
}

CORBA::Long ICapeArrayParameterSpecImplGeneric::GetNumDimensions() { return 1; }

CAPEOPEN100::Common::Types::CapeArrayLong* ICapeArrayParameterSpecImplGeneric::GetSize() {
  // A new empty sequence is made on each call and is owned by the caller.
  return new CAPEOPEN100::Common::Types::CapeArrayLong();
}

CAPEOPEN100::Common::Parameter::CapeArrayParameterSpec*
ICapeArrayParameterSpecImplGeneric::GetItemsSpecification() {
  log(3, "Entering ICapeArrayParameterSpecImplGeneric::GetItemsSpecification");
  return new CAPEOPEN100::Common::Parameter::CapeArrayParameterSpec();
}

CORBA::Boolean ICapeArrayParameterSpecImplGeneric::Validate(const CORBA::Any&, char*&) {
  log(3, "Entering ICapeArrayParameterSpecImplGeneric::Validate");
  return true;
}
