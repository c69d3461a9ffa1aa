#ifndef TORVA_TESTS_REACTIONS_FIXTURE_H
#define TORVA_TESTS_REACTIONS_FIXTURE_H

#include <string>
#include <vector>

#include "SimulatorReactionObject.h"
#include "UnitPropsTest.h"

// What the reaction tests share: the solver rules of the reaction commands
// and one combustion reaction with the commands it gives.
class ReactionsFixture : public UnitPropsTest {
protected:
  void loadReactionRules();
  // The commands of the reaction transfer, in order.
  std::vector<std::string> reactionCommands();

  static SimulatorReaction combustion(const std::string& p_stringId) {
    return SimulatorReaction::combustion(p_stringId);
  }
  // What the solver receives for SimulatorReaction::combustion under the (lower-case) ID, followed by
  // the reaction count.
  static std::vector<std::string> combustionCommands(const std::string& p_stringId, int p_iCount);
};

#endif
