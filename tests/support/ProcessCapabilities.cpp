/*
 * Reads the effective capability mask, the hex number on the CapEff line, and tests its bit
 * numbered p_nCapability; an unreadable mask counts as held.
 */
#include "ProcessCapabilities.h"

#include <fstream>
#include <string>

bool ProcessCapabilities::holds(pid_t p_pid, int p_nCapability) {
  std::ifstream status("/proc/" + std::to_string(p_pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("CapEff:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> p_nCapability) & 1;
  }
  return true;
}
