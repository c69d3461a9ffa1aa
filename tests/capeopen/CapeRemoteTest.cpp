// The collections, parameters, specifications and ports of a served case,
// called from this process over real CORBA: values in Anys, exceptions with
// their members, nil references, empty sequences, and the callbacks to the
// stand-in material objects and logger this process serves.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CAPEOPEN100.hh"
#include "CTorvaCorbaManager.h"
#include "CapeCase.h"
#include "SimulatorLogger.h"
#include "ServerProcess.h"
#include "SimulatorMaterialObject.h"
#include "TempDir.h"

using namespace CAPEOPEN100::Common::Parameter;
using namespace CAPEOPEN100::Business::UnitOp::Unit;
using CAPEOPEN100::Common::Collection::ICapeCollection;
using CAPEOPEN100::Common::Collection::ICapeCollection_var;
using CAPEOPEN100::Common::Error::ECapeComputation;
using CAPEOPEN100::Common::Error::ECapeFailedInitialisation;
using CAPEOPEN100::Common::Error::ECapeInvalidArgument;
using CAPEOPEN100::Common::Identification::ICapeIdentification;
using CAPEOPEN100::Common::Identification::ICapeIdentification_var;
using CAPEOPEN100::Common::Types::CAPE_INVALID;
using CAPEOPEN100::Common::Types::CAPE_NOT_VALIDATED;
using CAPEOPEN100::Common::Types::CAPE_VALID;
using CAPEOPEN100::Common::Utilities::ICapeUtilities;
using CAPEOPEN100::Common::Utilities::ICapeUtilities_var;
using MaterialObject = CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject;

namespace {

// Ten blanks, the separator expected between the velocity-components entries.
const std::string kTen = "          ";

// This process's ORB: calls to the server give up in bounded time, and the
// stand-ins are served by the ORB's own threads.
class RemoteEnvironment : public ::testing::Environment {
 public:
  // The arrays are static and non-const because setOrbArguments takes char*; they are passed
  // before getInstance so that the ORB is made with a 30000 ms client call timeout.
  void SetUp() override {
    static char program[] = "capeopen_remote_tests";
    static char option[] = "-ORBclientCallTimeOutPeriod";
    static char value[] = "30000";
    char* args[] = {program, option, value};
    CTorvaCorbaManager::setOrbArguments(3, args);
    s_pManager = CTorvaCorbaManager::getInstance();
  }
  // The manager instance is released before the communication environment is finished.
  void TearDown() override {
    CTorvaCorbaManager::releaseInstance();
    CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment();
  }
  // Returns a borrowed ORB pointer, usable only between SetUp and TearDown while the manager holds
  // it.
  static CORBA::ORB_ptr orb() { return s_pManager->getOrb().in(); }

 private:
  static CTorvaCorbaManager* s_pManager;
};

// Null until the environment's SetUp runs, which Google Test does before any test.
CTorvaCorbaManager* RemoteEnvironment::s_pManager = nullptr;
::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new RemoteEnvironment());

// Each helper inserts through the overload for its C++ type, so a double travels as a CORBA
// double, a Long as a long and a C string as a string.
CORBA::Any anyDouble(double p_d) {
  CORBA::Any a;
  a <<= p_d;
  return a;
}
CORBA::Any anyLong(CORBA::Long p_l) {
  CORBA::Any a;
  a <<= p_l;
  return a;
}
CORBA::Any anyString(const char* p_sz) {
  CORBA::Any a;
  a <<= p_sz;
  return a;
}

// Reads the component name through ICapeIdentification; the item is borrowed, and the String_var
// frees the returned copy.
std::string nameOf(CORBA::Object_ptr p_pItem) {
  ICapeIdentification_var identified = ICapeIdentification::_narrow(p_pItem);
  CORBA::String_var name = identified->GetComponentName();
  return name.in();
}

// Copies the sequence in order; an empty sequence gives an empty vector.
std::vector<std::string> stringsOf(const CAPEOPEN100::Common::Types::CapeArrayString& p_array) {
  std::vector<std::string> out;
  for (CORBA::ULong i = 0; i < p_array.length(); ++i) out.emplace_back(p_array[i].in());
  return out;
}

class CapeRemoteTest : public ::testing::Test {
 protected:
  // Writes the case's fixture, then starts the server with the case directory and "120", giving it
  // 60 s to become ready and a 20000 ms timeout for its calls back to this process.
  void start(const CapeCase& p_case) {
    m_case.write("case.fixture", p_case.fixture());
    // Calls back to this process (logger, material objects) give up in time.
    m_pServer = std::make_unique<ServerProcess>(
        CAPEOPEN_TEST_SERVER, std::vector<std::string>{m_case.path(), "120"},
        std::map<std::string, std::string>{{"TORVA_ORB_CALL_TIMEOUT_MS", "20000"}},
        std::chrono::seconds(60));
    // ASSERT_TRUE only leaves start(), so a caller that goes on must check HasFatalFailure, as
    // CapeRemoteParameterTest::SetUp does.
    ASSERT_TRUE(m_pServer->isReady()) << m_pServer->standardError();
    // The Object_var temporary owns the reference that object() returns and releases it once
    // narrowed; the parameter collection is then taken from the unit.
    m_unit = ICapeUtilities::_narrow(CORBA::Object_var(object("unit")));
    m_parameters = m_unit->GetParameters();
    m_ports = ICapeCollection::_narrow(CORBA::Object_var(object("ports")));
  }

