// The case's own parameters (cape-open/param/<name> and their
// specifications) and those of the solver's parameter manager.
#include <cstring>
#include <string>

#include "CommandText.h"
#include "Mirvak.h"

namespace {

// Prefix for the log entry written when the text interface gives no output. The failing command is
// logged after it.
const char kMenuNullError[] = "ERROR:  doMenuCommandtoString returned NULL:     ";

// A null answer matches no expected text. So the existence checks below read null as anything but
// "#f", and the callers of this never dereference null themselves.
bool isExactly(const char* answer, const char* expected) {
  return answer != nullptr && std::strcmp(answer, expected) == 0;
}

// Output of a text-interface query of the parameter manager; null, with the
// error logged, when the text interface gives none.
char* parameterManagerOutput(const std::string& command, int keep) {
  // keep is passed unchanged to doMenuCommandToString. The list and count queries pass 0, and the
  // output-value query passes the count of escapes in its command.
  char* output = Mirvak::doMenuCommandToString(command.c_str(), keep);
  if (!output) Mirvak::logError(kMenuNullError, command.c_str());
  return output;
}

// Converts the query's Scheme list into a string array, then releases the raw text. Returns null,
// without conversion, when the query gave no output.
char** parameterManagerList(const char* command) {
  char* output = parameterManagerOutput(command, 0);
  if (!output) return nullptr;
  char** list = Mirvak::schemeListToStringArray(output);
  Mirvak::freeString(output);
  return list;
}

// The count is the integer at the start of the output. The output is handed to leadingInt and then
// released even when the query gave null.
int parameterManagerCount(const char* command) {
  char* output = parameterManagerOutput(command, 0);
  const int count = CommandText::leadingInt(output);
  Mirvak::freeString(output);
  return count;
}

}  // namespace

// p_iKind picks the spec type: 0 integer, 1 real, 2 option, 4 all. The value 3 and any other value
// return null without querying the solver.
char** Mirvak::getParameters(int p_iKind) {
  logMessage("Entering Mirvak::getParameters", nullptr);
  const char* answer = nullptr;
  switch (p_iKind) {
    case 0: answer = execSchemeToString("(co-exec co-get-parameters 'integer)"); break;
    case 1: answer = execSchemeToString("(co-exec co-get-parameters 'real)"); break;
    case 2: answer = execSchemeToString("(co-exec co-get-parameters 'option)"); break;
    case 4: answer = execSchemeToString("(co-exec co-get-parameters 'all)"); break;
    default: return nullptr;
  }
  return schemeListToStringArray(answer);
}

// (co-init) runs before the query on every call. An empty answer "()" is swapped for the list
// (none) before conversion.
char** Mirvak::getPrivateParameters() {
  logMessage("Entering Mirvak::getPrivateParameters", nullptr);
  execScheme("(co-init)");
  const char* answer = execSchemeToString("(co-exec get-private-parameters)");
  return schemeListToStringArray(isExactly(answer, "()") ? "(none)" : answer);
}

// Both names are spliced into the command as quoted symbols, so each must pass requireSymbol. A
// refused name yields a copy of "#f", the same text the solver gives for false. The caller
// releases the copy with freeString, as setParameterValue does.
char* Mirvak::getParameterProperty(const char* p_szName, const char* p_szProperty) {
  logMessage("Entering Mirvak::getParameterProperty", nullptr);
  if (!CommandText::requireSymbol(p_szName) || !CommandText::requireSymbol(p_szProperty)) {
    return copyString("#f");
  }
  return copyString(execSchemeToString("(co-exec co-get-parameter-property '%s '%s)", p_szName,
                                       p_szProperty));
}

// A refused name is answered by converting "#f" itself, so callers see the same result as a false
// answer from the solver.
char** Mirvak::getStringArrayProperty(const char* p_szName, const char* p_szProperty) {
  logMessage("Entering Mirvak::getStringArrayProperty", nullptr);
  if (!CommandText::requireSymbol(p_szName) || !CommandText::requireSymbol(p_szProperty)) {
    return schemeListToStringArray("#f");
  }
  return schemeListToStringArray(execSchemeToString(
      "(co-exec co-get-array-parameter-property '%s '%s)", p_szName, p_szProperty));
}

