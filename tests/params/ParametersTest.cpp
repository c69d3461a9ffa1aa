/*
 * Tests the Mirvak parameter calls against the scripted solver of BridgeFixture. Each test scripts
 * replies to exact command strings, calls one Mirvak function, and checks both the returned value
 * and the commands that reached the solver. The tests cover listing parameters by numeric kind,
 * reading properties and values by name, and refusing names and values that do not read as one
 * symbol, number or quoted list. They also cover existence checks, the model-info error path, and
 * the parameter-manager calls, which go through menu commands and read the reply after its echo.
 * Records are cleared or reset between cases so that sent() holds only the commands of the call
 * under test.
 */
#include <cmath>
#include <string>

#include "BridgeFixture.h"

using CAPEOPEN100::Common::Error::ECapeUnknown;

namespace {
// Adds nothing to BridgeFixture; it only gives these tests their own name.
class ParametersTest : public BridgeFixture {};
}  // namespace

// Kinds 0, 1, 2 and 4 map to the integer, real, option and all queries; every other kind has no
// query.
TEST_F(ParametersTest, ParametersAreListedByKind) {
  const struct {
    int kind;
    const char* query;
  } kinds[] = {
      {0, "(co-exec co-get-parameters 'integer)"},
      {1, "(co-exec co-get-parameters 'real)"},
      {2, "(co-exec co-get-parameters 'option)"},
      {4, "(co-exec co-get-parameters 'all)"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.query);
    // Resetting per kind means the final sent() check sees only that kind's query.
    solver().reset();
    // The reply is a parenthesised list, which getParameters splits into its names in order.
    answer(kind.query, "(timestep maximum-iterations)");
    EXPECT_EQ(takeStrings(Mirvak::getParameters(kind.kind)),
              (std::vector<std::string>{"timestep", "maximum-iterations"}));
    EXPECT_EQ(sent(), std::vector<std::string>{kind.query});
  }
  // Kinds 3, 5 and -1 are turned down before anything is sent, so the result is nullptr and sent()
  // stays empty.
  for (int other : {3, 5, -1}) {
    solver().clearRecords();
    EXPECT_EQ(Mirvak::getParameters(other), nullptr);
    EXPECT_TRUE(sent().empty());
  }
}

TEST_F(ParametersTest, PrivateParametersInitialiseFirstAndGiveNoneForAnEmptyList) {
  // The replies are used in turn: the first call gets "()" and the second gets the two-name list.
  answers("(co-exec get-private-parameters)", {"()", "(TorvaSolver_Instance x)"});
  // An empty list comes back as a one-element array holding none, not as an empty array or
  // nullptr.
  EXPECT_EQ(takeStrings(Mirvak::getPrivateParameters()), std::vector<std::string>{"none"});
  EXPECT_EQ(takeStrings(Mirvak::getPrivateParameters()),
            (std::vector<std::string>{"TorvaSolver_Instance", "x"}));
  // Each getPrivateParameters call sends (co-init) before its query, so two calls give four
  // commands.
  EXPECT_EQ(sent(), (std::vector<std::string>{"(co-init)", "(co-exec get-private-parameters)",
                                              "(co-init)", "(co-exec get-private-parameters)"}));
}

