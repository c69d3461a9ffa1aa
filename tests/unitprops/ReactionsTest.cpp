// Kinetic reactions of the simulator's reaction object passed to the solver.
#include <functional>
#include <string>
#include <vector>

#include "Mirvak.h"
#include "ReactionsFixture.h"
#include "SimulatorCollection.h"

using CAPEOPEN100::Business::PhyProp::Reactions::CAPE_EQUILIBRIUM;
using CAPEOPEN100::Common::Error::ECapeOutOfResources;
using CAPEOPEN100::Common::Error::ECapeUnknown;
using Strings = std::vector<std::string>;

namespace {

// Each test starts from one unit with the reaction rules loaded, so the solver's recorded commands
// can be filtered down to the reaction transfer.
class ReactionsTest : public ReactionsFixture {
protected:
  void SetUp() override {
    ReactionsFixture::SetUp();
    loadReactionRules();
    makeUnit("(feed)", "(product)");
  }

  // A fresh, empty reaction object on each call; a test that calls this twice gets two separate
  // objects.
  SimulatorReactionObject* reactionObject() { return activate(new SimulatorReactionObject()); }

  // Takes a new reference from _this on each call, so the same object can be set more than once,
  // as AnythingButAReactionObjectIsStoredAsNil does; the reference is released when this returns.
  void setReactionObject(SimulatorReactionObject* p_pObject) {
    CORBA::Object_var reference = p_pObject->_this();
    m_pUnit->SetReactionObject(reference.in());
  }
};

TEST_F(ReactionsTest, KineticReactionGoesToTheSolverInOrder) {
  SimulatorReactionObject* object = reactionObject();
  object->addReaction(combustion("R1"));

  setReactionObject(object);

  // The exponent is the last number of each compound command: CH4 1, O2 2, CO2 0, the same values
  // concentrationExponents must hold below.
  EXPECT_EQ(combustionCommands("r1", 1), reactionCommands());
  // GetReactionConcBasis(r1) appears twice, before the reaction type and again after the base
  // reactant; this list fixes the exact order of the queries.
  EXPECT_EQ((Strings{"GetNumberOfReactions()", "GetReactionsIds()", "GetReactionConcBasis(r1)",
                     "GetReactionType(r1)", "GetReactionParameters(r1)", "GetReactionPhase(r1)",
                     "GetNumberOfReactionCompounds(r1)", "GetBaseReactant(r1)",
                     "GetReactionConcBasis(r1)", "GetReactionCompoundIds(r1)",
                     "GetStoichiometricCoefficients(r1)"}),
            object->callTexts());
  EXPECT_EQ((std::vector<double>{1, 2, 0}), m_pUnit->concentrationExponents());
  EXPECT_TRUE(m_pUnit->hasReactionObject());
  // Each step of the transfer must leave its entry at log level 3.
  for (const char* trace :
       {"Entering ICapeUnitImpl::SetReactionObject", "Entering ICapeUnitImpl::setStreamReactions",
        "Entering ICapeUnitImpl::setConcExponents",
        "Entering ICapeUnitImpl::getReactionParameter"}) {
    EXPECT_TRUE(logHas(3, trace)) << trace;
  }
  // Level 0 is where the refusals below are logged, so a good transfer leaves it empty.
  EXPECT_TRUE(logTexts(0).empty());
}

// Only the kinetic reaction Rb is sent and counted, giving co-set-number-reactions 1, though EQ1
// is still queried.
TEST_F(ReactionsTest, EquilibriumReactionsAreSkippedButCounted) {
  SimulatorReactionObject* object = reactionObject();
  SimulatorReaction equilibrium = combustion("EQ1");
  equilibrium.m_eType = CAPE_EQUILIBRIUM;
  object->addReaction(equilibrium);
  // A coefficient of exactly 0 is a product; an exponent from 1e35 up is 0.
  object->addReaction(
      SimulatorReaction::kinetic("Rb", {"A", "B", "C"}, {-1, 0, 2}, {1e35, 9.9e34, 0.5}, 1, 2, 3));

  setReactionObject(object);

  // 9.9e34 lies below the 1e35 cutoff and is kept, but it arrives narrowed to float; formatting
  // the same narrowed value with %f keeps the expected text exact.
  const std::string large = Mirvak::format("%f", static_cast<double>(static_cast<float>(9.9e34)));
  // The coefficients -1, 0 and 2 make A a reactant with coefficient 1 and exponent 0 (1e35 reads
  // as 0), and B and C products; kinetic's last three arguments 1, 2, 3 come out in the arrhenius
  // command as 1, 3, 2.
  EXPECT_EQ((Strings{"(co-exec co-init-conc-basis \"rb\" \"molarity\")",
                     "(co-exec co-set-reaction-reactant \"rb\" \"A\" 1.000000 0.000000)",
                     "(co-exec co-set-reaction-product \"rb\" \"B\" 0.000000 " + large + ")",
                     "(co-exec co-set-reaction-product \"rb\" \"C\" 2.000000 0.500000)",
                     "(co-exec co-set-arrhenius-parameters \"rb\" 1.000000e+00 3.000000e+00 "
                     "2.000000e+00)",
                     "(co-exec co-set-number-reactions 1)"}),
            reactionCommands());
  // The equilibrium reaction's parameters are fetched all the same.
  const Strings calls = object->callTexts();
  // Calls 0 to 3 are the count, the IDs, and EQ1's basis and type; after EQ1's parameters at 4 the
  // next call already belongs to rb, so EQ1 gets no phase or compound queries.
  EXPECT_EQ("GetReactionParameters(eq1)", calls[4]);
  EXPECT_EQ("GetReactionConcBasis(rb)", calls[5]);
}

TEST_F(ReactionsTest, NothingToTransfer) {
  struct Case {
    const char* label;
    bool equilibriumOnly;
    Strings commands;
  };
  for (const Case& c :
       {Case{"no reaction", false, {}},
        Case{"only equilibrium reactions", true, {"(co-exec co-set-number-reactions 0)"}}}) {
    SCOPED_TRACE(c.label);
    // Both cases share one unit and solver, so the records are cleared for each.
    solver().clearRecords();
    SimulatorReactionObject* object = reactionObject();
    // With no reaction nothing is sent, not even a count of 0, while an equilibrium-only object
    // does send the count 0.
    if (c.equilibriumOnly) {
      SimulatorReaction equilibrium = combustion("EQ1");
      equilibrium.m_eType = CAPE_EQUILIBRIUM;
      object->addReaction(equilibrium);
    }
    setReactionObject(object);
    EXPECT_EQ(c.commands, reactionCommands());
    if (!c.equilibriumOnly) {
      // An empty object is asked for nothing but its count.
      EXPECT_EQ(Strings{"GetNumberOfReactions()"}, object->callTexts());
    }
  }
}

// The combustion transfer is made twice with the records cleared between, so the last check sees
// only the second one: neither the collection nor nil sends anything, and both leave the unit
// without a reaction object.
TEST_F(ReactionsTest, AnythingButAReactionObjectIsStoredAsNil) {
  SimulatorReactionObject* object = reactionObject();
  object->addReaction(combustion("R1"));
  setReactionObject(object);
  solver().clearRecords();

  // A collection is a CORBA object but not a reaction object, so SetReactionObject must not keep
  // it.
  SimulatorCollection* collection = activate(new SimulatorCollection("other", "not reactions"));
  CORBA::Object_var notReactions = collection->_this();
  m_pUnit->SetReactionObject(notReactions.in());
  EXPECT_FALSE(m_pUnit->hasReactionObject());

  setReactionObject(object);
  m_pUnit->SetReactionObject(CORBA::Object::_nil());
  EXPECT_FALSE(m_pUnit->hasReactionObject());
  EXPECT_EQ(combustionCommands("r1", 1), reactionCommands());
}

// Each case breaks one rule; the call throws ECapeUnknown with code 13, logs the same message at
// level 0, and leaves only the commands sent before the check failed.
TEST_F(ReactionsTest, InconsistentReactionsAreRefused) {
  struct Case {
    const char* label;
    std::function<void(SimulatorReactionObject*)> prepare;
    const char* message;
    Strings commands;  // sent before the failure
  };
  // Where a check on the compounds fails, the basis command has already been sent.
  const Strings basisOnly{"(co-exec co-init-conc-basis \"r1\" \"molarity\")"};
  const Case cases[] = {
      {"more coefficients than compounds",
       [](SimulatorReactionObject* object) {
         SimulatorReaction reaction = combustion("R1");
         // A fourth coefficient against three compounds and three IDs.
         reaction.m_adCoefficients.push_back(3);
         object->addReaction(reaction);
       },
       "ERROR:  The reaction r1 has 3 compounds, but the reaction object gives 3 compound IDs "
       "and 4 stoichiometric coefficients.",
       basisOnly},
      {"more compounds than IDs",
       [](SimulatorReactionObject* object) {
         SimulatorReaction reaction = combustion("R1");
         reaction.m_lCompoundCount = 4;
         object->addReaction(reaction);
       },
       "ERROR:  The reaction r1 has 4 compounds, but the reaction object gives 3 compound IDs "
       "and 3 stoichiometric coefficients.",
       basisOnly},
      {"more reactions than IDs",
       [](SimulatorReactionObject* object) {
         object->addReaction(combustion("R1"));
         // The count 2 against one listed ID fails before any command, so the list stays empty.
         object->setNumberOfReactions(2);
       },
       "ERROR:  The reaction object reports 2 reactions but lists 1 IDs.",
       {}},
      {"a missing exponent",
       [](SimulatorReactionObject* object) {
         SimulatorReaction reaction = combustion("R1");
         reaction.m_parameters.pop_back();
         object->addReaction(reaction);
       },
       "ERROR:  The reaction parameter ConcentrationExponents2 is missing.", basisOnly},
      {"a parameter that is no double",
       [](SimulatorReactionObject* object) {
         SimulatorReaction reaction = combustion("R1");
         // Index 2 is ActivationEnergy, as the message shows; this fails after all three compound
         // commands are sent and before the arrhenius command.
         reaction.m_parameters[2].second <<= "fast";
         object->addReaction(reaction);
       },
       "ERROR:  The reaction parameter ActivationEnergy holds no double.",
       {"(co-exec co-init-conc-basis \"r1\" \"molarity\")",
        "(co-exec co-set-reaction-reactant \"r1\" \"CH4\" 1.000000 1.000000)",
        "(co-exec co-set-reaction-reactant \"r1\" \"O2\" 2.000000 2.000000)",
        "(co-exec co-set-reaction-product \"r1\" \"CO2\" 1.000000 0.000000)"}},
      {"an ID the solver cannot take",
       [](SimulatorReactionObject* object) { object->addReaction(combustion("R\t1")); },
       "ERROR:  The reaction r\t1 cannot be passed to KIRVEN: its ID or concentration basis holds "
       "a character KIRVEN cannot take.",
       {}},
      {"a compound the solver cannot take",
       [](SimulatorReactionObject* object) {
         // O2\n is the second compound, yet the CH4 command is not sent either: the compounds are
         // all checked before any of them goes out, unlike the tab in an ID, which stops even the
         // basis command.
         object->addReaction(
             SimulatorReaction::kinetic("R1", {"CH4", "O2\n"}, {-1, 1}, {1, 1}, 1, 2, 3));
       },
       "ERROR:  The compound O2\n of the reaction r1 cannot be passed to KIRVEN: its name or its "
       "numbers cannot be sent.",
       basisOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    solver().clearRecords();
    // The log is cleared too, so the level 0 check sees only this case's message.
    m_pLog->clear();
    SimulatorReactionObject* object = reactionObject();
    c.prepare(object);

    expectCapeError<ECapeUnknown>([this, object] { setReactionObject(object); }, 13, c.message, "",
                                  "ICapeUnit", "SetReactionObject", "");
    EXPECT_EQ(Strings{c.message}, logTexts(0));
    EXPECT_EQ(c.commands, reactionCommands());
  }
}

TEST_F(ReactionsTest, TooManyReactionsAreRefusedBeforeAnyIsSent) {
  SimulatorReactionObject* object = reactionObject();
  object->addReaction(combustion("R1"));
  // 257 is one over the 256 the solver takes; the object still lists only one ID, so the limit is
  // checked on the reported count alone.
  object->setNumberOfReactions(257);

  const char message[] =
      "ERROR:  The reaction object holds 257 reactions; KIRVEN takes at most 256.";
  expectCapeError<ECapeOutOfResources>([this, object] { setReactionObject(object); }, 13, message,
                                       "", "ICapeUnit", "SetReactionObject", "");
  EXPECT_EQ(Strings{message}, logTexts(0));
  EXPECT_EQ(Strings{}, reactionCommands());
  // Only the count is queried, so the limit is checked before the IDs are asked for.
  EXPECT_EQ(Strings{"GetNumberOfReactions()"}, object->callTexts());
}

}  // namespace
