// Host entry point: asks the main thread to call NextEvent soon.
#include <type_traits>

#include "HostEntryPoints.h"
#include "ScriptedSolver.h"

extern "C" __attribute__((visibility("default"))) void MV_Wake_Up_Main_Thread(void) {
  ScriptedSolver::instance().wakeUp();
}

static_assert(std::is_same<decltype(&MV_Wake_Up_Main_Thread), MV_Wake_Up_Main_Thread_t>::value,
              "MV_Wake_Up_Main_Thread signature");
