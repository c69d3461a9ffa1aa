/*
 * Gives the reaction tests the solver rules for the five reaction command prefixes and the exact
 * commands one combustion reaction should yield. loadReactionRules and reactionCommands read the
 * same prefix list, so a prefix added there is both loaded as a rule and used to pick out recorded
 * commands.
 */
#include "ReactionsFixture.h"

namespace {

const std::vector<std::string> kReactionCommands = {
    "(co-exec co-init-conc-basis ", "(co-exec co-set-reaction-reactant ",
    "(co-exec co-set-reaction-product ", "(co-exec co-set-arrhenius-parameters ",
    "(co-exec co-set-number-reactions "};

}  // namespace

void ReactionsFixture::loadReactionRules() {
  std::string text;
  // Each prefix becomes one "command prefix" line and keeps its trailing space.
  for (const std::string& command : kReactionCommands) text += "command prefix " + command + "\n";
  loadFixture(text);
}

std::vector<std::string> ReactionsFixture::reactionCommands() {
  return commandsStartingWith(kReactionCommands);
}

std::vector<std::string> ReactionsFixture::combustionCommands(const std::string& p_stringId,
                                                              int p_iCount) {
  // The ID is quoted unchanged, so callers pass the lower-case form, e.g. "r1" for R1.
  const std::string id = "\"" + p_stringId + "\"";
  return {"(co-exec co-init-conc-basis " + id + " \"molarity\")",
          "(co-exec co-set-reaction-reactant " + id + " \"CH4\" 1.000000 1.000000)",
          "(co-exec co-set-reaction-reactant " + id + " \"O2\" 2.000000 2.000000)",
          "(co-exec co-set-reaction-product " + id + " \"CO2\" 1.000000 0.000000)",
          "(co-exec co-set-arrhenius-parameters " + id + " 1.500000e+10 2.000000e+08 5.000000e-01)",
          "(co-exec co-set-number-reactions " + std::to_string(p_iCount) + ")"};
}
