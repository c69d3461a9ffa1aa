#ifndef TORVA_C_SHARED_LOGGER_H
#define TORVA_C_SHARED_LOGGER_H

#include <functional>
#include <memory>

#include "TORVA.hh"

// The remote logger as the unit and every servant it was handed to hold
// it. Copies share one reference: a logger that fails is dropped for all of
// its holders at once, so that none of them waits on it again, and the
// unit learns of it through the drop notice.
class CSharedLogger {
public:
  // No logger.
  CSharedLogger() = default;
  // Takes over the caller's reference; nil gives no logger.
  explicit CSharedLogger(TORVA::ILogger_ptr p_pLogger);

  bool isNil() const;
  // The logger, nil when there is none or it was dropped; not duplicated.
  TORVA::ILogger_ptr in() const;

  // Forgets the logger for every holder and runs the drop notice once.
  void drop();
  // Lets go of the logger for every holder, as the unit does when its
  // service ends: nothing failed, so the drop notice does not run (and
  // never will).
  void release();
  // What drop runs; an empty function clears it.
  void setDropNotice(std::function<void()> p_notice);

private:
  struct Shared {
    TORVA::ILogger_var logger;
    std::function<void()> notice;
  };
  std::shared_ptr<Shared> m_pShared;
};

#endif
