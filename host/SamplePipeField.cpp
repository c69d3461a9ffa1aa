/*
 * Describes a steady pipe flow by closed formulas over a State, with s running from 0 to 1 along
 * the pipe and r from -1 to 1 across it. The bulk temperature moves from the inlet value toward
 * the outlet value along s, and r shapes the temperature and velocity profiles. The constructor
 * caches what depends only on the mean velocity. evaluate gathers every ingredient of one point
 * into a Point, and a function chosen by name from find's table turns it into the value. sample
 * lays this over a grid; range, writeExport and writeConnectivity all use the same 21 by 9 nodes,
 * numbered station by station along the pipe.
 */
#include "SamplePipeField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

namespace {

const double kMolarMass = 18.015;    // kg/kmol
const double kSelfDiffusion = 2.3e-9;  // m2/s
const double kReferenceTemperature = 298.15;  // K, where the enthalpy is 0
const int kNodesAlong = 21;
const int kNodesAcross = 9;

}  // namespace

SamplePipeField::SamplePipeField(const State& p_state)
    : m_state(p_state), m_dMeanVelocity(std::max(p_state.inletVelocity, 1e-6)) {
  m_dHeatTransfer = heatTransferCoefficient(m_dMeanVelocity, m_state.inletTemperature);
  m_dFriction = frictionFactor(m_dMeanVelocity, m_state.inletTemperature);
  // Uses the mean velocity for the kinetic part; total-enthalpy-deviation measures each point
  // against this.
  m_dInletTotalEnthalpy = kHeatCapacity * (m_state.inletTemperature - kReferenceTemperature) +
                          0.5 * m_dMeanVelocity * m_dMeanVelocity;
}

double SamplePipeField::viscosity(double p_dTemperature) {
  // Water (Vogel's equation), Pa s.
  return 2.414e-5 * std::pow(10.0, 247.8 / (std::max(p_dTemperature, 250.0) - 140.0));
}

double SamplePipeField::bulkTemperature(double p_dS) const {
  const double inlet = m_state.inletTemperature;
  const double wall = m_state.wallTemperature;
  // The ratio is clamped to [1e-9, 1] so the power stays defined. With inlet 300, wall 350 and
  // outlet 325 it is 0.5, and at s = 0.5 the bulk is 350 - 50 × 0.707 ≈ 314.6, reaching 325 at s =
  // 1.
  double ratio = wall != inlet ? (wall - m_state.outletTemperature) / (wall - inlet) : 1.0;
  ratio = std::min(std::max(ratio, 1e-9), 1.0);
  return wall - (wall - inlet) * std::pow(ratio, p_dS);
}

double SamplePipeField::temperature(double p_dS, double p_dR) const {
  const double bulk = bulkTemperature(p_dS);
  // At r = ±1 the temperature is the bulk plus 0.8 of its gap to the wall, so it never quite
  // reaches the wall.
  return bulk + (m_state.wallTemperature - bulk) * 0.8 * p_dR * p_dR;
}

double SamplePipeField::gaugePressure(double p_dS) const {
  // Gauge pressure falls linearly from outlet pressure plus pressureDrop at s = 0 to outlet
  // pressure at s = 1, both less the operating pressure.
  return m_state.outletPressure - kOperatingPressure + m_state.pressureDrop * (1.0 - p_dS);
}

// The profile peaks at 60/49 ≈ 1.22 times the inlet velocity at r = 0 and is zero at and beyond
// |r| = 1.
double SamplePipeField::axialVelocity(double p_dR) const {
  // The mean of the one-seventh law is 49/60 of its maximum.
  return m_state.inletVelocity * 60.0 / 49.0 * std::pow(std::max(1.0 - std::fabs(p_dR), 0.0), 1.0 / 7.0);
}

double SamplePipeField::frictionFactor(double p_dVelocity, double p_dTemperature) {
  const double reynolds =
      kDensity * std::max(p_dVelocity, 1e-6) * kDiameter / viscosity(p_dTemperature);
  // Laminar 64/Re below Reynolds 2300, the Blasius form above.
  return reynolds < 2300 ? 64.0 / reynolds : 0.316 * std::pow(reynolds, -0.25);
}

double SamplePipeField::heatTransferCoefficient(double p_dVelocity, double p_dTemperature) {
  const double mu = viscosity(p_dTemperature);
  const double reynolds = kDensity * std::max(p_dVelocity, 1e-6) * kDiameter / mu;
  const double prandtl = mu * kHeatCapacity / kConductivity;
  // Nusselt is 3.66 for laminar flow and follows the Dittus-Boelter form above Reynolds 2300.
  const double nusselt =
      reynolds < 2300 ? 3.66 : 0.023 * std::pow(reynolds, 0.8) * std::pow(prandtl, 0.4);
  return nusselt * kConductivity / kDiameter;
}

