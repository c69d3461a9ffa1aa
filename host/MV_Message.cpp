// Host entry point: prints a text on the solver console.
#include <type_traits>

#include "HostEntryPoints.h"
#include "ScriptedSolver.h"

extern "C" __attribute__((visibility("default"))) void MV_Message(const char* text) {
  ScriptedSolver::instance().message(text);
}

static_assert(std::is_same<decltype(&MV_Message), MV_Message_t>::value, "MV_Message signature");
