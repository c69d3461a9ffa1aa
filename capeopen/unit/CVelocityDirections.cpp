/*
 * Normalises velocity components to unit vectors and keeps them per zone and phase index. A later
 * lookup can then restore an inlet's direction after its components were zeroed.
 */
#include "CVelocityDirections.h"

#include <cmath>

bool CVelocityDirections::unitVector(const Components& p_afComponents,
                                     Components& p_afDirection) {
  // The squares are summed in double so that large floats do not overflow; (3, 0, 4) gives length
  // 5 and direction (0.6, 0, 0.8).
  double squares = 0.0;
  for (const float component : p_afComponents) {
    squares += static_cast<double>(component) * static_cast<double>(component);
  }
  if (squares == 0.0) return false;
  const double length = std::sqrt(squares);
  for (std::size_t c = 0; c < p_afComponents.size(); ++c) {
    p_afDirection[c] = static_cast<float>(static_cast<double>(p_afComponents[c]) / length);
  }
  return true;
}

void CVelocityDirections::remember(const std::string& p_stringZone, int p_iPhase,
                                   const Components& p_afComponents) {
  Components direction{};
  // Zero components leave any earlier direction in place; an infinite component turns into NaN
  // through inf/inf and is dropped below.
  if (!unitVector(p_afComponents, direction)) return;
  for (const float component : direction) {
    if (!std::isfinite(component)) return;
  }
  m_mapDirections[std::make_pair(p_stringZone, p_iPhase)] = direction;
}

bool CVelocityDirections::find(const std::string& p_stringZone, int p_iPhase,
                               Components& p_afDirection) const {
  const auto found = m_mapDirections.find(std::make_pair(p_stringZone, p_iPhase));
  if (found == m_mapDirections.end()) return false;
  p_afDirection = found->second;
  return true;
}
