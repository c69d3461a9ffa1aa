// Multiphase streams: the active model, its phases and their species, and the
// per-phase values at inlets and outlets. Nothing is cached: every call asks
// the solver again.
#include "Mirvak.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "CommandText.h"
#include "PortArgs.h"

namespace {

using StringArray = std::unique_ptr<char*[], int (*)(char**)>;
using HeapText = std::unique_ptr<char[], void (*)(void*)>;

// Wraps a host string array so that it is released with Mirvak::deleteStringArray when its owner
// leaves scope. std::unique_ptr calls the deleter only for a non-null pointer, so a null array
// from the host needs no separate check.
StringArray ownArray(char** p_aszArray) { return StringArray(p_aszArray, &Mirvak::deleteStringArray); }
// Does the same for single host strings, which are released with Mirvak::freeString. isActiveModel
// relies on this to free the copy that getActiveMultiphaseModel returns.
HeapText ownText(char* p_szText) { return HeapText(p_szText, &Mirvak::freeString); }

// Counts the entries of a null-terminated array. A null array counts as 0, which the callers then
// treat as "no species" or "no values".
int countOf(char** p_aszArray) {
  int count = 0;
  if (p_aszArray) {
    while (p_aszArray[count]) ++count;
  }
  return count;
}

// The first three groups of these methods trace their bare name.
void traceBare(const char* p_szMethod) { Mirvak::logMessage("Entering ", p_szMethod); }
// Used by the phase-role group at the end of the file, whose trace carries the class prefix.
void traceClass(const char* p_szMethod) { Mirvak::logMessage("Entering Mirvak::", p_szMethod); }

// (co-exec get-mp-bc 'port phase "quantity" ...: the caller closes it.
std::string boundaryCommand(const char* p_szVerb, const char* p_szPort, int p_iPhase,
                            const char* p_szQuantity) {
  // The text leaves the command's parenthesis open, so each caller appends its own tail. askInlet
  // adds ")", setInlet adds the value and ")", and setInletMassFractions adds a quoted list and
  // "))". Port in1, phase 2 and "pressure" give (co-exec get-mp-bc 'in1 2 "pressure".
  return std::string("(co-exec ") + p_szVerb + "-mp-bc '" + p_szPort + " " +
         Mirvak::format("%d", p_iPhase) + " \"" + p_szQuantity + "\"";
}

// Reads one per-phase inlet quantity. The port is checked as a symbol first because it is sent
// after a quote as a bare Scheme symbol. The number is taken from the start of the answer text.
float askInlet(const char* p_szPort, int p_iPhase, const char* p_szQuantity) {
  PortArgs::requireSymbol("port", p_szPort);
  const std::string command = boundaryCommand("get", p_szPort, p_iPhase, p_szQuantity) + ")";
  return CommandText::leadingFloat(Mirvak::execSchemeVerbatimToString(command.c_str()));
}

// Writes one per-phase inlet quantity. The quantity's name doubles as the label that finiteText
// reports if it rejects a non-finite value.
void setInlet(const char* p_szPort, int p_iPhase, const char* p_szQuantity, float p_fValue) {
  PortArgs::requireSymbol("port", p_szPort);
  // Six decimals would send a small flow as 0 while the balance counts it.
  const std::string value = PortArgs::finiteText(p_szQuantity, p_fValue);
  const std::string command =
      boundaryCommand("set", p_szPort, p_iPhase, p_szQuantity) + " " + value + ")";
  Mirvak::execSchemeVerbatim(command.c_str());
}

// Unlike boundaryCommand, this builds the whole command, closing parenthesis included.
std::string threadIntegralCommand(const char* p_szPort, int p_iPhase, const char* p_szQuantity) {
  return std::string("(co-exec get-mp-thread-integrals '") + p_szPort + " " +
         Mirvak::format("%d", p_iPhase) + " \"" + p_szQuantity + "\")";
}

// The boundary is sent as a quoted symbol and the quantity as a string. Every caller runs
// requireSymbol on the boundary or port before building this command.
std::string massAveragedCommand(const std::string& p_strBoundary, const std::string& p_strQuantity) {
  return "(co-exec get-mass-averaged '" + p_strBoundary + " \"" + p_strQuantity + "\")";
}

// The mass-averaged outlet value, or the placeholder when the phase is not
// at the port.
float askOutletAverage(const std::string& p_strCommand, float p_fPlaceholder) {
  // An answer that PortArgs::isFalse reads as false counts as a failed command. Both warnings go
  // to the error log, and the caller's placeholder is returned instead of a number.
  const char* answer = Mirvak::execSchemeVerbatimToString(p_strCommand.c_str());
  if (!PortArgs::isFalse(answer)) return CommandText::leadingFloat(answer);
  Mirvak::logError("WARNING:  The following scheme command was not executed successfully:  ",
                   p_strCommand.c_str());
  Mirvak::logError("WARNING:  This may indicate that the specified phase does not exist at this "
                   "outlet port.",
                   nullptr);
  return p_fPlaceholder;
}

// A null model string counts as not active and is never passed to strcmp.
bool isActiveModel(const char* p_szModel) {
  HeapText model = ownText(Mirvak::getActiveMultiphaseModel());
  return model && std::strcmp(model.get(), p_szModel) == 0;
}

// The species list of a phase, refused when the phase has none: the
// per-species arrays would have no room for the remainder.
StringArray speciesOfPhase(int p_iPhase, int& p_iCount) {
  // The count is passed back through p_iCount so callers can index the per-species arrays without
  // counting again.
  StringArray species = ownArray(Mirvak::getMultiphaseSpeciesNames(p_iPhase));
  p_iCount = countOf(species.get());
  if (p_iCount == 0) {
    PortArgs::refuse(Mirvak::format("ERROR:  Phase %d of the KIRVEN case has no species.\n", p_iPhase));
  }
  return species;
}

}  // namespace

