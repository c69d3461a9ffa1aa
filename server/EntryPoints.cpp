// The library's exported entry points, called by the host with C linkage.
#include "Mirvak.h"
#include "ServerStartup.h"

extern "C" __attribute__((visibility("default"))) int NextEvent() {
  if (!Mirvak::isMultithreaded()) return 0;
  return Mirvak::executePendingCommand();
}

// Nothing may leave a C entry point: a failure before the server starts
// reports that the server thread did not start.
extern "C" __attribute__((visibility("default"))) int Run(int argc, char** argv) {
  try {
    return ServerStartup::run(argc, argv);
  } catch (...) {
    return -1;
  }
}
