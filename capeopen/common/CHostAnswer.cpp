/*
 * Copies the bridge's heap texts and null-terminated name arrays into std::string and std::vector.
 * Each is released through Mirvak::freeString or Mirvak::deleteStringArray after it has been
 * copied. property and listProperty chain getParameterProperty and schemeListToStringArray into
 * these takers, so callers never hold a bridge allocation.
 */
#include "CHostAnswer.h"

#include "Mirvak.h"

bool CHostAnswer::takeText(char* p_szText, std::string& p_stringOut) {
  p_stringOut.clear();
  if (p_szText == nullptr) return false;
  p_stringOut = p_szText;
  Mirvak::freeString(p_szText);
  return true;
}

std::string CHostAnswer::takeText(char* p_szText) {
  std::string text;
  takeText(p_szText, text);
  return text;
}

std::vector<std::string> CHostAnswer::takeList(char** p_aszList) {
  std::vector<std::string> names;
  if (p_aszList == nullptr) return names;
  // The array ends at its first null entry; all names are copied before the array is deleted.
  for (char** name = p_aszList; *name != nullptr; ++name) names.emplace_back(*name);
  Mirvak::deleteStringArray(p_aszList);
  // Only a list of exactly one "#f" is dropped; a "#f" among other names stays.
  if (names.size() == 1 && names.front() == "#f") names.clear();
  return names;
}

bool CHostAnswer::property(const char* p_szName, const char* p_szProperty,
                           std::string& p_stringOut) {
  return takeText(Mirvak::getParameterProperty(p_szName, p_szProperty), p_stringOut);
}

std::string CHostAnswer::property(const char* p_szName, const char* p_szProperty) {
  return takeText(Mirvak::getParameterProperty(p_szName, p_szProperty));
}

std::vector<std::string> CHostAnswer::listProperty(const char* p_szName, const char* p_szProperty) {
  std::string text;
  // A null property text gives an empty list without parsing.
  if (!property(p_szName, p_szProperty, text)) return {};
  return takeList(Mirvak::schemeListToStringArray(text.c_str()));
}
