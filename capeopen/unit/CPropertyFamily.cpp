/*
 * Describes each property family passed from the simulator's material object to Kirven and does
 * their shared work. It requests one table per phase, splits it into a temperature column and one
 * column per component, converts each to float in the family's units, checks the results, and
 * chooses the mixing law from the density method. temperatures and values read the table that
 * requestTable fills, and unusableWeight screens the molecular weights that values divides or
 * multiplies by.
 */
#include "CPropertyFamily.h"

#include <climits>
#include <cmath>
#include <limits>

#include "CommandText.h"
#include "Mirvak.h"

using CAPEOPEN100::Common::Types::CapeArrayDouble;
using CAPEOPEN100::Common::Types::CapeArrayDouble_var;
using CAPEOPEN100::Common::Types::CapeArrayString;

const std::vector<CPropertyFamily>& CPropertyFamily::all() {
  // The table is built once, on the first call, and shared by every later call. It has four
  // families, each giving its properties, conversion, mixing rule and error texts as listed.
  static const std::vector<CPropertyFamily> families = {
      {"specific-heat-transferred", "TORVA_array_heatCapacity", "mole", "specific-heat",
       "specific-heat", PER_KILOGRAM, MIXING_LAW_UNLESS_SET, false,
       "ERROR:  Error passing specific heat to Kirven",
       "Problems with 'calfTemperaturesAndHeatCapacities_var'",
       "ERROR:  Error passing specific heat to Kirven",
       "Problems with 'calfTemperatureAndHeatCapacities_var'"},
      {"viscosity-transferred", "TORVA_array_viscosity", "", "viscosity", "density", NO_CONVERSION,
       BY_DENSITY_METHOD, false, "ERROR:  Error passing viscosity to Kirven",
       "Problems with 'calfTemperaturesAndViscosities_var'",
       "ERROR:  Error passing viscosity to Kirven", "Problems with 'calfTemperatureAndViscosity'"},
      {"thermal-conductivity-transferred", "TORVA_array_thermalConductivity", "",
       "thermal-conductivity", "density", NO_CONVERSION, BY_DENSITY_METHOD, false,
       "ERROR:  Error passing thermal conductivty to Kirven",
       "Problems with 'calfTemperaturesAndThermalConductivities_var'",
       "ERROR:  Error passing thermal conductivity to Kirven",
       "Problems with 'calfTemperatureAndThermalConductivities_var'"},
      {"density-transferred", "TORVA_array_density", "mole", "density", "density",
       KILOGRAMS_PER_VOLUME, VOLUME_WEIGHTED_UNLESS_IDEAL_GAS, true,
       "ERROR:  Error passing density to Kirven", "Problems with 'pcalfTemperatureAndVolumes'",
       "ERROR:  Error passing density to Kirven",
       "Problems with 'calfTemperaturesAndDensities_var'"},
  };
  return families;
}

bool CPropertyFamily::isIdealGas(const std::string& p_stringDensityMethod) {
  return p_stringDensityMethod == "ideal-gas" ||
         p_stringDensityMethod == "incompressible-ideal-gas";
}

// A null result means the family sets no mixing law for that method: specific heat when mixing-law
// is already the method, and density when the method is an ideal gas.
const char* CPropertyFamily::mixingLaw(const std::string& p_stringMethod) const {
  switch (m_eMixingRule) {
    case MIXING_LAW_UNLESS_SET:
      return p_stringMethod == "mixing-law" ? nullptr : "mixing-law";
    case BY_DENSITY_METHOD:
      return isIdealGas(p_stringMethod) ? "ideal-gas-mixing-law" : "mass-weighted-mixing-law";
    case VOLUME_WEIGHTED_UNLESS_IDEAL_GAS:
      return isIdealGas(p_stringMethod) ? nullptr : "volume-weighted-mixing-law";
  }
  return nullptr;
}

// This is true only for the volume-weighted rule with an ideal-gas method, the same case in which
// mixingLaw returns null.
bool CPropertyFamily::takesMolecularWeightsInstead(const std::string& p_stringMethod) const {
  return m_eMixingRule == VOLUME_WEIGHTED_UNLESS_IDEAL_GAS && isIdealGas(p_stringMethod);
}

