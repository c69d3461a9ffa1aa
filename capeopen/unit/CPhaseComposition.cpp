#include "CPhaseComposition.h"

namespace {
const double kNoFlow = 1e-40;
}

void CPhaseComposition::normalise(std::vector<double>& p_adFractions, double p_dFlow) {
  if (p_dFlow < kNoFlow) {
    lastSpeciesOnly(p_adFractions);
    return;
  }
  double sum = 0.0;
  for (double& fraction : p_adFractions) {
    if (fraction < 0.0) fraction = 0.0;
    sum += fraction;
  }
  // Nothing left to scale: the stream is given the composition of a
  // stream without flow rather than fractions of 0/0.
  if (!(sum > 0.0)) {
    lastSpeciesOnly(p_adFractions);
    return;
  }
  for (double& fraction : p_adFractions) fraction /= sum;
}

void CPhaseComposition::lastSpeciesOnly(std::vector<double>& p_adFractions) {
  for (double& fraction : p_adFractions) fraction = 0.0;
  if (!p_adFractions.empty()) p_adFractions.back() = 1.0;
}
