// Parameters and their specifications over the scripted solver: what they
// read from the case, the commands they send and what they refuse.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CAvailableReports.h"
#include "CapeServantTest.h"
#include "ICapeArrayParameterSpecImpl.h"
#include "ICapeBooleanParameterSpecImpl.h"
#include "ICapeIntegerParameterSpecImpl.h"
#include "ICapeOptionParameterSpecImpl.h"
#include "ICapeOptionParameterSpecImplGeneric.h"
#include "ICapeParameterImpl.h"
#include "ICapeRealParameterSpecImpl.h"
#include "SimulatorLogger.h"

using namespace CAPEOPEN100::Common::Parameter;
using CAPEOPEN100::Common::Error::ECapeInvalidArgument;
using CAPEOPEN100::Common::Error::ECapeUnknown;
using CAPEOPEN100::Common::Types::CAPE_INVALID;
using CAPEOPEN100::Common::Types::CAPE_NOT_VALIDATED;
using CAPEOPEN100::Common::Types::CAPE_VALID;

namespace {

// Ten spaces, used to join the two halves of each entry given to setPCAAvailableReportsMap; the
// option list hands the entries back unchanged.
const std::string kTen = "          ";

template <class S>
using Servant = PortableServer::Servant_var<S>;

// Each helper wraps one value in an Any with the matching type code, the way a client would send
// it.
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
  // Inserting a const char* copies the text into the Any, so the caller's string may go away
  // afterwards.
  a <<= p_sz;
  return a;
}

// Extraction leaves the text owned by the Any, and it is copied into the returned std::string. A
// non-string Any gives "<not a string>", so a comparison fails readably instead of reading null.
std::string stringOf(const CORBA::Any& p_any) {
  const char* text = nullptr;
  return (p_any >>= text) && text ? text : "<not a string>";
}

std::vector<std::string> stringsOf(const CAPEOPEN100::Common::Types::CapeArrayString& p_array) {
  std::vector<std::string> out;
  // Copies every element so that string sequences compare with EXPECT_EQ.
  for (CORBA::ULong i = 0; i < p_array.length(); ++i) out.emplace_back(p_array[i].in());
  return out;
}

class ParameterServantTest : public CapeServantTest {
 protected:
  void SetUp() override {
    CapeServantTest::SetUp();
    // Every test starts with the standard case installed. Tests that need other answers reset the
    // solver and load their own fixture lines.
    install(CapeCase::standard("2-D", false, 1, ""));
  }

  // The value the servant answers, taken over.
  static CORBA::Any valueOf(ICapeParameterImplGeneric& p_parameter) {
    // GetValue returns a new Any owned by the Any_var. Returning it by value copies it, so the
    // result outlives the Any_var.
    CORBA::Any_var value = p_parameter.GetValue();
    return value.in();
  }

  // The commands that write parameter values.
  std::vector<std::string> writes() {
    // Only the write commands are kept; the property reads sent by construction and GetValue are
    // left out.
    return commandsStartingWith("(co-exec co-set-parameter-value ");
  }
};

// Each parameter reads its value in the type its specification names: a double, a long, a string,
// and for the boolean a long, here 1.
TEST_F(ParameterServantTest, PublicValuesAreReadFromTheCaseByTheSpecificationsType) {
  Servant<ICapeParameterImpl> real = new ICapeParameterImpl("inlet-pressure");
  Servant<ICapeParameterImpl> integer = new ICapeParameterImpl("iterations");
  Servant<ICapeParameterImpl> option = new ICapeParameterImpl("inlet-mode");
  Servant<ICapeParameterImpl> boolean = new ICapeParameterImpl("converged");
  CORBA::Double d = 0;
  CORBA::Long l = 0;
  EXPECT_TRUE(valueOf(*real) >>= d);
  EXPECT_EQ(101325.25, d);
  EXPECT_TRUE(valueOf(*integer) >>= l);
  EXPECT_EQ(12, l);
  EXPECT_EQ("fixed", stringOf(valueOf(*option)));
  l = 0;
  EXPECT_TRUE(valueOf(*boolean) >>= l);
  EXPECT_EQ(1, l);
  CORBA::String_var description = real->GetComponentDescription();
  EXPECT_STREQ("Inlet pressure", description.in());
  // Reading the real value also records it in the trace file.
  EXPECT_TRUE(traceHas("The value of the parameter is 101325.25"));
}

