/*
 * Reads a folder from the environment variable named at construction, refusing unset and empty
 * values with a message that names the variable.
 */
#include "FolderSetting.h"

#include <cstdlib>

FolderSetting::FolderSetting(const char* p_szName) : m_szName(p_szName) {}

bool FolderSetting::read(std::string& p_stringFolder, std::string& p_stringProblem) const {
  p_stringFolder.clear();
  p_stringProblem.clear();
  const char* value = std::getenv(m_szName);
  if (value == nullptr) {
    p_stringProblem = std::string(m_szName) + " environment variable not found";
    return false;
  }
  if (*value == '\0') {
    p_stringProblem = std::string(m_szName) + " environment variable is empty";
    return false;
  }
  p_stringFolder = value;
  return true;
}
