#ifndef TORVA_PEER_FAILURE_LOG_H
#define TORVA_PEER_FAILURE_LOG_H

#include <string>

// Where a line that records a peer's failure goes (a logger dropped, a call
// to a peer that timed out): the trace file where the server writes one
// (the "ICapeUnit" mode), the standard error stream otherwise, so that the
// co-simulation mode, which writes no trace file, loses none of them.
class PeerFailureLog {
public:
  static void write(const std::string& p_stringLine);

private:
  PeerFailureLog() = delete;
};

#endif
