#ifndef TORVA_BENCHMARKS_BARE_CHANNEL_H
#define TORVA_BENCHMARKS_BARE_CHANNEL_H

#include <thread>

#include "HostEventLoop.h"

// The multi-threaded command channel in this process at its barest: a host
// main loop in a thread of its own answering every command at once, for as
// long as the object lives. The program must link the host entry points in
// and export them (the bridge finds them with dlsym on the program).
class BareChannel {
public:
  BareChannel();
  ~BareChannel();
  BareChannel(const BareChannel&) = delete;
  BareChannel& operator=(const BareChannel&) = delete;

  // False when the host entry points were not found.
  bool ready() const { return m_bReady; }
  // One round trip: a short command posted, run and answered.
  static char* roundTrip();
  // One round trip of the command as it stands, with or without an answer.
  static void roundTrip(const char* p_szCommand, bool p_bForAnswer);

private:
  bool m_bReady;
  HostEventLoop m_loop;
  std::thread m_host;
};

#endif