// ---- Model, phases and species ------------------------------------------------

int Mirvak::countMultiphasePhases() {
  // Each public method traces its name first; the helpers trace nothing.
  traceBare("countMultiphasePhases");
  const char* answer = execSchemeToString("(co-exec get-mp-phases-count)");
  // The count is the integer at the start of the answer. The raw answer is logged alongside it.
  const int count = CommandText::leadingInt(answer);
  logMessage("Phases active in the KIRVEN model:  ", answer);
  return count;
}

char* Mirvak::getActiveMultiphaseModel() {
  traceBare("getActiveMultiphaseModel");
  // The DDPM check comes first and returns before the solver is asked for its multiphase model. So
  // "ddpm" can be returned even though it is not among the known names below.
  if (isDenseDiscretePhaseModelActive()) {
    logMessage("The DDPM model has been enabled in the KIRVEN case", nullptr);
    return copyString("ddpm");
  }
  // The answer is copied so that the caller owns it and must release it with freeString, as
  // isActiveModel does.
  char* model = copyString(execSchemeToString("(co-exec get-mp-active-model)"));
  static const struct {
    const char* model;
    const char* trace;
  } kKnown[] = {
      {"not-active", "There are not Eulerian multiphase models active in the KIRVEN case"},
      {"vof", "The VOF model has been enabled in the KIRVEN case"},
      {"mixture", "The mixture multiphase model has been enabled in the KIRVEN case"},
      {"euler-euler", "The Euler-Euler multiphase model has been enabled in the KIRVEN case"},
  };
  // Known names only add a trace. Any other answer is returned unchanged and without a trace.
  for (const auto& known : kKnown) {
    if (std::strcmp(model, known.model) == 0) logMessage(known.trace, nullptr);
  }
  return model;
}

char** Mirvak::getPhaseNames() {
  traceBare("getPhaseNames");
  // The host array returned here is owned by the caller, who releases it with deleteStringArray.
  return schemeListToStringArray(execSchemeToString("(co-exec get-mp-phases-name)"));
}

char** Mirvak::getMultiphaseSpeciesNames(int p_iPhase) {
  traceBare("getMultiphaseSpeciesNames");
  // The phase index is sent as a plain number; no range check is made here.
  return schemeListToStringArray(execSchemeToString("(co-exec get-mp-phase-species %d)", p_iPhase));
}

// ---- Inlet values of one phase ------------------------------------------------

float Mirvak::getInletTemperature(const char* p_szPort, int p_iPhase) {
  traceBare("getInletTemperature");
  return askInlet(p_szPort, p_iPhase, "temperature");
}

float Mirvak::getInletPressure(const char* p_szPort, int p_iPhase) {
  traceBare("getInletPressure");
  return askInlet(p_szPort, p_iPhase, "pressure");
}

float Mirvak::getInletFlowRate(const char* p_szPort, int p_iPhase) {
  traceBare("getInletFlowRate");
  const float value = askInlet(p_szPort, p_iPhase, "mass-flow-rate");
  // The flow is logged with six decimals; the full float is returned.
  logMessage(format("Flow Rate = %f kg/s", static_cast<double>(value)).c_str(), nullptr);
  return value;
}

