#include "CMassWeightedTemperature.h"

void CMassWeightedTemperature::add(double p_dTemperature, double p_dMassFlow) {
  // Also keeps out a flow that is no number.
  if (!(p_dMassFlow > 0.0)) return;
  m_dWeightedSum += p_dTemperature * p_dMassFlow;
  m_dFlow += p_dMassFlow;
}

double CMassWeightedTemperature::mean() const {
  return hasFlow() ? m_dWeightedSum / m_dFlow : 0.0;
}
