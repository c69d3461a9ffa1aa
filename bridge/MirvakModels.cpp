// Physical models of the loaded case, its materials and mixture, and the
// kinetic reactions passed in from the simulator.
#include <cstring>
#include <string>

#include "CommandText.h"
#include "Mirvak.h"

namespace {

// A null answer never matches.
bool isExactly(const char* answer, const char* expected) {
  return answer != nullptr && std::strcmp(answer, expected) == 0;
}

// A text-interface query whose output is compared; the copy is released.
bool menuAnswerIs(const char* command, const char* expected) {
  // The answer is released after the comparison, whatever it holds.
  char* answer = Mirvak::doMenuCommandToString(command);
  const bool result = isExactly(answer, expected);
  Mirvak::freeString(answer);
  return result;
}

// Both failures in getMaterialPropertyNames raise this same text.
const char kPropertyNamesError[] =
    "ERROR:  There was an error in retrieving the material property names.\n";

// Asks the mixture's name only once the caller's own names are known to
// be sendable; the name is released.
char* propertyMethodOf(char* (*p_mixtureOf)(int), int p_iPhase, const char* p_szProperty) {
  // The property is checked before the mixture is asked for; each return path gives a copyString
  // result, "#f" when nothing was read.
  if (!CommandText::requireSymbol(p_szProperty)) return Mirvak::copyString("#f");
  char* mixture = p_mixtureOf(p_iPhase);
  // The mixture name is put after a quote as a Scheme symbol, so it must pass requireSymbol too.
  char* method = CommandText::requireSymbol(mixture)
                     ? Mirvak::copyString(Mirvak::execSchemeToString(
                           "(co-exec co-get-property-method '%s '%s)", mixture, p_szProperty))
                     : Mirvak::copyString("#f");
  // The mixture name is freed on both branches.
  Mirvak::freeString(mixture);
  return method;
}

void setPropertyMethodOf(char* (*p_mixtureOf)(int), int p_iPhase, const char* p_szProperty,
                         const char* p_szMethod) {
  // Both caller texts are checked before the mixture is fetched, so unusable input sends nothing.
  if (!CommandText::requireSymbol(p_szProperty) || !CommandText::requireSymbol(p_szMethod)) return;
  char* mixture = p_mixtureOf(p_iPhase);
  if (CommandText::requireSymbol(mixture)) {
    Mirvak::execScheme("(co-exec co-set-property-method '%s '%s '%s)", mixture, p_szProperty,
                       p_szMethod);
  }
  Mirvak::freeString(mixture);
}

// The three commands that set a piecewise-linear property.
void sendPiecewiseLinear(char* (*p_mixtureOf)(int), int p_iPhase, const char* p_szSpecies,
                         const char* p_szProperty, const float* p_fTemperatures,
                         const float* p_fValues, int p_iCount) {
  // A negative count is treated as zero.
  const int count = p_iCount > 0 ? p_iCount : 0;
  if (!CommandText::requireSymbol(p_szSpecies) || !CommandText::requireSymbol(p_szProperty) ||
      !CommandText::requireFinite(p_fTemperatures, count) ||
      !CommandText::requireFinite(p_fValues, count)) {
    return;
  }
  char* mixture = p_mixtureOf(p_iPhase);
  if (CommandText::requireSymbol(mixture)) {
    // The three commands depend on their order: mat and lst are defined as Scheme values that the
    // third command reads by name.
    Mirvak::execScheme("(define mat (cons '%s '%s))", p_szSpecies, mixture);
    // The list text is freed once it has been placed in the define command.
    char* list = Mirvak::twoFloatArraysToSchemeList(p_fTemperatures, p_fValues, count);
    Mirvak::execScheme("(define lst %s )", list);
    Mirvak::freeString(list);
    Mirvak::execScheme("(co-exec co-set-method-piecewise-linear mat '%s lst)", p_szProperty);
  }
  Mirvak::freeString(mixture);
}

// A case setting that the host answers exactly "#t" when it is on.
bool caseConfigIsOn(const char* p_szKey) {
  // Anything but the exact text "#t", including a null answer, counts as off.
  return isExactly(Mirvak::execSchemeToString("(co-exec co-get-case-config '%s)", p_szKey), "#t");
}

// The case's mixture, or that of a phase.
char* caseMixture(int) { return Mirvak::getMixtureName(); }
char* phaseMixture(int p_iPhase) { return Mirvak::getMixtureName(p_iPhase); }

// Reactant and product lines differ only in the procedure.
bool reactionTexts(const char* p_szReaction, const char* p_szSpecies, float p_fCoefficient,
                   float p_fExponent, std::string& reaction, std::string& species) {
  // The checks stop at the first failure: reaction, then species, then the two numbers.
  return CommandText::requireString(p_szReaction, reaction) &&
         CommandText::requireString(p_szSpecies, species) &&
         CommandText::requireFinite(p_fCoefficient) && CommandText::requireFinite(p_fExponent);
}

}  // namespace

