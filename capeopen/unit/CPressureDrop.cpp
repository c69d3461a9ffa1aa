/*
 * Keeps the two inlet means and their counts from construction. For example, solver inlets of 300
 * and 310 give 305, material inlets of 101300 and 101320 give 101310, and a gauge outlet of 295
 * then returns 101300. An empty list's mean is 0.
 */
#include "CPressureDrop.h"

CPressureDrop::CPressureDrop(const std::vector<float>& p_afKirvenInletPressures,
                             const std::vector<float>& p_afTMOInletPressures)
    : m_nKirven(p_afKirvenInletPressures.size()),
      m_nTMO(p_afTMOInletPressures.size()),
      m_fKirvenMean(mean(p_afKirvenInletPressures)),
      m_fTMOMean(mean(p_afTMOInletPressures)) {}

float CPressureDrop::outletPressure(float p_fGaugeOutletPressure) const {
  return m_fTMOMean - (m_fKirvenMean - p_fGaugeOutletPressure);
}

float CPressureDrop::mean(const std::vector<float>& p_afValues) {
  if (p_afValues.empty()) return 0.0f;
  float sum = 0.0f;
  for (float value : p_afValues) sum += value;
  return sum / static_cast<float>(p_afValues.size());
}
