#ifndef TORVA_C_PROPERTY_FAMILY_H
#define TORVA_C_PROPERTY_FAMILY_H

#include <string>
#include <vector>

#include "CAPEOPEN100.hh"
#include "PropertyTable2D.h"

// One temperature-dependent property that the unit takes from a material
// object and hands to the solver's species as a piecewise-linear function,
// with the mixing law it sets on the mixture. The four properties are
// transferred in the order of all().
class CPropertyFamily {
public:
  typedef CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_ptr
      MaterialObjectPtr;

  enum Conversion {
    NO_CONVERSION,
    PER_KILOGRAM,          // molar value / (factor x molecular weight)
    KILOGRAMS_PER_VOLUME,  // molar value x (molecular weight x factor)
  };
  enum MixingRule {
    MIXING_LAW_UNLESS_SET,  // "mixing-law" unless the mixture already uses it
    BY_DENSITY_METHOD,      // ideal-gas or mass-weighted law, always set
    VOLUME_WEIGHTED_UNLESS_IDEAL_GAS,
  };

  const char* m_szSelector;        // case parameter that selects the property
  const char* m_szArrayProperty;   // custom property asked of the material object
  const char* m_szBasis;           // basis of the request; empty for none
  const char* m_szHostProperty;    // the solver's name of the property
  const char* m_szMethodProperty;  // the mixture property whose method decides the law
  Conversion m_eConversion;
  MixingRule m_eMixingRule;
  bool m_bNotWithPDF;         // the single-phase transfer skips it under the PDF model
  const char* m_szErrorText;  // single-phase failure texts
  const char* m_szMoreInfo;
  const char* m_szMultiphaseErrorText;
  const char* m_szMultiphaseMoreInfo;

  // Specific heat, viscosity, thermal conductivity, density.
  static const std::vector<CPropertyFamily>& all();

  static bool isIdealGas(const std::string& p_stringDensityMethod);

  // The law to set on the mixture given its current method, null for none.
  const char* mixingLaw(const std::string& p_stringMethod) const;
  // Density under an ideal-gas method: the species get molecular weights
  // in place of a density table.
  bool takesMolecularWeightsInstead(const std::string& p_stringMethod) const;
  bool needsMolecularWeights() const { return m_eConversion != NO_CONVERSION; }

  // Asks the material object for the property table of the components and
  // keeps it in p_table. False, the table untouched, unless the answer holds
  // at least one value and a whole number of rows of 1 + p_iComponents.
  bool requestTable(MaterialObjectPtr p_pMaterial, const char* p_szPhase,
                    const CAPEOPEN100::Common::Types::CapeArrayString& p_astringComponents,
                    CORBA::Long p_iComponents, PropertyTable2D& p_table) const;

  // Column 0 of the table, narrowed to floats.
  static std::vector<float> temperatures(const PropertyTable2D& p_table);
  // Column 1 + p_iComponent, narrowed to floats and converted with the
  // component's molecular weight (unused without a conversion).
  std::vector<float> values(const PropertyTable2D& p_table, CORBA::Long p_iComponent,
                            double p_dMolecularWeight, double p_dWeightFactor) const;
  // No value is infinite or not a number: what the solver can be given.
  static bool allFinite(const std::vector<float>& p_afValues);
  // The error text for the first of the components whose molecular weight
  // the solver cannot be given: none, not a number, beyond a float, or not
  // above 0 (0 is the material object's "not available"). Empty when every
  // one can be given.
  static std::string unusableWeight(
      const CAPEOPEN100::Common::Types::CapeArrayString& p_astringNames,
      const CAPEOPEN100::Common::Types::CapeArrayDouble& p_adWeights,
      const std::vector<CORBA::ULong>& p_anComponents);

  // Tells the material object the temperature range the case asks for
  // ("temperature-minimum", "temperature-maximum"; 0 for a bound the case
  // lacks), each bound narrowed to a float.
  static void setTemperatureRange(MaterialObjectPtr p_pMaterial);
};

#endif