// ---- Model tests -------------------------------------------------------------

bool Mirvak::isPDFModelEnabled() {
  logMessage("Entering Mirvak::isPDFModelEnabled", nullptr);
  // Once on, the PDF model stays on for the process; no need to ask again.
  if (m_bPDFModelEnabled) return true;
  if (caseConfigIsOn("sg-pdf")) {
    m_bPDFModelEnabled = true;
  }
  return m_bPDFModelEnabled;
}

bool Mirvak::isKEpsilonModelEnabled() {
  logMessage("Entering Mirvak::isKEpsilonModelEnabled", nullptr);
  return caseConfigIsOn("rp-ke");
}

bool Mirvak::isKOmegaModelEnabled() {
  logMessage("Entering Mirvak::isKOmegaModelEnabled", nullptr);
  return caseConfigIsOn("rp-kw");
}

bool Mirvak::isDPMModelEnabled() {
  logMessage("Entering Mirvak::isDPMModelEnabled", nullptr);
  return caseConfigIsOn("sg-dpm");
}

bool Mirvak::isRosselandRadiationModelEnabled() {
  logMessage("Entering Mirvak::isRosselandRadiationModelEnabled", nullptr);
  return caseConfigIsOn("sg-rosseland");
}

bool Mirvak::isP1RadiationModelEnabled() {
  logMessage("Entering Mirvak::isP1RadiationModelEnabled", nullptr);
  return caseConfigIsOn("sg-p1");
}

bool Mirvak::isDORadiationModelEnabled() {
  logMessage("Entering Mirvak::isDORadiationModelEnabled", nullptr);
  // The solver may answer the DO setting with a value other than #t.
  return !isExactly(execSchemeToString("(co-exec co-get-case-config 'sg-disco)"), "#f");
}

bool Mirvak::isUnsteadySolverEnabled() {
  logMessage("Entering Mirvak::isUnsteadySolverEnabled", nullptr);
  return caseConfigIsOn("rp-unsteady");
}

bool Mirvak::isKirvenCase3D() {
  logMessage("Entering Mirvak::isKirvenCase3D", nullptr);
  return caseConfigIsOn("rp-3d");
}

bool Mirvak::isKirvenCaseAxisymmetric() {
  logMessage("Entering Mirvak::isKirvenCaseAxisymmetric", nullptr);
  return caseConfigIsOn("rp-axi");
}

bool Mirvak::isKirvenCaseParallel() {
  logMessage("Entering Mirvak::isKirvenCaseParallel", nullptr);
  // The answer comes from the text interface and is released by menuAnswerIs.
  return menuAnswerIs("(rp-host?)", "#t");
}

bool Mirvak::isKirvenCaseDoublePrecision() {
  logMessage("Entering Mirvak::isKirvenCaseDoublePrecision", nullptr);
  return menuAnswerIs("(rp-double?)", "#t");
}

bool Mirvak::isDenseDiscretePhaseModelActive() {
  logMessage("Entering Mirvak::isDenseDiscretePhaseModelActive", nullptr);
  // The variable is read only when the existence check answers anything other than the exact "#f".
  if (isExactly(execSchemeToString("(co-exec co-rpvar-exist? 'dpm/dpm_vof?)"), "#f")) return false;
  return menuAnswerIs("(rpgetvar 'dpm/dpm_vof?)", "#t");
}

// ---- Materials and mixture -----------------------------------------------------

char** Mirvak::getMaterialPropertyNames(const char* p_szMaterial) {
  logMessage("Entering Mirvak::getMaterialPropertyNames", nullptr);
  std::string material;
  // The material goes between double quotes; unusable input raises the same solving error, code
  // 12, as a "#f" answer.
  if (!CommandText::requireString(p_szMaterial, material)) {
    fail<CAPEOPEN100::Common::Error::ECapeSolvingError>(12, "ICapeUnit", "Calculate",
                                                        kPropertyNamesError);
  }
  const char* answer =
      execSchemeToString("(co-exec co-get-material-property-names \"%s\")", material.c_str());
  if (isExactly(answer, "#f")) {
    fail<CAPEOPEN100::Common::Error::ECapeSolvingError>(12, "ICapeUnit", "Calculate",
                                                        kPropertyNamesError);
  }
  // The Scheme list answer is turned into an array of strings.
  return schemeListToStringArray(answer);
}

