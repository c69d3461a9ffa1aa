#ifndef TORVA_TIME_AVERAGE_STORE_H
#define TORVA_TIME_AVERAGE_STORE_H

#include <vector>

#include "PortOutputRecord.h"

// Samples or running averages of an unsteady run: one record per outlet
// port in port-collection order, one value per real case parameter in the
// order the case lists them.
struct TimeAverageStore {
  int sampleCount = 0;
  std::vector<PortOutputRecord> portOutputs;
  std::vector<double> parameterValues;

  void reset() {
    sampleCount = 0;
    portOutputs.clear();
    parameterValues.clear();
  }
};

#endif
