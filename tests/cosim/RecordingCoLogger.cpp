/*
 * Records each logged line under one mutex, and throws NO_RESOURCES on the call numbers set with
 * refuseCall.
 */
#include "RecordingCoLogger.h"

void RecordingCoLogger::logMessage(CORBA::Long level, const char* message) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Refused calls count too: after refuseCall(2), the second call throws and records nothing, and
  // the third is recorded.
  if (m_refused.count(++m_nCalls)) throw CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO);
  m_lines.emplace_back(level, message);
}

void RecordingCoLogger::popupMessage(const char*) {}

void RecordingCoLogger::refuseCall(int p_nCall) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_refused.insert(p_nCall);
}

std::vector<RecordingCoLogger::Line> RecordingCoLogger::lines() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lines;
}