// The property reads send one command each with no existence check, while getParameterValue first
// asks co-rpvar-exist? on cape-open/param/<name>.
TEST_F(ParametersTest, PropertiesAndValuesAreReadByName) {
  answer("(co-exec co-get-parameter-property 'inlet-mode 'spec-type)", "option");
  answer("(co-exec co-get-array-parameter-property 'inlet-mode 'option-list)", "(fixed free)");
  answer("(co-exec co-rpvar-exist? 'cape-open/param/timestep)", "#t");
  answer("(co-exec co-get-parameter-value 'timestep)", "0.01");
  answer("(co-exec co-rpvar-exist? 'cape-open/param/missing)", "#f");

  EXPECT_EQ(takeText(Mirvak::getParameterProperty("inlet-mode", "spec-type")), "option");
  EXPECT_EQ(takeStrings(Mirvak::getStringArrayProperty("inlet-mode", "option-list")),
            (std::vector<std::string>{"fixed", "free"}));
  // Two commands: one per property call, with no existence test in front.
  EXPECT_EQ(sent().size(), 2u);

  solver().clearRecords();
  // The existence test answers #f, so the value query is never sent and #f itself comes back as
  // the text.
  EXPECT_EQ(takeText(Mirvak::getParameterValue("missing")), "#f");
  EXPECT_EQ(sent().size(), 1u);
  solver().clearRecords();
  EXPECT_EQ(takeText(Mirvak::getParameterValue("timestep")), "0.01");
  // For an existing parameter the existence test goes first, then the value query.
  EXPECT_EQ(sent(), (std::vector<std::string>{"(co-exec co-rpvar-exist? 'cape-open/param/timestep)",
                                              "(co-exec co-get-parameter-value 'timestep)"}));
}

