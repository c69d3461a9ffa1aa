#ifndef TORVA_TESTS_RECORDING_LOGGER_H
#define TORVA_TESTS_RECORDING_LOGGER_H

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TORVA.hh"

// A remote logger that records what it receives. Activated in the ORB's
// root POA, so that a process blocked in a call can still take the
// callbacks. setRaise makes logMessage raise ETorvaUnknown.
class RecordingLogger : public POA_TORVA::ILogger {
 public:
  typedef std::pair<TORVA::LogType, std::string> Message;

  void logMessage(TORVA::LogType p_eType, const char* p_szMessage) override;
  void popUpMessage(const char* p_szMessage) override;
  TORVA::AnswerType popUpYesNoQuestion(const char* p_szQuestion) override;
  TORVA::AnswerType popUpOkCancelQuestion(const char* p_szQuestion) override;

  std::vector<Message> messages() const;
  // The messages' texts alone.
  std::vector<std::string> texts() const;
  void clear();
  void setRaise(bool p_bRaise);

 private:
  mutable std::mutex m_mutex;
  std::vector<Message> m_messages;
  bool m_bRaise = false;
};

#endif