  // Returns a new reference the caller owns; each caller wraps it in an Object_var.
  CORBA::Object_ptr object(const std::string& p_stringName) {
    const std::string reference = m_pServer->getReference(p_stringName);
    return RemoteEnvironment::orb()->string_to_object(reference.c_str());
  }

  // Walks the zero-based ItemByIndex from 0 to Count() - 1, unlike Item, which takes positions
  // from 1.
  static std::vector<std::string> names(ICapeCollection_var& p_collection) {
    std::vector<std::string> out;
    const CORBA::Long count = p_collection->Count();
    for (CORBA::Long i = 0; i < count; ++i)
      out.push_back(nameOf(CORBA::Object_var(p_collection->ItemByIndex(i))));
    return out;
  }

  // Gives nil when the name is not in the collection, since narrowing a nil item gives nil.
  ICapeParameter_var parameter(const char* p_szName) {
    CORBA::Object_var item = m_parameters->ItemByName(p_szName);
    return ICapeParameter::_narrow(item.in());
  }

  // Narrows the parameter's specification to the interface Spec and returns Spec's owning holder.
  template <class Spec>
  typename Spec::_var_type specification(const char* p_szName) {
    ICapeParameterSpec_var spec = parameter(p_szName)->GetSpecification();
    return Spec::_narrow(spec.in());
  }

  ICapeUnitPort_var port(const char* p_szName) {
    return ICapeUnitPort::_narrow(CORBA::Object_var(m_ports->ItemByName(p_szName)));
  }

  // The added newline makes the text match only where a line of the server's output ends with it.
  bool consoleHas(const std::string& p_stringLine) {
    return m_pServer->standardOutput().find(p_stringLine + "\n") != std::string::npos;
  }

  // The server's trace file so far, without the line numbers.
  std::string trace() const {
    // Each line loses its first 11 characters, and a line of 11 or fewer becomes empty; every line
    // keeps a newline, so a search can end on a line end.
    std::istringstream lines(m_case.read("trace.txt"));
    std::string text;
    std::string line;
    while (std::getline(lines, line))
      text += (line.size() > 11 ? line.substr(11) : std::string()) + "\n";
    return text;
  }

  // The case and the trace; declared before the server, so that it outlives it.
  TempDir m_case;
  // Declared after m_case, so it is destroyed first and the trace directory outlives the server.
  std::unique_ptr<ServerProcess> m_pServer;
  ICapeUtilities_var m_unit;
  ICapeCollection_var m_parameters;
  ICapeCollection_var m_ports;
};

// ---- Walking the collections of each kind of case --------------------------

struct WalkCase {
  // The case, and the parameter names its collection must list after Initialize, in order.
  CapeCase theCase;
  std::vector<std::string> parameters;
};

class CapeRemoteWalkTest : public CapeRemoteTest, public ::testing::WithParamInterface<WalkCase> {};