bool CPropertyFamily::requestTable(MaterialObjectPtr p_pMaterial, const char* p_szPhase,
                                   const CapeArrayString& p_astringComponents,
                                   CORBA::Long p_iComponents, PropertyTable2D& p_table) const {
  // The material object returns pure-compound values for the listed components as one flat array,
  // and the _var releases the answer when it goes out of scope.
  CapeArrayDouble_var answer =
      p_pMaterial->GetProp(m_szArrayProperty, p_szPhase, p_astringComponents, "Pure", m_szBasis);
  if (p_iComponents < 0) return false;
  const CORBA::ULong length = answer->length();
  // There is one temperature column plus one per component. For example, 3 components give 4
  // columns, so 40 values make 10 rows and 41 values are refused.
  const CORBA::ULong columns = static_cast<CORBA::ULong>(p_iComponents) + 1;
  if (length == 0 || columns == 0 || length % columns != 0) return false;
  const CORBA::ULong rows = length / columns;
  // Rows and columns must fit the CORBA::Long that the table takes.
  if (rows > static_cast<CORBA::ULong>(INT_MAX) || columns > static_cast<CORBA::ULong>(INT_MAX)) {
    return false;
  }
  return p_table.assign(answer.in(), static_cast<CORBA::Long>(rows),
                        static_cast<CORBA::Long>(columns));
}

std::vector<float> CPropertyFamily::temperatures(const PropertyTable2D& p_table) {
  std::vector<float> values;
  values.reserve(static_cast<std::size_t>(p_table.rows()));
  // Column 0 of each row holds the temperature, narrowed to float.
  for (CORBA::Long row = 0; row < p_table.rows(); ++row) {
    values.push_back(static_cast<float>(p_table.element(row, 0)));
  }
  return values;
}

std::vector<float> CPropertyFamily::values(const PropertyTable2D& p_table, CORBA::Long p_iComponent,
                                           double p_dMolecularWeight,
                                           double p_dWeightFactor) const {
  // The weight in kilograms per mole is formed in double and narrowed; the
  // conversion itself is done in float.
  const float weight = static_cast<float>(p_dWeightFactor * p_dMolecularWeight);
  std::vector<float> values;
  values.reserve(static_cast<std::size_t>(p_table.rows()));
  for (CORBA::Long row = 0; row < p_table.rows(); ++row) {
    // Component columns start one place after the temperature column.
    const float value = static_cast<float>(p_table.element(row, p_iComponent + 1));
    // For example, a factor of 0.001 and a weight of 18 give 0.018. Per kilogram then turns 75
    // into about 4167, and kilograms per volume turns 55.5 into about 0.999.
    switch (m_eConversion) {
      case NO_CONVERSION:
        values.push_back(value);
        break;
      case PER_KILOGRAM:
        values.push_back(value / weight);
        break;
      case KILOGRAMS_PER_VOLUME:
        values.push_back(value * weight);
        break;
    }
  }
  return values;
}

// A single infinity or NaN rejects the whole list.
bool CPropertyFamily::allFinite(const std::vector<float>& p_afValues) {
  for (const float value : p_afValues) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

std::string CPropertyFamily::unusableWeight(const CapeArrayString& p_astringNames,
                                            const CapeArrayDouble& p_adWeights,
                                            const std::vector<CORBA::ULong>& p_anComponents) {
  for (const CORBA::ULong component : p_anComponents) {
    // A component that has no name in the list is named by its 1-based position, so index 0
    // becomes #1.
    const std::string name = component < p_astringNames.length()
                                 ? static_cast<const char*>(p_astringNames[component])
                                 : Mirvak::format("#%u", static_cast<unsigned>(component + 1));
    if (component >= p_adWeights.length()) {
      return "ERROR:  The material object gave no molecular weight for the compound " + name + ".";
    }
    // A weight must be finite, positive and no larger than the largest float, since values narrows
    // it to float. The message for the first failing component is returned, and the result is
    // empty when all pass.
    const double weight = p_adWeights[component];
    if (!std::isfinite(weight) || !(weight > 0.0) ||
        weight > static_cast<double>(std::numeric_limits<float>::max())) {
      return "ERROR:  No usable molecular weight for the compound " + name +
             Mirvak::format(": the material object gave %g.", weight);
    }
  }
  return "";
}

void CPropertyFamily::setTemperatureRange(MaterialObjectPtr p_pMaterial) {
  static const char* const kBounds[][2] = {
      {"temperature-minimum", "TORVA_temperature-minimum"},
      {"temperature-maximum", "TORVA_temperature-maximum"},
  };
  for (const auto& bound : kBounds) {
    // The text is parsed before it is freed. Each bound is then written as a one-value array on
    // the Overall phase, with no components, calculation type or basis.
    char* text = Mirvak::getParameterValue(bound[0]);
    const float temperature = CommandText::leadingFloat(text);
    Mirvak::freeString(text);
    CapeArrayDouble values;
    values.length(1);
    values[0] = static_cast<double>(temperature);
    p_pMaterial->SetProp(bound[1], "Overall", CapeArrayString(), "", "", values);
  }
}
