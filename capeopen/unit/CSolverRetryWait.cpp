#include "CSolverRetryWait.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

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
  const std::clock_t ticks = static_cast<std::clock_t>(milliseconds() * (CLOCKS_PER_SEC / 1000));
  const std::clock_t start = std::clock();
  // A processor clock that cannot be read would spin for ever.
  if (start == static_cast<std::clock_t>(-1)) return;
  while (std::clock() - start < ticks) {
  }
}
