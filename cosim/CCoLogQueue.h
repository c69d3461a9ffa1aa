#ifndef TORVA_CCO_LOG_QUEUE_H
#define TORVA_CCO_LOG_QUEUE_H

#include <cstddef>
#include <deque>
#include <string>

#include "TORVA.hh"

// The log lines of a co-simulation servant and the client's logger they go
// to. Lines wait, in order, until a logger is attached; a line leaves the
// queue only once the logger has taken it, so a logger that fails midway
// neither loses nor repeats lines.
class CCoLogQueue {
public:
  CCoLogQueue() = default;
  CCoLogQueue(const CCoLogQueue&) = delete;
  CCoLogQueue& operator=(const CCoLogQueue&) = delete;

  // Keeps a duplicate of the logger; nil detaches.
  void setLogger(TORVA::ICoLogger_ptr p_pLogger);

  // Queues the line and sends every waiting line, oldest first. A system
  // exception of the logger passes to the caller; unsent lines stay.
  void log(CORBA::Long p_lLevel, const std::string& p_stringLine);

private:
  TORVA::ICoLogger_var m_pLogger;
  std::deque<CORBA::Long> m_alLogLevels;
  std::deque<std::string> m_astringLogMessages;
};

#endif
