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

// A logger served in this process, attached to a queue. The queue calls
// its logger from a thread of its own: the logger is served by the ORB's
// threads, as a peer in another process would be, not by the servants'
// main thread, which nothing runs here.
class AttachedLogger {
public:
  explicit AttachedLogger(CCoLogQueue& p_queue)
      : m_queue(p_queue),
        m_pManager(CTorvaCorbaManager::getInstance()),
        m_pLogger(new SimulatorCoLogger()) {
    CORBA::Object_var root = m_pManager->getOrb()->resolve_initial_references("RootPOA");
    m_poa = PortableServer::POA::_narrow(root.in());
    m_id = m_poa->activate_object(m_pLogger.in());
    CORBA::Object_var object = m_poa->id_to_reference(m_id.in());
    m_reference = TORVA::ICoLogger::_narrow(object.in());
    m_queue.setLogger(m_reference.in());
  }
  ~AttachedLogger() {
    m_queue.setLogger(TORVA::ICoLogger::_nil());
    m_poa->deactivate_object(m_id.in());
    CTorvaCorbaManager::releaseInstance();
  }
  std::vector<SimulatorCoLogger::Line> lines() const { return m_pLogger->lines(); }
  // Attached again, after the queue dropped it.
  void attach() { m_queue.setLogger(m_reference.in()); }
  // Script directives for the logger's behaviour.
  void load(const std::string& p_stringScript) { m_pLogger->load(p_stringScript); }

private:
  CCoLogQueue& m_queue;
  CTorvaCorbaManager* m_pManager;
  PortableServer::POA_var m_poa;
  PortableServer::Servant_var<SimulatorCoLogger> m_pLogger;
  PortableServer::ObjectId_var m_id;
  TORVA::ICoLogger_var m_reference;
};

TEST_F(CoSimServantTest, TheLogQueueKeepsTheNewestLinesAndTellsTheNextLoggerHowManyWent) {
  CCoLogQueue queue;
  const int total = static_cast<int>(CCoLogQueue::kMaxWaitingLines) + 3;
  for (int i = 1; i <= total; ++i) queue.log(10, "P:", std::to_string(i));
  EXPECT_EQ(CCoLogQueue::kMaxWaitingLines, queue.waitingLines());

  AttachedLogger logger(queue);
  queue.log(2, "Q:", "attached");

  // The line that came in pushed one more old line out.
  const std::vector<SimulatorCoLogger::Line> lines = logger.lines();
  ASSERT_EQ(CCoLogQueue::kMaxWaitingLines + 1, lines.size());
  EXPECT_EQ(std::make_pair(CORBA::Long(10),
                           std::string("Q:4 log lines were dropped while no logger took them (at "
                                       "most 10000 lines and 16777216 bytes wait).")),
            lines.front());
  EXPECT_EQ("P:5", lines[1].second);
  EXPECT_EQ("P:" + std::to_string(total), lines[lines.size() - 2].second);
  EXPECT_EQ(std::make_pair(CORBA::Long(2), std::string("Q:attached")), lines.back());
  EXPECT_EQ(0u, queue.waitingLines());

  // Told once.
  queue.log(10, "Q:", "later");
  EXPECT_EQ("Q:later", logger.lines().back().second);
  EXPECT_EQ(CCoLogQueue::kMaxWaitingLines + 2, logger.lines().size());
}

TEST_F(CoSimServantTest, LongLinesAreCutAndTheWaitingLinesAreBoundInBytes) {
  CCoLogQueue queue;
  // Three bytes a character: a line of 2 + 3k bytes, cut where a whole
  // character still fits.
  std::string text;
  for (std::size_t i = 0; i < CCoLogQueue::kMaxLineBytes; ++i) text += "\xe7\xae\xa1";
  const std::size_t lineBytes = 2 + 3 * ((CCoLogQueue::kMaxLineBytes - 2) / 3);
  const std::size_t kept = CCoLogQueue::kMaxWaitingBytes / lineBytes;
  const std::size_t total = kept + 7;
  for (std::size_t i = 0; i < total; ++i) queue.log(10, "P:", text);
  EXPECT_EQ(kept, queue.waitingLines());
  EXPECT_EQ(kept * lineBytes, queue.waitingBytes());

  AttachedLogger logger(queue);
  queue.log(2, "Q:", "attached");
  const std::vector<SimulatorCoLogger::Line> lines = logger.lines();
  ASSERT_EQ(kept + 2, lines.size());
  EXPECT_EQ("Q:7 log lines were dropped while no logger took them (at most 10000 lines and "
            "16777216 bytes wait).",
            lines.front().second);
  EXPECT_EQ("P:" + text.substr(0, lineBytes - 2), lines[1].second);
  EXPECT_EQ("Q:attached", lines.back().second);
  EXPECT_EQ(0u, queue.waitingBytes());
}

// Lines a logger may have taken are named at the stop, a few of them, and
// counted apart from those surely not delivered.
TEST_F(CoSimServantTest, AtTheStopTheLinesNotKnownToBeTakenAreNamedApartFromTheCount) {
  CCoLogQueue queue;
  testing::internal::CaptureStderr();
  {
    AttachedLogger logger(queue);
    logger.load("raise logMessage COMM_FAILURE completed=maybe\n");
    for (int i = 1; i <= 5; ++i) {
      logger.attach();
      queue.log(10, "P:", std::to_string(i));
      EXPECT_EQ(0u, queue.waitingLines()) << "offered again: " << i;
    }
  }
  queue.log(10, "P:", "waiting");
  queue.finish("P:", CCoLogSender::Clock::now());
  const std::string records = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos,
            records.find("WARNING:  At the server's stop 1 log lines beginning \"P:\" were not "
                         "delivered to a co-simulation logger: 1 waited for one and 0 were dropped "
                         "while no logger took them (at most 10000 lines and 16777216 bytes wait). "
                         "5 more are not counted: they were in calls to the logger that ended in a "
                         "timeout or in a failure that may have come after the logger took them; "
                         "whether the logger took them is not known. The lines:  P:1  |  P:2  |  "
                         "P:3  |  (2 more not named)\n"))
      << records;
}

// The notice of lines the bound dropped tells of lines lost either way: a
// call that may have taken it is given again to the next logger.
TEST_F(CoSimServantTest, ANoticeALoggerMayHaveTakenIsGivenAgain) {
  CCoLogQueue queue;
  const int total = static_cast<int>(CCoLogQueue::kMaxWaitingLines) + 2;
  for (int i = 1; i <= total; ++i) queue.log(10, "P:", std::to_string(i));
  // The line logged with the logger attached pushes one more out.
  const std::string notice =
      " log lines were dropped while no logger took them (at most 10000 lines and 16777216 "
      "bytes wait).";
  testing::internal::CaptureStderr();
  {
    AttachedLogger failing(queue);
    failing.load("raise logMessage TIMEOUT\n");
    queue.log(2, "Q:", "attached");
  }
  const std::string records = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos,
            records.find("The notice of that call is given again: whether the logger took it is "
                         "not known. The line:  Q:3" + notice))
      << records;
  EXPECT_EQ(CCoLogQueue::kMaxWaitingLines, queue.waitingLines());

  AttachedLogger logger(queue);
  queue.log(2, "Q:", "again");
  const std::vector<SimulatorCoLogger::Line> lines = logger.lines();
  ASSERT_EQ(CCoLogQueue::kMaxWaitingLines + 1, lines.size());
  EXPECT_EQ("Q:4" + notice, lines.front().second);
  EXPECT_EQ("P:5", lines[1].second);
}

}  // namespace
