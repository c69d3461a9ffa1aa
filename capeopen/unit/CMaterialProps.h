#ifndef TORVA_C_MATERIAL_PROPS_H
#define TORVA_C_MATERIAL_PROPS_H

#include <vector>

#include "CAPEOPEN100.hh"

// Property requests to a process simulator's material object. A request
// without a calculation type or a basis sends an empty string: a CORBA
// string cannot be null on the wire.
class CMaterialProps {
public:
  typedef CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_ptr
      MaterialObjectPtr;
  typedef CAPEOPEN100::Common::Types::CapeArrayDouble CapeArrayDouble;
  typedef CAPEOPEN100::Common::Types::CapeArrayString CapeArrayString;

  // The answer of GetProp; p_szBasis null for none.
  static CapeArrayDouble* get(MaterialObjectPtr p_pMaterial, const char* p_szProperty,
                              const char* p_szPhase, const CapeArrayString& p_astringCompIds,
                              const char* p_szBasis);
  static CapeArrayDouble* get(MaterialObjectPtr p_pMaterial, const char* p_szProperty,
                              const char* p_szPhase, const char* p_szBasis);

  static void set(MaterialObjectPtr p_pMaterial, const char* p_szProperty, const char* p_szPhase,
                  const CapeArrayString& p_astringCompIds, const char* p_szBasis,
                  const std::vector<double>& p_adValues);
  // One value, no component list.
  static void set(MaterialObjectPtr p_pMaterial, const char* p_szProperty, const char* p_szPhase,
                  const char* p_szBasis, double p_dValue);

  // An answer the solver can take: finite, and within the range of the
  // single-precision floats its conditions are held in.
  static bool isSinglePrecision(double p_dValue);

  // Each molecular weight the material object did not give (missing, not
  // positive or not a number) takes the one held for the same compound,
  // where a usable one is held. Both lists follow the case's public species.
  static void keepHeldWeights(CapeArrayDouble& p_adGiven, const CapeArrayDouble& p_adHeld);
  static bool isMolecularWeight(double p_dValue);

private:
  CMaterialProps() = delete;
};

#endif