// What the variables of one point are made of.
struct SamplePipeField::Point {
  // evaluate fills each field once per point, so every variable in find's table reads from the
  // same ingredients.
  double t, p, u, mu, enthalpy, dynamic, h, mean, friction, shear, inletTotal, wall, bulk;
};

SamplePipeField::Variable SamplePipeField::find(const std::string& p_stringVariable) {
  // Built once, on first use. For a name that is not here find returns null, and value, sample,
  // range and writeExport then answer false.
  static const std::map<std::string, Variable> table = {
      {"temperature", [](const Point& q) { return q.t; }},
      {"total-temperature", [](const Point& q) { return q.t + q.u * q.u / (2 * kHeatCapacity); }},
      {"rel-total-temperature", [](const Point& q) { return q.t + q.u * q.u / (2 * kHeatCapacity); }},
      {"wall-temp-in-surf", [](const Point& q) { return q.wall; }},
      {"wall-temp-out-surf", [](const Point& q) { return q.wall; }},
      {"pressure", [](const Point& q) { return q.p; }},
      {"absolute-pressure", [](const Point& q) { return q.p + kOperatingPressure; }},
      {"dynamic-pressure", [](const Point& q) { return q.dynamic; }},
      {"total-pressure", [](const Point& q) { return q.p + q.dynamic; }},
      {"pressure-coefficient", [](const Point& q) { return q.p / (0.5 * kDensity * q.mean * q.mean); }},
      {"velocity-magnitude", [](const Point& q) { return q.u; }},
      {"x-velocity", [](const Point& q) { return q.u; }},
      {"y-velocity", [](const Point&) { return 0.0; }},
      {"rel-velocity-magnitude", [](const Point& q) { return q.u; }},
      {"relative-x-velocity", [](const Point& q) { return q.u; }},
      {"relative-y-velocity", [](const Point&) { return 0.0; }},
      {"velocity-angle", [](const Point&) { return 0.0; }},
      {"vorticity-mag", [](const Point& q) { return q.shear; }},
      {"cell-reynolds-number",
       [](const Point& q) { return kDensity * q.u * (kDiameter / (kNodesAcross - 1)) / q.mu; }},
      {"mass-imbalance", [](const Point&) { return 0.0; }},
      {"density", [](const Point&) { return kDensity; }},
      {"density-all", [](const Point&) { return kDensity; }},
      {"enthalpy", [](const Point& q) { return q.enthalpy; }},
      {"total-enthalpy", [](const Point& q) { return q.enthalpy + 0.5 * q.u * q.u; }},
      {"rothalpy", [](const Point& q) { return q.enthalpy + 0.5 * q.u * q.u; }},
      {"total-enthalpy-deviation",
       [](const Point& q) { return q.enthalpy + 0.5 * q.u * q.u - q.inletTotal; }},
      {"internal-energy",
       [](const Point& q) { return q.enthalpy - (q.p + kOperatingPressure) / kDensity; }},
      {"total-energy",
       [](const Point& q) {
         // Internal energy is enthalpy less absolute pressure over density; total energy adds the
         // kinetic part.
         return q.enthalpy - (q.p + kOperatingPressure) / kDensity + 0.5 * q.u * q.u;
       }},
      {"entropy", [](const Point& q) { return kHeatCapacity * std::log(q.t / kReferenceTemperature); }},
      {"skin-friction-coef", [](const Point& q) { return q.friction / 4.0; }},
      {"heat-flux", [](const Point& q) { return q.h * (q.wall - q.bulk); }},
      {"rad-heat-flux", [](const Point&) { return 0.0; }},
      {"heat-transfer-coef", [](const Point& q) { return q.h; }},
      {"nusselt-number", [](const Point& q) { return q.h * kDiameter / kConductivity; }},
      {"surface-stanton-number", [](const Point& q) { return q.h / (kDensity * kHeatCapacity * q.mean); }},
      {"h2o", [](const Point&) { return 1.0; }},
      {"molef-h2o", [](const Point&) { return 1.0; }},
      {"concentration-h2o", [](const Point&) { return kDensity / kMolarMass; }},
      {"diffl-h2o", [](const Point&) { return kSelfDiffusion; }},
      {"diff-h2o", [](const Point&) { return kSelfDiffusion; }},
      {"enthalpy-h2o", [](const Point& q) { return q.enthalpy; }},
      {"viscosity-lam", [](const Point& q) { return q.mu; }},
  };
  const auto found = table.find(p_stringVariable);
  return found == table.end() ? nullptr : found->second;
}

