#ifndef TORVA_C_PHASE_COMPOSITION_H
#define TORVA_C_PHASE_COMPOSITION_H

#include <vector>

// The composition written for a multiphase outlet stream: a stream without
// flow gets the last species alone; otherwise negative fractions are
// dropped and the rest scaled to a sum of 1.
class CPhaseComposition {
public:
  static void normalise(std::vector<double>& p_adFractions, double p_dFlow);

private:
  CPhaseComposition() = delete;
  static void lastSpeciesOnly(std::vector<double>& p_adFractions);
};

#endif
