#ifndef TORVA_PORT_OUTPUT_RECORD_H
#define TORVA_PORT_OUTPUT_RECORD_H

#include <string>
#include <vector>

// The outputs of one outlet port at one time step, or their running
// averages. Lists are in the case's public-species order.
struct PortOutputRecord {
  double temperature = 0.0;
  // How many samples the temperature averages: a sample of a multiphase
  // port through which no phase leaves has no temperature, and none counts.
  int temperatureSamples = 1;
  double pressure = 0.0;  // the solver's gauge pressure
  std::vector<double> massFractions;
  double totalMassFlow = 0.0;  // kg/s
  std::string portName;
  std::vector<std::string> speciesNames;
  std::vector<double> speciesMassFlows;
};

#endif
