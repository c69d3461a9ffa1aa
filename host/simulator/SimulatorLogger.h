#ifndef TORVA_SIMULATOR_LOGGER_H
#define TORVA_SIMULATOR_LOGGER_H

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "SimulatorServant.h"
#include "TORVA.hh"

// The simulator's logger (ILogger), to which the CAPE-OPEN unit logs. Keeps
// every message it takes (after the behaviour let the call through); the
// questions answer ANSWER_YES and ANSWER_OK unless told otherwise.
//
// Script directives, besides raise, hang and die:
//   answer popUpYesNoQuestion|popUpOkCancelQuestion ANSWER_OK|ANSWER_CANCEL|ANSWER_YES|ANSWER_NO
// Calls are recorded as "logMessage(LOG_DEBUG, Port Collection:\tTorvaLogger
// attached.)", "popUpMessage(text)", "popUpYesNoQuestion(text)".
class SimulatorLogger : public SimulatorServant<POA_TORVA::ILogger> {
public:
  typedef std::pair<TORVA::LogType, std::string> Message;

  explicit SimulatorLogger(const std::string& p_stringName = "logger");

  bool configure(const SimulatorScriptLine& p_line) override;

  void logMessage(TORVA::LogType p_eType, const char* p_szMessage) override;
  void popUpMessage(const char* p_szMessage) override;
  TORVA::AnswerType popUpYesNoQuestion(const char* p_szQuestion) override;
  TORVA::AnswerType popUpOkCancelQuestion(const char* p_szQuestion) override;

  // The logged messages, in order.
  std::vector<Message> messages() const;
  // Their texts alone.
  std::vector<std::string> texts() const;
  void clear();

  static std::string typeName(TORVA::LogType p_eType);

private:
  mutable std::mutex m_mutex;
  std::vector<Message> m_messages;
  TORVA::AnswerType m_eYesNo = TORVA::ANSWER_YES;
  TORVA::AnswerType m_eOkCancel = TORVA::ANSWER_OK;
};

#endif
