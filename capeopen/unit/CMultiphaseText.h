#ifndef TORVA_C_MULTIPHASE_TEXT_H
#define TORVA_C_MULTIPHASE_TEXT_H

#include <string>
#include <vector>

class CUniquePortName;

// The parts of the multiphase trace text that the inlets and the outlets
// share. Each asks the solver what it reports and adds it to the text.
class CMultiphaseText {
public:
  // The species of one solver phase and the process simulator's component
  // for each, in the same order.
  struct PhaseSpecies {
    std::vector<std::string> m_astringSpecies;
    std::vector<std::string> m_astringPMEComponents;
  };
  // What the solver says of one phase in relation to the port.
  struct PhaseRoles {
    bool m_bHasUniquePort;  // the phase has a port of its own
    bool m_bIsPortPhase;    // ... and it is the unique port being handled
    bool m_bFrozen;         // no mass fractions are set for it
  };

  // Phase count, active model and the unique ports of the direction
  // (0 inlets, 1 outlets).
  static void appendModelInformation(std::string& p_stringText, int p_iDirection);
  static void appendUniquePort(std::string& p_stringText, const CUniquePortName& p_name);
  static PhaseSpecies appendComponents(std::string& p_stringText, int p_iPhase);
  // p_pUniquePort: the unique port being handled, null for an ordinary port.
  static PhaseRoles appendRoles(std::string& p_stringText, int p_iPhase,
                                const std::string& p_stringPhaseName,
                                const CUniquePortName* p_pUniquePort);

private:
  CMultiphaseText() = delete;
};

#endif
