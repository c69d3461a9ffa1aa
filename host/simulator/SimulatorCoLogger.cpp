/*
 * Hands each logger call to the shared behaviour first, which may raise, hang, delay or exit. Only
 * after that does it store the line or pop-up text under the class's own mutex.
 */
#include "SimulatorCoLogger.h"

#include "SimulatorArrays.h"

SimulatorCoLogger::SimulatorCoLogger(const std::string& p_stringName)
    : SimulatorServant(p_stringName, "ICoLogger") {}

void SimulatorCoLogger::logMessage(CORBA::Long p_lLevel, const char* p_szMessage) {
  std::vector<std::string> arguments{std::to_string(p_lLevel), SimulatorArrays::text(p_szMessage)};
  m_behaviour.enter("logMessage", arguments);
  // enter took a copy, so the arguments are still intact for recordEnd, which is reached only if
  // enter returned.
  m_behaviour.recordEnd("logMessage", std::move(arguments));
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lines.emplace_back(p_lLevel, SimulatorArrays::text(p_szMessage));
}

void SimulatorCoLogger::popupMessage(const char* p_szMessage) {
  m_behaviour.enter("popupMessage", {SimulatorArrays::text(p_szMessage)});
  std::lock_guard<std::mutex> lock(m_mutex);
  m_astringPopups.push_back(SimulatorArrays::text(p_szMessage));
}

std::vector<SimulatorCoLogger::Line> SimulatorCoLogger::lines() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lines;
}

std::vector<std::string> SimulatorCoLogger::popups() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_astringPopups;
}
