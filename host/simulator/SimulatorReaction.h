#ifndef TORVA_SIMULATOR_REACTION_H
#define TORVA_SIMULATOR_REACTION_H

#include <string>
#include <utility>
#include <vector>

#include "CAPEOPEN100.hh"

// One reaction of the simulator's reaction object (SimulatorReactionObject).
struct SimulatorReaction {
  std::string m_stringId;
  CAPEOPEN100::Business::PhyProp::Reactions::CapeReactionType m_eType =
      CAPEOPEN100::Business::PhyProp::Reactions::CAPE_KINETIC;
  std::string m_stringConcBasis = "molarity";
  std::string m_stringPhase = "Vapor";
  std::vector<std::string> m_astringCompounds;
  std::vector<double> m_adCoefficients;
  // Answered by GetNumberOfReactionCompounds; -1: the number of compounds.
  CORBA::Long m_lCompoundCount = -1;
  // The reaction's parameters, in collection order.
  std::vector<std::pair<std::string, CORBA::Any>> m_parameters;

  // Appends the Arrhenius parameters "PreexponentialFactor",
  // "TemperatureExponent" and "ActivationEnergy".
  void addArrhenius(double p_dFactor, double p_dTemperatureExponent, double p_dActivationEnergy);
  // Appends "ConcentrationExponents0", "ConcentrationExponents1", ...
  void addExponents(const std::vector<double>& p_adExponents);
  void addParameter(const std::string& p_stringName, double p_dValue);

  // A kinetic reaction: the Arrhenius parameters, then one exponent per
  // compound.
  static SimulatorReaction kinetic(const std::string& p_stringId,
                                   const std::vector<std::string>& p_astringCompounds,
                                   const std::vector<double>& p_adCoefficients,
                                   const std::vector<double>& p_adExponents, double p_dFactor,
                                   double p_dTemperatureExponent, double p_dActivationEnergy);
  // CH4 + 2 O2 -> CO2 with the exponents 1, 2 and 0, the factor 1.5e10,
  // the temperature exponent 0.5 and the activation energy 2e8.
  static SimulatorReaction combustion(const std::string& p_stringId);
};

#endif
