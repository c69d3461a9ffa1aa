/*
 * Turns a phase description into scripted-solver rules, each an exact command with its canned
 * answer. Queries by phase use the phase's position in m_aPhases as the index. Species lists are
 * written space-separated inside parentheses.
 */
#include "MultiphaseCase.h"

namespace {

void rule(std::string& p_stringOut, const std::string& p_stringCommand, const std::string& p_stringAnswer) {
  p_stringOut += "command exact " + p_stringCommand + "\nanswer " + p_stringAnswer + "\n";
}

}  // namespace

std::string MultiphaseCase::rules() const {
  std::string out;
  rule(out, "(co-exec get-mp-phases-count)", std::to_string(m_aPhases.size()));
  rule(out, "(co-exec get-mp-active-model)", m_stringModel);
  std::string names = "(";
  for (const MultiphasePhase& phase : m_aPhases) {
    // A space is added only once the list holds more than its "(", so phases a, b, c give "(a b
    // c)" and no phases give "()".
    names += (names.size() > 1 ? " " : "") + phase.m_stringName;
  }
  rule(out, "(co-exec get-mp-phases-name)", names + ")");
  for (std::size_t i = 0; i < m_aPhases.size(); ++i) {
    const MultiphasePhase& phase = m_aPhases[i];
    const std::string index = std::to_string(i);
    rule(out, "(co-exec get-pme-phase " + index + ")", phase.m_stringPMEPhase);
    std::string species = "(";
    for (const auto& s : phase.m_aSpecies) {
      species += (species.size() > 1 ? " " : "") + s.first;
      rule(out, "(co-exec get-pme-specie " + index + " \"" + s.first + "\")", s.second);
    }
    rule(out, "(co-exec get-mp-phase-species " + index + ")", species + ")");
    rule(out, "(co-exec create-unique-port? " + index + ")", phase.m_bUniquePort ? "#t" : "#f");
    rule(out, "(co-exec frozen-composition? " + index + ")", phase.m_bFrozen ? "#t" : "#f");
    // The particle query is keyed by phase name, not index.
    out += "menu exact (lagrangian-phase? \"" + phase.m_stringName + "\")\nanswer " +
           (phase.m_bParticle ? "#t" : "#f") + "\n";
  }
  return out;
}