char* Mirvak::getParameterValue(const char* p_szName) {
  logMessage("Entering Mirvak::getParameterValue", nullptr);
  if (!CommandText::requireSymbol(p_szName)) return copyString("#f");
  // Existence is checked on cape-open/param/<name>, e.g. cape-open/param/inlet-temp for
  // inlet-temp. When that is "#f", the value query is never sent.
  const char* answer = execSchemeToString("(co-exec co-rpvar-exist? 'cape-open/param/%s)", p_szName);
  if (isExactly(answer, "#f")) return copyString(answer);
  return copyString(execSchemeToString("(co-exec co-get-parameter-value '%s)", p_szName));
}

bool Mirvak::setParameterValue(const char* p_szName, const char* p_szValue) {
  logMessage("Entering Mirvak::setParameterValue", nullptr);
  if (!CommandText::requireSymbol(p_szName)) return false;
  // The case keeps its phases itself.
  if (std::strcmp(p_szName, "defined-eulerian-phases") == 0) return true;
  // The value is sent as a Scheme string only when the parameter's spec-type is exactly "option".
  // For example, spec "option" and value abc send (co-exec co-set-parameter-value 'name "abc"),
  // while spec "real" and value 1.5 send 'name 1.5. operating-pressure skips the spec lookup and
  // is always sent unquoted.
  bool quoted = false;
  if (std::strcmp(p_szName, "operating-pressure") != 0) {
    char* spec = getParameterProperty(p_szName, "spec-type");
    quoted = isExactly(spec, "option");
    freeString(spec);
  }
  if (quoted) {
    std::string value;
    // What goes between the quotes is the checked text in value, not the raw argument. A refused
    // value sends nothing.
    if (!CommandText::requireString(p_szValue, value)) return false;
    execScheme("(co-exec co-set-parameter-value '%s \"%s\")", p_szName, value.c_str());
    return true;
  }
  // Unquoted, the value is evaluated: only plain data may go there.
  if (!CommandText::isPlainDatum(p_szValue)) {
    logError("ERROR:  Not a number, a name or a quoted list, the value was not sent:  ",
             p_szValue);
    return false;
  }
  // This is reached only for text that isPlainDatum accepted, so the value is spliced in as it
  // stands.
  execScheme("(co-exec co-set-parameter-value '%s %s)", p_szName, p_szValue);
  return true;
}

char* Mirvak::getModelInfo(const char* p_szKey) {
  logMessage("Entering Mirvak::getModelInfo", nullptr);
  // A key that fails requireSymbol takes the same path as a "#f" answer, so both end in the throw
  // below.
  const char* answer = CommandText::requireSymbol(p_szKey)
                           ? execSchemeToString("(co-exec co-get-model-info '%s)", p_szKey)
                           : "#f";
  if (isExactly(answer, "#f")) {
    logError("An error occurred in Mirvak::getModelInfo.", nullptr);
    // Throws ECapeUnknown with code 12, reported against ICapeUnit and Restore.
    throw CapeErrors::make<CAPEOPEN100::Common::Error::ECapeUnknown>(
        12,
        "An error occurred in Mirvak::getModelInfo. \n"
        "Please check CAPE-OPEN compliance using the TORVA Wizard.\n",
        "ICapeUnit", "Restore");
  }
  return copyString(answer);
}

bool Mirvak::doesParameterExist(const char* p_szName) {
  logMessage("Entering Mirvak::doesParameterExist:  ", p_szName);
  if (!CommandText::requireSymbol(p_szName)) return false;
  // Checks cape-open/param-spec/<name>, the specification, whereas getParameterValue checks
  // cape-open/param/<name>.
  return !isExactly(
      execSchemeToString("(co-exec co-rpvar-exist? 'cape-open/param-spec/%s)", p_szName), "#f");
}

bool Mirvak::doCustomFieldFunctionsExist() {
  logMessage("Entering Mirvak::doCustomFieldFunctionsExist", nullptr);
  // True unless the solver reports the custom-field-functions specification as "#f".
  return !isExactly(
      execSchemeToString("(co-exec co-rpvar-exist? 'cape-open/param-spec/custom-field-functions)"),
      "#f");
}

