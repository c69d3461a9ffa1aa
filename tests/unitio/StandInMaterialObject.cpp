#include "StandInMaterialObject.h"

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace CAPEOPEN100::Common::Error;

namespace {

// %.17g prints enough digits for the text to read back as the same double, e.g. 0.1 prints as
// 0.10000000000000001; 64 bytes holds any such result.
std::string number(double p_dValue) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", p_dValue);
  return buffer;
}

// Turns a null C string into the text "<null>", so recording and key lookup never build a
// std::string from a null pointer; a GetProp with a null basis therefore looks up the basis
// "<null>", not "".
const char* nullAware(const char* p_szText) { return p_szText ? p_szText : "<null>"; }

}  // namespace

// Fields come in a fixed order, each behind its label even when empty, e.g. a GetProp of fraction,
// vapor, ids a and b, basis mole gives "GetProp property=fraction phase=vapor compIds=a,b
// calcType= basis=mole values=".
std::string StandInMaterialObject::Call::text() const {
  std::string line = m_stringOperation + " property=" + m_stringProperty + " phase=" + m_stringPhase +
                     " compIds=";
  for (std::size_t i = 0; i < m_astringCompIds.size(); ++i) {
    // The comma goes before every element but the first, so a single id prints bare and an empty
    // list prints nothing.
    line += (i ? "," : "") + m_astringCompIds[i];
  }
  line += " calcType=" + m_stringCalcType + " basis=" + m_stringBasis + " values=";
  for (std::size_t i = 0; i < m_adValues.size(); ++i) line += (i ? "," : "") + number(m_adValues[i]);
  return line;
}

void StandInMaterialObject::setNumComponents(CORBA::Long p_lCount) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lNumComponents = p_lCount;
}

void StandInMaterialObject::setPhaseIds(const std::vector<std::string>& p_astringPhases) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_astringPhases = p_astringPhases;
}

// Wraps each weight in a variant so the weights become exactly what GetComponentConstant answers;
// this replaces any constants set before.
void StandInMaterialObject::setMolecularWeights(const std::vector<double>& p_adWeights) {
  CapeArrayVariant answer;
  answer.length(static_cast<CORBA::ULong>(p_adWeights.size()));
  for (CORBA::ULong i = 0; i < answer.length(); ++i) answer[i] <<= p_adWeights[i];
  setComponentConstants(answer);
}

void StandInMaterialObject::setComponentConstants(const CapeArrayVariant& p_answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_componentConstants = p_answer;
}

void StandInMaterialObject::setProp(const std::string& p_stringProperty,
                                    const std::string& p_stringPhase,
                                    const std::string& p_stringBasis,
                                    const std::vector<double>& p_adValues) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A later setProp with the same property, phase and basis replaces the earlier answer.
  m_mapProps[key(p_stringProperty, p_stringPhase, p_stringBasis)] = p_adValues;
}

void StandInMaterialObject::raiseOn(const std::string& p_stringOperation, Failure p_eFailure,
                                    CORBA::Long p_lCode, const std::string& p_stringDescription) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A later raiseOn for the same operation replaces the earlier failure.
  m_mapRaises[p_stringOperation] = Raise{p_eFailure, p_lCode, p_stringDescription};
}

// Blank lines and lines whose first word starts with '#' are skipped. The first bad line stops
// loading and returns false with p_stringError set, and the lines before it stay applied. Lists
// take words until one fails to parse, so an empty list is accepted and trailing text is dropped
// without error.
bool StandInMaterialObject::loadScript(const std::string& p_stringText, std::string& p_stringError) {
  std::istringstream lines(p_stringText);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string directive;
    // directive[0] exists here because a successful >> always yields a non-empty word.
    if (!(fields >> directive) || directive[0] == '#') continue;
    if (directive == "components") {
      CORBA::Long count = 0;
      // The comma expression stores the message and yields false, e.g. "components x" returns
      // false with "bad line: components x".
      if (!(fields >> count)) return p_stringError = "bad line: " + line, false;
      setNumComponents(count);
    } else if (directive == "phases") {
      std::vector<std::string> phases;
      for (std::string phase; fields >> phase;) phases.push_back(phase);
      setPhaseIds(phases);
    } else if (directive == "weights") {
      std::vector<double> weights;
      for (double weight; fields >> weight;) weights.push_back(weight);
      setMolecularWeights(weights);
    } else if (directive == "prop") {
      std::string property, phase, basis;
      if (!(fields >> property >> phase >> basis)) return p_stringError = "bad line: " + line, false;
      std::vector<double> values;
      for (double value; fields >> value;) values.push_back(value);
      // "-" stands for no basis because a word cannot be empty, e.g. "prop fugacity vapor - 1 2"
      // stores {1, 2} under "fugacity|vapor|".
      setProp(property, phase, basis == "-" ? "" : basis, values);
    } else if (directive == "raise") {
      std::string operation, kind;
      CORBA::Long code = 0;
      if (!(fields >> operation >> kind >> code)) return p_stringError = "bad line: " + line, false;
      std::string description;
      // After leading whitespace is skipped, the rest of the line becomes the description, inner
      // spaces included; it may be empty.
      std::getline(fields >> std::ws, description);
      Failure failure;
      if (kind == "solving") failure = SOLVING_ERROR;
      else if (kind == "invalid") failure = INVALID_ARGUMENT;
      else if (kind == "unknown") failure = UNKNOWN_ERROR;
      else if (kind == "bad-param") failure = BAD_PARAM;
      else return p_stringError = "bad failure: " + kind, false;
      raiseOn(operation, failure, code, description);
    } else {
      return p_stringError = "bad directive: " + directive, false;
    }
  }
  return true;
}

