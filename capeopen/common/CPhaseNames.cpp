/*
 * Asks Mirvak for the solver's phases, naming a phase as the process simulator does and counting
 * the listed phases.
 */
#include "CPhaseNames.h"

#include "CHostAnswer.h"
#include "Mirvak.h"

std::string CPhaseNames::processSimulatorPhase(int p_iPhase) {
  const std::string phase = CHostAnswer::takeText(Mirvak::getCorrespondingPMEPhase(p_iPhase));
  return Mirvak::isEqualNoCase(phase.c_str(), "gas") ? std::string("vapor") : phase;
}

int CPhaseNames::countPhases() {
  return static_cast<int>(CHostAnswer::takeList(Mirvak::getPhaseNames()).size());
}
