/*
 * Implements the counters behind the test servants' upcall checks. Scope calls enter and leave
 * around each upcall. Each of these methods, and every getter, holds the one mutex, so the
 * counters can be read from the test thread while the ORB runs upcalls.
 */
#include "UpcallProbe.h"

#include <algorithm>

void UpcallProbe::setLoopThread(std::thread::id p_id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_loopThread = p_id;
}

void UpcallProbe::enter() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_iUpcalls;
  // Until setLoopThread is called, the stored id is the default one, which matches no running
  // thread, so every upcall counts as wrong-thread.
  if (std::this_thread::get_id() != m_loopThread) ++m_iWrongThread;
  ++m_iActive;
  // The peak stays after the calls end. For example, two overlapping upcalls raise active to 2 and
  // the peak to 2; after both leave, active is 0 and the peak is still 2.
  m_iMaxActive = std::max(m_iMaxActive, m_iActive);
}

void UpcallProbe::leave() {
  std::lock_guard<std::mutex> lock(m_mutex);
  --m_iActive;
}

int UpcallProbe::getUpcalls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_iUpcalls;
}

int UpcallProbe::getWrongThreadUpcalls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_iWrongThread;
}

int UpcallProbe::getMaxActive() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_iMaxActive;
}

std::string UpcallProbe::summary() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return "upcalls=" + std::to_string(m_iUpcalls) + " wrong-thread=" +
         std::to_string(m_iWrongThread) + " max-active=" + std::to_string(m_iMaxActive);
}

UpcallProbe::Scope::Scope(UpcallProbe* p_pProbe) : m_pProbe(p_pProbe) {
  // A null probe makes the scope do nothing, so leave is never called without a matching enter.
  if (m_pProbe != nullptr) m_pProbe->enter();
}

UpcallProbe::Scope::~Scope() {
  if (m_pProbe != nullptr) m_pProbe->leave();
}
