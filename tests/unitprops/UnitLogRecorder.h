#ifndef TORVA_TESTS_UNIT_LOG_RECORDER_H
#define TORVA_TESTS_UNIT_LOG_RECORDER_H

#include <string>
#include <vector>

#include "CTorvaCorbaServer.h"
#include "TORVA.hh"

// The unit's remote logger: keeps each line with its level (0 errors and
// warnings, 3 traces), without the component name the unit puts before it.
class UnitLogRecorder : public CTorvaCorbaServer<POA_TORVA::ILogger> {
public:
  struct Line {
    int m_iLevel;
    std::string m_stringText;
  };

  void logMessage(TORVA::LogType p_eType, const char* p_szMessage) override;
  void popUpMessage(const char* p_szMessage) override;
  TORVA::AnswerType popUpYesNoQuestion(const char* p_szQuestion) override;
  TORVA::AnswerType popUpOkCancelQuestion(const char* p_szQuestion) override;

  std::vector<Line> lines() const { return m_lines; }
  // The texts of one level, in order.
  std::vector<std::string> texts(int p_iLevel) const;
  // Every text, in order.
  std::vector<std::string> texts() const;
  bool has(int p_iLevel, const std::string& p_stringText) const;
  void clear() { m_lines.clear(); }

private:
  std::vector<Line> m_lines;
};

#endif
