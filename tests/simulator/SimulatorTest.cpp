// The simulator stand-ins as the other tests rely on them: what a material
// object answers and keeps, the misbehaviour a script asks for, across the
// wire from torva-simulator and in this process.
#include <omniORB4/CORBA.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CAPEOPEN100.hh"
#include "SimulatorLogger.h"
#include "SimulatorObjectSet.h"
#include "SimulatorProcess.h"
#include "TORVA.hh"

namespace {

using namespace CAPEOPEN100::Common::Error;
using CAPEOPEN100::Business::PhyProp::Reactions::ICapeReactionChemistry;
using CAPEOPEN100::Business::PhyProp::Reactions::ICapeReactionChemistry_var;
using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject;
using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_ptr;
using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var;
using CAPEOPEN100::Common::Collection::ICapeCollection;
using CAPEOPEN100::Common::Collection::ICapeCollection_var;
using CAPEOPEN100::Common::Parameter::ICapeParameter;
using CAPEOPEN100::Common::Parameter::ICapeParameter_var;
using CAPEOPEN100::Common::Types::CapeArrayDouble;
using CAPEOPEN100::Common::Types::CapeArrayDouble_var;
using CAPEOPEN100::Common::Types::CapeArrayString;
using CAPEOPEN100::Common::Types::CapeArrayString_var;
using CAPEOPEN100::Common::Types::CapeArrayVariant_var;
using Strings = std::vector<std::string>;
using Doubles = std::vector<double>;

// Sets up one ORB and one active root POA for the whole suite. The scripted peers are reached as
// remote objects through this ORB.
class SimulatorTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static char program[] = "simulator_tests";
    char* argv[] = {program, nullptr};
    int argc = 1;
    // The client call timeout is given in milliseconds. The endpoint has no port, so the ORB picks
    // a free one on loopback.
    const char* options[][2] = {{"clientCallTimeOutPeriod", "60000"},
                                {"endPoint", "giop:tcp:127.0.0.1:"},
                                {nullptr, nullptr}};
    s_orb = CORBA::ORB_init(argc, argv, "omniORB4", options);
    CORBA::Object_var object = s_orb->resolve_initial_references("RootPOA");
    s_poa = PortableServer::POA::_narrow(object.in());
    PortableServer::POAManager_var manager = s_poa->the_POAManager();
    manager->activate();
  }
  static void TearDownTestSuite() {
    // The POA reference is dropped before the ORB is destroyed, and both end as nil for any later
    // suite.
    s_poa = PortableServer::POA::_nil();
    s_orb->destroy();
    s_orb = CORBA::ORB::_nil();
  }

  static Doubles doubles(const CapeArrayDouble& p_values) {
    Doubles out;
    for (CORBA::ULong i = 0; i < p_values.length(); ++i) out.push_back(p_values[i]);
    return out;
  }
  // Reads the Overall phase with no compound list and an empty calculation type. The simulator
  // records this as "GetProp(p, Overall, [], , basis)".
  static Doubles get(ICapeThermoMaterialObject_ptr p_pMaterial, const char* p_szProperty,
                     const char* p_szBasis) {
    CapeArrayDouble_var values =
        p_pMaterial->GetProp(p_szProperty, "Overall", CapeArrayString(), "", p_szBasis);
    return doubles(values.in());
  }
  static void set(ICapeThermoMaterialObject_ptr p_pMaterial, const char* p_szProperty,
                  const char* p_szBasis, const Doubles& p_adValues) {
    CapeArrayDouble values;
    values.length(static_cast<CORBA::ULong>(p_adValues.size()));
    for (CORBA::ULong i = 0; i < values.length(); ++i) values[i] = p_adValues[i];
    p_pMaterial->SetProp(p_szProperty, "Overall", CapeArrayString(), "", p_szBasis, values);
  }

  static CORBA::ORB_var s_orb;
  static PortableServer::POA_var s_poa;
};

CORBA::ORB_var SimulatorTest::s_orb;
PortableServer::POA_var SimulatorTest::s_poa;

