/*
 * Drops the seven-character prefix and splits the rest at the last "-port-for-" into case port and
 * phase.
 */
#include "CUniquePortName.h"

namespace {
const std::string::size_type kPrefixLength = 7;
const char kSeparator[] = "-port-for-";
const std::string::size_type kSeparatorLength = sizeof(kSeparator) - 1;
}  // namespace

CUniquePortName::CUniquePortName(const std::string& p_stringName) {
  // A name of seven characters or fewer leaves both parts empty. Example: the prefix followed by
  // "a-port-for-b-port-for-Liquid" gives the case port "a-port-for-b" and the phase "Liquid".
  const std::string rest =
      p_stringName.size() > kPrefixLength ? p_stringName.substr(kPrefixLength) : std::string();
  const std::string::size_type separator = rest.rfind(kSeparator);
  if (separator == std::string::npos) {
    m_stringCasePort = rest;
    return;
  }
  m_stringCasePort = rest.substr(0, separator);
  m_stringPhase = rest.substr(separator + kSeparatorLength);
}
