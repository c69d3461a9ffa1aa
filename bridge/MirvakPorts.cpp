// Ports, boundary conditions and flow domains of the loaded case.
#include "Mirvak.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "CommandText.h"
#include "PortArgs.h"

using CAPEOPEN100::Common::Error::ECapeFailedInitialisation;

namespace {

// Maps 0 to inlet and 1 to outlet. Null for any other value makes the callers return null without
// querying.
const char* directionSymbol(int p_iDirection) {
  switch (p_iDirection) {
    case 0: return "inlet";
    case 1: return "outlet";
    default: return nullptr;
  }
}

// Each entry point logs "Entering Mirvak::" followed by its own method name.
void trace(const char* p_szMethod) { Mirvak::logMessage("Entering Mirvak::", p_szMethod); }

// For port in1 and variable pressure this gives "ERROR:  There was an error in retrieving the in1
// pressure" followed by a newline.
std::string retrievalError(const char* p_szPort, const char* p_szVariable) {
  return std::string("ERROR:  There was an error in retrieving the ") + p_szPort + " " +
         p_szVariable + "\n";
}

}  // namespace

// ---- Port lists ----------------------------------------------------------------

char** Mirvak::getPorts(int p_iDirection) {
  trace("getPorts");
  const char* direction = directionSymbol(p_iDirection);
  if (!direction) return nullptr;
  const char* answer = execSchemeToString("(co-exec co-get-ports '%s)", direction);
  // Among the list queries, only this one treats a false answer as a failure. It logs the
  // description and throws ECapeFailedInitialisation with code 12, naming ICapeCollection and
  // createPorts.
  if (PortArgs::isFalse(answer)) {
    static const char kDescription[] =
        "Unable to create the KIRVEN solver ports. The KIRVEN model is probably not CAPE-OPEN "
        "compliant.\n";
    logError("ERROR:  ", kDescription);
    throw CapeErrors::make<ECapeFailedInitialisation>(12, kDescription, "ICapeCollection",
                                                      "createPorts");
  }
  return schemeListToStringArray(answer);
}

char** Mirvak::getModelPorts(int p_iDirection) {
  trace("getModelPorts");
  const char* direction = directionSymbol(p_iDirection);
  if (!direction) return nullptr;
  // Whatever the solver answers is converted as is, with no false check.
  return schemeListToStringArray(execSchemeToString("(co-exec co-get-model-ports '%s)", direction));
}

char** Mirvak::getUniqueMultiphasePorts(int p_iDirection) {
  trace("getUniqueMultiphasePorts");
  const char* direction = directionSymbol(p_iDirection);
  if (!direction) return nullptr;
  return schemeListToStringArray(execSchemeToString("(co-exec co-get-unique-ports '%s)", direction));
}

char** Mirvak::getSubInlets(const char* p_szPort, int p_iInletKind) {
  trace("getSubInlets");
  static const char* const kKinds[] = {"mass-flow-inlet", "velocity-inlet", "pressure-inlet"};
  // 0 is mass-flow-inlet, 1 velocity-inlet and 2 pressure-inlet. A kind outside 0 to 2 returns
  // null before the port is checked.
  if (p_iInletKind < 0 || p_iInletKind > 2) return nullptr;
  PortArgs::requireSymbol("port", p_szPort);
  // Here the port and the inlet kind are sent as Scheme strings in double quotes, not as quoted
  // symbols as in the other queries.
  return schemeListToStringArray(execSchemeToString("(co-exec co-get-sub-inlets \"%s\" \"%s\")",
                                                    p_szPort, kKinds[p_iInletKind]));
}

void Mirvak::setSubInletPort(const char* p_szPort) {
  trace("setSubInletPort");
  PortArgs::requireSymbol("port", p_szPort);
  execScheme("(co-exec co-set-sub-inlet '%s)", p_szPort);
}

// ---- Flow domains ---------------------------------------------------------------

char** Mirvak::getDomainNames() {
  trace("getDomainNames");
  // The query is sent with the symbol dummy as its one argument.
  return schemeListToStringArray(execSchemeToString("(co-exec co-get-domain-names '%s)", "dummy"));
}

