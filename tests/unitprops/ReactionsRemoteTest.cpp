// The reaction object in another process: its answers and its errors
// cross the ORB.
#include <string>
#include <vector>

#include "CTorvaCorbaManager.h"
#include "ReactionsFixture.h"
#include "SimulatorProcess.h"

using CAPEOPEN100::Common::Error::ECapeSolvingError;
using Strings = std::vector<std::string>;

namespace {

class ReactionsRemoteTest : public ReactionsFixture {
protected:
  void SetUp() override {
    ReactionsFixture::SetUp();
    loadReactionRules();
    makeUnit("(feed)", "(product)");
  }

  // SetReactionObject with a reaction object holding the combustion R1,
  // served by a process of its own with the further script lines.
  void transferFrom(const std::string& p_stringScript) {
    SimulatorProcess server("reactions reaction\ncombustion R1\n" + p_stringScript);
    ASSERT_TRUE(server.isReady()) << server.standardError();
    CORBA::Object_var reference = CTorvaCorbaManager::getInstance()->getOrb()->string_to_object(
        server.reference("reaction").c_str());
    CTorvaCorbaManager::releaseInstance();
    m_pUnit->SetReactionObject(reference.in());
  }
};

TEST_F(ReactionsRemoteTest, TransfersTheReactionsOfARemoteObject) {
  transferFrom("");

  EXPECT_EQ(combustionCommands("r1", 1), reactionCommands());
  EXPECT_EQ((std::vector<double>{1, 2, 0}), m_pUnit->concentrationExponents());
  EXPECT_TRUE(m_pUnit->hasReactionObject());
}

TEST_F(ReactionsRemoteTest, ErrorOfTheReactionObjectReachesTheCallerUnchanged) {
  expectCapeError<ECapeSolvingError>(
      [this] {
        transferFrom(
            "raise GetStoichiometricCoefficients ECapeSolvingError code=21 "
            "description=\"no coefficients\" scope=stoichiometry "
            "moreinfo=\"check the reaction set\"\n");
      },
      21, "no coefficients", "stoichiometry", "ICapeReactionChemistry",
      "GetStoichiometricCoefficients", "check the reaction set");
  // What went before the failure stays; the count is not sent.
  EXPECT_EQ(Strings{"(co-exec co-init-conc-basis \"r1\" \"molarity\")"}, reactionCommands());
}

}  // namespace
