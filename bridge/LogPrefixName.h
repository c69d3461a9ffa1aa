#ifndef TORVA_LOG_PREFIX_NAME_H
#define TORVA_LOG_PREFIX_NAME_H

#include <cstddef>
#include <string>

// A component name as it prefixes log lines. The name is the client's
// choice and may be of any length; where it goes in front of every line it
// is cut to kMaxCharacters characters, at a character boundary of its UTF-8
// text (Utf8Cut: a byte that forms no character counts as one), so that a
// huge name cannot multiply the size of every line.
class LogPrefixName {
public:
  static constexpr std::size_t kMaxCharacters = 1024;

  static std::string of(const char* p_szName);
  static std::string of(const std::string& p_stringName);

private:
  LogPrefixName() = delete;
};

#endif
