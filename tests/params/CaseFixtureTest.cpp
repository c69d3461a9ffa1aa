/*
 * Runs the bridge against a case written in the scripted solver's fixture vocabulary rather than
 * against single command rules. The fixture declares typed parameters, case variables, a write
 * command that creates burner.cas, and a prefix rule that answers solve commands. Each test ends
 * by checking that the solver met no command it had no rule for.
 */
#include "BridgeFixture.h"

// The bridge against a case described in the scripted solver's fixture
// vocabulary: parameters, settings and files that write commands create.
namespace {

class CaseFixtureTest : public BridgeFixture {
protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    // Each line declares a parameter with type and value, or a case variable. A menu line with the
    // write line after it makes that command create burner.cas, and the answer line gives the
    // reply to solve commands. A line feed inside a pattern or answer is written as backslash and
    // n so the rule stays on one fixture line.
    loadFixture(
        "param timestep real 0.005\n"
        "param maximum-timesteps integer 100\n"
        "param maximum-iterations integer 20\n"
        "param inlet-mode option fixed\n"
        "var cape-open/param-spec/inlet-mode ((spec-type . option) (option-list fixed free))\n"
        "var rp-ke #t\n"
        "var rp-3d #f\n"
        "var dpm/dpm_vof? #t\n"
        "menu exact wc \"burner\"\\n\n"
        "write burner.cas case\n"
        "menu prefix solve \n"
        "answer done\\n\n");
  }
};

}  // namespace

TEST_F(CaseFixtureTest, ParametersAreListedReadAndWritten) {
  // With 4, all four parameters come back in name order; with 0, only the two integer ones do.
  EXPECT_EQ(takeStrings(Mirvak::getParameters(4)),
            (std::vector<std::string>{"inlet-mode", "maximum-iterations", "maximum-timesteps",
                                      "timestep"}));
  EXPECT_EQ(takeStrings(Mirvak::getParameters(0)),
            (std::vector<std::string>{"maximum-iterations", "maximum-timesteps"}));
  EXPECT_EQ(takeText(Mirvak::getParameterProperty("inlet-mode", "spec-type")), "option");
  // inlet-mode has no default in its spec, so the lookup answers #f.
  EXPECT_EQ(takeText(Mirvak::getParameterProperty("inlet-mode", "default-value")), "#f");
  EXPECT_EQ(takeStrings(Mirvak::getStringArrayProperty("inlet-mode", "option-list")),
            (std::vector<std::string>{"fixed", "free"}));
  EXPECT_TRUE(Mirvak::doesParameterExist("timestep"));
  EXPECT_FALSE(Mirvak::doesParameterExist("time-average-outputs"));

  Mirvak::setParameterValue("inlet-mode", "free");
  Mirvak::setParameterValue("timestep", "0.01");
  EXPECT_EQ(takeText(Mirvak::getParameterValue("inlet-mode")), "free");
  EXPECT_EQ(takeText(Mirvak::getParameterValue("timestep")), "0.01");
  // An unknown parameter reads as "#f" rather than null.
  EXPECT_EQ(takeText(Mirvak::getParameterValue("missing")), "#f");
  EXPECT_TRUE(solver().unhandled().empty());
}

TEST_F(CaseFixtureTest, ModelSwitchesComeFromTheCaseVariables) {
  // Each answer comes from a fixture variable; the PDF switch has none, so it reads false.
  EXPECT_TRUE(Mirvak::isKEpsilonModelEnabled());
  EXPECT_FALSE(Mirvak::isKirvenCase3D());
  EXPECT_FALSE(Mirvak::isPDFModelEnabled());
  EXPECT_TRUE(Mirvak::isDenseDiscretePhaseModelActive());
  EXPECT_TRUE(solver().unhandled().empty());
}

TEST_F(CaseFixtureTest, SaveAndUnsteadyRunAgainstTheCase) {
  // The fixture's write rule creates burner.cas during the call, so the save check passes.
  EXPECT_NO_THROW(Mirvak::saveCaseFile("burner.cas"));
  EXPECT_EQ(takeText(Mirvak::calculateUnsteady()), "done");
  // The iterate command carries maximum-timesteps and maximum-iterations, 100 and 20 from the
  // fixture, and is the second-to-last command sent.
  EXPECT_EQ(solver().commands().end()[-2],
            menu("solve dual-time-iterate 100 20\n"));
  EXPECT_TRUE(solver().unhandled().empty());
}
