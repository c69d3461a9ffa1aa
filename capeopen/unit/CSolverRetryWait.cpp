#include "CSolverRetryWait.h"

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <thread>

namespace {

const char kSetting[] = "TORVA_CALCULATE_RETRY_WAIT_MS";

}  // namespace

long CSolverRetryWait::milliseconds() {
  const char* value = std::getenv(kSetting);
  if (value == nullptr || *value == '\0') return kDefaultMilliseconds;
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(value, &end, 10);
  if (errno != 0 || *end != '\0' || number < 0 || number > kMaximumMilliseconds) {
    return kDefaultMilliseconds;
  }
  return number;
}

void CSolverRetryWait::wait() {
  // The wait is a duration of wall-clock time; the processor time of this
  // process would run faster or slower with the load of its other threads.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds()));
}
