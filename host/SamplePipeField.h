#ifndef TORVA_HOST_SAMPLE_PIPE_FIELD_H
#define TORVA_HOST_SAMPLE_PIPE_FIELD_H

#include <string>
#include <vector>

// The flow field of the sample pipe in its current state, on the grid of
// its axial section (21 nodes along the axis, 9 across), as the solver's
// data exports give it: temperature, pressures, velocities and the
// quantities derived from them. A turbulent profile (one-seventh power
// law) across the pipe, the bulk temperature rising towards the wall's
// along it, warmer near the wall, and the pressure falling linearly.
class SamplePipeField {
public:
  // The pipe and the fluid (water near 300 K).
  static constexpr double kDiameter = 0.05;      // m
  static constexpr double kLength = 2.0;         // m
  static constexpr double kDensity = 998.2;      // kg/m3
  static constexpr double kHeatCapacity = 4182;  // J/(kg K)
  static constexpr double kConductivity = 0.6;   // W/(m K)
  static constexpr double kOperatingPressure = 101325;  // Pa

  struct State {
    double inletVelocity;     // m/s, the mean
    double inletTemperature;  // K
    double wallTemperature;   // K
    double outletPressure;    // Pa, absolute
    double outletTemperature; // K, the bulk
    double pressureDrop;      // Pa
  };

  explicit SamplePipeField(const State& p_state);

  // The value of the solver variable at s along the axis (0 inlet, 1
  // outlet) and r across (-1 to 1, 0 on the axis); false for a variable
  // the pipe does not know.
  bool value(const std::string& p_stringVariable, double p_dS, double p_dR, double& p_dValue) const;
  // The variable's values at s = i / p_nAlong and r = -1 + 2 j / p_nAcross
  // for i up to p_nAlong and j up to p_nAcross, j running fastest; false for
  // an unknown variable.
  bool sample(const std::string& p_stringVariable, int p_nAlong, int p_nAcross,
              std::vector<double>& p_adValues) const;
  // The smallest and the largest value of the variable on the grid; false
  // for an unknown variable.
  bool range(const std::string& p_stringVariable, double& p_dLow, double& p_dHigh) const;
  // The solver's ASCII export of a variable: a header line, then one line
  // "node, x, y, value" per node. False when the variable is unknown or
  // the file cannot be written.
  bool writeExport(const std::string& p_stringPath, const std::string& p_stringVariable) const;
  // The grid's cells, one line of four node numbers each, after a line
  // with their count.
  bool writeConnectivity(const std::string& p_stringPath) const;

  static double viscosity(double p_dTemperature);
  // The Darcy friction factor and the wall's heat transfer coefficient
  // (W/(m2 K)) of water at the mean velocity and the temperature: laminar
  // below a Reynolds number of 2300, else Blasius and Dittus-Boelter.
  static double frictionFactor(double p_dVelocity, double p_dTemperature);
  static double heatTransferCoefficient(double p_dVelocity, double p_dTemperature);

private:
  struct Point;
  typedef double (*Variable)(const Point&);
  static Variable find(const std::string& p_stringVariable);
  double evaluate(Variable p_variable, double p_dS, double p_dR) const;

  double bulkTemperature(double p_dS) const;
  double temperature(double p_dS, double p_dR) const;
  double gaugePressure(double p_dS) const;
  double axialVelocity(double p_dR) const;

  State m_state;
  // What does not vary over the section.
  double m_dMeanVelocity;
  double m_dHeatTransfer;
  double m_dFriction;
  double m_dInletTotalEnthalpy;
};

#endif