// Before Initialize only the logger reference parameter exists, and lookups into the empty port
// collection give nil, not exceptions.
TEST_P(CapeRemoteWalkTest, TheCollectionsHoldTheCasesItemsInNameOrder) {
  start(GetParam().theCase);
  // As the unit's constructor leaves them.
  EXPECT_EQ(std::vector<std::string>{"TorvaSolver_LoggerIOR"}, names(m_parameters));
  EXPECT_EQ(0, m_ports->Count());
  EXPECT_TRUE(CORBA::is_nil(CORBA::Object_var(m_ports->ItemByIndex(0))));
  EXPECT_TRUE(CORBA::is_nil(CORBA::Object_var(m_ports->ItemByName("feed-1"))));

  m_unit->Initialize();
  const std::vector<std::string> expected = GetParam().parameters;
  EXPECT_EQ(expected, names(m_parameters));
  // Inlets and outlets come from the fixture's "(feed-1 feed-2)" and "(product)".
  EXPECT_EQ((std::vector<std::string>{"feed-1", "feed-2", "product"}), names(m_ports));

  // By name, and by the standard's accessor: a position from 1 or a name.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const char* name = expected[i].c_str();
    EXPECT_EQ(expected[i], nameOf(CORBA::Object_var(m_parameters->ItemByName(name))));
    EXPECT_EQ(expected[i], nameOf(CORBA::Object_var(m_parameters->Item(anyString(name)))));
    // Item with a long is one-based: for i = 0 it asks for position 1, which must be the same item
    // as expected[0].
    EXPECT_EQ(
        expected[i],
        nameOf(CORBA::Object_var(m_parameters->Item(anyLong(static_cast<CORBA::Long>(i + 1))))));
  }
  const CORBA::Long count = m_parameters->Count();
  // Count is one past the last zero-based index; it and -1 give nil, as does position 0 through
  // Item.
  EXPECT_TRUE(CORBA::is_nil(CORBA::Object_var(m_parameters->ItemByIndex(count))));
  EXPECT_TRUE(CORBA::is_nil(CORBA::Object_var(m_parameters->ItemByIndex(-1))));
  EXPECT_TRUE(CORBA::is_nil(CORBA::Object_var(m_parameters->Item(anyLong(0)))));
  // The collection has "converged", so a lookup differing only in case gives nil.
  EXPECT_TRUE(CORBA::is_nil(CORBA::Object_var(m_parameters->ItemByName("Converged"))));

  // Every parameter's value travels as its specification's type says.
  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    ICapeParameter_var item = parameter(name.c_str());
    ICapeParameterSpec_var spec = item->GetSpecification();
    ASSERT_FALSE(CORBA::is_nil(spec));
    CORBA::Any_var value = item->GetValue();
    CORBA::Double d;
    CORBA::Long l;
    const char* text;
    // Booleans travel as longs, like integers; the standard case's "converged" reads as 1.
    switch (spec->GetType()) {
      case CAPE_REAL:
        EXPECT_TRUE(value.in() >>= d);
        break;
      case CAPE_INT:
      case CAPE_BOOLEAN:
        EXPECT_TRUE(value.in() >>= l);
        break;
      // The option list and default are fetched only to show that both calls succeed for each
      // option parameter, the private ones included.
      case CAPE_OPTION: {
        EXPECT_TRUE(value.in() >>= text);
        ICapeOptionParameterSpec_var option = ICapeOptionParameterSpec::_narrow(spec.in());
        CAPEOPEN100::Common::Types::CapeArrayString_var list = option->GetOptionList();
        CORBA::String_var defaultValue = option->GetDefaultValue();
        break;
      }
      default:
        ADD_FAILURE() << "unexpected type";
        break;
    }
    // Each specification's dimensionality is a string Any, whatever its type.
    CORBA::Any_var dimensionality = spec->GetDimensionality();
    EXPECT_TRUE(dimensionality.in() >>= text);
  }
}

// Takes the private names by value and appends the case's names, since the collection lists the
// private ones first.
std::vector<std::string> withOwn(std::vector<std::string> p_astringOwn,
                                 const std::vector<std::string>& p_astringCase) {
  p_astringOwn.insert(p_astringOwn.end(), p_astringCase.begin(), p_astringCase.end());
  return p_astringOwn;
}

// Without the PCA reports map: only the case whose zone list "()" is empty expects this list, and
// it also lacks velocity-components.
const std::vector<std::string> kPrivate = {"TorvaSolver_AvailableReports", "TorvaSolver_Instance",
                                           "TorvaSolver_LoggerIOR"};
const std::vector<std::string> kPrivateWithMap = {"TorvaSolver_AvailableReports",
                                                  "TorvaSolver_Instance", "TorvaSolver_LoggerIOR",
                                                  "TorvaSolver_PCAAvailableReportsMap"};

// The labels become the test names, so each must contain only letters and digits, as these do.
INSTANTIATE_TEST_SUITE_P(
    Cases, CapeRemoteWalkTest,
    ::testing::Values(
        WalkCase{CapeCase::standard("TwoDOnePhase", false, 1, ""),
                 withOwn(kPrivateWithMap, {"converged", "inlet-mode", "inlet-pressure",
                                           "iterations", "velocity-components"})},
        WalkCase{CapeCase::standard("TwoDTwoPhases", false, 2, ""),
                 withOwn(kPrivateWithMap, {"converged", "defined-eulerian-phases", "inlet-mode",
                                           "inlet-pressure", "iterations", "velocity-components"})},
        WalkCase{CapeCase::standard("ThreeDTwoPhasesPCA", true, 2, "(3 4)"),
                 withOwn(kPrivateWithMap,
                         {"converged", "defined-eulerian-phases", "inlet-mode", "inlet-pressure",
                          "iterations", "velocity-components", "zone-ids-for-pca"})},
        WalkCase{CapeCase::standard("ThreeDTwoPhasesNoPCA", true, 2, "()"),
                 withOwn(kPrivate, {"converged", "defined-eulerian-phases", "inlet-mode",
                                    "inlet-pressure", "iterations", "zone-ids-for-pca"})},
        WalkCase{
            CapeCase::standard("ThreeDOnePhasePCA", true, 1, "(7)"),
            withOwn(kPrivateWithMap, {"converged", "inlet-mode", "inlet-pressure", "iterations",
                                      "velocity-components", "zone-ids-for-pca"})}),
    [](const ::testing::TestParamInfo<WalkCase>& p_info) {
      return p_info.param.theCase.m_stringLabel;
    });

