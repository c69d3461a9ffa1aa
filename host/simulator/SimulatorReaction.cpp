/*
 * Builds SimulatorReaction values. Each parameter is a name with a double boxed in a CORBA::Any,
 * appended in call order, so that order becomes the order in which a parameter collection lists
 * them. kinetic sets the ID, compounds and coefficients, then appends the three Arrhenius entries
 * and then one entry per exponent. combustion is a fixed kinetic example.
 */
#include "SimulatorReaction.h"

void SimulatorReaction::addArrhenius(double p_dFactor, double p_dTemperatureExponent,
                                     double p_dActivationEnergy) {
  addParameter("PreexponentialFactor", p_dFactor);
  addParameter("TemperatureExponent", p_dTemperatureExponent);
  addParameter("ActivationEnergy", p_dActivationEnergy);
}

void SimulatorReaction::addExponents(const std::vector<double>& p_adExponents) {
  // Names take their index from 0: the exponents {1, 2, 0} give ConcentrationExponents0 = 1,
  // ConcentrationExponents1 = 2 and ConcentrationExponents2 = 0.
  for (std::size_t k = 0; k < p_adExponents.size(); ++k)
    addParameter("ConcentrationExponents" + std::to_string(k), p_adExponents[k]);
}

void SimulatorReaction::addParameter(const std::string& p_stringName, double p_dValue) {
  CORBA::Any value;
  value <<= p_dValue;
  // Names are not checked for duplicates, so a repeated name appears twice in the list.
  m_parameters.emplace_back(p_stringName, value);
}

SimulatorReaction SimulatorReaction::kinetic(const std::string& p_stringId,
                                             const std::vector<std::string>& p_astringCompounds,
                                             const std::vector<double>& p_adCoefficients,
                                             const std::vector<double>& p_adExponents,
                                             double p_dFactor, double p_dTemperatureExponent,
                                             double p_dActivationEnergy) {
  SimulatorReaction reaction;
  reaction.m_stringId = p_stringId;
  reaction.m_astringCompounds = p_astringCompounds;
  reaction.m_adCoefficients = p_adCoefficients;
  reaction.addArrhenius(p_dFactor, p_dTemperatureExponent, p_dActivationEnergy);
  // The Arrhenius entries come first, so in combustion they sit at positions 0 to 2 and the three
  // exponents at positions 3 to 5.
  reaction.addExponents(p_adExponents);
  return reaction;
}

SimulatorReaction SimulatorReaction::combustion(const std::string& p_stringId) {
  // The coefficients are negative for the reactants CH4 (-1) and O2 (-2) and positive for the
  // product CO2 (1), in the order of the compound list.
  return kinetic(p_stringId, {"CH4", "O2", "CO2"}, {-1, -2, 1}, {1, 2, 0}, 1.5e10, 0.5, 2e8);
}