void StandInMaterialObject::setCallFile(const std::string& p_stringPath) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stringCallFile = p_stringPath;
}

std::vector<StandInMaterialObject::Call> StandInMaterialObject::calls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Returns a copy taken under the lock, so callers can iterate it while other threads go on
  // recording.
  return m_calls;
}

std::vector<StandInMaterialObject::Call> StandInMaterialObject::calls(
    const std::string& p_stringOperation) const {
  std::vector<Call> found;
  // Filters one snapshot from calls() rather than locking again for each element.
  for (const Call& call : calls()) {
    if (call.m_stringOperation == p_stringOperation) found.push_back(call);
  }
  return found;
}

std::vector<std::string> StandInMaterialObject::callTexts() const {
  std::vector<std::string> texts;
  for (const Call& call : calls()) texts.push_back(call.text());
  return texts;
}

void StandInMaterialObject::clearCalls() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.clear();
}

StandInMaterialObject::CapeArrayString* StandInMaterialObject::GetComponentIds() {
  record(Call{"GetComponentIds", "", "", {}, "", "", {}});
  raiseIfAsked("GetComponentIds");
  // Whatever the script holds, this answers an empty array, allocated with new and handed to the
  // caller.
  return new CapeArrayString();
}

StandInMaterialObject::CapeArrayString* StandInMaterialObject::GetPhaseIds() {
  record(Call{"GetPhaseIds", "", "", {}, "", "", {}});
  raiseIfAsked("GetPhaseIds");
  // The lock is taken only after raiseIfAsked, which locks the same non-recursive mutex itself, as
  // record does; holding it earlier would deadlock.
  std::lock_guard<std::mutex> lock(m_mutex);
  CapeArrayString* phases = new CapeArrayString();
  phases->length(static_cast<CORBA::ULong>(m_astringPhases.size()));
  for (CORBA::ULong i = 0; i < phases->length(); ++i) (*phases)[i] = m_astringPhases[i].c_str();
  return phases;
}

StandInMaterialObject::CapeArrayVariant* StandInMaterialObject::GetUniversalConstant(
    const CapeArrayString& p_props) {
  // The requested constant names are recorded in the compIds field.
  record(Call{"GetUniversalConstant", "", "", names(p_props), "", "", {}});
  raiseIfAsked("GetUniversalConstant");
  return new CapeArrayVariant();
}

StandInMaterialObject::CapeArrayVariant* StandInMaterialObject::GetComponentConstant(
    const CapeArrayString& p_props, const CapeArrayString& p_compIds) {
  std::vector<std::string> fields = names(p_props);
  // The property names come first, then a "|" marker, then the component ids, all in the compIds
  // field, e.g. props mw and ids a, b record "compIds=mw,|,a,b".
  fields.push_back("|");
  for (const std::string& id : names(p_compIds)) fields.push_back(id);
  record(Call{"GetComponentConstant", "", "", fields, "", "", {}});
  raiseIfAsked("GetComponentConstant");
  std::lock_guard<std::mutex> lock(m_mutex);
  // Answers a copy of the stored constants, whatever properties or ids were asked for.
  return new CapeArrayVariant(m_componentConstants);
}

void StandInMaterialObject::CalcProp(const CapeArrayString& p_props, const CapeArrayString& p_phases,
                                     const char* p_szCalcType) {
  // Only the props and calc type are recorded; the phases are not.
  record(Call{"CalcProp", "", "", names(p_props), nullAware(p_szCalcType), "", {}});
  raiseIfAsked("CalcProp");
}