TEST_F(ParameterServantTest, AParameterTheCaseLacksReadsAsZeroOrTheFailureText) {
  solver().reset();
  // Only the spec-type questions for the two names are answered; every other property and
  // existence question gets #f.
  loadFixture(
      "command exact (co-exec co-get-parameter-property 'gone-real 'spec-type)\nanswer real\n"
      "command exact (co-exec co-get-parameter-property 'gone-option 'spec-type)\nanswer option\n"
      "command regex ^\\(co-exec co-get-parameter-property \nanswer #f\n"
      "command regex ^\\(co-exec co-rpvar-exist\\? \nanswer #f\n");
  Servant<ICapeParameterImpl> real = new ICapeParameterImpl("gone-real");
  Servant<ICapeParameterImpl> option = new ICapeParameterImpl("gone-option");
  // Starts at 1 so that reading 0.0 shows the value was written.
  CORBA::Double d = 1;
  EXPECT_TRUE(valueOf(*real) >>= d);
  EXPECT_EQ(0.0, d);
  // The option parameter hands back the answer text as it came.
  EXPECT_EQ("#f", stringOf(valueOf(*option)));
}

// A real is written with its own digits: 101325.25 as is, a third with sixteen threes, and 1e20 in
// exponent form. An option's text is quoted with inner quotes escaped, and the boolean goes as 0.
TEST_F(ParameterServantTest, ValuesAreWrittenWithTheDigitsTheyHave) {
  Servant<ICapeParameterImpl> real = new ICapeParameterImpl("inlet-pressure");
  Servant<ICapeParameterImpl> integer = new ICapeParameterImpl("iterations");
  Servant<ICapeParameterImpl> option = new ICapeParameterImpl("inlet-mode");
  Servant<ICapeParameterImpl> boolean = new ICapeParameterImpl("converged");
  solver().clearRecords();
  real->SetValue(anyDouble(101325.25));
  real->SetValue(anyDouble(1.0 / 3));
  real->SetValue(anyDouble(1e20));
  integer->SetValue(anyLong(42));
  option->SetValue(anyString("ramped \"B\""));
  boolean->SetValue(anyLong(0));
  EXPECT_EQ((std::vector<std::string>{
                "(co-exec co-set-parameter-value 'inlet-pressure 101325.25)",
                "(co-exec co-set-parameter-value 'inlet-pressure 0.3333333333333333)",
                "(co-exec co-set-parameter-value 'inlet-pressure 1e+20)",
                "(co-exec co-set-parameter-value 'iterations 42)",
                "(co-exec co-set-parameter-value 'inlet-mode \"ramped \\\"B\\\"\")",
                "(co-exec co-set-parameter-value 'converged 0)"}),
            writes());
  // The mode does not stop a write: the unit sets its read-only "converged".
  EXPECT_EQ(CAPE_OUTPUT, boolean->GetMode());
}

// label names the case in SCOPED_TRACE; reason is the part of the description after "was refused:
// ".
struct RefusedValue {
  const char* label;
  const char* parameter;
  CORBA::Any value;
  std::string reason;
};

TEST_F(ParameterServantTest, AValueOfTheWrongTypeIsRefusedAndTheOldOneKept) {
  CORBA::Any booleanAny;
  // A CORBA boolean, which the boolean parameter refuses because it takes only longs.
  booleanAny <<= CORBA::Any::from_boolean(true);
  const std::vector<RefusedValue> cases = {
      {"empty", "inlet-pressure", CORBA::Any(), "the value is empty"},
      {"long for real", "inlet-pressure", anyLong(3), "a CAPE_REAL value must be a double"},
      {"not finite", "inlet-pressure", anyDouble(std::nan("")),
       "a real value must be a finite number"},
      {"double for integer", "iterations", anyDouble(3), "a CAPE_INT value must be a long"},
      {"double for option", "inlet-mode", anyDouble(3), "a CAPE_OPTION value must be a string"},
      {"CORBA boolean", "converged", booleanAny,
       "a CAPE_BOOLEAN value must be a long (1 true, 0 false)"},
  };
  for (const RefusedValue& c : cases) {
    SCOPED_TRACE(c.label);
    Servant<ICapeParameterImpl> parameter = new ICapeParameterImpl(c.parameter);
    // Taken before the attempt, to compare it with the type of the value kept afterwards.
    CORBA::Any_var before = parameter->GetValue();
    // Cleared so writes() below sees only what the refused SetValue sent.
    solver().clearRecords();
    const std::string description = std::string("ERROR:  The value given to ") + c.parameter +
                                    " was refused: " + c.reason + ".";
    try {
      parameter->SetValue(c.value);
      ADD_FAILURE() << "not refused";
    } catch (const ECapeInvalidArgument& e) {
      // Code 1 and position 1, with empty scope and moreInfo, on every refusal in this table.
      EXPECT_EQ(1, e.code);
      EXPECT_EQ(description, e.description.in());
      EXPECT_STREQ("", e.scope.in());
      EXPECT_STREQ("ICapeParameter", e.interfaceName.in());
      EXPECT_STREQ("SetValue", e.operation.in());
      EXPECT_STREQ("", e.moreInfo.in());
      EXPECT_EQ(1, e.position);
    }
    // A refused value sends no write command to the solver.
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(traceHas(description));
    CORBA::Any_var after = parameter->GetValue();
    // Compares type codes, not values: the value held after the refusal has the type it had
    // before.
    EXPECT_TRUE(CORBA::TypeCode_var(after->type())->equal(CORBA::TypeCode_var(before->type())));
  }
}

