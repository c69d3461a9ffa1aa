/*
 * Wraps a material object's GetProp and SetProp in shorter calls. The calculation type passed is
 * always empty, a null basis becomes an empty string, and the forms without compounds pass an
 * empty compound list. set copies a std::vector into the CORBA sequence SetProp takes. The static
 * checks decide which property values count as usable.
 */
#include "CMaterialProps.h"

#include <cmath>
#include <limits>

namespace {
const char* orEmpty(const char* p_szText) { return p_szText ? p_szText : ""; }
}  // namespace

CMaterialProps::CapeArrayDouble* CMaterialProps::get(MaterialObjectPtr p_pMaterial,
                                                     const char* p_szProperty,
                                                     const char* p_szPhase,
                                                     const CapeArrayString& p_astringCompIds,
                                                     const char* p_szBasis) {
  return p_pMaterial->GetProp(p_szProperty, p_szPhase, p_astringCompIds, "", orEmpty(p_szBasis));
}

CMaterialProps::CapeArrayDouble* CMaterialProps::get(MaterialObjectPtr p_pMaterial,
                                                     const char* p_szProperty,
                                                     const char* p_szPhase, const char* p_szBasis) {
  return get(p_pMaterial, p_szProperty, p_szPhase, CapeArrayString(), p_szBasis);
}

void CMaterialProps::set(MaterialObjectPtr p_pMaterial, const char* p_szProperty,
                         const char* p_szPhase, const CapeArrayString& p_astringCompIds,
                         const char* p_szBasis, const std::vector<double>& p_adValues) {
  CapeArrayDouble values;
  values.length(static_cast<CORBA::ULong>(p_adValues.size()));
  // The length is set first, so every index written is in range.
  for (CORBA::ULong i = 0; i < values.length(); ++i) values[i] = p_adValues[i];
  p_pMaterial->SetProp(p_szProperty, p_szPhase, p_astringCompIds, "", orEmpty(p_szBasis), values);
}

void CMaterialProps::set(MaterialObjectPtr p_pMaterial, const char* p_szProperty,
                         const char* p_szPhase, const char* p_szBasis, double p_dValue) {
  set(p_pMaterial, p_szProperty, p_szPhase, CapeArrayString(), p_szBasis,
      std::vector<double>{p_dValue});
}

// Only the shorter array's length is walked. Example: given {0, 18.0} and held {44.0, 20.0} become
// {44.0, 18.0}.
void CMaterialProps::keepHeldWeights(CapeArrayDouble& p_adGiven, const CapeArrayDouble& p_adHeld) {
  for (CORBA::ULong i = 0; i < p_adGiven.length() && i < p_adHeld.length(); ++i) {
    if (!isMolecularWeight(p_adGiven[i]) && isMolecularWeight(p_adHeld[i])) {
      p_adGiven[i] = p_adHeld[i];
    }
  }
}

bool CMaterialProps::isMolecularWeight(double p_dValue) {
  return std::isfinite(p_dValue) && p_dValue > 0.0;
}

bool CMaterialProps::isSinglePrecision(double p_dValue) {
  // False for NaN as well.
  return std::fabs(p_dValue) <= static_cast<double>(std::numeric_limits<float>::max());
}