StandInMaterialObject::CapeArrayDouble* StandInMaterialObject::GetProp(
    const char* p_szProperty, const char* p_szPhase, const CapeArrayString& p_compIds,
    const char* p_szCalcType, const char* p_szBasis) {
  record(Call{"GetProp", nullAware(p_szProperty), nullAware(p_szPhase), names(p_compIds),
              nullAware(p_szCalcType), nullAware(p_szBasis), {}});
  raiseIfAsked("GetProp");
  std::lock_guard<std::mutex> lock(m_mutex);
  CapeArrayDouble* values = new CapeArrayDouble();
  // A property, phase and basis that were never scripted get the empty array made above; the key
  // uses the same null handling as the record.
  auto found = m_mapProps.find(key(nullAware(p_szProperty), nullAware(p_szPhase), nullAware(p_szBasis)));
  if (found == m_mapProps.end()) return values;
  values->length(static_cast<CORBA::ULong>(found->second.size()));
  for (CORBA::ULong i = 0; i < values->length(); ++i) (*values)[i] = found->second[i];
  return values;
}

void StandInMaterialObject::SetProp(const char* p_szProperty, const char* p_szPhase,
                                    const CapeArrayString& p_compIds, const char* p_szCalcType,
                                    const char* p_szBasis, const CapeArrayDouble& p_values) {
  // The values are copied into the record; SetProp changes no later GetProp answer.
  std::vector<double> values(p_values.length());
  for (CORBA::ULong i = 0; i < p_values.length(); ++i) values[i] = p_values[i];
  record(Call{"SetProp", nullAware(p_szProperty), nullAware(p_szPhase), names(p_compIds),
              nullAware(p_szCalcType), nullAware(p_szBasis), values});
  raiseIfAsked("SetProp");
}

void StandInMaterialObject::CalcEquilibrium(const char* p_szFlashType, const CapeArrayString& p_props) {
  // The flash type goes in the property field.
  record(Call{"CalcEquilibrium", nullAware(p_szFlashType), "", names(p_props), "", "", {}});
  raiseIfAsked("CalcEquilibrium");
}

CORBA::Long StandInMaterialObject::GetNumComponents() {
  record(Call{"GetNumComponents", "", "", {}, "", "", {}});
  raiseIfAsked("GetNumComponents");
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lNumComponents;
}

void StandInMaterialObject::record(const Call& p_call) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Recording and writing the file both happen under the lock, so lines from concurrent calls do
  // not interleave. The file is reopened in append mode for every call, so its earlier contents
  // are kept.
  m_calls.push_back(p_call);
  if (m_stringCallFile.empty()) return;
  std::ofstream out(m_stringCallFile, std::ios::app);
  out << p_call.text() << "\n";
}

// The Raise is copied out under the lock, and the description pointer then refers to that local
// copy. An operation with no entry returns without throwing.
void StandInMaterialObject::raiseIfAsked(const std::string& p_stringOperation) {
  Raise raise;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_mapRaises.find(p_stringOperation);
    if (found == m_mapRaises.end()) return;
    raise = found->second;
  }
  const char* description = raise.m_stringDescription.c_str();
  const char* operation = p_stringOperation.c_str();
  switch (raise.m_eFailure) {
    case SOLVING_ERROR:
      throw ECapeSolvingError(raise.m_lCode, description, "stand-in", "ICapeThermoMaterialObject",
                              operation, "raised on request");
    case INVALID_ARGUMENT:
      throw ECapeInvalidArgument(raise.m_lCode, description, "stand-in",
                                 "ICapeThermoMaterialObject", operation, "raised on request", 2);
    case UNKNOWN_ERROR:
      throw ECapeUnknown(raise.m_lCode, description, "stand-in", "ICapeThermoMaterialObject",
                         operation, "raised on request");
    case BAD_PARAM:
      throw CORBA::BAD_PARAM(static_cast<CORBA::ULong>(raise.m_lCode), CORBA::COMPLETED_NO);
  }
}

std::vector<std::string> StandInMaterialObject::names(const CapeArrayString& p_astring) {
  std::vector<std::string> out;
  // Each element is converted in turn, and a null element becomes "<null>".
  for (CORBA::ULong i = 0; i < p_astring.length(); ++i) out.push_back(nullAware(p_astring[i]));
  return out;
}

std::string StandInMaterialObject::key(const std::string& p_stringProperty,
                                       const std::string& p_stringPhase,
                                       const std::string& p_stringBasis) {
  // E.g. ("fraction", "vapor", "") gives "fraction|vapor|".
  return p_stringProperty + "|" + p_stringPhase + "|" + p_stringBasis;
}
