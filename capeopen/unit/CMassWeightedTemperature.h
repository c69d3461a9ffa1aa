#ifndef TORVA_C_MASS_WEIGHTED_TEMPERATURE_H
#define TORVA_C_MASS_WEIGHTED_TEMPERATURE_H

// The temperature of a stream made of several phases: the mean of the
// phases' temperatures weighted by their mass flows. A phase without flow
// leaves nothing through the port, and the solver has no temperature of it
// there (its answer is a placeholder), so it does not count.
class CMassWeightedTemperature {
public:
  void add(double p_dTemperature, double p_dMassFlow);
  // Whether any phase with flow was added.
  bool hasFlow() const { return m_dFlow > 0.0; }
  // 0 when no phase with flow was added.
  double mean() const;

private:
  double m_dWeightedSum = 0.0;
  double m_dFlow = 0.0;
};

#endif
