#include "UnitMaterialObject.h"

using namespace CAPEOPEN100::Common::Types;

namespace {

std::string text(const char* p_szText) { return p_szText != nullptr ? p_szText : ""; }

}  // namespace

const CAPEOPEN100::Common::Error::ECapeComputation UnitMaterialObject::kFlashFailure(
    7, "The flash did not converge.", "flowsheet", "ICapeThermoMaterialObject", "CalcEquilibrium", "");

UnitMaterialObject::UnitMaterialObject(int p_iComponents, std::vector<double> p_adMolecularWeights)
    : m_iComponents(p_iComponents), m_adMolecularWeights(std::move(p_adMolecularWeights)) {}

void UnitMaterialObject::setProperty(const std::string& p_stringProperty, const std::string& p_stringBasis,
                                     std::vector<double> p_adValues) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_mapProperties[p_stringProperty + "|" + p_stringBasis] = std::move(p_adValues);
}

std::vector<UnitMaterialObject::Written> UnitMaterialObject::written() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_aWritten;
}

std::vector<double> UnitMaterialObject::lastWritten(const std::string& p_stringProperty) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto it = m_aWritten.rbegin(); it != m_aWritten.rend(); ++it) {
    if (it->property == p_stringProperty) return it->values;
  }
  return {};
}

std::vector<std::string> UnitMaterialObject::flashes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_astringFlashes;
}

CapeLong UnitMaterialObject::GetNumComponents() { return m_iComponents; }

CapeArrayString* UnitMaterialObject::GetComponentIds() { return new CapeArrayString(); }

CapeArrayString* UnitMaterialObject::GetPhaseIds() {
  CapeArrayString* phases = new CapeArrayString();
  phases->length(1);
  (*phases)[0] = CORBA::string_dup("Vapor");
  return phases;
}

CapeArrayVariant* UnitMaterialObject::GetUniversalConstant(const CapeArrayString&) {
  return new CapeArrayVariant();
}

CapeArrayVariant* UnitMaterialObject::GetComponentConstant(const CapeArrayString&, const CapeArrayString&) {
  std::lock_guard<std::mutex> lock(m_mutex);
  CapeArrayVariant* answer = new CapeArrayVariant();
  answer->length(static_cast<CORBA::ULong>(m_adMolecularWeights.size()));
  for (CORBA::ULong i = 0; i < answer->length(); ++i) (*answer)[i] <<= m_adMolecularWeights[i];
  return answer;
}

void UnitMaterialObject::CalcProp(const CapeArrayString&, const CapeArrayString&, const char*) {}

CapeArrayDouble* UnitMaterialObject::GetProp(const char* p_szProperty, const char*, const CapeArrayString&,
                                             const char*, const char* p_szBasis) {
  std::lock_guard<std::mutex> lock(m_mutex);
  CapeArrayDouble* answer = new CapeArrayDouble();
  auto found = m_mapProperties.find(text(p_szProperty) + "|" + text(p_szBasis));
  if (found == m_mapProperties.end()) found = m_mapProperties.find(text(p_szProperty) + "|");
  if (found == m_mapProperties.end()) return answer;
  answer->length(static_cast<CORBA::ULong>(found->second.size()));
  for (CORBA::ULong i = 0; i < answer->length(); ++i) (*answer)[i] = found->second[i];
  return answer;
}

void UnitMaterialObject::SetProp(const char* p_szProperty, const char*, const CapeArrayString&, const char*,
                                 const char* p_szBasis, const CapeArrayDouble& p_values) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Written entry{text(p_szProperty), text(p_szBasis), {}};
  for (CORBA::ULong i = 0; i < p_values.length(); ++i) entry.values.push_back(p_values[i]);
  m_aWritten.push_back(entry);
}

void UnitMaterialObject::setFlashFailure(bool p_bFail) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bFlashFailure = p_bFail;
}

void UnitMaterialObject::CalcEquilibrium(const char* p_szFlashType, const CapeArrayString&) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_astringFlashes.push_back(text(p_szFlashType));
  if (m_bFlashFailure) throw kFlashFailure;
}

UnitMaterialObject* UnitMaterialObject::airFeed() {
  UnitMaterialObject* feed = new UnitMaterialObject(2, {28.0, 32.0});
  feed->setProperty("pressure", "", {200000.0});
  feed->setProperty("temperature", "", {300.0});
  feed->setProperty("totalFlow", "mole", {25.0});
  feed->setProperty("fraction", "mole", {0.79, 0.21});
  feed->setProperty("phaseFraction", "", {1.0});
  return feed;
}
