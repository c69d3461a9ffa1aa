/*
 * Records every logged line with its level in one vector guarded by one mutex, so the bridge may
 * log from any thread while a test reads copies of all lines, their texts or the level-0 ones, or
 * searches them.
 */
#include "CapturingLogTarget.h"

void CapturingLogTarget::log(int level, const char* text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A null text is stored as an empty line instead of being dereferenced.
  m_lines.push_back(Line{level, text ? text : ""});
}

std::vector<CapturingLogTarget::Line> CapturingLogTarget::lines() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Returned by copy, so the caller reads it without holding the lock.
  return m_lines;
}

std::vector<std::string> CapturingLogTarget::texts() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> out;
  for (const Line& line : m_lines) out.push_back(line.text);
  return out;
}

std::vector<std::string> CapturingLogTarget::errors() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> out;
  for (const Line& line : m_lines) {
    if (line.level == 0) out.push_back(line.text);
  }
  return out;
}

bool CapturingLogTarget::contains(const std::string& text) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const Line& line : m_lines) {
    if (line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

void CapturingLogTarget::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lines.clear();
}