bool SamplePipeField::value(const std::string& p_stringVariable, double p_dS, double p_dR,
                            double& p_dValue) const {
  const Variable variable = find(p_stringVariable);
  if (!variable) return false;
  p_dValue = evaluate(variable, p_dS, p_dR);
  return true;
}

bool SamplePipeField::sample(const std::string& p_stringVariable, int p_nAlong, int p_nAcross,
                             std::vector<double>& p_adValues) const {
  const Variable variable = find(p_stringVariable);
  if (!variable) return false;
  p_adValues.clear();
  // Both ends are included: nAlong 20 and nAcross 8 give 21 × 9 = 189 values, with the across
  // index varying fastest.
  p_adValues.reserve(static_cast<std::size_t>((p_nAlong + 1) * (p_nAcross + 1)));
  for (int i = 0; i <= p_nAlong; ++i) {
    for (int j = 0; j <= p_nAcross; ++j)
      p_adValues.push_back(evaluate(variable, static_cast<double>(i) / p_nAlong,
                                    -1.0 + 2.0 * j / p_nAcross));
  }
  return true;
}

double SamplePipeField::evaluate(Variable p_variable, double p_dS, double p_dR) const {
  Point q;
  q.t = temperature(p_dS, p_dR);
  q.p = gaugePressure(p_dS);
  q.u = axialVelocity(p_dR);
  q.mu = viscosity(q.t);
  q.enthalpy = kHeatCapacity * (q.t - kReferenceTemperature);
  q.dynamic = 0.5 * kDensity * q.u * q.u;
  q.h = m_dHeatTransfer;
  q.mean = m_dMeanVelocity;
  q.friction = m_dFriction;
  // The cap at 0.98 keeps (1 - r)^(-6/7), the slope of the one-seventh law, finite at the wall.
  const double r = std::min(std::fabs(p_dR), 0.98);
  q.shear = m_state.inletVelocity * 60.0 / 49.0 / 7.0 * std::pow(1.0 - r, -6.0 / 7.0) /
            (kDiameter / 2.0);
  q.inletTotal = m_dInletTotalEnthalpy;
  q.wall = m_state.wallTemperature;
  q.bulk = bulkTemperature(p_dS);
  return p_variable(q);
}

bool SamplePipeField::range(const std::string& p_stringVariable, double& p_dLow,
                            double& p_dHigh) const {
  std::vector<double> values;
  // Samples the same grid as the export, so the extremes are those of the 189 exported node
  // values.
  if (!sample(p_stringVariable, kNodesAlong - 1, kNodesAcross - 1, values)) return false;
  const auto extremes = std::minmax_element(values.begin(), values.end());
  p_dLow = *extremes.first;
  p_dHigh = *extremes.second;
  return true;
}

bool SamplePipeField::writeExport(const std::string& p_stringPath,
                                  const std::string& p_stringVariable) const {
  std::vector<double> values;
  if (!sample(p_stringVariable, kNodesAlong - 1, kNodesAcross - 1, values)) return false;
  std::ofstream out(p_stringPath, std::ios::binary);
  out << "    nodenumber,  x-coordinate,  y-coordinate," << p_stringVariable << "\n";
  for (int i = 0; i < kNodesAlong; ++i) {
    for (int j = 0; j < kNodesAcross; ++j) {
      // Node numbers run across first: i = 1, j = 0 is node 10, at x = kLength/20 and y =
      // -kDiameter/2.
      const int node = i * kNodesAcross + j;
      char line[128];
      std::snprintf(line, sizeof line, "%10d,%14.6e,%14.6e,%14.6e\n", node + 1,
                    kLength * i / (kNodesAlong - 1), kDiameter / 2.0 * (-1.0 + 2.0 * j / (kNodesAcross - 1)),
                    values[static_cast<std::size_t>(node)]);
      out << line;
    }
  }
  return static_cast<bool>(out);
}

bool SamplePipeField::writeConnectivity(const std::string& p_stringPath) const {
  std::ofstream out(p_stringPath, std::ios::binary);
  // The first line is the cell count, 20 × 8 = 160.
  out << (kNodesAlong - 1) * (kNodesAcross - 1) << "\n";
  for (int i = 0; i + 1 < kNodesAlong; ++i) {
    for (int j = 0; j + 1 < kNodesAcross; ++j) {
      // Each cell lists its corners (i, j), (i+1, j), (i+1, j+1), (i, j+1) by 1-based node number,
      // so the first cell is 1 10 11 2.
      const int first = i * kNodesAcross + j + 1;
      out << first << ' ' << first + kNodesAcross << ' ' << first + kNodesAcross + 1 << ' '
          << first + 1 << "\n";
    }
  }
  // The result is the stream's state, so a file that cannot be opened gives false.
  return static_cast<bool>(out);
}
