/*
 * Builds the array specification, passing the name to the generic base unchanged.
 */
#include "ICapeArrayParameterSpecImpl.h"

ICapeArrayParameterSpecImpl::ICapeArrayParameterSpecImpl(const char* p_szName)
    : ICapeArrayParameterSpecImplGeneric(p_szName) {}