char* Mirvak::getMixtureName() {
  logMessage("Entering Mirvak::getMixtureName", nullptr);
  // The answer is copied; callers here release the copy with freeString.
  return copyString(execSchemeToString("(co-exec co-get-domain-material-name)"));
}

char* Mirvak::getMixtureName(int p_iPhase) {
  logMessage("Entering Mirvak::getMixtureName", nullptr);
  // The phase is sent as a decimal integer.
  return copyString(execSchemeToString("(co-exec co-get-domain-material-name %d)", p_iPhase));
}

char* Mirvak::getMixturePropertyMethod(const char* p_szProperty) {
  logMessage("Entering Mirvak::getMixturePropertyMethod", nullptr);
  // Phase 0 is passed only to fill the signature; caseMixture ignores it.
  return propertyMethodOf(caseMixture, 0, p_szProperty);
}

char* Mirvak::getMixturePropertyMethod(const char* p_szProperty, int p_iPhase) {
  logMessage("Entering Mirvak::getMixturePropertyMethod", nullptr);
  return propertyMethodOf(phaseMixture, p_iPhase, p_szProperty);
}

void Mirvak::setMixturePropertyMethod(const char* p_szProperty, const char* p_szMethod) {
  logMessage("Entering Mirvak::setMixturePropertyMethod", nullptr);
  setPropertyMethodOf(caseMixture, 0, p_szProperty, p_szMethod);
}

void Mirvak::setMixturePropertyMethod(const char* p_szProperty, const char* p_szMethod,
                                      int p_iPhase) {
  logMessage("Entering Mirvak::setMixturePropertyMethod", nullptr);
  setPropertyMethodOf(phaseMixture, p_iPhase, p_szProperty, p_szMethod);
}

void Mirvak::getPiecewiseLinearValues(const char* p_szSpecies, const char* p_szProperty,
                                      const float* p_fTemperatures, const float* p_fValues,
                                      int p_iCount) {
  logMessage("Entering Mirvak::getPiecewiseLinearValues", nullptr);
  sendPiecewiseLinear(caseMixture, 0, p_szSpecies, p_szProperty, p_fTemperatures, p_fValues,
                      p_iCount);
}

void Mirvak::getPiecewiseLinearValues(const char* p_szSpecies, const char* p_szProperty,
                                      const float* p_fTemperatures, const float* p_fValues,
                                      int p_iCount, int p_iPhase) {
  logMessage("Entering Mirvak::getPiecewiseLinearValues", nullptr);
  sendPiecewiseLinear(phaseMixture, p_iPhase, p_szSpecies, p_szProperty, p_fTemperatures,
                      p_fValues, p_iCount);
}

// Returns true only when the command was sent.
bool Mirvak::setMaterialProperty(const char* p_szSpecies, const char* p_szProperty,
                                 float p_fValue) {
  logMessage("Entering Mirvak::setMaterialProperty", nullptr);
  std::string property;
  if (!CommandText::requireSymbol(p_szSpecies) || !CommandText::requireString(p_szProperty, property) ||
      !CommandText::requireFinite(p_fValue)) {
    return false;
  }
  // The copy is released at the end, on both paths.
  char* material = copyString(execSchemeToString("(co-exec co-get-material-name '%s)", p_szSpecies));
  // The failure answer is no material name, though it would pass as one.
  const bool known = std::strcmp(material, "#f") != 0;
  if (!known) {
    logError("ERROR:  KIRVEN knows no material of the species, the command was not sent:  ",
             p_szSpecies);
  }
  // The material is put after a quote as a symbol, so it must also pass requireSymbol.
  const bool sent = known && CommandText::requireSymbol(material);
  if (sent) {
    // %-.15g gives up to 15 significant digits, so 1.5f is sent as 1.5.
    execScheme("(co-exec co-set-material-property '%s \"%s\" %-.15g)", material, property.c_str(),
               static_cast<double>(p_fValue));
  }
  freeString(material);
  return sent;
}

