#include "CCoLogQueue.h"

void CCoLogQueue::setLogger(TORVA::ICoLogger_ptr p_pLogger) {
  m_pLogger = TORVA::ICoLogger::_duplicate(p_pLogger);
}

void CCoLogQueue::log(CORBA::Long p_lLevel, const std::string& p_stringLine) {
  m_alLogLevels.push_back(p_lLevel);
  m_astringLogMessages.push_back(p_stringLine);
  if (CORBA::is_nil(m_pLogger.in())) return;
  while (!m_astringLogMessages.empty()) {
    m_pLogger->logMessage(m_alLogLevels.front(), m_astringLogMessages.front().c_str());
    m_alLogLevels.pop_front();
    m_astringLogMessages.pop_front();
  }
}
