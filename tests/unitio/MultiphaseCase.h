#ifndef TORVA_TESTS_MULTIPHASE_CASE_H
#define TORVA_TESTS_MULTIPHASE_CASE_H

#include <string>
#include <utility>
#include <vector>

// The phases of an Eulerian multiphase case as the solver reports them,
// written as scripted-solver rules.
struct MultiphasePhase {
  std::string m_stringName;
  std::string m_stringPMEPhase;
  // Each solver species with its process simulator component.
  std::vector<std::pair<std::string, std::string>> m_aSpecies;
  bool m_bUniquePort = false;
  bool m_bFrozen = false;
  bool m_bParticle = false;
};

struct MultiphaseCase {
  std::string m_stringModel = "euler-euler";
  std::vector<MultiphasePhase> m_aPhases;

  std::string rules() const;
};

#endif
