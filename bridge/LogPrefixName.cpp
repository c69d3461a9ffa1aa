#include "LogPrefixName.h"

namespace {

bool isContinuationByte(char p_c) { return (static_cast<unsigned char>(p_c) & 0xC0) == 0x80; }

}  // namespace

std::string LogPrefixName::of(const char* p_szName) {
  return p_szName ? of(std::string(p_szName)) : std::string();
}

std::string LogPrefixName::of(const std::string& p_stringName) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < p_stringName.size(); ++i) {
    if (isContinuationByte(p_stringName[i])) continue;
    if (characters == kMaxCharacters) return p_stringName.substr(0, i);
    ++characters;
  }
  return p_stringName;
}
