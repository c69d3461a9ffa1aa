/*
 * Translates PME phase names for material-object requests and looks them up in phase lists,
 * ignoring letter case.
 */
#include "CSimulatorPhase.h"

#include "Mirvak.h"

std::string CSimulatorPhase::propertyPhase(const std::string& p_stringPMEPhase) {
  const char* pme = p_stringPMEPhase.c_str();
  // "GAS" and "vapor" both give "Vapor"; "Solid" comes back unchanged.
  if (Mirvak::isEqualNoCase(pme, "gas") || Mirvak::isEqualNoCase(pme, "Vapor")) return "Vapor";
  if (Mirvak::isEqualNoCase(pme, "Liquid")) return "Liquid";
  return p_stringPMEPhase;
}

bool CSimulatorPhase::isPresent(const std::string& p_stringPMEPhase,
                                const CAPEOPEN100::Common::Types::CapeArrayString& p_astringPhaseIds) {
  const char* pme = p_stringPMEPhase.c_str();
  const bool gas = Mirvak::isEqualNoCase(pme, "gas");
  for (CORBA::ULong i = 0; i < p_astringPhaseIds.length(); ++i) {
    const char* phase = p_astringPhaseIds[i];
    if (Mirvak::isEqualNoCase(phase, pme)) return true;
    // The match is one-way: a "vapor" PME phase does not match a "gas" entry.
    if (gas && Mirvak::isEqualNoCase(phase, "Vapor")) return true;
  }
  return false;
}
