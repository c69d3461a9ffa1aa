/*
 * Stands in for a simulator's material object. Script directives and the set* methods fill a
 * component list, a phase list, a table of component constants and a table of property values
 * keyed by property, phase and basis; the CAPE-OPEN calls read and write those tables. Every
 * interface call first goes through SimulatorBehaviour::enter, which records it and may raise, and
 * only then takes m_mutex. Reads of the Overall flow or composition in mole or mass fall back on a
 * conversion from the other basis through the molecular weights. CalcEquilibrium stores those
 * conversions, and SetProp drops the other basis it makes stale.
 */
#include "SimulatorMaterialObject.h"

#include "SimulatorArrays.h"

namespace {

// The only phase whose missing flow or composition is derived from the other basis.
const char* const kOverall = "Overall";
// Kilograms per gram: weights are in g/mol, flows in mol/s and kg/s.
const double kKilogramsPerGram = 0.001;

// Lets a script give an empty phase or basis as "-"; any other word passes unchanged.
std::string orEmpty(const std::string& p_stringWord) { return p_stringWord == "-" ? "" : p_stringWord; }

}  // namespace

SimulatorMaterialObject::SimulatorMaterialObject(const std::string& p_stringName)
    : SimulatorServant(p_stringName, "ICapeThermoMaterialObject") {}

bool SimulatorMaterialObject::configure(const SimulatorScriptLine& p_line) {
  const std::string& directive = p_line.directive();
  if (directive == "components") {
    setComponentIds(p_line.words(1));
  } else if (directive == "count") {
    setNumComponents(static_cast<CORBA::Long>(p_line.integer(1)));
  } else if (directive == "phases") {
    setPhaseIds(p_line.words(1));
  } else if (directive == "weights") {
    setMolecularWeights(p_line.numbers(1));
  } else if (directive == "constant") {
    CapeArrayVariant values;
    // One value per word after the property name, so "constant cp 1 2" gives two values. A quoted
    // word goes in as a string; any other word must parse as a number.
    values.length(static_cast<CORBA::ULong>(p_line.size() - 2));
    for (std::size_t i = 2; i < p_line.size(); ++i) {
      const SimulatorScriptLine::Word& word = p_line.rawWord(i);
      if (word.m_bQuoted)
        values[static_cast<CORBA::ULong>(i - 2)] <<= word.m_stringText.c_str();
      else
        values[static_cast<CORBA::ULong>(i - 2)] <<= p_line.number(i);
    }
    setComponentConstant(p_line.word(1), values);
  } else if (directive == "prop") {
    // The words are property, phase, basis, then the values; a phase or basis of "-" becomes
    // empty.
    setProp(p_line.word(1), orEmpty(p_line.word(2)), orEmpty(p_line.word(3)), p_line.numbers(4));
  } else if (directive == "temperature" || directive == "pressure") {
    if (p_line.size() != 2) p_line.fail(directive + " takes one value");
    // Stored with an empty basis, so GetProp finds it only when asked with an empty basis.
    setProp(directive, kOverall, "", {p_line.number(1)});
  } else if (directive == "flow") {
    if (p_line.size() != 3) p_line.fail("flow takes a basis and one value");
    // The basis word is stored as given; only "mole" or "mass" take part in deriving the other
    // basis.
    setProp("totalFlow", kOverall, p_line.word(1), {p_line.number(2)});
  } else if (directive == "fractions") {
    setProp("fraction", kOverall, p_line.word(1), p_line.numbers(2));
  } else {
    // Any other directive goes to the base, whose false makes load report it as unknown.
    return SimulatorServant::configure(p_line);
  }
  return true;
}

void SimulatorMaterialObject::setComponentIds(const std::vector<std::string>& p_astringIds) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_astringComponents = p_astringIds;
}

void SimulatorMaterialObject::setNumComponents(CORBA::Long p_lCount) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Once set, this count wins over the size of the component list in GetNumComponents.
  m_lNumComponents = p_lCount;
  m_bNumComponentsSet = true;
}

