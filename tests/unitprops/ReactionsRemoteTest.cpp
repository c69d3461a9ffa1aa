// The reaction object in another process: its answers and its errors
// cross the ORB.
#include <chrono>
#include <string>
#include <vector>

#include "CTorvaCorbaManager.h"
#include "ReactionsFixture.h"
#include "ServerProcess.h"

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

  // SetReactionObject with the reaction object of a server process.
  void transferFrom(const std::vector<std::string>& p_astringServerArgs) {
    ServerProcess server(UNITPROPS_REACTION_SERVER, p_astringServerArgs, {}, std::chrono::seconds(60));
    ASSERT_TRUE(server.isReady());
    CORBA::Object_var reference = CTorvaCorbaManager::getInstance()->getOrb()->string_to_object(
        server.getReference("reaction").c_str());
    CTorvaCorbaManager::releaseInstance();
    m_pUnit->SetReactionObject(reference.in());
  }
};

TEST_F(ReactionsRemoteTest, TransfersTheReactionsOfARemoteObject) {
  transferFrom({});

  EXPECT_EQ(combustionCommands("r1", 1), reactionCommands());
  EXPECT_EQ((std::vector<double>{1, 2, 0}), m_pUnit->concentrationExponents());
  EXPECT_TRUE(m_pUnit->hasReactionObject());
}

TEST_F(ReactionsRemoteTest, ErrorOfTheReactionObjectReachesTheCallerUnchanged) {
  expectCapeError<ECapeSolvingError>(
      [this] {
        transferFrom({"--raise", "GetStoichiometricCoefficients"});
      },
      21, "no coefficients", "stoichiometry", "ICapeReactionChemistry",
      "GetStoichiometricCoefficients", "check the reaction set");
  // What went before the failure stays; the count is not sent.
  EXPECT_EQ(Strings{"(co-exec co-init-conc-basis \"r1\" \"molarity\")"}, reactionCommands());
}

}  // namespace