bool Mirvak::doModelViewsExist() {
  logMessage("Entering Mirvak::doModelViewsExist", nullptr);
  // True unless the model-views specification is reported as "#f".
  return !isExactly(execSchemeToString("(co-exec co-rpvar-exist? 'cape-open/param-spec/model-views)"),
                    "#f");
}

bool Mirvak::isPropertyTransferPhaseSpecified() {
  logMessage("Entering Mirvak::isPropertyTransferPhaseSpecified", nullptr);
  // True unless the property-transfer-phase specification is reported as "#f".
  return !isExactly(
      execSchemeToString("(co-exec co-rpvar-exist? 'cape-open/param-spec/property-transfer-phase)"),
      "#f");
}

bool Mirvak::doUniquePortsExist(int p_iDirection) {
  logMessage("Entering Mirvak::doUniquePortsExist", nullptr);
  const char* answer = nullptr;
  // 0 checks the unique inlet ports and 1 the unique outlet ports. Any other direction is false
  // without a query.
  if (p_iDirection == 0) {
    answer = execSchemeToString("(co-exec co-rpvar-exist? 'cape-open/unique-inlet-ports)");
  } else if (p_iDirection == 1) {
    answer = execSchemeToString("(co-exec co-rpvar-exist? 'cape-open/unique-outlet-ports)");
  } else {
    return false;
  }
  return !isExactly(answer, "#f");
}

int Mirvak::getNrVtOutputParameters() {
  logMessage("Entering Mirvak::getNrVtOutputParameters", nullptr);
  // Read through the parameter manager's text interface, not through co-exec.
  return parameterManagerCount("(get-Nr-of-Output-Parameters)");
}

int Mirvak::getNrVtInputParameters() {
  logMessage("Entering Mirvak::getNrVtInputParameters", nullptr);
  return parameterManagerCount("(get-Nr-of-Input-Parameters)");
}

char** Mirvak::getVtOutputParameters() {
  logMessage("Entering Mirvak::getVtOutputParameters", nullptr);
  return parameterManagerList("(get-list-of-Output-Parameters)");
}

char** Mirvak::getVtInputParameters() {
  logMessage("Entering Mirvak::getVtInputParameters", nullptr);
  // Null when the text interface gave no output.
  return parameterManagerList("(get-list-of-Input-Parameters)");
}

float Mirvak::getVtOutputParameterValue(const char* p_szName) {
  logMessage("Entering Mirvak::getVtOutputParameterValue", nullptr);
  std::string name;
  // A name refused by requireMenuString gives 0.0f, which cannot be told apart from a real value
  // of zero.
  if (!CommandText::requireMenuString(p_szName, name)) return 0.0f;
  // The quotes around each argument are backslash-escaped inside the command text. For the name p1
  // the command reads (get-parameter-data \"p1\" \"parameter-value\" \"value\").
  const std::string command = "(get-parameter-data \\\"" + name +
                              "\\\" \\\"parameter-value\\\" \\\"value\\\")";
  // The solver's echo drops the escape backslashes of the command.
  char* output = parameterManagerOutput(command, CommandText::countEscapes(command));
  // The value is the float at the start of the output. The output is released after parsing,
  // including when it is null.
  const float value = CommandText::leadingFloat(output);
  freeString(output);
  return value;
}

void Mirvak::setVtOutputParameterValue(const char* p_szName, float p_fValue) {
  logMessage("Entering Mirvak::setVtOutputParameterValue", nullptr);
  std::string name;
  // A refused name or a non-finite value returns without sending anything.
  if (!CommandText::requireMenuString(p_szName, name) || !CommandText::requireFinite(p_fValue)) {
    return;
  }
  // %f writes six decimals, so 2.5 is sent as 2.500000.
  doMenuCommand(format("(set-parameter-data \\\"%s\\\" \\\"parameter-value\\\" \\\"value\\\" %f)",
                       name.c_str(), static_cast<double>(p_fValue))
                    .c_str());
}