// ---- Values, validation and specifications ---------------------------------

class CapeRemoteParameterTest : public CapeRemoteTest {
 protected:
  // Adds an option parameter whose option list is answered "#f", and initialises only if the
  // server started.
  void SetUp() override {
    CapeCase theCase = CapeCase::standard("2-D", false, 1, "");
    theCase.m_aParameters.push_back({"no-options", "option", "x", {{"option-list", "#f"}}});
    start(theCase);
    if (!HasFatalFailure()) m_unit->Initialize();
  }
};

// Every refused argument is checked for the same fixed members: code 1, position 1, and empty
// scope and more-information texts.
template <class E>
void expectInvalidArgument(const E& p_e, const std::string& p_stringDescription,
                           const char* p_szInterface, const char* p_szOperation) {
  EXPECT_EQ(1, p_e.code);
  EXPECT_EQ(p_stringDescription, p_e.description.in());
  EXPECT_STREQ("", p_e.scope.in());
  EXPECT_STREQ(p_szInterface, p_e.interfaceName.in());
  EXPECT_STREQ(p_szOperation, p_e.operation.in());
  EXPECT_STREQ("", p_e.moreInfo.in());
  EXPECT_EQ(1, p_e.position);
}

// The fixture's value reads back as 101325.25, and the status stays not validated until Validate
// runs.
TEST_F(CapeRemoteParameterTest, EachTypeReadsWritesAndValidatesItsValue) {
  ICapeParameter_var real = parameter("inlet-pressure");
  CORBA::Any_var value = real->GetValue();
  CORBA::Double d = 0;
  EXPECT_TRUE(value.in() >>= d);
  EXPECT_EQ(101325.25, d);
  EXPECT_EQ(CAPE_NOT_VALIDATED, real->GetValStatus());
  real->SetValue(anyDouble(101325.25));
  EXPECT_TRUE(consoleHas("(co-exec co-set-parameter-value 'inlet-pressure 101325.25)"));
  CORBA::String_var message = CORBA::string_dup("");
  EXPECT_TRUE(real->Validate(message.inout()));
  // A successful real validation writes "dummy" into the message.
  EXPECT_STREQ("dummy", message.in());
  EXPECT_EQ(CAPE_VALID, real->GetValStatus());
  // -6.0 lies below the lower bound -5.5, so validation fails and the status becomes invalid.
  real->SetValue(anyDouble(-6.0));
  EXPECT_FALSE(real->Validate(message.inout()));
  EXPECT_EQ(CAPE_INVALID, real->GetValStatus());

  ICapeParameter_var integer = parameter("iterations");
  // The fixture's "12abc" reads back as the long 12.
  value = integer->GetValue();
  CORBA::Long l = 0;
  EXPECT_TRUE(value.in() >>= l);
  EXPECT_EQ(12, l);
  // 2147483647 is the largest long and reaches the solver unchanged.
  integer->SetValue(anyLong(2147483647));
  EXPECT_TRUE(consoleHas("(co-exec co-set-parameter-value 'iterations 2147483647)"));
  EXPECT_TRUE(integer->Validate(message.inout()));

  ICapeParameter_var option = parameter("inlet-mode");
  value = option->GetValue();
  const char* text = nullptr;
  EXPECT_TRUE(value.in() >>= text);
  EXPECT_STREQ("fixed", text);
  option->SetValue(anyString("ramped"));
  EXPECT_TRUE(consoleHas("(co-exec co-set-parameter-value 'inlet-mode \"ramped\")"));
  // Validating an option leaves the message alone, so a known text is set first to show that it
  // stays.
  message = CORBA::string_dup("unchanged");
  EXPECT_TRUE(option->Validate(message.inout()));
  EXPECT_STREQ("unchanged", message.in());

  ICapeParameter_var boolean = parameter("converged");
  value = boolean->GetValue();
  EXPECT_TRUE(value.in() >>= l);
  EXPECT_EQ(1, l);
  boolean->SetValue(anyLong(0));
  EXPECT_TRUE(consoleHas("(co-exec co-set-parameter-value 'converged 0)"));
  EXPECT_TRUE(boolean->Validate(message.inout()));

  // The private instance parameter reads -1, is an output, and refuses 10001 on validation.
  ICapeParameter_var instance = parameter("TorvaSolver_Instance");
  value = instance->GetValue();
  EXPECT_TRUE(value.in() >>= l);
  EXPECT_EQ(-1, l);
  EXPECT_EQ(CAPE_OUTPUT, instance->GetMode());
  instance->SetValue(anyLong(10001));
  EXPECT_FALSE(instance->Validate(message.inout()));
  EXPECT_STREQ("dummy", message.in());
  EXPECT_EQ(CAPE_INVALID, instance->GetValStatus());
}

