// A library with a stand-in Run, so that kirven-host can be driven end to
// end: it initialises the bridge, publishes an object reference the way the
// co-simulation unit does and asks the host one question.
#include <unistd.h>

#include <cstring>
#include <thread>

#include "Mirvak.h"

namespace {

int serve() {
  if (!Mirvak::initialize()) return 1;
  Mirvak::execSchemeVerbatim(
      "(if (not (rp-var-object 'co-simulation/ior_ICoKirvenUnit))  "
      "(rp-var-define 'co-simulation/ior_ICoKirvenUnit 'none 'string #f))");
  const char* answer = Mirvak::execSchemeToString("(co-exec co-fake-question)");
  Mirvak::execScheme("(rpsetvar 'fake/answer '%s)", answer);
  Mirvak::execScheme("(rpsetvar 'co-simulation/ior_ICoKirvenUnit '%s)", "IOR:fake");
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int Run(int argc, char** argv) {
  bool multithreaded = false;
  for (int i = 0; i < argc; ++i) {
    if (std::strstr(argv[i], "-multithreaded")) multithreaded = true;
  }
  if (!multithreaded) {
    serve();
    return 1;
  }
  Mirvak::setMultithreaded(true);
  std::thread([] {
    serve();
    // A server thread waits for requests until the process ends.
    for (;;) pause();
  }).detach();
  return 0;
}

extern "C" __attribute__((visibility("default"))) int NextEvent() {
  if (!Mirvak::isMultithreaded()) return 0;
  return Mirvak::executePendingCommand();
}