TEST_F(SimulatorTest, MaterialObjectAnswersItsStreamAndReadsBackWhatIsWritten) {
  SimulatorProcess simulator(
      "material feed\ncomponents h2o co2\nweights 18 44\nphases Vapor Liquid\n"
      "temperature 300\npressure 101325\nflow mole 2\nfractions mole 0.5 0.5\n"
      "prop viscosity Vapor - 1e-5 nan\n");
  ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
  ICapeThermoMaterialObject_var feed = simulator.narrow<ICapeThermoMaterialObject>(s_orb, "feed");

  EXPECT_EQ(2, feed->GetNumComponents());
  CapeArrayString_var phases = feed->GetPhaseIds();
  ASSERT_EQ(2u, phases->length());
  EXPECT_STREQ("Liquid", phases[1]);
  EXPECT_EQ(Doubles{300}, get(feed, "temperature", ""));
  // The other basis comes from the weights: 2 mol/s of 18 and 44 g/mol.
  EXPECT_DOUBLE_EQ(0.062, get(feed, "totalFlow", "mass").at(0));
  const Doubles mass = get(feed, "fraction", "mass");
  ASSERT_EQ(2u, mass.size());
  // The mass fraction of h2o is 18 / 62 = 9/31.
  EXPECT_DOUBLE_EQ(9.0 / 31.0, mass[0]);
  CapeArrayDouble_var viscosity = feed->GetProp("viscosity", "Vapor", CapeArrayString(), "", "");
  ASSERT_EQ(2u, viscosity->length());
  // A NaN in the script reaches the caller unchanged.
  EXPECT_TRUE(std::isnan(viscosity[1]));
  // An unscripted property answers an empty array rather than an exception.
  EXPECT_TRUE(get(feed, "enthalpy", "mole").empty());

  // What the unit writes replaces the stream, the stale basis included.
  set(feed, "pressure", "", {250000});
  set(feed, "fraction", "mass", {0.5, 0.5});
  feed->CalcEquilibrium("TP", CapeArrayString());
  EXPECT_EQ(Doubles{250000}, get(feed, "pressure", ""));
  const Doubles mole = get(feed, "fraction", "mole");
  ASSERT_EQ(2u, mole.size());
  // With mass fractions of 0.5 each, h2o's mole fraction is (0.5/18) / (0.5/18 + 0.5/44) = 44/62.
  EXPECT_DOUBLE_EQ(44.0 / 62.0, mole[0]);

  // Every call is recorded in order, with its arguments and the values set.
  EXPECT_EQ((Strings{"GetNumComponents()", "GetPhaseIds()",
                     "GetProp(temperature, Overall, [], , )",
                     "GetProp(totalFlow, Overall, [], , mass)",
                     "GetProp(fraction, Overall, [], , mass)",
                     "GetProp(viscosity, Vapor, [], , )",
                     "GetProp(enthalpy, Overall, [], , mole)",
                     "SetProp(pressure, Overall, [], , , [250000])",
                     "SetProp(fraction, Overall, [], , mass, [0.5 0.5])",
                     "CalcEquilibrium(TP, [])",
                     "GetProp(pressure, Overall, [], , )",
                     "GetProp(fraction, Overall, [], , mole)"}),
            simulator.calls("feed"));
}

