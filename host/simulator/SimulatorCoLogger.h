#ifndef TORVA_SIMULATOR_CO_LOGGER_H
#define TORVA_SIMULATOR_CO_LOGGER_H

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "SimulatorServant.h"
#include "TORVA.hh"

// A co-simulation client's logger (ICoLogger). Keeps every line it takes
// (after the behaviour let the call through). Its interface names no user
// exception: ask it for system exceptions ("raise logMessage@2
// NO_RESOURCES"). No directives beyond raise, hang, die and delay.
// Calls are recorded as "logMessage(3, text)" and "popupMessage(text)"; a
// logMessage that the behaviour let through is recorded again in the call
// file as a call of "<name>.taken" once it ends, in the order calls ended.
class SimulatorCoLogger : public SimulatorServant<POA_TORVA::ICoLogger> {
public:
  typedef std::pair<CORBA::Long, std::string> Line;

  explicit SimulatorCoLogger(const std::string& p_stringName = "cologger");

  void logMessage(CORBA::Long p_lLevel, const char* p_szMessage) override;
  void popupMessage(const char* p_szMessage) override;

  // The logged lines, in order.
  std::vector<Line> lines() const;
  // The pop-up texts, in order.
  std::vector<std::string> popups() const;

private:
  mutable std::mutex m_mutex;
  std::vector<Line> m_lines;
  std::vector<std::string> m_astringPopups;
};

#endif