float Mirvak::getInletVelocityMagnitude(const char* p_szPort, int p_iPhase) {
  traceBare("getInletVelocityMagnitude");
  return askInlet(p_szPort, p_iPhase, "velocity-magnitude");
}

// Returns a new[] array holding one fraction per species of the phase. The caller owns it and must
// delete[] it.
float* Mirvak::getInletMassFractions(const char* p_szPort, int p_iPhase) {
  traceBare("getInletMassFractions");
  PortArgs::requireSymbol("port", p_szPort);
  const std::string command = boundaryCommand("get", p_szPort, p_iPhase, "mass-fractions") + ")";
  const std::string answer = execSchemeVerbatimToString(command.c_str());
  logMessage("szResult = ", answer.c_str());
  // "()" means the host has no fractions to give.
  StringArray values = ownArray(answer == "()" ? nullptr : schemeListToStringArray(answer.c_str()));

  // The species list fixes the length of the result; its names are only logged.
  StringArray species = ownArray(getMultiphaseSpeciesNames(p_iPhase));
  const int speciesCount = countOf(species.get());
  std::string names = format("getMultiphaseSpeciesNames[%d] returned:   ", p_iPhase);
  for (int i = 0; i < speciesCount; ++i) names.append(species[i]).append("   ");
  logMessage(names.c_str(), nullptr);
  if (speciesCount == 0) {
    PortArgs::refuse(format("ERROR:  Phase %d of the KIRVEN case has no species.\n", p_iPhase));
  }

  // The host lists every fraction but the last, which takes the remainder.
  const int valueCount = countOf(values.get());
  // With three species the host must list exactly two fractions. An answer of "()" skips this
  // check, and the defaults below are used instead.
  if (values && valueCount != speciesCount - 1) {
    PortArgs::refuse(format("ERROR:  KIRVEN gave %d inlet mass fractions at port %s for the %d "
                            "species of phase %d.\n",
                            valueCount, p_szPort, speciesCount, p_iPhase));
  }

  std::unique_ptr<float[]> fractions(new float[speciesCount]);
  if (values) {
    std::string listed = "aszStringArray = ";
    for (int i = 0; i < valueCount; ++i) listed.append(values[i]).append("   ");
    logMessage(listed.c_str(), nullptr);
    float sum = 0.0f;
    for (int i = 0; i < valueCount; ++i) {
      fractions[i] = CommandText::leadingFloat(values[i]);
      sum += fractions[i];
    }
    // The last species takes the remainder. For example, listed values 0.2 and 0.3 give 0.2, 0.3
    // and 0.5.
    fractions[valueCount] = 1.0f - sum;
  } else {
    // With no fractions from the host, the whole phase goes to its last species. For three species
    // this gives 0, 0 and 1.
    for (int i = 0; i < speciesCount; ++i) fractions[i] = 0.0f;
    fractions[speciesCount - 1] = 1.0f;
  }
  return fractions.release();
}

void Mirvak::setInletTemperature(const char* p_szPort, int p_iPhase, float p_fValue) {
  traceBare("setInletTemperature");
  setInlet(p_szPort, p_iPhase, "temperature", p_fValue);
}

void Mirvak::setInletPressure(const char* p_szPort, int p_iPhase, float p_fValue) {
  traceBare("setInletPressure");
  setInlet(p_szPort, p_iPhase, "pressure", p_fValue);
}

void Mirvak::setInletFlowRate(const char* p_szPort, int p_iPhase, float p_fValue) {
  traceBare("setInletFlowRate");
  setInlet(p_szPort, p_iPhase, "mass-flow-rate", p_fValue);
}

void Mirvak::setInletVelocityMagnitude(const char* p_szPort, int p_iPhase, float p_fValue) {
  traceBare("setInletVelocityMagnitude");
  setInlet(p_szPort, p_iPhase, "velocity-magnitude", p_fValue);
}

// Unlike the getter, the caller supplies a value for every species, the last one included.
void Mirvak::setInletMassFractions(const char* p_szPort, int p_iPhase, const float* p_afFractions,
                                   int p_iCount) {
  traceBare("setInletMassFractions");
  PortArgs::requireSymbol("port", p_szPort);
  StringArray species = ownArray(getMultiphaseSpeciesNames(p_iPhase));
  const int speciesCount = countOf(species.get());
  // A null array with a positive count is refused too, and the message then reports 0 fractions
  // given.
  if (p_iCount != speciesCount || (p_iCount > 0 && !p_afFractions)) {
    PortArgs::refuse(format("ERROR:  %d inlet mass fractions were given at port %s for the %d "
                            "species of phase %d.\n",
                            p_afFractions ? p_iCount : 0, p_szPort, speciesCount, p_iPhase));
  }
  // Every value is checked before any text is built, so a single non-finite fraction means nothing
  // is sent.
  for (int i = 0; i < speciesCount; ++i) PortArgs::requireFinite("a mass fraction", p_afFractions[i]);

  // The quoted list opens here. After the values, the first ")" of the tail closes the list and
  // the second closes the command, as in '(a b)).
  std::string command = boundaryCommand("set", p_szPort, p_iPhase, "mass-fractions") + " '(";
  for (int i = 0; i < speciesCount; ++i) {
    if (i) command += ' ';
    command += PortArgs::finiteText("a mass fraction", p_afFractions[i]);
  }
  command += "))";
  execSchemeVerbatim(command.c_str());
}

