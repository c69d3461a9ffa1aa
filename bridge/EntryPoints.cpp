// The library's exported entry points, called by the host with C linkage.
#include "Mirvak.h"

extern "C" __attribute__((visibility("default"))) int NextEvent() {
  if (!Mirvak::isMultithreaded()) return 0;
  return Mirvak::executePendingCommand();
}