void SimulatorMaterialObject::setPhaseIds(const std::vector<std::string>& p_astringPhases) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_astringPhases = p_astringPhases;
}

void SimulatorMaterialObject::setMolecularWeights(const std::vector<double>& p_adWeights) {
  CapeArrayVariant values;
  values.length(static_cast<CORBA::ULong>(p_adWeights.size()));
  for (CORBA::ULong i = 0; i < values.length(); ++i) values[i] <<= p_adWeights[i];
  // Each weight is wrapped as a double so that weights() can read it back. The list replaces any
  // earlier molecularWeight constants.
  setComponentConstant("molecularWeight", values);
}

void SimulatorMaterialObject::setComponentConstant(const std::string& p_stringProperty,
                                                   const CapeArrayVariant& p_values) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_mapConstants[p_stringProperty] = p_values;
}

void SimulatorMaterialObject::setProp(const std::string& p_stringProperty,
                                      const std::string& p_stringPhase,
                                      const std::string& p_stringBasis,
                                      const std::vector<double>& p_adValues) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Replaces the entry of that exact key and, unlike SetProp, leaves the other basis alone.
  m_mapProps[key(p_stringProperty, p_stringPhase, p_stringBasis)] = p_adValues;
}

std::vector<double> SimulatorMaterialObject::value(const std::string& p_stringProperty,
                                                   const std::string& p_stringPhase,
                                                   const std::string& p_stringBasis) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return lookUp(p_stringProperty, p_stringPhase, p_stringBasis);
}

std::vector<std::string> SimulatorMaterialObject::flashes() const {
  std::vector<std::string> types;
  // Argument 0 of each recorded CalcEquilibrium call is its flash type; with records off, no calls
  // are kept and this list is empty.
  for (const SimulatorCall& call : calls("CalcEquilibrium")) types.push_back(call.m_astringArguments.at(0));
  return types;
}

std::string SimulatorMaterialObject::key(const std::string& p_stringProperty,
                                         const std::string& p_stringPhase,
                                         const std::string& p_stringBasis) {
  // For example, temperature, Overall and an empty basis give "temperature|Overall|".
  return p_stringProperty + "|" + p_stringPhase + "|" + p_stringBasis;
}

std::vector<double> SimulatorMaterialObject::lookUp(const std::string& p_stringProperty,
                                                    const std::string& p_stringPhase,
                                                    const std::string& p_stringBasis) const {
  const auto found = m_mapProps.find(key(p_stringProperty, p_stringPhase, p_stringBasis));
  if (found != m_mapProps.end()) return found->second;
  std::vector<double> derived;
  // Only a missing entry of phase Overall is derived. An exact entry, even an empty vector, is
  // answered as it is.
  if (p_stringPhase == kOverall && derive(p_stringProperty, p_stringBasis, derived)) return derived;
  return {};
}

bool SimulatorMaterialObject::weights(std::vector<double>& p_adWeights) const {
  const auto found = m_mapConstants.find("molecularWeight");
  // Fails when there are no weights, when any weight is not a double or not above zero (NaN
  // included), or when the list is empty. A failure may leave p_adWeights partly filled, so
  // callers use it only on true.
  if (found == m_mapConstants.end()) return false;
  p_adWeights.clear();
  for (CORBA::ULong i = 0; i < found->second.length(); ++i) {
    CORBA::Double weight = 0;
    if (!(found->second[i] >>= weight) || !(weight > 0)) return false;
    p_adWeights.push_back(weight);
  }
  return !p_adWeights.empty();
}