TEST_F(ParameterServantTest, AnOptionTextTheCaseCannotTakeIsRefusedNotDropped) {
  Servant<ICapeParameterImpl> option = new ICapeParameterImpl("inlet-mode");
  solver().clearRecords();
  const std::string description =
      "ERROR:  The value given to inlet-mode was refused: an option value must not hold a control "
      "character.";
  try {
    // The newline is a control character. The text is refused as a whole rather than stripped, and
    // the value stays "fixed".
    option->SetValue(anyString("fixed\n(system)"));
    ADD_FAILURE() << "not refused";
  } catch (const ECapeInvalidArgument& e) {
    EXPECT_EQ(description, e.description.in());
    EXPECT_STREQ("SetValue", e.operation.in());
  }
  EXPECT_TRUE(writes().empty());
  EXPECT_EQ("fixed", stringOf(valueOf(*option)));
}

// Renamed by the client to a real parameter of the case, an option
// parameter's text goes unquoted, and the bridge refuses one that is no
// plain datum: the write fails visibly, and a later good one succeeds.
TEST_F(ParameterServantTest, AWriteTheBridgeRefusesIsAnErrorNotASuccess) {
  CapeCase c = CapeCase::standard("2-D", false, 1, "");
  for (CapeCaseParameter& parameter : c.m_aParameters) {
    // The new default holds a space, which Reset below must write.
    if (parameter.m_stringName == "inlet-mode") parameter.m_mapProperties["default-value"] = "fixed value";
  }
  solver().reset();
  install(c);
  Servant<ICapeParameterImpl> option = new ICapeParameterImpl("inlet-mode");
  // Under the real parameter's name, the option's text goes unquoted, so text with a space is no
  // single datum.
  option->SetComponentName("inlet-pressure");
  solver().clearRecords();
  const std::string setValue =
      "ERROR:  The value given to inlet-pressure was refused: KIRVEN cannot take the name or the "
      "value, nothing was written.";
  try {
    // Refused before anything is sent: ECapeInvalidArgument is raised and writes() stays empty.
    option->SetValue(anyString("two words"));
    ADD_FAILURE() << "not refused";
  } catch (const ECapeInvalidArgument& e) {
    EXPECT_EQ(setValue, e.description.in());
    EXPECT_STREQ("ICapeParameter", e.interfaceName.in());
    EXPECT_STREQ("SetValue", e.operation.in());
  }
  const std::string reset =
      "ERROR:  The default value of inlet-pressure could not be written: KIRVEN cannot take the "
      "name or the value.";
  try {
    // Reset writes "fixed value", the default set above, and fails the same way, but raises
    // ECapeUnknown.
    option->Reset();
    ADD_FAILURE() << "not refused";
  } catch (const ECapeUnknown& e) {
    EXPECT_EQ(reset, e.description.in());
    EXPECT_STREQ("ICapeParameter", e.interfaceName.in());
    EXPECT_STREQ("Reset", e.operation.in());
  }
  EXPECT_TRUE(writes().empty());
  EXPECT_TRUE(traceHas(setValue));
  EXPECT_TRUE(traceHas(reset));

  // A single word goes unquoted and is written.
  option->SetValue(anyString("ramped"));
  EXPECT_EQ(std::vector<std::string>{"(co-exec co-set-parameter-value 'inlet-pressure ramped)"},
            writes());
}

