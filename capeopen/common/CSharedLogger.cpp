/*
 * Keeps the logger reference and the drop notice in one heap block shared by every copy. A
 * default-built holder has none, and each method then does nothing.
 */
#include "CSharedLogger.h"

#include <utility>

CSharedLogger::CSharedLogger(TORVA::ILogger_ptr p_pLogger) : m_pShared(std::make_shared<Shared>()) {
  m_pShared->logger = p_pLogger;
}

bool CSharedLogger::isNil() const { return !m_pShared || CORBA::is_nil(m_pShared->logger.in()); }

TORVA::ILogger_ptr CSharedLogger::in() const {
  return m_pShared ? m_pShared->logger.in() : TORVA::ILogger::_nil();
}

void CSharedLogger::drop() {
  if (!m_pShared) return;
  m_pShared->logger = TORVA::ILogger::_nil();
  // The notice is moved out and cleared before it runs, so a later drop, even one made from inside
  // the notice, finds nothing to run.
  std::function<void()> notice = std::move(m_pShared->notice);
  m_pShared->notice = nullptr;
  if (notice) notice();
}

void CSharedLogger::release() {
  if (!m_pShared) return;
  m_pShared->logger = TORVA::ILogger::_nil();
  m_pShared->notice = nullptr;
}

void CSharedLogger::setDropNotice(std::function<void()> p_notice) {
  if (m_pShared) m_pShared->notice = std::move(p_notice);
}