char* Mirvak::getPortDomain(const char* p_szPort) {
  trace("getPortDomain");
  PortArgs::requireSymbol("port", p_szPort);
  const char* answer = execSchemeToString("(co-exec co-get-port-domain '%s)", p_szPort);
  // A false answer means the port has no fluid domain. It is passed to refuse with a message
  // naming the port.
  if (PortArgs::isFalse(answer)) {
    PortArgs::refuse(std::string("ERROR:  ") + p_szPort +
                     " is not assigned to a fluid domain. Please re-check with the \n"
                     "configuration wizard.\n\n");
  }
  return copyString(answer);
}

char** Mirvak::getDomainInlets(const char* p_szDomain) {
  trace("getDomainInlets");
  PortArgs::requireSymbol("domain", p_szDomain);
  return schemeListToStringArray(execSchemeToString("(co-exec co-get-domain-inlets '%s)", p_szDomain));
}

char** Mirvak::getDomainOutlets(const char* p_szDomain) {
  trace("getDomainOutlets");
  PortArgs::requireSymbol("domain", p_szDomain);
  return schemeListToStringArray(
      execSchemeToString("(co-exec co-get-domain-outlets '%s)", p_szDomain));
}

// ---- Boundary kinds -------------------------------------------------------------

char* Mirvak::getBoundaryCondType(const char* p_szZone) {
  trace("getBoundaryCondType");
  PortArgs::requireSymbol("zone", p_szZone);
  // The caller owns the copied answer.
  return copyString(execSchemeToString("(co-exec co-get-boundary-type '%s)", p_szZone));
}

char* Mirvak::getModelPortType(const char* p_szPort) {
  trace("getModelPortType");
  PortArgs::requireSymbol("port", p_szPort);
  return copyString(execSchemeToString("(co-exec co-get-model-port-type '%s)", p_szPort));
}

bool Mirvak::checkForBoundaryProfile(const char* p_szZone, const char* p_szVariable) {
  trace("checkForBoundaryProfile");
  PortArgs::requireSymbol("zone", p_szZone);
  // The variable is sent inside double quotes, using the text returned by requireStringLiteral
  // rather than the raw argument.
  const std::string variable = PortArgs::requireStringLiteral("variable", p_szVariable);
  const char* answer = execSchemeToString("(co-exec co-check-profile-condition '%s \"%s\" )",
                                          p_szZone, variable.c_str());
  // True only when the answer is exactly "profile". Any other kind of condition gives false.
  return std::strcmp(answer, "profile") == 0;
}

bool Mirvak::checkForBoundaryProfile(const char* p_szZone, const char* p_szVariable, int p_iPhase) {
  trace("checkForBoundaryProfile");
  PortArgs::requireSymbol("zone", p_szZone);
  const std::string variable = PortArgs::requireStringLiteral("variable", p_szVariable);
  // The phase index is appended after the variable as a plain integer.
  const char* answer = execSchemeToString("(co-exec co-check-profile-condition '%s \"%s\" %d)",
                                          p_szZone, variable.c_str(), p_iPhase);
  return std::strcmp(answer, "profile") == 0;
}

int Mirvak::getVelocitySpec(const char* p_szPort) {
  trace("getVelocitySpec");
  PortArgs::requireSymbol("port", p_szPort);
  // The spec is the integer at the start of the answer.
  return CommandText::leadingInt(execSchemeToString("(co-exec co-get-velocity-spec '%s)", p_szPort));
}

int Mirvak::getCoordinateSystem(const char* p_szPort) {
  trace("getCoordinateSystem");
  PortArgs::requireSymbol("port", p_szPort);
  return CommandText::leadingInt(execSchemeToString("(co-exec co-get-coordinate-system '%s)", p_szPort));
}

bool Mirvak::getPortFaceNormal(const char* p_szPort, float p_afNormal[3]) {
  trace("getPortFaceNormal");
  PortArgs::requireSymbol("port", p_szPort);
  const char* answer = execSchemeToString("(co-exec co-get-port-face-normal '%s)", p_szPort);
  float* raw = nullptr;
  // values owns the parsed array, so it is released with delete[] on every return below.
  const int count = schemeListToFloatArray(answer, &raw);
  const std::unique_ptr<float[]> values(raw);
  // Exactly three components are needed. On any false return, p_afNormal is left untouched.
  if (count != 3) return false;
  double length = 0.0;
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(values[i])) return false;
    length += static_cast<double>(values[i]) * values[i];
  }
  length = std::sqrt(length);
  // Rejects a zero-length vector, which cannot be normalised.
  if (!(length > 0.0)) return false;
  // Each component is divided by the length. For example, (0 3 4) has length 5 and becomes (0,
  // 0.6, 0.8).
  for (int i = 0; i < 3; ++i) p_afNormal[i] = static_cast<float>(values[i] / length);
  return true;
}