TEST_F(ParametersTest, NamesThatAreNoSymbolsAreNotSent) {
  // Each name has a space, parenthesis, quote or tab, is empty, or reads as a dot or a number, so
  // none is a plain symbol; every call must fail without sending.
  for (const char* name : {"two words", "x)(exit", "quote'", "", "tab\tname", ".", "1", "-2.5"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(takeText(Mirvak::getParameterValue(name)), "#f");
    EXPECT_EQ(takeText(Mirvak::getParameterProperty(name, "spec-type")), "#f");
    EXPECT_EQ(takeText(Mirvak::getParameterProperty("timestep", name)), "#f");
    // The array call's failure value is a one-element array holding #f.
    EXPECT_EQ(takeStrings(Mirvak::getStringArrayProperty(name, "option-list")),
              std::vector<std::string>{"#f"});
    // Both the existence test and the setter return false for such a name.
    EXPECT_FALSE(Mirvak::doesParameterExist(name));
    EXPECT_FALSE(Mirvak::setParameterValue(name, "1"));
  }
  EXPECT_TRUE(sent().empty());
  // The refusal trace appends the raw name after the fixed message.
  EXPECT_TRUE(traced("ERROR:  Not a valid KIRVEN name, the command was not sent:  x)(exit"));
}

// The spec-type property decides the form of the value: option values go out as a double-quoted
// string, and all other kinds go out unquoted.
TEST_F(ParametersTest, SetValueQuotesOptionsOnly) {
  answer("(co-exec co-get-parameter-property 'inlet-mode 'spec-type)", "option");
  answer("(co-exec co-get-parameter-property 'timestep 'spec-type)", "real");
  // commands lists what must be sent, in order. operating-pressure skips the kind query, and
  // defined-eulerian-phases sends nothing at all, yet both calls still return true.
  const struct {
    const char* name;
    const char* value;
    std::vector<std::string> commands;
  } cases[] = {
      {"inlet-mode", "fixed",
       {"(co-exec co-get-parameter-property 'inlet-mode 'spec-type)",
        "(co-exec co-set-parameter-value 'inlet-mode \"fixed\")"}},
      {"inlet-mode", "say \"hi\" \\ (exit)",
       {"(co-exec co-get-parameter-property 'inlet-mode 'spec-type)",
        "(co-exec co-set-parameter-value 'inlet-mode \"say \\\"hi\\\" \\\\ (exit)\")"}},
      {"timestep", "fixed",
       {"(co-exec co-get-parameter-property 'timestep 'spec-type)",
        "(co-exec co-set-parameter-value 'timestep fixed)"}},
      {"timestep", "-1.5e-3",
       {"(co-exec co-get-parameter-property 'timestep 'spec-type)",
        "(co-exec co-set-parameter-value 'timestep -1.5e-3)"}},
      {"timestep", "'(1 2 (a b))",
       {"(co-exec co-get-parameter-property 'timestep 'spec-type)",
        "(co-exec co-set-parameter-value 'timestep '(1 2 (a b)))"}},
      {"timestep", "'((a . 1) (b . (2 3)))",
       {"(co-exec co-get-parameter-property 'timestep 'spec-type)",
        "(co-exec co-set-parameter-value 'timestep '((a . 1) (b . (2 3))))"}},
      // Always unquoted, without asking its kind.
      {"operating-pressure", "101325", {"(co-exec co-set-parameter-value 'operating-pressure 101325)"}},
      {"defined-eulerian-phases", "(air water)", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = " + c.value);
    solver().clearRecords();
    EXPECT_TRUE(Mirvak::setParameterValue(c.name, c.value));
    EXPECT_EQ(sent(), c.commands);
  }
}

// For a real parameter the kind query is sent first, and then the value must read as exactly one
// number, name or quoted list, or it is not sent.
TEST_F(ParametersTest, UnquotedValuesThatWouldRunCodeAreRefused) {
  answer("(co-exec co-get-parameter-property 'timestep 'spec-type)", "real");
  const std::string query = "(co-exec co-get-parameter-property 'timestep 'spec-type)";
  // Nor what the reader cannot take as it is meant: a lone dot, a dot out
  // of place, a number beyond the doubles.
  for (const char* value : {"(exit)", "1) (exit", "'(1)) (exit", "1 2", "\"text\"", "[exit]", "",
                            "'(1 2", "#.(exit)", "1\n", ".", "'(1 .)", "'(. 1)", "'(1 . 2 3)",
                            "'(1 . . 2)", "1e400", "'(1 1e400)"}) {
    // Examples: "1 2" is two items, "'(1 2" is never closed, "1e400" and "'(1 1e400)" exceed a
    // double, and "'(1 . 2 3)" has a dot out of place.
    SCOPED_TRACE(value);
    solver().clearRecords();
    EXPECT_FALSE(Mirvak::setParameterValue("timestep", value));
    EXPECT_EQ(sent(), std::vector<std::string>{query});
  }
  // The refusal trace appends the rejected value after the message.
  EXPECT_TRUE(traced("ERROR:  Not a number, a name or a quoted list, the value was not sent:  (exit)"));

  // A line break is refused even in an option value, which would otherwise be quoted; the kind
  // query still goes out first.
  answer("(co-exec co-get-parameter-property 'inlet-mode 'spec-type)", "option");
  solver().clearRecords();
  EXPECT_FALSE(Mirvak::setParameterValue("inlet-mode", "line\nbreak"));
  EXPECT_EQ(sent(), std::vector<std::string>{
                        "(co-exec co-get-parameter-property 'inlet-mode 'spec-type)"});
}

// getModelInfo returns the reply text, but a #f reply or a key that is not a symbol raises
// ECapeUnknown.
TEST_F(ParametersTest, ModelInfoRaisesOnFalse) {
  answer("(co-exec co-get-model-info 'name)", "Burner");
  answer("(co-exec co-get-model-info 'desc)", "#f");
  EXPECT_EQ(takeText(Mirvak::getModelInfo("name")), "Burner");

  // The expected members name the interface ICapeUnit and the operation Restore; the description
  // asks for a compliance check.
  const CapeFailure expected{12,
                             "An error occurred in Mirvak::getModelInfo. \nPlease check CAPE-OPEN "
                             "compliance using the TORVA Wizard.\n",
                             "", "ICapeUnit", "Restore", ""};
  // The key with a space is refused unsent, so only name and desc are recorded, yet it raises the
  // same error as the #f reply.
  for (const char* key : {"desc", "no key"}) {
    SCOPED_TRACE(key);
    try {
      Mirvak::getModelInfo(key);
      FAIL() << "no exception";
    } catch (const ECapeUnknown& error) {
      EXPECT_EQ(membersOf(error), expected);
    }
  }
  EXPECT_TRUE(traced("An error occurred in Mirvak::getModelInfo."));
  EXPECT_EQ(sent().size(), 2u);
}

// Each check sends one co-rpvar-exist? and is true for any reply except exactly #f, so "()" and
// "#f" with a newline both count as true.
TEST_F(ParametersTest, ExistenceTestsAreTrueForAnyAnswerButFalse) {
  // doesParameterExist probes cape-open/param-spec/<name>, while getParameterValue probes
  // cape-open/param/<name>.
  const struct {
    const char* name;
    bool (*test)();
    const char* query;
  } tests[] = {
      {"doCustomFieldFunctionsExist", Mirvak::doCustomFieldFunctionsExist,
       "(co-exec co-rpvar-exist? 'cape-open/param-spec/custom-field-functions)"},
      {"doModelViewsExist", Mirvak::doModelViewsExist,
       "(co-exec co-rpvar-exist? 'cape-open/param-spec/model-views)"},
      {"isPropertyTransferPhaseSpecified", Mirvak::isPropertyTransferPhaseSpecified,
       "(co-exec co-rpvar-exist? 'cape-open/param-spec/property-transfer-phase)"},
      {"doUniquePortsExist(0)", [] { return Mirvak::doUniquePortsExist(0); },
       "(co-exec co-rpvar-exist? 'cape-open/unique-inlet-ports)"},
      {"doUniquePortsExist(1)", [] { return Mirvak::doUniquePortsExist(1); },
       "(co-exec co-rpvar-exist? 'cape-open/unique-outlet-ports)"},
      {"doesParameterExist", [] { return Mirvak::doesParameterExist("model-views"); },
       "(co-exec co-rpvar-exist? 'cape-open/param-spec/model-views)"},
  };
  for (const auto& t : tests) {
    // The reply "#f\n" shows that the comparison is against the whole text, with no trimming.
    for (const char* reply : {"#t", "()", "#f", "#f\n"}) {
      SCOPED_TRACE(std::string(t.name) + " answered " + reply);
      solver().reset();
      answer(t.query, reply);
      EXPECT_EQ(t.test(), std::string(reply) != "#f");
      EXPECT_EQ(sent(), std::vector<std::string>{t.query});
    }
  }
  solver().clearRecords();
  // Only port kinds 0 (inlet) and 1 (outlet) have a query; 2 is false with nothing sent.
  EXPECT_FALSE(Mirvak::doUniquePortsExist(2));
  EXPECT_TRUE(sent().empty());
}

// Percent signs must reach both the command and the trace unchanged, so the name is never read as
// a format string.
TEST_F(ParametersTest, ParameterExistenceTakesAPerCentSignAsPlainText) {
  answer("(co-exec co-rpvar-exist? 'cape-open/param-spec/flow%s%n)", "#t");
  EXPECT_TRUE(Mirvak::doesParameterExist("flow%s%n"));
  EXPECT_EQ(sent(), std::vector<std::string>{"(co-exec co-rpvar-exist? 'cape-open/param-spec/flow%s%n)"});
  EXPECT_TRUE(traced("Entering Mirvak::doesParameterExist:  flow%s%n"));
}

// A count is taken from the leading integer of the output, so "12 parameters" gives 12 and "none"
// gives 0.
TEST_F(ParametersTest, ParameterManagerCountsAndLists) {
  menuOutput("(get-Nr-of-Output-Parameters)", "12 parameters\n");
  menuOutput("(get-Nr-of-Input-Parameters)", "none\n");
  menuOutput("(get-list-of-Output-Parameters)", "(p-out t-out)\n");
  menuOutput("(get-list-of-Input-Parameters)", "()\n");

  EXPECT_EQ(Mirvak::getNrVtOutputParameters(), 12);
  EXPECT_EQ(Mirvak::getNrVtInputParameters(), 0);
  EXPECT_EQ(takeStrings(Mirvak::getVtOutputParameters()),
            (std::vector<std::string>{"p-out", "t-out"}));
  EXPECT_TRUE(takeStrings(Mirvak::getVtInputParameters()).empty());
  // Each call sends exactly one menu command, in call order.
  EXPECT_EQ(sent(), (std::vector<std::string>{menu("(get-Nr-of-Output-Parameters)"),
                                              menu("(get-Nr-of-Input-Parameters)"),
                                              menu("(get-list-of-Output-Parameters)"),
                                              menu("(get-list-of-Input-Parameters)")}));
}

// When the reply is shorter than the echo, the count falls back to 0 and the list to nullptr, and
// a trace names the command.
TEST_F(ParametersTest, ParameterManagerWithoutOutputLogsTheCommand) {
  // An answer shorter than the echo carries no output.
  for (const char* command : {"(get-Nr-of-Output-Parameters)", "(get-list-of-Input-Parameters)"}) {
    answer(menu(command), "");
  }
  EXPECT_EQ(Mirvak::getNrVtOutputParameters(), 0);
  EXPECT_EQ(Mirvak::getVtInputParameters(), nullptr);
  EXPECT_TRUE(traced("ERROR:  doMenuCommandtoString returned NULL:     (get-Nr-of-Output-Parameters)"));
  EXPECT_TRUE(traced("ERROR:  doMenuCommandtoString returned NULL:     (get-list-of-Input-Parameters)"));
}

// The name and keys sit in strings inside the menu command, so their quotes are escaped once in
// what is sent; the float is read from the output after the echo.
TEST_F(ParametersTest, ParameterManagerValueIsReadAfterTheEchoWithoutItsEscapes) {
  menuOutput("(get-parameter-data \"p-out\" \"parameter-value\" \"value\")", "101325.5\n");
  EXPECT_FLOAT_EQ(Mirvak::getVtOutputParameterValue("p-out"), 101325.5f);
  EXPECT_EQ(sent(), std::vector<std::string>{menu(
                        "(get-parameter-data \\\"p-out\\\" \\\"parameter-value\\\" \\\"value\\\")")});

  // A quote in the name is escaped twice; the echo drops one level.
  solver().reset();
  menuOutput("(get-parameter-data \"a\\\"b\" \"parameter-value\" \"value\")", "7\n");
  EXPECT_FLOAT_EQ(Mirvak::getVtOutputParameterValue("a\"b"), 7.0f);

  solver().reset();
  answer(menu("(get-parameter-data \\\"t\\\" \\\"parameter-value\\\" \\\"value\\\")"), "");
  // An empty reply gives 0.0 and an error trace naming the command.
  EXPECT_EQ(Mirvak::getVtOutputParameterValue("t"), 0.0f);
  // The trace writes each backslash of the command twice.
  EXPECT_TRUE(traced("ERROR:  doMenuCommandtoString returned NULL:     (get-parameter-data "
                     "\\\\\"t\\\\\" \\\\\"parameter-value\\\\\" \\\\\"value\\\\\")"));
}

// The value is written with six decimals, so 2.5 becomes 2.500000, and a 400-character name is
// sent whole.
TEST_F(ParametersTest, ParameterManagerValueIsSetWhateverTheNameLength) {
  Mirvak::setVtOutputParameterValue("p-out", 2.5f);
  const std::string longName(400, 'n');
  Mirvak::setVtOutputParameterValue(longName.c_str(), 1.0f);
  EXPECT_EQ(sent(), (std::vector<std::string>{
                        menu("(set-parameter-data \\\"p-out\\\" \\\"parameter-value\\\" "
                             "\\\"value\\\" 2.500000)"),
                        menu("(set-parameter-data \\\"" + longName +
                             "\\\" \\\"parameter-value\\\" \\\"value\\\" 1.000000)"),
                    }));

  solver().clearRecords();
  // A NaN value and a name containing a line break are both dropped, and nothing is sent.
  Mirvak::setVtOutputParameterValue("p-out", NAN);
  Mirvak::setVtOutputParameterValue("p\nout", 1.0f);
  EXPECT_TRUE(sent().empty());
}
