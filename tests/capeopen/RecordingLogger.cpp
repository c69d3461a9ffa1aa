/*
 * Records each logMessage call as a type-and-text pair, so a test can read back what a remote
 * caller sent. Every method that touches the record or the raise flag takes the one mutex, so
 * callbacks served on ORB threads and reads from the test can interleave. The pop-up calls record
 * nothing and always answer yes or OK.
 */
#include "RecordingLogger.h"

void RecordingLogger::logMessage(TORVA::LogType p_eType, const char* p_szMessage) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_bRaise) {
    // Thrown before recording, so a call made while raising leaves no message behind.
    throw TORVA::ETorvaUnknown(7, "the logger is down", "", "ILogger", "logMessage", "");
  }
  // A null text is stored as an empty string instead of being dereferenced.
  m_messages.emplace_back(p_eType, p_szMessage ? p_szMessage : "");
}

void RecordingLogger::popUpMessage(const char*) {}

TORVA::AnswerType RecordingLogger::popUpYesNoQuestion(const char*) { return TORVA::ANSWER_YES; }

TORVA::AnswerType RecordingLogger::popUpOkCancelQuestion(const char*) { return TORVA::ANSWER_OK; }

std::vector<RecordingLogger::Message> RecordingLogger::messages() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Returns a copy made under the lock, so the caller can read it while more callbacks arrive.
  return m_messages;
}

std::vector<std::string> RecordingLogger::texts() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> texts;
  for (const Message& message : m_messages) texts.push_back(message.second);
  return texts;
}

void RecordingLogger::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_messages.clear();
}

void RecordingLogger::setRaise(bool p_bRaise) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bRaise = p_bRaise;
}
