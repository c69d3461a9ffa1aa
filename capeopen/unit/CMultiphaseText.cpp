/*
 * Builds the multiphase sections of a trace text by asking the solver, through Mirvak, for its
 * phase count, active model, unique ports, species, corresponding components and phase flags, and
 * appending them to the caller's string. Each method appends in place and returns what it learned,
 * so callers act on the same answers they wrote into the text.
 */
#include "CMultiphaseText.h"

#include "CHostAnswer.h"
#include "CUniquePortName.h"
#include "Mirvak.h"

void CMultiphaseText::appendModelInformation(std::string& p_stringText, int p_iDirection) {
  p_stringText += "\n\nMultiphase Model Information: \n\n";
  p_stringText += Mirvak::format("Number of Phases:  %d\n", Mirvak::countMultiphasePhases());
  p_stringText += "The Active Model:  ";
  p_stringText += CHostAnswer::takeText(Mirvak::getActiveMultiphaseModel());
  p_stringText += "\n\n";
  // Any direction other than 0 is labelled as outlets.
  p_stringText += p_iDirection == 0 ? "Unique Inlet Ports:  " : "Unique Outlet Ports:  ";
  // Each port name is followed by three spaces, the separator used in every list here.
  for (const std::string& port : CHostAnswer::takeList(Mirvak::getUniqueMultiphasePorts(p_iDirection))) {
    p_stringText += port + "   ";
  }
  p_stringText += "\n\n";
}

void CMultiphaseText::appendUniquePort(std::string& p_stringText, const CUniquePortName& p_name) {
  p_stringText += "This port corresponds to a \"unique\" port in the KIRVEN case\n";
  p_stringText += "This \"unique\" port corresponds to the phase:  " + p_name.phase() + "\n";
  p_stringText += "This \"unique\" port corresponds to the actual port in the KIRVEN case:  " +
                  p_name.casePort() + "\n\n";
}

CMultiphaseText::PhaseSpecies CMultiphaseText::appendComponents(std::string& p_stringText,
                                                                int p_iPhase) {
  PhaseSpecies species;
  species.m_astringSpecies = CHostAnswer::takeList(Mirvak::getMultiphaseSpeciesNames(p_iPhase));
  p_stringText += "Components:  ";
  for (const std::string& name : species.m_astringSpecies) p_stringText += name + "   ";
  p_stringText += "\n";
  p_stringText += "Corresponding PME Components:  ";
  // There is one component query per species, pushed in species order, so both vectors of the
  // result have the same length and indexing.
  for (const std::string& name : species.m_astringSpecies) {
    species.m_astringPMEComponents.push_back(
        CHostAnswer::takeText(Mirvak::getCorrespondingPMEComponent(p_iPhase, name.c_str())));
    p_stringText += species.m_astringPMEComponents.back() + "   ";
  }
  p_stringText += "\n";
  return species;
}

CMultiphaseText::PhaseRoles CMultiphaseText::appendRoles(std::string& p_stringText, int p_iPhase,
                                                         const std::string& p_stringPhaseName,
                                                         const CUniquePortName* p_pUniquePort) {
  // All three flags start false, and the port-phase flag can only become true inside the
  // unique-port branch.
  PhaseRoles roles = {false, false, false};
  roles.m_bHasUniquePort = Mirvak::uniqueMultiphasePort(p_iPhase);
  if (roles.m_bHasUniquePort) {
    p_stringText += "This phase corresponds to a \"unique\" port\n";
    // A null port, which means an ordinary port, never matches; otherwise the phase names must be
    // equal.
    if (p_pUniquePort && p_stringPhaseName == p_pUniquePort->phase()) {
      roles.m_bIsPortPhase = true;
      p_stringText += "This phase corresponds to this \"unique\" port\n";
    }
  }
  // This is asked whatever the unique-port checks found.
  roles.m_bFrozen = Mirvak::frozenComposition(p_iPhase);
  if (roles.m_bFrozen) p_stringText += "This phase has frozen composition\n";
  return roles;
}
