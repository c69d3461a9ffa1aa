#ifndef TORVA_C_VELOCITY_DIRECTIONS_H
#define TORVA_C_VELOCITY_DIRECTIONS_H

#include <array>
#include <map>
#include <string>
#include <utility>

// The directions of velocity-components inlets that the unit itself set to
// zero, per zone and phase. Once zeroed, the zone's components no longer
// tell which way the case lets the phase in; a phase that enters again
// takes the direction it had. They belong to the case the unit holds and
// are forgotten when another case is loaded.
class CVelocityDirections {
public:
  typedef std::array<float, 3> Components;  // radial, tangential, axial

  // The unit vector along the components; false when they are all zero.
  // Components that are not finite give a vector that is not finite.
  static bool unitVector(const Components& p_afComponents, Components& p_afDirection);

  // Keeps the direction of the components the unit is about to zero;
  // components without a finite direction change nothing.
  void remember(const std::string& p_stringZone, int p_iPhase, const Components& p_afComponents);
  // The direction remembered for the zone and phase; false when none.
  bool find(const std::string& p_stringZone, int p_iPhase, Components& p_afDirection) const;
  void clear() { m_mapDirections.clear(); }

private:
  std::map<std::pair<std::string, int>, Components> m_mapDirections;
};

#endif