TEST_F(CapeRemoteParameterTest, ValuesOfTheWrongTypeComeBackAsInvalidArguments) {
  ICapeParameter_var real = parameter("inlet-pressure");
  try {
    // A string cannot be set on a CAPE_REAL parameter; the refusal names the parameter, the
    // interface and the operation.
    real->SetValue(anyString("101325"));
    ADD_FAILURE() << "a string was taken";
  } catch (const ECapeInvalidArgument& e) {
    expectInvalidArgument(e,
                          "ERROR:  The value given to inlet-pressure was refused: a CAPE_REAL "
                          "value must be a double.",
                          "ICapeParameter", "SetValue");
  }
  // Not finite, the value would reach the case as a symbol.
  for (const double notFinite : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    try {
      real->SetValue(anyDouble(notFinite));
      ADD_FAILURE() << notFinite << " was taken";
    } catch (const ECapeInvalidArgument& e) {
      expectInvalidArgument(e,
                            "ERROR:  The value given to inlet-pressure was refused: a real value "
                            "must be a finite number.",
                            "ICapeParameter", "SetValue");
    }
  }
  // None of the refused values reached the solver.
  EXPECT_FALSE(consoleHas("(co-exec co-set-parameter-value 'inlet-pressure inf)"));
  try {
    // An Any holding nothing is refused before any command is sent.
    parameter("inlet-mode")->SetValue(CORBA::Any());
    ADD_FAILURE() << "an empty value was taken";
  } catch (const ECapeInvalidArgument& e) {
    expectInvalidArgument(e,
                          "ERROR:  The value given to inlet-mode was refused: the value is empty.",
                          "ICapeParameter", "SetValue");
  }
  // After the refusals, the real parameter still reads back as a double.
  CORBA::Any_var value = real->GetValue();
  CORBA::Double d = 0;
  EXPECT_TRUE(value.in() >>= d);
  EXPECT_FALSE(consoleHas("(co-exec co-set-parameter-value 'inlet-mode "));

  try {
    // Item takes only a long position or a string name, so a double is refused.
    CORBA::Object_var item = m_parameters->Item(anyDouble(1.0));
    ADD_FAILURE() << "a double named an item";
  } catch (const ECapeInvalidArgument& e) {
    expectInvalidArgument(
        e, "ERROR:  An item of a collection is asked for by its position from 1 or by its name.",
        "ICapeCollection", "Item");
  }
  try {
    // A name with a blank is refused and the parameter keeps its name, as checked below.
    real->SetComponentName("inlet pressure");
    ADD_FAILURE() << "a name with a blank was taken";
  } catch (const ECapeInvalidArgument& e) {
    expectInvalidArgument(
        e, "ERROR:  Not a valid KIRVEN name, the component keeps its name:  inlet pressure",
        "ICapeIdentification", "SetComponentName");
  }
  EXPECT_EQ("inlet-pressure", nameOf(real.in()));
}

// After a quote the solver reads "1" as a number and cannot read "." at
// all: neither can name a parameter of the case.
TEST_F(CapeRemoteParameterTest, NamesTheSolverReadsAsNumbersOrCannotReadAreRefused) {
  ICapeParameter_var real = parameter("inlet-pressure");
  // Each name must be refused, and the value set after each one shows that the parameter still
  // answers under its old name.
  for (const char* bad : {".", "1", "-2.5", ".5", "+inf.0"}) {
    SCOPED_TRACE(bad);
    try {
      real->SetComponentName(bad);
      ADD_FAILURE() << "the name was taken";
    } catch (const ECapeInvalidArgument& e) {
      expectInvalidArgument(
          e, std::string("ERROR:  Not a valid KIRVEN name, the component keeps its name:  ") + bad,
          "ICapeIdentification", "SetComponentName");
    }
    real->SetValue(anyDouble(2.5));
  }
  EXPECT_EQ("inlet-pressure", nameOf(real.in()));
  EXPECT_TRUE(consoleHas("(co-exec co-set-parameter-value 'inlet-pressure 2.5)"));
}

