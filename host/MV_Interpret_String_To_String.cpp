// Host entry point: evaluates a command and answers its printed value, valid
// until the next command.
#include <type_traits>

#include "HostEntryPoints.h"
#include "ScriptedSolver.h"

extern "C" __attribute__((visibility("default"))) char* MV_Interpret_String_To_String(
    const char* command) {
  return ScriptedSolver::instance().interpretToString(command);
}

static_assert(std::is_same<decltype(&MV_Interpret_String_To_String),
                           MV_Interpret_String_To_String_t>::value,
              "MV_Interpret_String_To_String signature");
