/*
 * Stands in for the ILogger the unit logs to. Each call first passes SimulatorBehaviour::enter,
 * which records it and applies any trigger, and only then touches the logger's own state. Logged
 * messages build up under m_mutex for tests to read back through messages() or texts(). The two
 * question calls answer whatever an answer directive last set.
 */
#include "SimulatorLogger.h"

#include "SimulatorArrays.h"

namespace {

// An answer's index in this table is cast straight to TORVA::AnswerType, so the order must follow
// that enum's values.
const char* const kAnswers[] = {"ANSWER_OK", "ANSWER_CANCEL", "ANSWER_YES", "ANSWER_NO"};

}  // namespace

SimulatorLogger::SimulatorLogger(const std::string& p_stringName)
    : SimulatorServant(p_stringName, "ILogger") {}

bool SimulatorLogger::configure(const SimulatorScriptLine& p_line) {
  if (p_line.directive() != "answer") return SimulatorServant::configure(p_line);
  // Exactly three words: the directive, the operation and the answer.
  if (p_line.size() != 3) p_line.fail("answer takes an operation and an answer");
  int answer = -1;
  for (int i = 0; i < 4; ++i) {
    if (p_line.word(2) == kAnswers[i]) answer = i;
  }
  // The answer is checked before the lock is taken. An unknown operation fails under the lock,
  // which lock_guard releases as the exception leaves.
  if (answer < 0) p_line.fail("unknown answer " + p_line.word(2));
  std::lock_guard<std::mutex> lock(m_mutex);
  if (p_line.word(1) == "popUpYesNoQuestion")
    m_eYesNo = static_cast<TORVA::AnswerType>(answer);
  else if (p_line.word(1) == "popUpOkCancelQuestion")
    m_eOkCancel = static_cast<TORVA::AnswerType>(answer);
  else
    p_line.fail("no answer to " + p_line.word(1));
  return true;
}

std::string SimulatorLogger::typeName(TORVA::LogType p_eType) {
  switch (p_eType) {
    case TORVA::LOG_ALWAYS: return "LOG_ALWAYS";
    case TORVA::LOG_TORVA: return "LOG_TORVA";
    case TORVA::LOG_3DPARTY: return "LOG_3DPARTY";
    case TORVA::LOG_DEBUG: return "LOG_DEBUG";
    // A value outside the four named types is recorded as its number, so the call text stays
    // readable.
    default: return std::to_string(static_cast<int>(p_eType));
  }
}

void SimulatorLogger::logMessage(TORVA::LogType p_eType, const char* p_szMessage) {
  m_behaviour.enter("logMessage", {typeName(p_eType), SimulatorArrays::text(p_szMessage)});
  // The message is stored only after enter returns, so a call the behaviour raises on keeps no
  // message.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_messages.emplace_back(p_eType, SimulatorArrays::text(p_szMessage));
}

void SimulatorLogger::popUpMessage(const char* p_szMessage) {
  m_behaviour.enter("popUpMessage", {SimulatorArrays::text(p_szMessage)});
}

TORVA::AnswerType SimulatorLogger::popUpYesNoQuestion(const char* p_szQuestion) {
  m_behaviour.enter("popUpYesNoQuestion", {SimulatorArrays::text(p_szQuestion)});
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_eYesNo;
}

TORVA::AnswerType SimulatorLogger::popUpOkCancelQuestion(const char* p_szQuestion) {
  m_behaviour.enter("popUpOkCancelQuestion", {SimulatorArrays::text(p_szQuestion)});
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_eOkCancel;
}

std::vector<SimulatorLogger::Message> SimulatorLogger::messages() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_messages;
}

std::vector<std::string> SimulatorLogger::texts() const {
  std::vector<std::string> texts;
  for (const Message& message : messages()) texts.push_back(message.second);
  return texts;
}

// Drops only the messages; the call record and the configured answers remain.
void SimulatorLogger::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_messages.clear();
}
