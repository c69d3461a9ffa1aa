#ifndef TORVA_C_PRESSURE_DROP_H
#define TORVA_C_PRESSURE_DROP_H

#include <vector>

// The outlet pressure of the pressure-drop option: the mean absolute inlet
// pressure of the material objects less the solver's drop from its mean
// inlet pressure to the outlet. Means and sums in single precision, each
// over its own list.
class CPressureDrop {
public:
  CPressureDrop(const std::vector<float>& p_afKirvenInletPressures,
                const std::vector<float>& p_afTMOInletPressures);

  bool haveSameLength() const { return m_nKirven == m_nTMO; }
  // Both lists hold a pressure; without one there is no mean to take.
  bool isUsable() const { return m_nKirven > 0 && m_nTMO > 0; }
  // The absolute outlet pressure for the solver's gauge outlet pressure;
  // only for a usable rule.
  float outletPressure(float p_fGaugeOutletPressure) const;

private:
  static float mean(const std::vector<float>& p_afValues);

  std::vector<float>::size_type m_nKirven;
  std::vector<float>::size_type m_nTMO;
  float m_fKirvenMean;
  float m_fTMOMean;
};

#endif
