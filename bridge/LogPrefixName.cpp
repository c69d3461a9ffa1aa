/*
 * Cuts names to kMaxCharacters UTF-8 characters for log prefixes; null gives an empty text.
 */
#include "LogPrefixName.h"

#include "Utf8Cut.h"

std::string LogPrefixName::of(const char* p_szName) {
  return p_szName ? of(std::string(p_szName)) : std::string();
}

std::string LogPrefixName::of(const std::string& p_stringName) {
  return Utf8Cut::toCharacters(p_stringName, kMaxCharacters);
}
