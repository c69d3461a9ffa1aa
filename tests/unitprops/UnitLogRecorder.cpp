/*
 * Keeps each message the unit logs as a level and a text, dropping everything up to the first
 * colon-and-tab. Tests read the texts back by level or all together. Pop-ups are ignored, and
 * questions are answered yes or OK.
 */
#include "UnitLogRecorder.h"

#include <algorithm>

void UnitLogRecorder::logMessage(TORVA::LogType p_eType, const char* p_szMessage) {
  std::string text = p_szMessage;
  const std::string::size_type separator = text.find(":\t");
  // For "U1:\tERROR: x" the stored text is "ERROR: x"; a message without the separator is kept
  // whole.
  if (separator != std::string::npos) text.erase(0, separator + 2);
  m_lines.push_back({static_cast<int>(p_eType), text});
}

void UnitLogRecorder::popUpMessage(const char*) {}
TORVA::AnswerType UnitLogRecorder::popUpYesNoQuestion(const char*) { return TORVA::ANSWER_YES; }
TORVA::AnswerType UnitLogRecorder::popUpOkCancelQuestion(const char*) { return TORVA::ANSWER_OK; }

std::vector<std::string> UnitLogRecorder::texts(int p_iLevel) const {
  std::vector<std::string> found;
  for (const Line& line : m_lines) {
    if (line.m_iLevel == p_iLevel) found.push_back(line.m_stringText);
  }
  return found;
}

std::vector<std::string> UnitLogRecorder::texts() const {
  std::vector<std::string> found;
  for (const Line& line : m_lines) found.push_back(line.m_stringText);
  return found;
}

bool UnitLogRecorder::has(int p_iLevel, const std::string& p_stringText) const {
  return std::any_of(m_lines.begin(), m_lines.end(), [&](const Line& line) {
    return line.m_iLevel == p_iLevel && line.m_stringText == p_stringText;
  });
}
