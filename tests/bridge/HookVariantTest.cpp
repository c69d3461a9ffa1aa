// A host that lacks one entry point: the look-up stops there, names it, and
// the bridge does not start. Built once per missing entry point
// (TORVA_MISSING_ENTRY is its position in the look-up order; the suite is
// named after it).
#include <string>

#include <gtest/gtest.h>

#include "BridgeTest.h"
#include "CommandChannel.h"
#include "Mirvak.h"

namespace {

const char* const kNames[] = {"MV_Message", "MV_Interpret_String",
                              "MV_Interpret_String_To_String", "MV_Wake_Up_Main_Thread"};

class TORVA_HOOK_SUITE : public BridgeTest {};

TEST_F(TORVA_HOOK_SUITE, MissingEntryPointIsNamedAndStopsTheLookUp) {
  EXPECT_FALSE(m_bHooked);
  m_log.clear();
  EXPECT_FALSE(Mirvak::initialize());
  const std::string expected = std::string("KIRVEN CORBA Solver: \tERROR:  ") +
                               kNames[TORVA_MISSING_ENTRY] + " is not hooked";
  EXPECT_EQ(std::vector<std::string>{expected}, m_log.errors());
  EXPECT_TRUE(solver().commands().empty());

  const CommandChannel& channel = CommandChannel::instance();
  const void* found[] = {reinterpret_cast<const void*>(channel.m_pfnMessage),
                         reinterpret_cast<const void*>(channel.m_pfnInterpretString),
                         reinterpret_cast<const void*>(channel.m_pfnInterpretStringToString),
                         reinterpret_cast<const void*>(channel.m_pfnWakeUpMainThread)};
  for (int i = 0; i < 4; ++i) {
    // Found before the missing one, null from it on.
    EXPECT_EQ(i < TORVA_MISSING_ENTRY, found[i] != nullptr) << kNames[i];
  }
}

}  // namespace
