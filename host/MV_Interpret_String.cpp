// Host entry point: evaluates a command, no answer.
#include <type_traits>

#include "HostEntryPoints.h"
#include "ScriptedSolver.h"

extern "C" __attribute__((visibility("default"))) void MV_Interpret_String(const char* command) {
  ScriptedSolver::instance().interpret(command);
}

static_assert(std::is_same<decltype(&MV_Interpret_String), MV_Interpret_String_t>::value,
              "MV_Interpret_String signature");