TEST_F(SimulatorTest, RaisesWhatTheScriptAsksWithEveryMember) {
  // "SetProp:temperature" raises only when temperature is set, "@2" limits a raise to the second
  // call, and an escaped quote stays inside a quoted value.
  SimulatorProcess simulator(
      "material feed\ncomponents a b\n"
      "raise SetProp:temperature ECapeSolvingError code=42 description=\"no \\\"T\\\"\" "
      "scope=flowsheet moreinfo=\"see log\"\n"
      "raise GetNumComponents@2 ECapeInvalidArgument code=3\n"
      "raise CalcEquilibrium BAD_PARAM code=5\n"
      "logger log\nraise logMessage:refuse ETorvaUnknown code=7 description=down\n"
      "raise popUpMessage COMM_FAILURE code=9 completed=maybe\n");
  ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
  ICapeThermoMaterialObject_var feed = simulator.narrow<ICapeThermoMaterialObject>(s_orb, "feed");
  TORVA::ILogger_var log = simulator.narrow<TORVA::ILogger>(s_orb, "log");

  set(feed, "pressure", "", {1});
  try {
    set(feed, "temperature", "", {300});
    ADD_FAILURE() << "no exception";
  } catch (const ECapeSolvingError& e) {
    EXPECT_EQ(42, e.code);
    EXPECT_STREQ("no \"T\"", e.description);
    EXPECT_STREQ("flowsheet", e.scope);
    // The interface and operation are filled in from the call itself, although the script names
    // neither.
    EXPECT_STREQ("ICapeThermoMaterialObject", e.interfaceName);
    EXPECT_STREQ("SetProp", e.operation);
    EXPECT_STREQ("see log", e.moreInfo);
  }
  // Only the second call raises.
  EXPECT_EQ(2, feed->GetNumComponents());
  EXPECT_THROW(feed->GetNumComponents(), ECapeInvalidArgument);
  EXPECT_EQ(2, feed->GetNumComponents());
  try {
    feed->CalcEquilibrium("TP", CapeArrayString());
    ADD_FAILURE() << "no exception";
  } catch (const CORBA::BAD_PARAM& e) {
    // A system exception's code becomes its minor code, and completion is COMPLETED_NO when the
    // script gives none.
    EXPECT_EQ(5u, e.minor());
    EXPECT_EQ(CORBA::COMPLETED_NO, e.completed());
  }
  log->logMessage(TORVA::LOG_DEBUG, "fine");
  EXPECT_THROW(log->logMessage(TORVA::LOG_DEBUG, "refuse"), TORVA::ETorvaUnknown);
  // A peer that may have done the work says so across the ORB.
  try {
    log->popUpMessage("shown?");
    ADD_FAILURE() << "no exception";
  } catch (const CORBA::COMM_FAILURE& e) {
    EXPECT_EQ(9u, e.minor());
    EXPECT_EQ(CORBA::COMPLETED_MAYBE, e.completed());
  }

  // Raised calls are recorded too.
  EXPECT_EQ(6u, simulator.calls("feed").size());
  EXPECT_EQ((Strings{"logMessage(LOG_DEBUG, fine)", "logMessage(LOG_DEBUG, refuse)",
                     "popUpMessage(shown?)"}),
            simulator.calls("log"));
}

TEST_F(SimulatorTest, DiesOnTheCallAskedAndHangsWithoutStoppingTheOthers) {
  // "die *@2 3" ends the process with status 3 on its second call to any member. "hang
  // logMessage@2" blocks only the logger's second message.
  SimulatorProcess dying("material feed\ncount 2\ndie *@2 3\n");
  SimulatorProcess hanging("logger log\nhang logMessage@2\nmaterial feed\ncount 4\n");
  ASSERT_TRUE(dying.isReady()) << dying.standardError();
  ASSERT_TRUE(hanging.isReady()) << hanging.standardError();

  ICapeThermoMaterialObject_var feed = dying.narrow<ICapeThermoMaterialObject>(s_orb, "feed");
  EXPECT_EQ(2, feed->GetNumComponents());
  // The dying peer answers the caller with a system exception.
  EXPECT_THROW(feed->GetNumComponents(), CORBA::SystemException);
  EXPECT_EQ(3, dying.waitForExit(std::chrono::seconds(60)));
  // The fatal call is recorded before the process exits.
  EXPECT_EQ(Strings(2, "GetNumComponents()"), dying.calls("feed"));

  TORVA::ILogger_var log = hanging.narrow<TORVA::ILogger>(s_orb, "log");
  log->logMessage(TORVA::LOG_ALWAYS, "first");
  // The 1000 ms timeout is set on this one reference, so the hanging call fails fast while the
  // suite's 60000 ms still holds for other calls.
  omniORB::setClientCallTimeout(log.in(), 1000);
  EXPECT_THROW(log->logMessage(TORVA::LOG_ALWAYS, "second"), CORBA::TIMEOUT);
  ICapeThermoMaterialObject_var other = hanging.narrow<ICapeThermoMaterialObject>(s_orb, "feed");
  // A second object in the hanging process still answers, so the hang blocks only its own call.
  EXPECT_EQ(4, other->GetNumComponents());
  EXPECT_EQ((Strings{"logMessage(LOG_ALWAYS, first)", "logMessage(LOG_ALWAYS, second)"}),
            hanging.calls("log"));
}

