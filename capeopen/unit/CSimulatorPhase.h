#ifndef TORVA_C_SIMULATOR_PHASE_H
#define TORVA_C_SIMULATOR_PHASE_H

#include <string>

#include "CAPEOPEN100.hh"

// How a solver phase's PME phase (the process simulator's phase it stands
// for) is named when a material object is asked for phase quantities, and
// whether a material object holds it. Letter case does not count.
class CSimulatorPhase {
public:
  // "gas" and "Vapor" ask for "Vapor", "Liquid" for "Liquid"; any other
  // phase keeps its name.
  static std::string propertyPhase(const std::string& p_stringPMEPhase);
  // Some phase of the list is the PME phase, or "Vapor" for "gas".
  static bool isPresent(const std::string& p_stringPMEPhase,
                        const CAPEOPEN100::Common::Types::CapeArrayString& p_astringPhaseIds);

private:
  CSimulatorPhase() = delete;
};

#endif
