#ifndef TORVA_C_PHASE_NAMES_H
#define TORVA_C_PHASE_NAMES_H

#include <string>

// The solver's phases as the process simulator names them.
class CPhaseNames {
 public:
  // The process-simulator phase of the solver's phase with this index; the
  // solver's "gas", in any letter case, is the simulator's "vapor".
  static std::string processSimulatorPhase(int p_iPhase);
  // How many phases the solver lists.
  static int countPhases();

 private:
  CPhaseNames() = delete;
};

#endif