bool Mirvak::setMaterialProperty(const char* p_szSpecies, const char* p_szProperty, float p_fValue,
                                 int p_iPhase) {
  logMessage("Entering Mirvak::setMaterialProperty", nullptr);
  std::string property;
  if (!CommandText::requireSymbol(p_szSpecies) || !CommandText::requireString(p_szProperty, property) ||
      !CommandText::requireFinite(p_fValue)) {
    return false;
  }
  char* material = copyString(execSchemeToString("(co-exec co-get-material-name '%s)", p_szSpecies));
  // The phase's mixture is fetched even when the material lookup failed; it is freed below either
  // way.
  char* mixture = getMixtureName(p_iPhase);
  std::string quotedMaterial;
  // The failure answer is no material name, though it would pass as a string.
  if (std::strcmp(material, "#f") == 0) {
    logError("ERROR:  KIRVEN knows no material of the species, the command was not sent:  ",
             p_szSpecies);
  }
  // Here the material is sent as a quoted string and the mixture as a symbol.
  const bool sent = std::strcmp(material, "#f") != 0 && CommandText::requireSymbol(mixture) &&
                    CommandText::requireString(material, quotedMaterial);
  if (sent) {
    // This phase variant sends set-mp-mixture-species-property directly rather than through
    // co-exec.
    execScheme("(set-mp-mixture-species-property '%s \"%s\" \"%s\" %-.15g)", mixture,
               quotedMaterial.c_str(), property.c_str(), static_cast<double>(p_fValue));
  }
  freeString(mixture);
  freeString(material);
  return sent;
}

// ---- Reactions -------------------------------------------------------------------

void Mirvak::initConcBasis(const char* p_szReaction, const char* p_szBasis) {
  logMessage("Entering Mirvak::initConcBasis", nullptr);
  std::string reaction, basis;
  if (!CommandText::requireString(p_szReaction, reaction) ||
      !CommandText::requireString(p_szBasis, basis)) {
    return;
  }
  // Both texts are sent between double quotes after requireString has checked them.
  execScheme("(co-exec co-init-conc-basis \"%s\" \"%s\")", reaction.c_str(), basis.c_str());
}

void Mirvak::setReactionReactant(const char* p_szReaction, const char* p_szSpecies,
                                 float p_fCoefficient, float p_fExponent) {
  logMessage("Entering Mirvak::setReactionReactant", nullptr);
  std::string reaction, species;
  if (!reactionTexts(p_szReaction, p_szSpecies, p_fCoefficient, p_fExponent, reaction, species)) {
    return;
  }
  // %f prints six decimals, so 0.5 is sent as 0.500000 and values under 0.0000005 are sent as
  // 0.000000.
  execScheme("(co-exec co-set-reaction-reactant \"%s\" \"%s\" %f %f)", reaction.c_str(),
             species.c_str(), static_cast<double>(p_fCoefficient), static_cast<double>(p_fExponent));
}

void Mirvak::setReactionProduct(const char* p_szReaction, const char* p_szSpecies,
                                float p_fCoefficient, float p_fExponent) {
  logMessage("Entering Mirvak::setReactionProduct", nullptr);
  std::string reaction, species;
  if (!reactionTexts(p_szReaction, p_szSpecies, p_fCoefficient, p_fExponent, reaction, species)) {
    return;
  }
  // The same checks and number format as the reactant line, with only the procedure changed.
  execScheme("(co-exec co-set-reaction-product \"%s\" \"%s\" %f %f)", reaction.c_str(),
             species.c_str(), static_cast<double>(p_fCoefficient), static_cast<double>(p_fExponent));
}

void Mirvak::setReactionParameters(const char* p_szReaction, double p_dPreExponentialFactor,
                                   double p_dActivationEnergy, double p_dTemperatureExponent) {
  logMessage("Entering Mirvak::setReactionParameters", nullptr);
  std::string reaction;
  if (!CommandText::requireString(p_szReaction, reaction) ||
      !CommandText::requireFinite(p_dPreExponentialFactor) ||
      !CommandText::requireFinite(p_dActivationEnergy) ||
      !CommandText::requireFinite(p_dTemperatureExponent)) {
    return;
  }
  // %e keeps large and small factors readable, e.g. 1.2e8 is sent as 1.200000e+08.
  execScheme("(co-exec co-set-arrhenius-parameters \"%s\" %e %e %e)", reaction.c_str(),
             p_dPreExponentialFactor, p_dActivationEnergy, p_dTemperatureExponent);
}

void Mirvak::setNumberOfReactions(int p_iCount) {
  logMessage("Entering Mirvak::setNumberOfReactions", nullptr);
  // The count is sent as given, in decimal.
  execScheme("(co-exec co-set-number-reactions %d)", p_iCount);
}