TEST_F(ParameterServantTest, ValidationStartsUndecidedAndJudgesTheStoredValue) {
  Servant<ICapeParameterImpl> real = new ICapeParameterImpl("inlet-pressure");
  // A parameter starts as CAPE_NOT_VALIDATED until Validate judges it.
  EXPECT_EQ(CAPE_NOT_VALIDATED, real->GetValStatus());

  CORBA::String_var message = CORBA::string_dup("");
  // Nothing has been stored yet, so validation fails with "the value is empty" and the status
  // turns CAPE_INVALID.
  EXPECT_FALSE(real->Validate(message.inout()));
  EXPECT_STREQ("The value of inlet-pressure is invalid: the value is empty.", message.in());
  EXPECT_EQ(CAPE_INVALID, real->GetValStatus());

  real->SetValue(anyDouble(1e7));
  EXPECT_TRUE(real->Validate(message.inout()));
  // Validate writes "dummy" into the message here. 1e7 is the case's upper bound for
  // inlet-pressure, reached but not passed.
  EXPECT_STREQ("dummy", message.in());
  EXPECT_EQ(CAPE_VALID, real->GetValStatus());
  real->SetValue(anyDouble(1e7 + 1));
  // 1e7 + 1 lies above that bound.
  EXPECT_FALSE(real->Validate(message.inout()));
  EXPECT_EQ(CAPE_INVALID, real->GetValStatus());

  Servant<ICapeParameterImpl> option = new ICapeParameterImpl("inlet-mode");
  option->SetValue(anyString("not in the list"));
  message = CORBA::string_dup("as it came");
  // The option passes although its text is not in the option list, and Validate leaves the message
  // as it came.
  EXPECT_TRUE(option->Validate(message.inout()));
  EXPECT_STREQ("as it came", message.in());

  // A private parameter, built with its type and description given rather than read from the case.
  Servant<ICapeParameterImpl> instance =
      new ICapeParameterImpl("TorvaSolver_Instance", CAPE_INT, "Instance Key in VKR");
  instance->SetValue(anyLong(10001));
  // 10001 fails and -1 passes for this parameter.
  EXPECT_FALSE(instance->Validate(message.inout()));
  EXPECT_STREQ("dummy", message.in());
  instance->SetValue(anyLong(-1));
  EXPECT_TRUE(instance->Validate(message.inout()));
  EXPECT_EQ(CAPE_VALID, instance->GetValStatus());
}

TEST_F(ParameterServantTest, ModesComeFromTheCaseForPublicParameters) {
  Servant<ICapeParameterImpl> real = new ICapeParameterImpl("inlet-pressure");
  Servant<ICapeParameterImpl> integer = new ICapeParameterImpl("iterations");
  // A public parameter's mode is read from the case, and SetMode leaves it CAPE_INPUT_OUTPUT.
  EXPECT_EQ(CAPE_INPUT_OUTPUT, real->GetMode());
  real->SetMode(CAPE_INPUT);
  EXPECT_EQ(CAPE_INPUT_OUTPUT, real->GetMode());
  EXPECT_EQ(CAPE_INPUT, integer->GetMode());

  Servant<ICapeParameterImpl> instance =
      new ICapeParameterImpl("TorvaSolver_Instance", CAPE_INT, "Instance Key in VKR");
  // A private parameter takes the mode it is given.
  instance->SetMode(CAPE_OUTPUT);
  solver().clearRecords();
  EXPECT_EQ(CAPE_OUTPUT, instance->GetMode());
  instance->SetValue(anyLong(42));
  CORBA::Long l = 0;
  EXPECT_TRUE(valueOf(*instance) >>= l);
  EXPECT_EQ(42, l);
  // Reset keeps 42 and, like SetValue, sends nothing to the solver.
  instance->Reset();
  EXPECT_TRUE(valueOf(*instance) >>= l);
  EXPECT_EQ(42, l);
  EXPECT_TRUE(commands().empty());
}

TEST_F(ParameterServantTest, ResetWritesTheSpecificationsDefault) {
  Servant<ICapeParameterImpl> integer = new ICapeParameterImpl("iterations");
  Servant<ICapeParameterImpl> real = new ICapeParameterImpl("inlet-pressure");
  Servant<ICapeParameterImpl> boolean = new ICapeParameterImpl("converged");
  Servant<ICapeParameterImpl> option = new ICapeParameterImpl("inlet-mode");
  solver().clearRecords();
  integer->Reset();
  real->Reset();
  boolean->Reset();
  option->Reset();
  // The defaults as written: 7, 101325 with no fraction digits, 0 for the boolean, and the option
  // text quoted.
  EXPECT_EQ((std::vector<std::string>{"(co-exec co-set-parameter-value 'iterations 7)",
                                      "(co-exec co-set-parameter-value 'inlet-pressure 101325)",
                                      "(co-exec co-set-parameter-value 'converged 0)",
                                      "(co-exec co-set-parameter-value 'inlet-mode \"fixed\")"}),
            writes());
}

