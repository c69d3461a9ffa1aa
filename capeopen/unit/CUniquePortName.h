#ifndef TORVA_C_UNIQUE_PORT_NAME_H
#define TORVA_C_UNIQUE_PORT_NAME_H

#include <string>

// The name of a unique multiphase port: a seven-character prefix, the zone
// of the case port, "-port-for-" and the phase the port carries. The split
// happens at the last separator, so a zone name may hold one itself.
class CUniquePortName {
public:
  explicit CUniquePortName(const std::string& p_stringName);

  // The zone whose conditions the port stands for.
  const std::string& casePort() const { return m_stringCasePort; }
  // The solver phase of the port; empty for a name without the separator.
  const std::string& phase() const { return m_stringPhase; }

private:
  std::string m_stringCasePort;
  std::string m_stringPhase;
};

#endif
