#ifndef TORVA_TESTS_COSIM_RECORDING_CO_LOGGER_H
#define TORVA_TESTS_COSIM_RECORDING_CO_LOGGER_H

#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TORVA.hh"

// A client's logger in the test process: keeps every line it takes, and
// refuses the calls it is told to (with NO_RESOURCES), to stand for a
// logger that fails midway.
class RecordingCoLogger : public POA_TORVA::ICoLogger {
public:
  typedef std::pair<CORBA::Long, std::string> Line;

  void logMessage(CORBA::Long level, const char* message) override;
  void popupMessage(const char* message) override;

  // Calls are numbered from 1 over the logger's life.
  void refuseCall(int p_nCall);
  std::vector<Line> lines() const;

private:
  mutable std::mutex m_mutex;
  int m_nCalls = 0;
  std::set<int> m_refused;
  std::vector<Line> m_lines;
};

#endif