bool SimulatorMaterialObject::derive(const std::string& p_stringProperty,
                                     const std::string& p_stringBasis,
                                     std::vector<double>& p_adValues) const {
  // Only mole and mass convert; any other basis, such as an empty one, yields nothing.
  if (p_stringBasis != "mole" && p_stringBasis != "mass") return false;
  const bool toMass = p_stringBasis == "mass";
  const std::string from = toMass ? "mole" : "mass";
  std::vector<double> mw;
  if (!weights(mw)) return false;
  const auto fractions = m_mapProps.find(key("fraction", kOverall, from));
  // The fractions must have exactly one entry per weight; otherwise nothing is derived.
  if (fractions == m_mapProps.end() || fractions->second.size() != mw.size()) return false;
  const std::vector<double>& x = fractions->second;
  // Per component: mass per mole of mixture (to mass) or moles per
  // kilogram of mixture (to mole), each times a common factor.
  std::vector<double> share(x.size());
  double sum = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // To mass, each share is kg of that component per mole of mixture, so sum is the mixture's
    // molar mass in kg/mol. With x 0.5/0.5 and weights 18.015/44.01, the shares are 0.0090075 and
    // 0.022005, and sum is 0.0310125. To mole, each share is moles per kg, so sum is moles per kg
    // of mixture.
    share[i] = toMass ? x[i] * mw[i] * kKilogramsPerGram : x[i] / (mw[i] * kKilogramsPerGram);
    sum += share[i];
  }
  if (!(sum > 0)) return false;
  if (p_stringProperty == "fraction") {
    p_adValues.clear();
    // Normalising the shares gives the fractions in the other basis; the example above gives mass
    // fractions of about 0.2904 and 0.7096.
    for (double s : share) p_adValues.push_back(s / sum);
    return true;
  }
  if (p_stringProperty != "totalFlow") return false;
  const auto flow = m_mapProps.find(key("totalFlow", kOverall, from));
  if (flow == m_mapProps.end() || flow->second.size() != 1) return false;
  // Multiplying the other basis's flow by sum converts it: 2 mol/s times 0.0310125 kg/mol is
  // 0.062025 kg/s. The flow entry must hold exactly one value.
  p_adValues = {flow->second[0] * sum};
  return true;
}

SimulatorMaterialObject::CapeArrayString* SimulatorMaterialObject::GetComponentIds() {
  // enter runs before the lock is taken, so a triggered hang or delay does not hold m_mutex
  // against other calls.
  m_behaviour.enter("GetComponentIds", {});
  std::lock_guard<std::mutex> lock(m_mutex);
  return SimulatorArrays::stringArray(m_astringComponents);
}

SimulatorMaterialObject::CapeArrayString* SimulatorMaterialObject::GetPhaseIds() {
  m_behaviour.enter("GetPhaseIds", {});
  std::lock_guard<std::mutex> lock(m_mutex);
  return SimulatorArrays::stringArray(m_astringPhases);
}

SimulatorMaterialObject::CapeArrayVariant* SimulatorMaterialObject::GetUniversalConstant(
    const CapeArrayString& p_props) {
  m_behaviour.enter("GetUniversalConstant",
                    {SimulatorCall::list(SimulatorArrays::strings(p_props))});
  // Records the request and answers an empty array, whatever constants were asked.
  return new CapeArrayVariant();
}

SimulatorMaterialObject::CapeArrayVariant* SimulatorMaterialObject::GetComponentConstant(
    const CapeArrayString& p_props, const CapeArrayString& p_compIds) {
  const std::vector<std::string> props = SimulatorArrays::strings(p_props);
  m_behaviour.enter("GetComponentConstant",
                    {SimulatorCall::list(props),
                     SimulatorCall::list(SimulatorArrays::strings(p_compIds))});
  std::lock_guard<std::mutex> lock(m_mutex);
  CapeArrayVariant* answer = new CapeArrayVariant();
  for (const std::string& prop : props) {
    const auto found = m_mapConstants.find(prop);
    // An unknown property adds nothing, so the values of later properties shift forward; asking
    // [molecularWeight, cp] with only weights configured answers just the weights. The component
    // IDs neither filter nor order the values.
    if (found == m_mapConstants.end()) continue;
    const CORBA::ULong start = answer->length();
    answer->length(start + found->second.length());
    for (CORBA::ULong i = 0; i < found->second.length(); ++i) (*answer)[start + i] = found->second[i];
  }
  return answer;
}

