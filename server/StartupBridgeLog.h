#ifndef TORVA_STARTUP_BRIDGE_LOG_H
#define TORVA_STARTUP_BRIDGE_LOG_H

#include <string>

#include "MirvakLogTarget.h"

// The bridge's log while the server starts, for as long as the object
// lives: its errors (why the host could not be reached, say) go to the
// trace file where the server writes one and to the standard error stream
// otherwise, so that no mode loses the reason a server did not start; its
// debug lines go to the trace as without it. When it ends the bridge has
// no log target again, as the server start-up leaves it.
class StartupBridgeLog : public MirvakLogTarget {
public:
  StartupBridgeLog();
  ~StartupBridgeLog() override;

  StartupBridgeLog(const StartupBridgeLog&) = delete;
  StartupBridgeLog& operator=(const StartupBridgeLog&) = delete;

  void log(int level, const char* text) override;

  // Where the errors went, as the start-up's own message names it.
  static std::string place();
};

#endif