// ---- Reading values -------------------------------------------------------------

float Mirvak::getPortVariable(const char* p_szPort, const char* p_szVariable) {
  trace("getPortVariable");
  PortArgs::requireSymbol("port", p_szPort);
  const std::string variable = PortArgs::requireStringLiteral("variable", p_szVariable);
  const char* answer = execSchemeToString("(co-exec co-get-port-variable '%s \"%s\")", p_szPort,
                                          variable.c_str());
  // A false answer goes to refuse with a message naming the port and the variable.
  if (PortArgs::isFalse(answer)) PortArgs::refuse(retrievalError(p_szPort, p_szVariable));
  return CommandText::leadingFloat(answer);
}

float Mirvak::getPortCondition(const char* p_szPort, const char* p_szVariable) {
  // The port name is logged before the check, with <NULL> standing in for a null pointer.
  logMessage("Entering Mirvak::getPortCondition for port:  ", p_szPort ? p_szPort : "<NULL>");
  PortArgs::requireSymbol("port", p_szPort);
  const char* answer;
  // Density, matched without regard to case, has its own query that takes only the port. Every
  // other variable goes through co-get-port-condition.
  if (isEqualNoCase(p_szVariable, "density")) {
    answer = execSchemeToString("(co-exec co-get-port-density '%s )", p_szPort);
  } else {
    const std::string variable = PortArgs::requireStringLiteral("variable", p_szVariable);
    answer = execSchemeToString("(co-exec co-get-port-condition '%s \"%s\" )", p_szPort,
                                variable.c_str());
  }
  // Unlike getPortVariable, a false answer is not checked here. The answer text is logged after
  // parsing.
  const float value = CommandText::leadingFloat(answer);
  logMessage("\t\t\tThe result is ", answer);
  return value;
}

float Mirvak::getPortCondition(const char* p_szPort, const char* p_szVariable, int p_iPhase) {
  logMessage("Entering Mirvak::getPortCondition for port:  ", p_szPort ? p_szPort : "<NULL>");
  PortArgs::requireSymbol("port", p_szPort);
  const char* answer;
  if (isEqualNoCase(p_szVariable, "density")) {
    // Same as the two-argument form, with the phase index appended to either query.
    answer = execSchemeToString("(co-exec co-get-port-density '%s  %d)", p_szPort, p_iPhase);
  } else {
    const std::string variable = PortArgs::requireStringLiteral("variable", p_szVariable);
    answer = execSchemeToString("(co-exec co-get-port-condition '%s \"%s\" %d)", p_szPort,
                                variable.c_str(), p_iPhase);
  }
  const float value = CommandText::leadingFloat(answer);
  logMessage("\t\t\tThe result is ", answer);
  return value;
}

float Mirvak::getModelPortCondition(const char* p_szPort, const char* p_szVariable) {
  trace("getModelPortCondition");
  PortArgs::requireSymbol("port", p_szPort);
  const std::string variable = PortArgs::requireStringLiteral("variable", p_szVariable);
  static const char kQuery[] = "(co-exec co-get-model-port-condition '%s \"%s\")";

  // Pressure is always queried by the fixed name. A false answer gives 0.0f instead of refusing.
  if (std::strcmp(p_szVariable, "pressure") == 0) {
    const char* answer = execSchemeToString(kQuery, p_szPort, "pressure");
    return PortArgs::isFalse(answer) ? 0.0f : CommandText::leadingFloat(answer);
  }
  if (std::strcmp(p_szVariable, "quality") == 0) {
    logMessage("Attemting to retrieve the outlet quality for port ", p_szPort);
    // Older host libraries know the outlet quality only by its longer name.
    for (const char* name : {"quality", "outlet-quality"}) {
      const char* answer = execSchemeToString(kQuery, p_szPort, name);
      if (!PortArgs::isFalse(answer)) {
        logMessage("Outlet quality returned from KIRVEN:  ", answer);
        return CommandText::leadingFloat(answer);
      }
    }
    logError("ERROR:  Unable to retrieve the outlet quality for port ", p_szPort);
    return -1.0f;
  }
  // Any other variable is queried with the checked text, and a false answer is refused.
  const char* answer = execSchemeToString(kQuery, p_szPort, variable.c_str());
  if (PortArgs::isFalse(answer)) PortArgs::refuse(retrievalError(p_szPort, p_szVariable));
  return CommandText::leadingFloat(answer);
}

