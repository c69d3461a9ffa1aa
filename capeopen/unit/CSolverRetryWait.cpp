#include "CSolverRetryWait.h"

#include <chrono>
#include <thread>

#include "WholeNumberSetting.h"

namespace {

const char kSetting[] = "TORVA_CALCULATE_RETRY_WAIT_MS";

}  // namespace

long CSolverRetryWait::milliseconds(std::string& p_stringWarning) {
  std::string refusal;
  const unsigned long value =
      WholeNumberSetting(kSetting, kDefaultMilliseconds, 0, kMaximumMilliseconds,
                         WholeNumberSetting::USE_MAXIMUM)
          .read(refusal);
  p_stringWarning = refusal.empty() ? refusal : "WARNING:  " + refusal;
  return static_cast<long>(value);
}

void CSolverRetryWait::wait(long p_lMilliseconds) {
  // The wait is a duration of wall-clock time; the processor time of this
  // process would run faster or slower with the load of its other threads.
  std::this_thread::sleep_for(std::chrono::milliseconds(p_lMilliseconds));
}