TEST_F(CapeRemoteParameterTest, EachSpecificationAnswersFromTheCaseOrItsFixedValues) {
  // Bounds and default come from the fixture's properties: -5.5, 1e7 and 101325.
  ICapeRealParameterSpec_var real = specification<ICapeRealParameterSpec>("inlet-pressure");
  EXPECT_EQ(CAPE_REAL, real->GetType());
  EXPECT_EQ(-5.5, real->GetLowerBound());
  EXPECT_EQ(1e7, real->GetUpperBound());
  EXPECT_EQ(101325.0, real->GetDefaultValue());
  CORBA::String_var message = CORBA::string_dup("");
  EXPECT_TRUE(real->Validate(12.0, message.inout()));
  EXPECT_STREQ("dummy", message.in());
  CORBA::Any_var dimensionality = real->GetDimensionality();
  const char* text = nullptr;
  EXPECT_TRUE(dimensionality.in() >>= text);
  EXPECT_STREQ("pressure", text);

  ICapeIntegerParameterSpec_var integer = specification<ICapeIntegerParameterSpec>("iterations");
  EXPECT_EQ(1, integer->GetLowerBound());
  // The fixture's upper bound "99999999999" is larger than a long can hold and comes back as
  // INT32_MAX.
  EXPECT_EQ(INT32_MAX, integer->GetUpperBound());
  EXPECT_EQ(7, integer->GetDefaultValue());

  ICapeBooleanParameterSpec_var boolean = specification<ICapeBooleanParameterSpec>("converged");
  EXPECT_FALSE(boolean->GetDefaultValue());
  EXPECT_TRUE(boolean->Validate(true, message.inout()));

  ICapeOptionParameterSpec_var option = specification<ICapeOptionParameterSpec>("inlet-mode");
  CAPEOPEN100::Common::Types::CapeArrayString_var list = option->GetOptionList();
  EXPECT_EQ((std::vector<std::string>{"fixed", "ramped"}), stringsOf(list.in()));
  EXPECT_TRUE(option->RestrictedToList());
  // An empty dimensionality in the fixture is answered as "none".
  dimensionality = option->GetDimensionality();
  EXPECT_TRUE(dimensionality.in() >>= text);
  EXPECT_STREQ("none", text);

  // An option list answered "#f" gives an empty sequence.
  list = specification<ICapeOptionParameterSpec>("no-options")->GetOptionList();
  EXPECT_EQ(0u, list->length());

  // The logger reference is not restricted to its list, whose only entry is "-1", the value it has
  // before a logger is attached.
  ICapeOptionParameterSpec_var logger =
      specification<ICapeOptionParameterSpec>("TorvaSolver_LoggerIOR");
  EXPECT_FALSE(logger->RestrictedToList());
  list = logger->GetOptionList();
  EXPECT_EQ(std::vector<std::string>{"-1"}, stringsOf(list.in()));
  CORBA::String_var description = logger->GetComponentDescription();
  EXPECT_STREQ("CORBA IOR for VKR Logging object", description.in());

  ICapeOptionParameterSpec_var reports =
      specification<ICapeOptionParameterSpec>("TorvaSolver_AvailableReports");
  list = reports->GetOptionList();
  // The report list must have more than one entry, with "Residuals" first and as the default.
  ASSERT_GT(list->length(), 1u);
  EXPECT_STREQ("Residuals", list[0].in());
  CORBA::String_var defaultValue = reports->GetDefaultValue();
  EXPECT_STREQ("Residuals", defaultValue.in());

  ICapeOptionParameterSpec_var velocity =
      specification<ICapeOptionParameterSpec>("velocity-components");
  list = velocity->GetOptionList();
  // The three velocity names arrive as one entry, joined by the ten blanks.
  EXPECT_EQ(std::vector<std::string>{"Overall" + kTen + "Data/Node Data/X-Velocity" + kTen +
                                     "Data/Node Data/Y-Velocity"},
            stringsOf(list.in()));
}

// ---- The logger reference and the attached logger ---------------------------

