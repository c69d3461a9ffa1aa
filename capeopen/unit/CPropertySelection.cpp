/*
 * Tracks, for a fixed set of parameter names, whether the case defines each and with what value.
 * read() fills the entries from the case and select() forces one; a lookup of an unknown name
 * answers not present and empty.
 */
#include "CPropertySelection.h"

#include "Mirvak.h"

CPropertySelection::CPropertySelection(const std::vector<std::string>& p_astringNames) {
  // Inserting default entries fixes the names of interest; read() ignores all other names.
  for (const std::string& name : p_astringNames) m_mapEntries[name];
}

void CPropertySelection::read(const std::vector<std::string>& p_astringCaseParameters) {
  for (const std::string& name : p_astringCaseParameters) {
    const auto found = m_mapEntries.find(name);
    if (found == m_mapEntries.end()) continue;
    char* value = Mirvak::getParameterValue(name.c_str());
    found->second.m_bPresent = true;
    // A name the case defines without a value still counts as present, with an empty value.
    found->second.m_stringValue = value ? value : "";
    Mirvak::freeString(value);
  }
}

void CPropertySelection::select(const std::string& p_stringName, const std::string& p_stringValue) {
  // Unlike read(), this adds a name that was not given to the constructor.
  Entry& entry = m_mapEntries[p_stringName];
  entry.m_bPresent = true;
  entry.m_stringValue = p_stringValue;
}

bool CPropertySelection::isPresent(const std::string& p_stringName) const {
  const auto found = m_mapEntries.find(p_stringName);
  return found != m_mapEntries.end() && found->second.m_bPresent;
}

std::string CPropertySelection::value(const std::string& p_stringName) const {
  const auto found = m_mapEntries.find(p_stringName);
  return found != m_mapEntries.end() ? found->second.m_stringValue : std::string();
}

bool CPropertySelection::isOne(const std::string& p_stringName) const {
  return isPresent(p_stringName) && value(p_stringName) == "1";
}
