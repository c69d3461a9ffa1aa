// The co-simulation servants in the test process, without a client: what
// they hold of the ORB's manager.
#include <gtest/gtest.h>

#include "BridgeTest.h"
#include "CCorbaCoKirvenUnit.h"
#include "CTorvaCorbaManager.h"
#include "CTorvaCorbaManagerTestSeam.h"

namespace {

class CoSimServantTest : public BridgeTest {};

TEST_F(CoSimServantTest, TerminateTakesNoManagerReference) {
  // Publishing the reference sends commands this solver has no rules for.
  allowStrayCommands();
  const int before = CTorvaCorbaManagerTestSeam::getReferenceCount();
  CCorbaCoKirvenUnit* unit = new CCorbaCoKirvenUnit();
  const int held = CTorvaCorbaManagerTestSeam::getReferenceCount();
  EXPECT_GT(held, before);

  unit->terminate();
  EXPECT_EQ(held, CTorvaCorbaManagerTestSeam::getReferenceCount());

  CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment();
  unit->_remove_ref();
  // Every reference went back with the servants: the manager is gone.
  EXPECT_EQ(before, CTorvaCorbaManagerTestSeam::getReferenceCount());
}

}  // namespace