TEST_F(CapeRemoteTest, AnAttachedLoggerReceivesTheCollectionsLinesAndItsFailuresFailNothing) {
  start(CapeCase::standard("2-D", false, 1, ""));
  ICapeParameter_var reference = parameter("TorvaSolver_LoggerIOR");
  // Neither a long nor a text that is not a reference is taken, and the value stays "-1".
  EXPECT_THROW(reference->SetValue(anyLong(1)), ECapeInvalidArgument);
  EXPECT_THROW(reference->SetValue(anyString("not a reference")), ECapeInvalidArgument);
  CORBA::Any_var value = reference->GetValue();
  const char* text = nullptr;
  EXPECT_TRUE(value.in() >>= text);
  EXPECT_STREQ("-1", text);

  PortableServer::Servant_var<SimulatorLogger> logger = new SimulatorLogger("log");
  TORVA::ILogger_var loggerReference = logger->_this();
  CORBA::String_var ior = RemoteEnvironment::orb()->object_to_string(loggerReference.in());
  // Setting the reference is recorded in the trace, but nothing is logged until Initialize
  // attaches the logger.
  reference->SetValue(anyString(ior.in()));
  value = reference->GetValue();
  EXPECT_TRUE(value.in() >>= text);
  EXPECT_STREQ(ior.in(), text);
  EXPECT_NE(std::string::npos,
            trace().find("TORVA Logger IOR has been received in the solver\n"));
  EXPECT_TRUE(logger->messages().empty());

  // Initialize attaches the logger to the parameter collection, then the port collection, before
  // the parameters are created.
  m_unit->Initialize();
  const std::vector<SimulatorLogger::Message> messages = logger->messages();
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(
      SimulatorLogger::Message(TORVA::LOG_DEBUG, "Parameter Collection:\tTorvaLogger attached."),
      messages[0]);
  EXPECT_EQ(SimulatorLogger::Message(TORVA::LOG_DEBUG, "Port Collection:\tTorvaLogger attached."),
            messages[1]);
  EXPECT_EQ(SimulatorLogger::Message(
                TORVA::LOG_DEBUG,
                "Parameter Collection:\tEntering ICapeCollectionImpl::createParameters"),
            messages[2]);
  // The collections' lines no longer reach the trace file.
  EXPECT_EQ(std::string::npos,
            trace().find("Entering ICapeCollectionImpl::createPorts"));

  // With the log cleared, one Count call logs exactly these two lines.
  logger->clear();
  EXPECT_EQ(3, m_ports->Count());
  EXPECT_EQ(
      (std::vector<std::string>{"Port Collection:\tEntering ICapeCollectionImplGeneric::Count",
                                "Port Collection:\tReturning the number in the collection:  3"}),
      logger->texts());

  // The logger's failure fails nothing; the logger is dropped by both
  // collections, and their lines go to the trace file again.
  logger->load("raise logMessage ETorvaUnknown code=7 description=\"the logger is down\"");
  EXPECT_EQ(3, m_ports->Count());
  EXPECT_NE(std::string::npos,
            trace().find("ERROR:  The remote logger failed with IDL:TORVA/ETorvaUnknown:1.0 and is "
                         "dropped; the next attach step may attach one anew. The line it did not "
                         "take:  Port Collection:\tEntering ICapeCollectionImplGeneric::Count\n"));
  logger->behaviour().clearTriggers();
  logger->clear();
  EXPECT_EQ(3, m_ports->Count());
  CORBA::Object_var item = m_parameters->ItemByName("TorvaSolver_LoggerIOR");
  EXPECT_TRUE(logger->messages().empty());
}

// ---- Ports and material objects -----------------------------------------------

TEST_F(CapeRemoteTest, PortsHoldTheMaterialObjectConnectedToThem) {
  start(CapeCase::standard("2-D", false, 1, ""));
  m_unit->Initialize();
  ICapeUnitPort_var feed = port("feed-1");
  ICapeUnitPort_var product = port("product");
  EXPECT_EQ(CAPE_MATERIAL, feed->GetType());
  EXPECT_EQ(CAPE_INLET, feed->GetDirection());
  EXPECT_EQ(CAPE_OUTLET, product->GetDirection());
  // An unconnected port gives a nil material object.
  EXPECT_TRUE(CORBA::is_nil(MaterialObject::_var_type(feed->GetConnectedObject())));

  PortableServer::Servant_var<SimulatorMaterialObject> first = new SimulatorMaterialObject("first");
  PortableServer::Servant_var<SimulatorMaterialObject> second =
      new SimulatorMaterialObject("second");
  // Different component counts, so the trace shows which object was asked.
  first->setNumComponents(3);
  second->setNumComponents(4);
  MaterialObject::_var_type firstReference = first->_this();
  MaterialObject::_var_type secondReference = second->_this();

  // Connecting asks the object for its number of components once and traces it.
  feed->Connect(firstReference.in());
  EXPECT_EQ(1u, first->calls("GetNumComponents").size());
  EXPECT_NE(std::string::npos, trace().find("iNrComponents = 3\n"));
  MaterialObject::_var_type connected = feed->GetConnectedObject();
  EXPECT_TRUE(connected->_is_equivalent(firstReference.in()));

  feed->Connect(secondReference.in());
  connected = feed->GetConnectedObject();
  EXPECT_TRUE(connected->_is_equivalent(secondReference.in()));
  // Destroy returns true and leaves the connection in place.
  EXPECT_TRUE(feed->Destroy());
  connected = feed->GetConnectedObject();
  EXPECT_TRUE(connected->_is_equivalent(secondReference.in()));

  // Nil disconnects, without asking anyone anything.
  feed->Connect(MaterialObject::_nil());
  EXPECT_TRUE(CORBA::is_nil(MaterialObject::_var_type(feed->GetConnectedObject())));
  EXPECT_EQ(1u, second->calls("GetNumComponents").size());
  // Disconnecting a port that holds nothing raises nothing, however often it is done.
  feed->Disconnect();
  feed->Disconnect();

  // The same object on two ports.
  product->Connect(firstReference.in());
  feed->Connect(firstReference.in());
  EXPECT_EQ(3u, first->calls("GetNumComponents").size());
}