TEST_F(SimulatorTest, ReactionObjectHandsOutItsParameters) {
  SimulatorProcess simulator(
      "reactions chemistry\ncombustion R1\nreaction EQ equilibrium\ncompounds A B\n"
      "coefficients -1 1\nparameter Kind \"fast\"\n");
  ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
  ICapeReactionChemistry_var chemistry =
      simulator.narrow<ICapeReactionChemistry>(s_orb, "chemistry");

  // The combustion directive and the EQ reaction make two reactions. Lookups in this test use
  // names the script gave, with "r1" for R1's coefficients.
  EXPECT_EQ(2, chemistry->GetNumberOfReactions());
  CapeArrayDouble_var coefficients = chemistry->GetStoichiometricCoefficients("r1");
  EXPECT_EQ((Doubles{-1, -2, 1}), doubles(coefficients.in()));
  EXPECT_EQ(CAPEOPEN100::Business::PhyProp::Reactions::CAPE_EQUILIBRIUM,
            chemistry->GetReactionType("EQ"));
  // Asking for a reaction the script never defined raises ECapeUnknown.
  EXPECT_THROW(chemistry->GetReactionType("R2"), ECapeUnknown);

  CORBA::Object_var object = chemistry->GetReactionParameters("R1");
  ICapeCollection_var parameters = ICapeCollection::_narrow(object.in());
  ASSERT_FALSE(CORBA::is_nil(parameters.in()));
  // The parameters of R1 come as a collection of six, one of which is an activation energy of 2e8.
  EXPECT_EQ(6, parameters->Count());
  object = parameters->ItemByName("ActivationEnergy");
  ICapeParameter_var energy = ICapeParameter::_narrow(object.in());
  ASSERT_FALSE(CORBA::is_nil(energy.in()));
  CORBA::Any_var value = energy->GetValue();
  CORBA::Double number = 0;
  ASSERT_TRUE(value.in() >>= number);
  EXPECT_EQ(2e8, number);

  // Calls on the collection and on its parameter are recorded under dotted names below the
  // reaction object.
  EXPECT_EQ((Strings{"GetNumberOfReactions()", "GetStoichiometricCoefficients(r1)",
                     "GetReactionType(EQ)", "GetReactionType(R2)", "GetReactionParameters(R1)"}),
            simulator.calls("chemistry"));
  EXPECT_EQ((Strings{"Count()", "ItemByName(ActivationEnergy)"}),
            simulator.calls("chemistry.R1"));
  EXPECT_EQ(Strings{"GetValue()"}, simulator.calls("chemistry.R1.ActivationEnergy"));
}

// A benchmark's timed peer: the stand-ins answer and misbehave as scripted,
// their parts included, and record nothing, neither in the call file nor in
// their lists; records can be turned on again in this process.
TEST_F(SimulatorTest, WithoutRecordsAnswersAsScriptedAndRecordsNothing) {
  SimulatorProcess simulator(
      "material feed\ncomponents a b\ntemperature 300\nraise GetNumComponents@2 ECapeInvalidArgument\n"
      "reactions chemistry\ncombustion R1\n",
      std::chrono::seconds(60), std::chrono::seconds(240), {"--no-records"});
  ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
  ICapeThermoMaterialObject_var feed = simulator.narrow<ICapeThermoMaterialObject>(s_orb, "feed");
  ICapeReactionChemistry_var chemistry =
      simulator.narrow<ICapeReactionChemistry>(s_orb, "chemistry");

  EXPECT_EQ(Doubles{300}, get(feed, "temperature", ""));
  set(feed, "temperature", "", {310});
  EXPECT_EQ(Doubles{310}, get(feed, "temperature", ""));
  // The scripted raise on the second call still works without records.
  EXPECT_EQ(2, feed->GetNumComponents());
  EXPECT_THROW(feed->GetNumComponents(), ECapeInvalidArgument);
  CORBA::Object_var object = chemistry->GetReactionParameters("R1");
  ICapeCollection_var parameters = ICapeCollection::_narrow(object.in());
  ASSERT_FALSE(CORBA::is_nil(parameters.in()));
  EXPECT_EQ(6, parameters->Count());
  object = parameters->ItemByName("ActivationEnergy");
  ICapeParameter_var energy = ICapeParameter::_narrow(object.in());
  ASSERT_FALSE(CORBA::is_nil(energy.in()));
  CORBA::Any_var value = energy->GetValue();

  for (const char* name : {"feed", "chemistry", "chemistry.R1", "chemistry.R1.ActivationEnergy"})
    EXPECT_EQ(Strings(), simulator.calls(name)) << name;

  PortableServer::Servant_var<SimulatorLogger> logger = new SimulatorLogger("log");
  // Records can be switched off and on for a logger built in this process.
  logger->setKeepRecords(false);
  logger->logMessage(TORVA::LOG_DEBUG, "unrecorded");
  EXPECT_TRUE(logger->calls().empty());
  logger->setKeepRecords(true);
  logger->logMessage(TORVA::LOG_DEBUG, "recorded");
  EXPECT_EQ(Strings{"logMessage(LOG_DEBUG, recorded)"}, logger->callTexts());
}