// ---- The other per-phase values ---------------------------------------------

float Mirvak::getPredictedInletPressure(const char* p_szPort) {
  traceBare("getPredictedInletPressure");
  // A null port is handed to requireSymbol to be refused before it is copied. Constructing a
  // std::string from a null pointer is not allowed.
  if (!p_szPort) PortArgs::requireSymbol("port", p_szPort);
  std::string boundary = p_szPort;
  // This calls the overload that takes a name, which searches the unique ports of both directions.
  if (uniqueMultiphasePort(p_szPort)) {
    // A unique port's name: a seven-character prefix, the boundary,
    // "-port-for-" and the phase.
    boundary = boundary.size() > 7 ? boundary.substr(7) : std::string();
    // rfind cuts at the last "-port-for-". For example, "abcdefginlet-port-for-2" leaves "inlet".
    // A name of seven characters or fewer leaves an empty boundary, which requireSymbol then
    // checks.
    const std::size_t separator = boundary.rfind("-port-for-");
    if (separator != std::string::npos) boundary.erase(separator);
  }
  PortArgs::requireSymbol("boundary", boundary.c_str());
  const std::string command = massAveragedCommand(boundary, "pressure");
  // The predicted pressure is the boundary's mass-averaged pressure, read from the start of the
  // answer.
  return CommandText::leadingFloat(execSchemeVerbatimToString(command.c_str()));
}

float Mirvak::getOutletTemperature(const char* p_szPort, const char* p_szPhase) {
  traceBare("getOutletTemperature");
  PortArgs::requireSymbol("port", p_szPort);
  // The VOF model has one temperature for all phases: the phase's name is
  // not sent, so it is not checked either.
  if (isActiveModel("vof")) return getPortVariable(p_szPort, "temperature");
  PortArgs::requireSymbol("phase", p_szPhase);
  // Other models ask for the phase's own "<phase>-temperature" mass average. If the host rejects
  // the command, 300 is returned.
  return askOutletAverage(massAveragedCommand(p_szPort, std::string(p_szPhase) + "-temperature"),
                          300.0f);
}

float Mirvak::getOutletPressure(const char* p_szPort) {
  traceBare("getOutletPressure");
  PortArgs::requireSymbol("port", p_szPort);
  // No phase is sent for pressure. Under VOF the port variable is read; otherwise the mass average
  // is read, with 0 as the placeholder.
  if (isActiveModel("vof")) return getPortVariable(p_szPort, "pressure");
  return askOutletAverage(massAveragedCommand(p_szPort, "pressure"), 0.0f);
}

float Mirvak::getOutletFlowRate(const char* p_szPort, int p_iPhase) {
  traceBare("getOutletFlowRate");
  PortArgs::requireSymbol("port", p_szPort);
  const std::string command = threadIntegralCommand(p_szPort, p_iPhase, "mass-flow");
  // The magnitude is returned, so the sign the host gives this flow does not reach the caller.
  return std::fabs(CommandText::leadingFloat(execSchemeVerbatimToString(command.c_str())));
}