TEST_F(CapeRemoteTest, AMaterialObjectsFailurePassesToTheClientAndTheObjectStaysConnected) {
  start(CapeCase::standard("2-D", false, 1, ""));
  m_unit->Initialize();
  PortableServer::Servant_var<SimulatorMaterialObject> broken = new SimulatorMaterialObject();
  broken->load(
      "raise GetNumComponents ECapeComputation code=5 description=\"No components are defined "
      "yet.\" scope=flowsheet moreinfo=\"Define the components first.\"");
  MaterialObject::_var_type reference = broken->_this();
  ICapeUnitPort_var feed = port("feed-2");
  try {
    feed->Connect(reference.in());
    ADD_FAILURE() << "the failure was lost";
  } catch (const ECapeComputation& e) {
    EXPECT_EQ(5, e.code);
    EXPECT_STREQ("No components are defined yet.", e.description.in());
    EXPECT_STREQ("flowsheet", e.scope.in());
    EXPECT_STREQ("ICapeThermoMaterialObject", e.interfaceName.in());
    EXPECT_STREQ("GetNumComponents", e.operation.in());
    EXPECT_STREQ("Define the components first.", e.moreInfo.in());
  }
  // The connection is kept even though the component query failed.
  MaterialObject::_var_type connected = feed->GetConnectedObject();
  EXPECT_TRUE(connected->_is_equivalent(reference.in()));
}

TEST_F(CapeRemoteTest, RestoringAgainReplacesThePortsAndTheOldOnesAreGone) {
  CapeCase theCase = CapeCase::standard("2-D", false, 1, "");
  // One unique outlet and a failed model inlet list still give the same three ports.
  theCase.m_stringUniqueOutlets = "(product)";
  theCase.m_stringModelInlets = "#f";
  start(theCase);
  m_unit->Initialize();
  EXPECT_EQ((std::vector<std::string>{"feed-1", "feed-2", "product"}), names(m_ports));
  ICapeUnitPort_var before = port("product");
  ICapeParameter_var parameterBefore = parameter("inlet-pressure");

  // A second Initialize builds new ports and parameters; references to the old ones raise
  // OBJECT_NOT_EXIST.
  m_unit->Initialize();
  EXPECT_EQ(3, m_ports->Count());
  EXPECT_THROW(before->GetDirection(), CORBA::OBJECT_NOT_EXIST);
  EXPECT_EQ(CAPE_OUTLET, port("product")->GetDirection());
  // A replaced parameter goes as a replaced port does; its successor answers.
  EXPECT_THROW(nameOf(parameterBefore.in()), CORBA::OBJECT_NOT_EXIST);
  EXPECT_EQ("inlet-pressure", nameOf(parameter("inlet-pressure").in()));
}

TEST_F(CapeRemoteTest, AFailedInletListReachesTheClientAsTheBridgeRaisedIt) {
  CapeCase theCase = CapeCase::standard("2-D", false, 1, "");
  // The inlet list is answered "#f", so creating the ports fails during Initialize.
  theCase.m_stringInlets = "#f";
  start(theCase);
  try {
    m_unit->Initialize();
    ADD_FAILURE() << "no failure";
  } catch (const ECapeFailedInitialisation& e) {
    // Code 12 and a description ending in a newline, with the collection's interface and the
    // createPorts operation.
    EXPECT_EQ(12, e.code);
    EXPECT_STREQ(
        "Unable to create the KIRVEN solver ports. The KIRVEN model is probably not CAPE-OPEN "
        "compliant.\n",
        e.description.in());
    EXPECT_STREQ("", e.scope.in());
    EXPECT_STREQ("ICapeCollection", e.interfaceName.in());
    EXPECT_STREQ("createPorts", e.operation.in());
    EXPECT_STREQ("", e.moreInfo.in());
  }
  // The failed initialisation leaves the port collection empty.
  EXPECT_EQ(0, m_ports->Count());
}

TEST_F(CapeRemoteTest, TheServerEndsCleanlyWhenTheUnitTerminates) {
  // A connected material object is set up before Terminate, so the server must also let go of that
  // connection before it exits.
  start(CapeCase::standard("3-D", true, 2, "(3)"));
  m_unit->Initialize();
  PortableServer::Servant_var<SimulatorMaterialObject> material = new SimulatorMaterialObject();
  material->setNumComponents(2);
  MaterialObject::_var_type reference = material->_this();
  port("feed-1")->Connect(reference.in());
  // Terminate ends the server process, which must exit with code 0 within 60 s.
  m_unit->Terminate();
  // Under the leak checker, anything left behind makes the exit code other than 0.
  EXPECT_EQ(0, m_pServer->waitForExit(std::chrono::seconds(60))) << m_pServer->standardError();
}

}  // namespace