TEST_F(SimulatorTest, LoggerKeepsMessagesAsSentAndAnswersAsTold) {
  SimulatorProcess simulator("logger log\nanswer popUpOkCancelQuestion ANSWER_CANCEL\n");
  ASSERT_TRUE(simulator.isReady()) << simulator.standardError();
  TORVA::ILogger_var log = simulator.narrow<TORVA::ILogger>(s_orb, "log");

  // The message holds a line break, a backslash and a tab, and the record must keep them exactly
  // as sent.
  log->logMessage(TORVA::LOG_TORVA, "two\nlines \\ and a tab\t");
  EXPECT_EQ(TORVA::ANSWER_CANCEL, log->popUpOkCancelQuestion("go?"));
  // An unscripted question answers ANSWER_YES.
  EXPECT_EQ(TORVA::ANSWER_YES, log->popUpYesNoQuestion("sure?"));

  EXPECT_EQ((Strings{"logMessage(LOG_TORVA, two\nlines \\ and a tab\t)",
                     "popUpOkCancelQuestion(go?)", "popUpYesNoQuestion(sure?)"}),
            simulator.calls("log"));
}

TEST_F(SimulatorTest, BadScriptsNameTheLine) {
  const struct {
    const char* script;
    const char* reason;
  } cases[] = {
      {"components a\n", "script line 1 (components a): no stand-in started yet"},
      {"material m\n\nweights 18 x\n", "script line 3 (weights 18 x): not a number: x"},
      {"material m\nflavour sweet\n", "unknown directive flavour"},
      {"material m\nmaterial m\n", "a second stand-in named m"},
      {"logger l\nraise logMessage EWhatever\n", "unknown exception EWhatever"},
      {"logger l\nraise logMessage@0 ETorvaUnknown\n", "bad call number"},
      {"logger l\nraise logMessage ETorvaUnknown colour=red\n", "unknown member colour"},
      {"logger l\nraise logMessage TIMEOUT completed=perhaps\n", "completed takes no, yes or maybe"},
      {"reactions r\ncompounds A\n", "no reaction yet"},
      {"cologger c\nhang \"popupMessage\n", "a quote is not closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      // Building the object set parses the script and throws std::invalid_argument for any bad
      // line.
      SimulatorObjectSet objects(c.script);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find(c.reason)) << e.what();
    }
  }

  // A process given a bad script never becomes ready and exits with status 2.
  SimulatorProcess simulator("material m\nflavour sweet\n");
  EXPECT_FALSE(simulator.isReady());
  EXPECT_EQ(2, simulator.waitForExit(std::chrono::seconds(60)));
}

TEST_F(SimulatorTest, HangingCallInThisProcessGoesOnWhenReleased) {
  PortableServer::Servant_var<SimulatorLogger> logger = new SimulatorLogger("log");
  logger->load("hang logMessage\n");
  // The call blocks on another thread while the test watches it from this one.
  std::thread caller([&logger] { logger->logMessage(TORVA::LOG_DEBUG, "waits"); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polls every 10 ms, for at most 60 s, until the hang is registered.
  while (logger->behaviour().hangingCalls() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(1, logger->behaviour().hangingCalls());
  // The message is not yet kept while the call hangs.
  EXPECT_TRUE(logger->texts().empty());

  logger->behaviour().releaseHangs();
  // The join makes sure the released call has finished before its text is checked.
  caller.join();
  EXPECT_EQ(Strings{"waits"}, logger->texts());
}

}  // namespace