float Mirvak::getPortSurfaceArea(const char* p_szPort) {
  trace("getPortSurfaceArea");
  PortArgs::requireSymbol("port", p_szPort);
  // The area is the float at the start of the answer.
  return CommandText::leadingFloat(execSchemeToString("(co-exec co-get-port-surface-area '%s)", p_szPort));
}

float Mirvak::getPortMassFlowRate(const char* p_szPort) {
  trace("getPortMassFlowRate");
  PortArgs::requireSymbol("port", p_szPort);
  // The flow rate is read through the co-get-port-flow-rate query.
  return CommandText::leadingFloat(execSchemeToString("(co-exec co-get-port-flow-rate '%s)", p_szPort));
}

float Mirvak::getOperatingPressure() {
  trace("getOperatingPressure");
  // Null when the answer is shorter than the echo it should begin with.
  char* text = doMenuCommandToString("(rpgetvar 'operating-pressure)");
  const float value = CommandText::leadingFloat(text);
  freeString(text);
  return value;
}

// ---- Writing conditions ---------------------------------------------------------

void Mirvak::setPortCondition(const char* p_szPort, const char* p_szVariable, float p_fValue) {
  trace("setPortCondition");
  PortArgs::requireSymbol("port", p_szPort);
  const std::string variable = PortArgs::requireStringLiteral("variable", p_szVariable);
  // Non-finite values are checked before anything is sent, and the variable name is used in the
  // check.
  PortArgs::requireFinite(p_szVariable, p_fValue);
  // %-.10g writes up to ten significant digits, so 101325 is sent as 101325.
  execScheme("(co-exec co-set-port-condition '%s \"%s\" %-.10g)", p_szPort, variable.c_str(),
             static_cast<double>(p_fValue));
}

void Mirvak::setPortCondition(const char* p_szPort, const char* p_szVariable, int p_iPhase,
                              float p_fValue) {
  trace("setPortCondition");
  PortArgs::requireSymbol("port", p_szPort);
  const std::string variable = PortArgs::requireStringLiteral("variable", p_szVariable);
  PortArgs::requireFinite(p_szVariable, p_fValue);
  // The phase index follows the value in the command.
  execScheme("(co-exec co-set-port-condition '%s \"%s\" %-.10g %d)", p_szPort, variable.c_str(),
             static_cast<double>(p_fValue), p_iPhase);
}

void Mirvak::setModelPortCondition(const char* p_szPort, const char* p_szVariable, float p_fValue) {
  trace("setModelPortCondition");
  PortArgs::requireSymbol("port", p_szPort);
  const std::string variable = PortArgs::requireStringLiteral("variable", p_szVariable);
  PortArgs::requireFinite(p_szVariable, p_fValue);
  // Model-port values are written with up to fifteen significant digits.
  execScheme("(co-exec co-set-model-port-condition '%s \"%s\" %-.15g)", p_szPort, variable.c_str(),
             static_cast<double>(p_fValue));
}

void Mirvak::changePressInletToMassFlowInlet(const char* p_szZone) {
  trace("changePressInletToMassFlowInlet");
  PortArgs::requireSymbol("zone", p_szZone);
  // The zone is retyped through the text interface. The command ends with a newline.
  doMenuCommand(format("define boundary-condition zone-type %s mass-flow-inlet \n", p_szZone).c_str());
}

void Mirvak::changeMultiphaseInletToMassFlowInlet(const char* p_szZone) {
  trace("changeMultiphaseInletToMassFlowInlet");
  PortArgs::requireSymbol("zone", p_szZone);
  doMenuCommand(format("define boundary-condition zone-type %s mass-flow-inlet \n", p_szZone).c_str());
  // The direction specification is set to 1 only after the zone has been retyped to a mass-flow
  // inlet.
  doMenuCommand(format("(set-direction-specification '%s 1)", p_szZone).c_str());
}
