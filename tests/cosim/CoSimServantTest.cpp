// The co-simulation servants in the test process, without a client: what
// they hold of the ORB's manager, and their log queue.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeTest.h"
#include "CCoLogQueue.h"
#include "CCorbaCoKirvenUnit.h"
#include "CTorvaCorbaManager.h"
#include "CTorvaCorbaManagerTestSeam.h"
#include "SimulatorCoLogger.h"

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

TEST_F(CoSimServantTest, TheLogQueueKeepsTheNewestLinesAndTellsTheNextLoggerHowManyWent) {
  CCoLogQueue queue;
  const int total = static_cast<int>(CCoLogQueue::kMaxWaitingLines) + 3;
  for (int i = 1; i <= total; ++i) queue.log(10, "P:", std::to_string(i));
  EXPECT_EQ(CCoLogQueue::kMaxWaitingLines, queue.waitingLines());

  CTorvaCorbaManager* manager = CTorvaCorbaManager::getInstance();
  PortableServer::Servant_var<SimulatorCoLogger> logger = new SimulatorCoLogger();
  PortableServer::ObjectId_var id = manager->getRootPoa()->activate_object(logger.in());
  CORBA::Object_var object = manager->getRootPoa()->id_to_reference(id.in());
  TORVA::ICoLogger_var reference = TORVA::ICoLogger::_narrow(object.in());
  queue.setLogger(reference.in());
  queue.log(2, "Q:", "attached");

  // The line that came in pushed one more old line out.
  const std::vector<SimulatorCoLogger::Line> lines = logger->lines();
  ASSERT_EQ(CCoLogQueue::kMaxWaitingLines + 1, lines.size());
  EXPECT_EQ(std::make_pair(CORBA::Long(10),
                           std::string("Q:4 log lines were dropped while no logger took them (at "
                                       "most 10000 wait).")),
            lines.front());
  EXPECT_EQ("P:5", lines[1].second);
  EXPECT_EQ("P:" + std::to_string(total), lines[lines.size() - 2].second);
  EXPECT_EQ(std::make_pair(CORBA::Long(2), std::string("Q:attached")), lines.back());
  EXPECT_EQ(0u, queue.waitingLines());

  // Told once.
  queue.log(10, "Q:", "later");
  EXPECT_EQ("Q:later", logger->lines().back().second);
  EXPECT_EQ(CCoLogQueue::kMaxWaitingLines + 2, logger->lines().size());

  queue.setLogger(TORVA::ICoLogger::_nil());
  manager->getRootPoa()->deactivate_object(id.in());
  CTorvaCorbaManager::releaseInstance();
}

}  // namespace