void SimulatorMaterialObject::CalcProp(const CapeArrayString& p_props,
                                       const CapeArrayString& p_phases, const char* p_szCalcType) {
  m_behaviour.enter("CalcProp", {SimulatorCall::list(SimulatorArrays::strings(p_props)),
                                 SimulatorCall::list(SimulatorArrays::strings(p_phases)),
                                 SimulatorArrays::text(p_szCalcType)});
}

SimulatorMaterialObject::CapeArrayDouble* SimulatorMaterialObject::GetProp(
    const char* p_szProperty, const char* p_szPhase, const CapeArrayString& p_compIds,
    const char* p_szCalcType, const char* p_szBasis) {
  const std::string property = SimulatorArrays::text(p_szProperty);
  const std::string phase = SimulatorArrays::text(p_szPhase);
  const std::string basis = SimulatorArrays::text(p_szBasis);
  m_behaviour.enter("GetProp", {property, phase,
                                SimulatorCall::list(SimulatorArrays::strings(p_compIds)),
                                SimulatorArrays::text(p_szCalcType), basis});
  // Answers through value(), so a miss with no derivation is an empty array, not an error.
  return SimulatorArrays::doubleArray(value(property, phase, basis));
}

void SimulatorMaterialObject::SetProp(const char* p_szProperty, const char* p_szPhase,
                                      const CapeArrayString& p_compIds, const char* p_szCalcType,
                                      const char* p_szBasis, const CapeArrayDouble& p_values) {
  const std::string property = SimulatorArrays::text(p_szProperty);
  const std::string phase = SimulatorArrays::text(p_szPhase);
  const std::string basis = SimulatorArrays::text(p_szBasis);
  const std::vector<double> values = SimulatorArrays::doubles(p_values);
  m_behaviour.enter("SetProp", {property, phase,
                                SimulatorCall::list(SimulatorArrays::strings(p_compIds)),
                                SimulatorArrays::text(p_szCalcType), basis,
                                SimulatorCall::list(values)});
  std::lock_guard<std::mutex> lock(m_mutex);
  // Stored after enter returns, so a call the behaviour raises on changes nothing.
  m_mapProps[key(property, phase, basis)] = values;
  // The same property in the other basis no longer holds.
  if (phase != kOverall || (property != "totalFlow" && property != "fraction")) return;
  if (basis == "mole") m_mapProps.erase(key(property, phase, "mass"));
  if (basis == "mass") m_mapProps.erase(key(property, phase, "mole"));
}

void SimulatorMaterialObject::CalcEquilibrium(const char* p_szFlashType,
                                              const CapeArrayString& p_props) {
  m_behaviour.enter("CalcEquilibrium", {SimulatorArrays::text(p_szFlashType),
                                        SimulatorCall::list(SimulatorArrays::strings(p_props))});
  std::lock_guard<std::mutex> lock(m_mutex);
  // Fraction comes first so that a composition derived here can feed the flow derivations in the
  // same call; the flow in mass needs the mole fractions.
  for (const char* property : {"fraction", "totalFlow"}) {
    for (const char* basis : {"mole", "mass"}) {
      std::vector<double> derived;
      // Only keys with no entry are filled, and a stored derivation is then answered directly by
      // later reads.
      if (m_mapProps.count(key(property, kOverall, basis)) == 0 && derive(property, basis, derived))
        m_mapProps[key(property, kOverall, basis)] = derived;
    }
  }
}

CORBA::Long SimulatorMaterialObject::GetNumComponents() {
  m_behaviour.enter("GetNumComponents", {});
  std::lock_guard<std::mutex> lock(m_mutex);
  // A count directive or setNumComponents wins; otherwise the answer is the number of component
  // IDs, which is 0 before any are given.
  return m_bNumComponentsSet ? m_lNumComponents
                             : static_cast<CORBA::Long>(m_astringComponents.size());
}
