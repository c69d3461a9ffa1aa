// Public and private species: the lists, their cache and the two matrices.
#include "Mirvak.h"
#include "SpeciesBridgeTest.h"

using CAPEOPEN100::Common::Error::ECapeOutOfResources;
using CAPEOPEN100::Common::Error::ECapeSolvingError;
using Strings = std::vector<std::string>;

namespace {

class SpeciesListsTest : public SpeciesBridgeTest {};

TEST_F(SpeciesListsTest, DerivesOrderFlagsAndMappingFromTheCaseLists) {
  loadFixture(kThreeSpecies);
  // The order comes from the status list and includes the private B.
  EXPECT_EQ((Strings{"A", "B", "D"}), takeList(Mirvak::getAllSpecies()));
  EXPECT_FALSE(Mirvak::isSpeciesPrivate("A"));
  EXPECT_TRUE(Mirvak::isSpeciesPrivate("B"));
  EXPECT_FALSE(Mirvak::isSpeciesPrivate("D"));
  EXPECT_EQ("A", takeText(Mirvak::getMappedPublicSpecie("B")));
  EXPECT_TRUE(errors().empty());
  // Each list once: the status list for the order, again for the flags,
  // again with the mapping list for the mapping.
  EXPECT_EQ((Strings{"(co-exec get-species-status)", "(co-exec get-species-status)",
                     "(co-exec get-species-status)", "(co-exec get-private-species-map)"}),
            commands());
}

TEST_F(SpeciesListsTest, ServesTheListsFromTheCacheUntilTheCaseChanges) {
  loadFixture(kThreeSpecies);
  char** first = Mirvak::getAllSpecies();
  Mirvak::isSpeciesPrivate("B");
  takeText(Mirvak::getMappedPublicSpecie("B"));
  // After this, commands() shows only what the cached calls send.
  solver().clearRecords();

  char** second = Mirvak::getAllSpecies();
  EXPECT_NE(first, second);
  EXPECT_EQ(takeList(first), takeList(second));
  EXPECT_TRUE(Mirvak::isSpeciesPrivate("B"));
  // No command at all proves the list, the flags and the mapping were all served from the cache.
  EXPECT_TRUE(commands().empty());

  // A new case names B public: neither the order nor the flags may come
  // from the previous one.
  solver().reset();
  // The "rc " menu entry answers the command that loadCase sends; an unanswered one would fail
  // TearDown.
  loadFixture(
      "command exact (co-exec get-species-status)\n"
      "answer ((A public) (C public))\n"
      "command exact (co-exec get-private-species-map)\n"
      "answer ()\n"
      "menu prefix rc \n"
      "answer \n");
  Mirvak::loadCase("next.cas");
  EXPECT_EQ((Strings{"A", "C"}), takeList(Mirvak::getAllSpecies()));
  EXPECT_FALSE(Mirvak::isSpeciesPrivate("B"));
  // B is unknown in the new case, so its mapping is empty.
  EXPECT_EQ("", takeText(Mirvak::getMappedPublicSpecie("B")));
}

TEST_F(SpeciesListsTest, InitializeForgetsTheLists) {
  loadFixture(kThreeSpecies);
  takeList(Mirvak::getAllSpecies());
  ASSERT_TRUE(Mirvak::initialize());
  solver().clearRecords();
  takeList(Mirvak::getAllSpecies());
  // initialize dropped the cached list, so the status list is asked again.
  EXPECT_EQ((Strings{"(co-exec get-species-status)"}), commands());
}

TEST_F(SpeciesListsTest, MapsEveryPrivateSpeciesWhateverTheOrderOfQuestions) {
  loadFixture(
      "command exact (co-exec get-species-status)\n"
      "answer ((A public) (B private) (D public) (E private))\n"
      "command exact (co-exec get-private-species-map)\n"
      "answer ((B A) (E D))\n");
  // E comes after B in the mapping list but is asked first, and each still finds its partner.
  EXPECT_EQ("D", takeText(Mirvak::getMappedPublicSpecie("E")));
  EXPECT_EQ("A", takeText(Mirvak::getMappedPublicSpecie("B")));
}

TEST_F(SpeciesListsTest, PublicAndUnknownNamesHaveNoMapping) {
  loadFixture(kThreeSpecies);
  EXPECT_EQ("A", takeText(Mirvak::getMappedPublicSpecie("A")));
  // A public name gives itself back and logs one error.
  EXPECT_EQ((Strings{"ERROR:  A mapped public species was requested for a PUBLIC species:  A"}),
            errors());
  EXPECT_FALSE(Mirvak::isSpeciesPrivate("Z"));
  EXPECT_EQ("", takeText(Mirvak::getMappedPublicSpecie("Z")));
  // An unknown name gives an empty mapping and adds no error, so the count stays at 1.
  EXPECT_EQ(1u, errors().size());
}

TEST_F(SpeciesListsTest, ListsThatBreakTheirPatternAreReadWithinBounds) {
  // A status word first, and a private species without a partner at the
  // end of the mapping list.
  loadFixture(
      "command exact (co-exec get-species-status)\n"
      "answer (private A public B private)\n"
      "command exact (co-exec get-private-species-map)\n"
      "answer (X A B)\n");
  // The leading status word is not taken as a species, and the pairs "A public" and "B private"
  // still give A, B with B private.
  EXPECT_EQ((Strings{"A", "B"}), takeList(Mirvak::getAllSpecies()));
  EXPECT_TRUE(Mirvak::isSpeciesPrivate("B"));
  // B is last in (X A B) and has no partner, so its mapping is empty.
  EXPECT_EQ("", takeText(Mirvak::getMappedPublicSpecie("B")));
}

TEST_F(SpeciesListsTest, BuildsTheInletAndOutletMatrices) {
  loadFixture(kThreeSpecies);
  // Six entries, two public species by three species; the private B gets no 1 here.
  EXPECT_EQ((std::vector<float>{1, 0, 0, 0, 0, 1}),
            takeMatrix(Mirvak::getInletSpeciesMatrix("inlet-1", true), 6));
  // Split as {1,1,0} for A and {0,0,1} for D over A, B, D, so B is counted toward A.
  EXPECT_EQ((std::vector<int>{1, 1, 0, 0, 0, 1}),
            takeMatrix(Mirvak::getOutletSpeciesMatrix(), 6));
  EXPECT_TRUE(errors().empty());
}

TEST_F(SpeciesListsTest, OutletMatrixWithoutPrivateSpeciesIsTheIdentity) {
  loadFixture(kPublicOnly);
  // A 2 by 2 identity built from the two counts alone; no list is asked for.
  EXPECT_EQ((std::vector<int>{1, 0, 0, 1}), takeMatrix(Mirvak::getOutletSpeciesMatrix(), 4));
  EXPECT_EQ((Strings{"(co-exec co-get-private-species-count)",
                     "(co-exec co-get-public-species-count)"}),
            commands());
}

TEST_F(SpeciesListsTest, CountsThatDisagreeWithTheListsFail) {
  struct Case {
    const char* publicCount;
    const char* privateCount;
  };
  // More species counted than listed, a count of 0 from "#f", a negative count.
  for (const Case& c : {Case{"3", "1"}, Case{"#f", "1"}, Case{"2", "2"}, Case{"-1", "1"}}) {
    SCOPED_TRACE(std::string(c.publicCount) + " " + c.privateCount);
    solver().reset();
    // Clears the lists cached by the previous case so that each case reads its own counts.
    Mirvak::resetSpeciesCaches();
    loadFixture(std::string("command exact (co-exec co-get-public-species-count)\nanswer ") +
                c.publicCount + "\ncommand exact (co-exec co-get-private-species-count)\nanswer " +
                c.privateCount + "\n" + kThreeSpecies);
    // delete[] frees the matrix if one is returned.
    expectCapeError<ECapeSolvingError>(
        [] { delete[] Mirvak::getInletSpeciesMatrix("inlet-1", true); }, 12,
        "ERROR:  An unknown exception was caught in Mirvak::getInletSpeciesMatrix... the "
        "simulation will now be aborted.\n",
        "ICapeUnit", "Calculate");
    expectCapeError<ECapeSolvingError>(
        [] { delete[] Mirvak::getOutletSpeciesMatrix(); }, 12,
        "ERROR:  An unknown exception was caught in Mirvak::getOutleSpeciesMatrix... the "
        "simulation will now be aborted.\n",
        "ICapeUnit", "Calculate");
  }
}

TEST_F(SpeciesListsTest, UnknownPrivateParameterIsOutOfResources) {
  // No fixture is loaded: the name is rejected with code 9 before the solver is asked.
  expectCapeError<ECapeOutOfResources>(
      [] { Mirvak::freeString(Mirvak::getPrivateParameterValue("public-species")); }, 9,
      "Error trying to retrieve private parameter value - parameter unidentified.", "Mirvak",
      "getPrivateParameterValue");
  EXPECT_EQ((Strings{"ERROR:  Error trying to retrieve private parameter value - parameter "
                     "unidentified.  Parameter:   public-species"}),
            errors());
  // The unknown name never reaches the solver.
  EXPECT_TRUE(commands().empty());
}

TEST_F(SpeciesListsTest, ReadsCountsAndPublicSpecies) {
  loadFixture(kThreeSpecies);
  EXPECT_EQ(2, Mirvak::getNumberOfPublicSpecies());
  EXPECT_EQ(1, Mirvak::getNumberOfPrivateSpecies());
  EXPECT_EQ((Strings{"A", "D"}), takeList(Mirvak::getMaterialNames()));
  // getMaterialNames goes through getPublicSpecies and frees that list with deleteStringArray.
  EXPECT_EQ((Strings{"Entering Mirvak::getNumberOfPublicSpecies",
                     "Entering Mirvak::getNumberOfPrivateSpecies",
                     "Entering Mirvak::getMaterialNames", "Entering Mirvak::getPublicSpecies",
                     "The public species in the KIRVEN case are:    (A D)",
                     "\t\t\tEntering Mirvak::deleteStringArray"}),
            lines());
  // Counts are asked anew on every call.
  Mirvak::getNumberOfPublicSpecies();
  // Public count, private count and public species, then the public count once more, since counts
  // are not cached.
  EXPECT_EQ(4u, commands().size());
}

}  // namespace
