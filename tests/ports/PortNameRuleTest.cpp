// The one name rule at the bridge: a port name from outside reaches the
// solver after a quote only when the rule takes it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeTest.h"
#include "CapeErrors.h"
#include "Mirvak.h"
#include "SymbolNameTable.h"

namespace {

class PortNameRuleTest : public BridgeTest {};

TEST_F(PortNameRuleTest, SubInletPortIsSentOnlyForAcceptedNames) {
  for (const SymbolName& name : symbolNameTable()) {
    SCOPED_TRACE(name.m_stringName);
    solver().reset();
    const std::string command = "(co-exec co-set-sub-inlet '" + name.m_stringName + ")";
    solver().onCommand(ScriptedSolver::EXACT, command, {});
    if (name.m_bAccepted) {
      EXPECT_NO_THROW(Mirvak::setSubInletPort(name.m_stringName.c_str()));
      EXPECT_EQ(std::vector<std::string>{command}, solver().commands());
    } else {
      EXPECT_THROW(Mirvak::setSubInletPort(name.m_stringName.c_str()),
                   CAPEOPEN100::Common::Error::ECapeSolvingError);
      EXPECT_TRUE(solver().commands().empty());
    }
  }
}

}  // namespace
