/*
 * Plays a material object for the tests: each interface call is first appended as text to
 * m_astringCalls, may then raise, and then answers from data set beforehand. raiseOn stores one
 * thrower per key, a later one replacing an earlier; the key is the call name, or for GetProp and
 * SetProp the name, a space and the property. Because the call is recorded before maybeRaise, a
 * call that throws still shows in the call list.
 */
#include "StandInMaterialObject.h"

#include <cstdio>

namespace {

// Properties are stored per property, phase and basis; compound IDs and the calc type play no part
// in the lookup.
std::string propKey(const std::string& p_stringProperty, const std::string& p_stringPhase,
                    const std::string& p_stringBasis) {
  return p_stringProperty + "|" + p_stringPhase + "|" + p_stringBasis;
}

std::string numberText(double p_dValue) {
  char text[64];
  // %.10g keeps the text short, e.g. 0.5 as 0.5 and 1e35 as 1e+35.
  std::snprintf(text, sizeof text, "%.10g", p_dValue);
  return text;
}

}  // namespace

void StandInMaterialObject::setPhaseIds(const std::vector<std::string>& p_astringPhases) {
  m_astringPhases = p_astringPhases;
}

void StandInMaterialObject::setProp(const std::string& p_stringProperty,
                                    const std::string& p_stringPhase,
                                    const std::string& p_stringBasis,
                                    const std::vector<double>& p_adValues) {
  m_mapProps[propKey(p_stringProperty, p_stringPhase, p_stringBasis)] = p_adValues;
}

void StandInMaterialObject::setMolecularWeights(const std::vector<double>& p_adWeights) {
  m_adWeights = p_adWeights;
}

void StandInMaterialObject::raiseOn(const std::string& p_stringCall,
                                    std::function<void()> p_thrower) {
  m_mapRaise[p_stringCall] = std::move(p_thrower);
}

void StandInMaterialObject::maybeRaise(const std::string& p_stringCall) {
  const auto found = m_mapRaise.find(p_stringCall);
  // A thrower that returns without throwing lets the call go on as usual.
  if (found != m_mapRaise.end()) found->second();
}

// Items are joined by single spaces inside brackets, e.g. [CH4 O2]; an empty array gives [].
std::string StandInMaterialObject::listText(const CapeArrayString& p_astringItems) {
  std::string text = "[";
  for (CORBA::ULong i = 0; i < p_astringItems.length(); ++i) {
    if (i) text += " ";
    text += p_astringItems[i].in();
  }
  return text + "]";
}

StandInMaterialObject::CapeArrayString* StandInMaterialObject::GetComponentIds() {
  m_astringCalls.push_back("GetComponentIds()");
  // An empty list, whatever else was set.
  return new CapeArrayString();
}

StandInMaterialObject::CapeArrayString* StandInMaterialObject::GetPhaseIds() {
  m_astringCalls.push_back("GetPhaseIds()");
  maybeRaise("GetPhaseIds");
  CapeArrayString* phases = new CapeArrayString();
  phases->length(static_cast<CORBA::ULong>(m_astringPhases.size()));
  for (std::size_t i = 0; i < m_astringPhases.size(); ++i) {
    (*phases)[static_cast<CORBA::ULong>(i)] = m_astringPhases[i].c_str();
  }
  return phases;
}

StandInMaterialObject::CapeArrayVariant* StandInMaterialObject::GetUniversalConstant(
    const CapeArrayString& p_astringProps) {
  m_astringCalls.push_back("GetUniversalConstant(" + listText(p_astringProps) + ")");
  return new CapeArrayVariant();
}

StandInMaterialObject::CapeArrayVariant* StandInMaterialObject::GetComponentConstant(
    const CapeArrayString& p_astringProps, const CapeArrayString& p_astringCompIds) {
  m_astringCalls.push_back("GetComponentConstant(" + listText(p_astringProps) + ", " +
                           listText(p_astringCompIds) + ")");
  maybeRaise("GetComponentConstant");
  // The weights come back whatever properties or compounds were asked for, one double in an Any
  // each.
  CapeArrayVariant* values = new CapeArrayVariant();
  values->length(static_cast<CORBA::ULong>(m_adWeights.size()));
  for (std::size_t i = 0; i < m_adWeights.size(); ++i) {
    (*values)[static_cast<CORBA::ULong>(i)] <<= m_adWeights[i];
  }
  return values;
}

void StandInMaterialObject::CalcProp(const CapeArrayString& p_astringProps,
                                     const CapeArrayString& p_astringPhases,
                                     const char* p_szCalcType) {
  // CalcProp and CalcEquilibrium only record themselves: they never raise and change nothing.
  m_astringCalls.push_back("CalcProp(" + listText(p_astringProps) + ", " +
                           listText(p_astringPhases) + ", " + p_szCalcType + ")");
}

StandInMaterialObject::CapeArrayDouble* StandInMaterialObject::GetProp(
    const char* p_szProperty, const char* p_szPhase, const CapeArrayString& p_astringCompIds,
    const char* p_szCalcType, const char* p_szBasis) {
  m_astringCalls.push_back(std::string("GetProp(") + p_szProperty + ", " + p_szPhase + ", " +
                           listText(p_astringCompIds) + ", " + p_szCalcType + ", " + p_szBasis +
                           ")");
  maybeRaise(std::string("GetProp ") + p_szProperty);
  CapeArrayDouble* values = new CapeArrayDouble();
  const auto found = m_mapProps.find(propKey(p_szProperty, p_szPhase, p_szBasis));
  // A key never set gives an empty array, not an error.
  if (found != m_mapProps.end()) {
    values->length(static_cast<CORBA::ULong>(found->second.size()));
    for (std::size_t i = 0; i < found->second.size(); ++i) {
      (*values)[static_cast<CORBA::ULong>(i)] = found->second[i];
    }
  }
  return values;
}

void StandInMaterialObject::SetProp(const char* p_szProperty, const char* p_szPhase,
                                    const CapeArrayString& p_astringCompIds,
                                    const char* p_szCalcType, const char* p_szBasis,
                                    const CapeArrayDouble& p_adValues) {
  // The values print in %.10g form inside brackets, so SetProp of 0.5 and 2 is recorded ending in
  // [0.5 2]).
  std::string values = "[";
  for (CORBA::ULong i = 0; i < p_adValues.length(); ++i) {
    if (i) values += " ";
    values += numberText(p_adValues[i]);
  }
  m_astringCalls.push_back(std::string("SetProp(") + p_szProperty + ", " + p_szPhase + ", " +
                           listText(p_astringCompIds) + ", " + p_szCalcType + ", " + p_szBasis +
                           ", " + values + "])");
  maybeRaise(std::string("SetProp ") + p_szProperty);
}

void StandInMaterialObject::CalcEquilibrium(const char* p_szFlashType,
                                            const CapeArrayString& p_astringProps) {
  m_astringCalls.push_back(std::string("CalcEquilibrium(") + p_szFlashType + ", " +
                           listText(p_astringProps) + ")");
}

CORBA::Long StandInMaterialObject::GetNumComponents() {
  m_astringCalls.push_back("GetNumComponents()");
  // m_iNumComponents is returned as it is, not worked out from the weights or any set list.
  return m_iNumComponents;
}