// Returns a new[] array with one flow per species of the phase, owned by the caller.
float* Mirvak::getOutletMassFlowRates(const char* p_szPort, int p_iPhase) {
  traceBare("getOutletMassFlowRates");
  PortArgs::requireSymbol("port", p_szPort);
  const std::string command = threadIntegralCommand(p_szPort, p_iPhase, "species-mass-flow");
  StringArray values = ownArray(schemeListToStringArray(execSchemeVerbatimToString(command.c_str())));
  int speciesCount = 0;
  StringArray species = speciesOfPhase(p_iPhase, speciesCount);
  const int valueCount = countOf(values.get());
  // Values beyond the first speciesCount - 1 are accepted and ignored. Fewer than that are
  // refused.
  if (valueCount < speciesCount - 1) {
    PortArgs::refuse(format("ERROR:  KIRVEN gave %d outlet species mass flows at port %s for the %d "
                            "species of phase %d.\n",
                            valueCount, p_szPort, speciesCount, p_iPhase));
  }

  std::unique_ptr<float[]> flows(new float[speciesCount]);
  float sum = 0.0f;
  for (int i = 0; i < speciesCount - 1; ++i) {
    // Each listed species flow is taken as a magnitude, like the phase total it is compared with.
    flows[i] = std::fabs(CommandText::leadingFloat(values[i]));
    sum += flows[i];
  }
  // The last species takes what the others leave of the phase's flow; the
  // host's own value for it is not used.
  const float total = getOutletFlowRate(p_szPort, p_iPhase);
  // With a phase flow of 10 and species flows of 3 and 4, the last species gets 3. When the listed
  // flows already reach or pass the total, it gets 0 rather than a negative flow.
  flows[speciesCount - 1] = sum < total ? total - sum : 0.0f;
  return flows.release();
}

// ---- Phase roles and correspondence -------------------------------------------

bool Mirvak::isParticlePhase(const char* p_szPhase) {
  traceClass("isParticlePhase");
  // The name is sent within a string, where any name the solver gives can
  // stand but for what would end the string or change the echo's length.
  PortArgs::requireQuotedName("phase", p_szPhase);
  // For phase oil the expression reads (lagrangian-phase? \"oil\"). The command wraps it in a
  // string, so the escaped quotes become plain ones when that string is read.
  const std::string expression = format("(lagrangian-phase? \\\"%s\\\")", p_szPhase);
  const char* answer = execSchemeToString("(ti-menu-load-string \"%s\")", expression.c_str());
  std::size_t length = std::strlen(answer);
  // A single trailing newline is dropped so that it does not take part in the comparison.
  if (length > 0 && answer[length - 1] == '\n') --length;
  // The host echoes the expression without its two escape backslashes.
  const std::size_t echo = expression.size() - 2;
  // An answer shorter than the echo cannot hold a result, so it counts as not a particle phase.
  if (length < echo) return false;
  // The text after the echo must be exactly #t. Anything else, #f included, gives false.
  return std::string(answer + echo, length - echo) == "#t";
}

bool Mirvak::isParticlePhase(int p_iPhase) {
  traceClass("isParticlePhase");
  StringArray phases = ownArray(getPhaseNames());
  // The index is checked against the current phase list; phase 0 is the first name getPhaseNames
  // returns.
  if (p_iPhase < 0 || p_iPhase >= countOf(phases.get())) {
    PortArgs::refuse(format("ERROR:  There is no phase %d in the KIRVEN case.\n", p_iPhase));
  }
  return isParticlePhase(phases[p_iPhase]);
}

char* Mirvak::getCorrespondingPMEPhase(int p_iPhase) {
  traceClass("getCorrespondingPMEPhase");
  // The answer is copied, so the caller owns the result and frees it with freeString.
  return copyString(execSchemeToString("(co-exec get-pme-phase %d)", p_iPhase));
}

char* Mirvak::getCorrespondingPMEComponent(int p_iPhase, const char* p_szSpecies) {
  traceClass("getCorrespondingPMEComponent");
  // The checked and escaped name is what is placed inside the quotes of the command.
  const std::string species = PortArgs::requireStringLiteral("species", p_szSpecies);
  return copyString(
      execSchemeToString("(co-exec get-pme-specie %d \"%s\")", p_iPhase, species.c_str()));
}

bool Mirvak::uniqueMultiphasePort(int p_iPhase) {
  traceClass("uniqueMultiphasePort");
  // Any answer that isFalse does not read as false counts as true.
  return !PortArgs::isFalse(execSchemeToString("(co-exec create-unique-port? %d)", p_iPhase));
}

bool Mirvak::uniqueMultiphasePort(const char* p_szPort) {
  traceClass("uniqueMultiphasePort");
  bool found = false;
  // Both directions, 0 and 1, are searched in full, with no early exit after a match. A null port
  // never matches.
  for (int direction = 0; direction < 2; ++direction) {
    StringArray ports = ownArray(getUniqueMultiphasePorts(direction));
    for (char** port = ports.get(); port && *port && p_szPort; ++port) {
      if (std::strcmp(*port, p_szPort) == 0) found = true;
    }
  }
  return found;
}

bool Mirvak::frozenComposition(int p_iPhase) {
  traceClass("frozenComposition");
  // As with create-unique-port?, any answer not read as false counts as a frozen composition.
  return !PortArgs::isFalse(execSchemeToString("(co-exec frozen-composition? %d)", p_iPhase));
}