TEST_F(ParameterServantTest, ANameThatCannotTravelToTheSolverIsRefused) {
  Servant<ICapeParameterImpl> real = new ICapeParameterImpl("inlet-pressure");
  Servant<ICapeRealParameterSpecImpl> spec = new ICapeRealParameterSpecImpl("inlet-pressure");
  // Parentheses with quotes, a space, the empty name and an apostrophe are each refused by the
  // parameter and its specification alike.
  for (const char* bad : {"x) (system \"rm\"", "two words", "", "a'b"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(real->SetComponentName(bad), ECapeInvalidArgument);
    EXPECT_THROW(spec->SetComponentName(bad), ECapeInvalidArgument);
  }
  // After all four refusals both keep their first name.
  EXPECT_TRUE(real->nameEquals("inlet-pressure"));
  EXPECT_TRUE(spec->nameEquals("inlet-pressure"));
  EXPECT_TRUE(
      traceHas("ERROR:  Not a valid KIRVEN name, the component keeps its name:  two words"));

  // A valid new name is used by every later question to the case.
  real->SetComponentName("iterations");
  solver().clearRecords();
  CORBA::Any_var value = real->GetValue();
  // After the rename, GetValue first asks whether 'cape-open/param/iterations exists, then reads
  // the value of 'iterations.
  EXPECT_EQ((std::vector<std::string>{"(co-exec co-rpvar-exist? 'cape-open/param/iterations)",
                                      "(co-exec co-get-parameter-value 'iterations)"}),
            commands());
}

TEST_F(ParameterServantTest, RealAndIntegerSpecificationsTakeMissingBoundsAsUnbounded) {
  Servant<ICapeRealParameterSpecImpl> real = new ICapeRealParameterSpecImpl("inlet-pressure");
  EXPECT_EQ(-5.5, real->GetLowerBound());
  EXPECT_EQ(1e7, real->GetUpperBound());
  EXPECT_EQ(101325.0, real->GetDefaultValue());
  CORBA::String_var message = CORBA::string_dup("");
  // The lower bound itself passes; -5.500001, just below it, and a NaN both fail.
  EXPECT_TRUE(real->Validate(-5.5, message.inout()));
  EXPECT_FALSE(real->Validate(-5.500001, message.inout()));
  EXPECT_FALSE(real->Validate(std::nan(""), message.inout()));
  EXPECT_STREQ("dummy", message.in());

  // "converged" has no bounds in the case: every finite value passes.
  Servant<ICapeRealParameterSpecImpl> unbounded = new ICapeRealParameterSpecImpl("converged");
  // Missing bounds become the widest finite doubles, so -1e300 passes.
  EXPECT_EQ(std::numeric_limits<double>::lowest(), unbounded->GetLowerBound());
  EXPECT_EQ(std::numeric_limits<double>::max(), unbounded->GetUpperBound());
  EXPECT_EQ(0.0, unbounded->GetDefaultValue());
  EXPECT_TRUE(unbounded->Validate(0.0, message.inout()));
  EXPECT_TRUE(unbounded->Validate(-1e300, message.inout()));

  Servant<ICapeIntegerParameterSpecImpl> integer = new ICapeIntegerParameterSpecImpl("iterations");
  EXPECT_EQ(1, integer->GetLowerBound());
  // Only the lower bound is in the case; the missing upper one becomes INT32_MAX.
  EXPECT_EQ(INT32_MAX, integer->GetUpperBound());
  EXPECT_EQ(7, integer->GetDefaultValue());
  Servant<ICapeIntegerParameterSpecImpl> noBounds = new ICapeIntegerParameterSpecImpl("inlet-mode");
  // With no integer bounds in the case, both INT32 ends are used.
  EXPECT_EQ(INT32_MIN, noBounds->GetLowerBound());
  EXPECT_EQ(INT32_MAX, noBounds->GetUpperBound());

  Servant<ICapeRealParameterSpecImpl> privateReal =
      new ICapeRealParameterSpecImpl("TorvaSolver_Real");
  // A private real specification answers fixed values, 0 to 1000 with default 1, and records a
  // warning in the trace file.
  EXPECT_EQ(0.0, privateReal->GetLowerBound());
  EXPECT_EQ(1000.0, privateReal->GetUpperBound());
  EXPECT_EQ(1.0, privateReal->GetDefaultValue());
  EXPECT_TRUE(traceHas("WARNING:  Creating a REAL private parameter:  TorvaSolver_Real"));
}

TEST_F(ParameterServantTest, BooleanAndOptionSpecificationsAnswerFromTheCase) {
  solver().reset();
  // Answers for the properties of four names, two phase indices and the phase-name list; nothing
  // else is answered.
  loadFixture(
      "command exact (co-exec co-get-parameter-property 'flag-one 'default-value)\nanswer 1\n"
      "command exact (co-exec co-get-parameter-property 'flag-scheme 'default-value)\nanswer #t\n"
      "command exact (co-exec co-get-parameter-property 'mode 'dimensionality)\nanswer \n"
      "command exact (co-exec co-get-parameter-property 'mode 'option-list)\nanswer (fixed "
      "ramped)\n"
      "command exact (co-exec co-get-parameter-property 'mode 'restricted-to-list)\nanswer 0\n"
      "command exact (co-exec co-get-parameter-property 'mode 'default-value)\nanswer ramped\n"
      "command exact (co-exec co-get-parameter-property 'bare 'option-list)\nanswer #f\n"
      "command exact (co-exec co-get-parameter-property 'bare 'dimensionality)\nanswer length\n"
      "command exact (co-exec get-pme-phase 0)\nanswer GAS\n"
      "command exact (co-exec get-pme-phase 1)\nanswer liquid\n"
      "command exact (co-exec get-mp-phases-name)\nanswer (air water)\n");
  Servant<ICapeBooleanParameterSpecImpl> one = new ICapeBooleanParameterSpecImpl("flag-one");
  Servant<ICapeBooleanParameterSpecImpl> scheme = new ICapeBooleanParameterSpecImpl("flag-scheme");
  // Only the answer 1 makes a true default; "#t" gives false.
  EXPECT_TRUE(one->GetDefaultValue());
  EXPECT_FALSE(scheme->GetDefaultValue());
  // The boolean specification keeps its name, and the rename is ignored.
  one->SetComponentName("ignored");
  EXPECT_TRUE(one->nameEquals("flag-one"));

  Servant<ICapeOptionParameterSpecImpl> mode = new ICapeOptionParameterSpecImpl("mode");
  // An empty dimensionality answer reads as "none", and reads the same on a second call.
  CORBA::Any_var first = mode->GetDimensionality();
  CORBA::Any_var second = mode->GetDimensionality();
  EXPECT_EQ("none", stringOf(first.in()));
  EXPECT_EQ("none", stringOf(second.in()));
  CAPEOPEN100::Common::Types::CapeArrayString_var options = mode->GetOptionList();
  EXPECT_EQ((std::vector<std::string>{"fixed", "ramped"}), stringsOf(options.in()));
  // restricted-to-list answered as 0 reads as false.
  EXPECT_FALSE(mode->RestrictedToList());
  CORBA::String_var defaultValue = mode->GetDefaultValue();
  EXPECT_STREQ("ramped", defaultValue.in());

  Servant<ICapeOptionParameterSpecImpl> bare = new ICapeOptionParameterSpecImpl("bare");
  // An option-list answered as #f gives an empty list.
  options = bare->GetOptionList();
  EXPECT_EQ(0u, options->length());
  CORBA::Any_var dimensionality = bare->GetDimensionality();
  EXPECT_EQ("length", stringOf(dimensionality.in()));

  Servant<ICapeOptionParameterSpecImpl> phases =
      new ICapeOptionParameterSpecImpl("defined-eulerian-phases");
  // The phase list is restricted, and its first entry, "vapor", is also the default.
  defaultValue = phases->GetDefaultValue();
  EXPECT_STREQ("vapor", defaultValue.in());
  options = phases->GetOptionList();
  EXPECT_EQ((std::vector<std::string>{"vapor", "liquid"}), stringsOf(options.in()));
  EXPECT_TRUE(phases->RestrictedToList());

  // Before its lines are set, "velocity-components" has the empty default.
  Servant<ICapeOptionParameterSpecImpl> velocity =
      new ICapeOptionParameterSpecImpl("velocity-components");
  defaultValue = velocity->GetDefaultValue();
  EXPECT_STREQ("", defaultValue.in());
}

TEST_F(ParameterServantTest, PrivateOptionSpecificationsAnswerFixedValues) {
  // Cleared so the final check shows that these private specifications send no command.
  solver().clearRecords();
  Servant<ICapeOptionParameterSpecImplGeneric> logger =
      new ICapeOptionParameterSpecImplGeneric("TorvaSolver_LoggerIOR");
  EXPECT_FALSE(logger->RestrictedToList());
  CORBA::String_var text = logger->GetDefaultValue();
  // The logger reference specification offers only "-1", as its default and as its single option,
  // and is not restricted to its list.
  EXPECT_STREQ("-1", text.in());
  CAPEOPEN100::Common::Types::CapeArrayString_var options = logger->GetOptionList();
  EXPECT_EQ(std::vector<std::string>{"-1"}, stringsOf(options.in()));
  text = logger->GetComponentDescription();
  EXPECT_STREQ("CORBA IOR for VKR Logging object", text.in());

  Servant<ICapeOptionParameterSpecImpl> pca =
      new ICapeOptionParameterSpecImpl("TorvaSolver_PCAAvailableReportsMap");
  // Entries are taken as given and returned by GetOptionList unchanged, while the default stays
  // "Residuals".
  pca->setPCAAvailableReportsMap({"a" + kTen + "b", "c" + kTen + "d"});
  text = pca->GetDefaultValue();
  EXPECT_STREQ("Residuals", text.in());
  options = pca->GetOptionList();
  EXPECT_EQ((std::vector<std::string>{"a" + kTen + "b", "c" + kTen + "d"}),
            stringsOf(options.in()));

  Servant<ICapeOptionParameterSpecImpl> other =
      new ICapeOptionParameterSpecImpl("TorvaSolver_Other");
  // A private name the specification does not know: GetOptionList raises ECapeUnknown with code
  // 12, and the trace file records the unidentified parameter.
  try {
    options = other->GetOptionList();
    ADD_FAILURE() << "no exception";
  } catch (const ECapeUnknown& e) {
    EXPECT_EQ(12, e.code);
    EXPECT_STREQ(
        "ERROR:  An exception was caught in ICapeOptionParameterSpecImpl::GetOptionList().\n",
        e.description.in());
    EXPECT_STREQ("ICapeOptionParameterSpec", e.interfaceName.in());
    EXPECT_STREQ("GetOptionList", e.operation.in());
    EXPECT_STREQ("", e.scope.in());
    EXPECT_STREQ("", e.moreInfo.in());
  }
  EXPECT_TRUE(traceHas("ERROR:  Unidentified parameter"));
  EXPECT_TRUE(commands().empty());
}

TEST_F(ParameterServantTest, AnArrayParameterKeepsItsValueAndItsSpecificationHasNothingToList) {
  Servant<ICapeParameterImpl> array = new ICapeParameterImpl("profile", CAPE_ARRAY, "A profile");
  ICapeArrayParameterSpec_var spec =
      ICapeArrayParameterSpec::_narrow(ICapeParameterSpec_var(array->GetSpecification()));
  ASSERT_FALSE(CORBA::is_nil(spec));
  EXPECT_EQ(CAPE_ARRAY, spec->GetType());
  // One dimension, with empty size and item lists and an empty dimensionality string.
  EXPECT_EQ(1, spec->GetNumDimensions());
  EXPECT_EQ(0u, CAPEOPEN100::Common::Types::CapeArrayLong_var(spec->GetSize())->length());
  EXPECT_EQ(0u, CapeArrayParameterSpec_var(spec->GetItemsSpecification())->length());
  CORBA::Any_var dimensionality = spec->GetDimensionality();
  EXPECT_EQ("", stringOf(dimensionality.in()));

  solver().clearRecords();
  array->SetValue(anyDouble(2.5));
  array->Reset();
  // An array's SetValue and Reset send no command, and the stored 2.5 survives the Reset.
  EXPECT_TRUE(commands().empty());
  CORBA::String_var message = CORBA::string_dup("as it came");
  // Validate passes and leaves the message as it came.
  EXPECT_TRUE(array->Validate(message.inout()));
  EXPECT_STREQ("as it came", message.in());
  CORBA::Double d = 0;
  EXPECT_TRUE(valueOf(*array) >>= d);
  EXPECT_EQ(2.5, d);
}

// An object that is no logger, counting every question about its type.
class TypeQuestionCounter : public POA_TORVA::ICoLogger {
 public:
  // Counts each type question, then answers it as the base does, so the object stays a working
  // ICoLogger reference.
  CORBA::Boolean _is_a(const char* p_szId) override {
    ++m_nQuestions;
    return POA_TORVA::ICoLogger::_is_a(p_szId);
  }
  void logMessage(CORBA::Long, const char*) override {}
  void popupMessage(const char*) override {}
  int questions() const { return m_nQuestions; }

 private:
  // Stays 0 as long as nothing asks the object its type.
  int m_nQuestions = 0;
};

TEST_F(ParameterServantTest, TheLoggerReferenceParameterTakesOnlyStringifiedReferences) {
  Servant<ICapeParameterImplGeneric> parameter = new ICapeParameterImplGeneric(
      "TorvaSolver_LoggerIOR", CAPE_OPTION, "IOR of VKR Logging object");
  // The parameter starts at "-1", the value for no logger.
  EXPECT_EQ("-1", stringOf(valueOf(*parameter)));
  CORBA::String_var description = parameter->GetComponentDescription();
  EXPECT_STREQ("IOR of VKR Logging object", description.in());
  ICapeParameterSpec_var spec = parameter->GetSpecification();
  ICapeOptionParameterSpec_var optionSpec = ICapeOptionParameterSpec::_narrow(spec.in());
  ASSERT_FALSE(CORBA::is_nil(optionSpec));

  Servant<SimulatorLogger> logger = new SimulatorLogger("log");
  TORVA::ILogger_var loggerReference = logger->_this();
  Servant<TypeQuestionCounter> notALogger = new TypeQuestionCounter();
  TORVA::ICoLogger_var notALoggerReference = notALogger->_this();

  struct Case {
    CORBA::Any value;
    bool taken;
  };
  // Only "-1" and real stringified references are taken. A malformed IOR, plain text, the empty
  // string, corbaloc and file forms, a long and an empty Any are all refused.
  const std::vector<Case> cases = {
      {anyString("-1"), true},
      {anyString(iorOf(loggerReference.in()).c_str()), true},
      // Taken as it stands: whether it is a logger shows when the unit
      // attaches it.
      {anyString(iorOf(notALoggerReference.in()).c_str()), true},
      {anyString("IOR:not-a-reference"), false},
      {anyString("not a reference"), false},
      {anyString(""), false},
      {anyString("corbaloc::127.0.0.1:9/Logger"), false},
      {anyString("file:///tmp/logger.ior"), false},
      {anyLong(5), false},
      {CORBA::Any(), false}};
  for (const Case& c : cases) {
    const std::string shown = stringOf(c.value);
    SCOPED_TRACE(shown);
    // Kept to show that a refused value leaves the stored one unchanged.
    const std::string before = stringOf(valueOf(*parameter));
    if (c.taken) {
      parameter->SetValue(c.value);
      EXPECT_EQ(shown, stringOf(valueOf(*parameter)));
    } else {
      try {
        parameter->SetValue(c.value);
        ADD_FAILURE() << "taken";
      } catch (const ECapeInvalidArgument& e) {
        // The description must start with this text; what follows differs by case and is not
        // checked.
        EXPECT_EQ(0u, std::string(e.description.in())
                          .find("ERROR:  The value of TorvaSolver_LoggerIOR must be a logger's "
                                "stringified object reference (\"IOR:...\"), or -1 for none: "));
        EXPECT_STREQ("SetValue", e.operation.in());
      }
      EXPECT_EQ(before, stringOf(valueOf(*parameter)));
    }
    const char* text = nullptr;
    // Only string cases reach the specification's Validate; the long and the empty Any are
    // skipped.
    if (c.value >>= text) {
      CORBA::String_var message = CORBA::string_dup("");
      EXPECT_EQ(c.taken, optionSpec->Validate(text, message.inout()));
      // The message stays empty exactly when the text is valid.
      EXPECT_EQ(c.taken, std::string(message.in()).empty()) << message.in();
    }
  }
  EXPECT_TRUE(traceHas("The value of TorvaSolver_LoggerIOR is -1."));
  EXPECT_TRUE(traceHas("TORVA Logger IOR has been received in the solver"));
  // Neither peer was asked anything.
  EXPECT_EQ(0, notALogger->questions());
  // The logger servant got no message either, since SetValue only stores the text.
  EXPECT_TRUE(logger->messages().empty());
}

TEST_F(ParameterServantTest, WithoutAKnownSpecTypeAParameterRefusesValuesAndNeverValidates) {
  solver().reset();
  loadFixture(
      "command exact (co-exec co-get-parameter-property 'odd 'spec-type)\nanswer vector\n"
      "command regex ^\\(co-exec co-get-parameter-property \nanswer #f\n");
  Servant<ICapeParameterImpl> odd = new ICapeParameterImpl("odd");
  // The case's spec-type "vector" is not one the parameter knows, so it has no specification.
  CAPEOPEN100::Common::Parameter::ICapeParameterSpec_var spec = odd->GetSpecification();
  EXPECT_TRUE(CORBA::is_nil(spec));
  EXPECT_TRUE(traceHas("ERROR:  The KIRVEN case gives the parameter no known spec-type:  odd"));
  // Without a type, every value is refused with ECapeUnknown, not ECapeInvalidArgument.
  EXPECT_THROW(odd->SetValue(anyDouble(1)), ECapeUnknown);
  CORBA::String_var message = CORBA::string_dup("");
  EXPECT_FALSE(odd->Validate(message.inout()));
  EXPECT_EQ(CAPE_INVALID, odd->GetValStatus());
  // Reset must not raise here, since an escaping exception would fail the test.
  odd->Reset();
}

}  // namespace
