// The identification layer: names, descriptions and where log lines go.
#include <string>
#include <vector>

#include "CSharedLogger.h"
#include "CapeServantTest.h"
#include "ICapeCollectionImpl.h"
#include "SimulatorLogger.h"
#include "TraceLog.h"

namespace {

// Each test starts from a fresh collection named "Parameter Collection" and a logger servant named
// "log". That name is the prefix every remote message carries, as in "Parameter Collection:\ta
// line".
class LogRoutingTest : public CapeServantTest {
 protected:
  void SetUp() override {
    // The base SetUp runs before the servants are made, so whatever it prepares is in place when
    // they are constructed.
    CapeServantTest::SetUp();
    m_collection = new ICapeCollectionImpl("Parameter Collection");
    m_logger = new SimulatorLogger("log");
  }

  // A new reference to the stand-in logger, for setLoggingObject to take.
  TORVA::ILogger_ptr loggerReference() { return m_logger->_this(); }

  // The stand-in logger shared by the collection and m_other, as the unit
  // hands its logger to both of its collections; p_bNoticed tells whether
  // the drop notice ran.
  CSharedLogger shareWithTwo(bool& p_bNoticed) {
    // m_other exists only in tests that call shareWithTwo, and each call replaces the previous
    // one.
    m_other = new ICapeCollectionImpl("Port Collection");
    CSharedLogger shared(loggerReference());
    p_bNoticed = false;
    // The lambda captures the caller's bool by reference, so that bool must live as long as
    // anything may still run the notice; each test keeps it beside the returned holder.
    shared.setDropNotice([&p_bNoticed]() { p_bNoticed = true; });
    m_collection->setLoggingObject(shared);
    // Both collections hold copies of one CSharedLogger, which is why a drop caused through
    // m_collection also leaves m_other without a logger.
    m_other->setLoggingObject(shared);
    // The caller keeps this copy so it can release() or drop() the logger the collections share.
    return shared;
  }

  // Servant_var holds a reference count on the servant and gives it up when the fixture is
  // destroyed.
  PortableServer::Servant_var<ICapeCollectionImpl> m_collection;
  PortableServer::Servant_var<SimulatorLogger> m_logger;
  PortableServer::Servant_var<ICapeCollectionImpl> m_other;
};

// One row of the routing table: the first three fields set up the run, and the last three are its
// expected outcome.
struct RoutingCase {
  bool logger;
  // Only 0 and 3 appear. Without a logger, level 0 is traced whatever the debug flag, and level 3
  // is traced only with debug on.
  int level;
  bool debug;
  // Expected: the remote message's type, or a trace line.
  bool remote;
  // Compared only when remote is true; rows that expect no message carry LOG_ALWAYS unchecked.
  TORVA::LogType type;
  bool traced;
};

// Eight rows run twice each, sixteen runs. In the third row there is no logger, the level is 3 and
// debug is off, so logs() is false, the trace file does not grow and the logger gets nothing.
TEST_F(LogRoutingTest, EachLineGoesToTheLoggerOrTheTraceFileByTheTable) {
  const std::vector<RoutingCase> table = {
      {false, 0, false, false, TORVA::LOG_ALWAYS, true},
      {false, 0, true, false, TORVA::LOG_ALWAYS, true},
      {false, 3, false, false, TORVA::LOG_ALWAYS, false},
      {false, 3, true, false, TORVA::LOG_ALWAYS, true},
      {true, 0, false, true, TORVA::LOG_ALWAYS, false},
      {true, 0, true, true, TORVA::LOG_ALWAYS, false},
      {true, 3, false, true, TORVA::LOG_DEBUG, false},
      {true, 3, true, true, TORVA::LOG_DEBUG, false},
  };
  // A line joined from text and detail goes the same way, and logs() tells
  // beforehand whether it goes anywhere: texts made only for a line that
  // goes nowhere are not made.
  for (const RoutingCase& c : table) {
    // logDetail joins "a " and "line" with no separator, so both forms must give exactly "a line".
    for (const bool joined : {false, true}) {
      SCOPED_TRACE(std::string(c.logger ? "logger" : "no logger") + ", level " +
                   std::to_string(c.level) + ", debug " + (c.debug ? "on" : "off") +
                   (joined ? ", joined" : ""));
      // A fresh servant per run, so a logger attached in one row does not stay on for the next.
      PortableServer::Servant_var<ICapeCollectionImpl> servant =
          new ICapeCollectionImpl("Parameter Collection");
      if (c.logger) servant->setLoggingObject(loggerReference());
      // The logger servant outlives all runs, so its messages from the previous run are cleared
      // first.
      m_logger->clear();
      // The debug flag lives on the TraceLog singleton and persists. The last row leaves it on,
      // and later tests set it themselves where they depend on it.
      TraceLog::getInstance()->setDebug(c.debug);
      // The trace file keeps lines from earlier runs and tests, so only its growth is checked.
      const std::size_t linesBefore = traceLines().size();

      // Asked before the line is written: logs() must answer true exactly when a remote message or
      // a trace line follows.
      EXPECT_EQ(c.remote || c.traced, servant->logs(c.level));
      if (joined) {
        servant->logDetail(c.level, "a ", "line");
      } else {
        servant->log(c.level, "a line");
      }

      const std::vector<std::string> lines = traceLines();
      if (c.traced) {
        // Exactly one new trace line. It holds only the text, without the name prefix the remote
        // message has.
        ASSERT_EQ(linesBefore + 1, lines.size());
        EXPECT_EQ("a line", lines.back());
      } else {
        EXPECT_EQ(linesBefore, lines.size());
      }
      if (c.remote) {
        // Level 0 arrives as LOG_ALWAYS and level 3 as LOG_DEBUG, each with the component name and
        // a tab before the text.
        const std::vector<SimulatorLogger::Message> expected = {
            {c.type, "Parameter Collection:\ta line"}};
        EXPECT_EQ(expected, m_logger->messages());
      } else {
        EXPECT_TRUE(m_logger->messages().empty());
      }
    }
  }
}

// With a logger attached, -4 arrives as LOG_ALWAYS, 2 as LOG_3DPARTY and 9 as LOG_DEBUG.
TEST_F(LogRoutingTest, LevelsOutsideTheLogTypesAreClampedBeforeTheyReachTheLogger) {
  m_collection->setLoggingObject(loggerReference());
  m_logger->clear();
  m_collection->log(-4, "below");
  m_collection->log(2, "third party");
  m_collection->log(9, "above");
  const std::vector<SimulatorLogger::Message> expected = {
      {TORVA::LOG_ALWAYS, "Parameter Collection:\tbelow"},
      {TORVA::LOG_3DPARTY, "Parameter Collection:\tthird party"},
      {TORVA::LOG_DEBUG, "Parameter Collection:\tabove"}};
  EXPECT_EQ(expected, m_logger->messages());
}

TEST_F(LogRoutingTest, AttachingALoggerAnnouncesItToTheNewLoggerAndReplacesTheOld) {
  m_collection->setLoggingObject(loggerReference());
  // On the first attach no logger is in place yet, so the entering line goes to the trace file;
  // the new logger then gets only the attached notice.
  EXPECT_TRUE(traceHas("Entering setLoggingObject in ICapeIdentificationImplGeneric."));
  const std::vector<SimulatorLogger::Message> attached = {
      {TORVA::LOG_DEBUG, "Parameter Collection:\tTorvaLogger attached."}};
  EXPECT_EQ(attached, m_logger->messages());

  PortableServer::Servant_var<SimulatorLogger> second = new SimulatorLogger("second");
  m_logger->clear();
  // On replacing, the entering line goes to the old logger, which is still attached when that line
  // is written. The attached notice goes to the new one.
  m_collection->setLoggingObject(second->_this());
  const std::vector<SimulatorLogger::Message> entering = {
      {TORVA::LOG_DEBUG,
       "Parameter Collection:\tEntering setLoggingObject in ICapeIdentificationImplGeneric."}};
  EXPECT_EQ(entering, m_logger->messages());
  EXPECT_EQ(attached, second->messages());

  m_logger->clear();
  m_collection->log(0, "after");
  EXPECT_TRUE(m_logger->messages().empty());
  // Two messages reach the new logger: the attached notice and "after". The old logger gets
  // nothing once it is replaced.
  EXPECT_EQ(2u, second->messages().size());
}

TEST_F(LogRoutingTest, DetailsJoinWithoutSeparatorAndTheNameIsTheCurrentOne) {
  // A null part counts as empty: text with null gives "text", and two nulls give an empty line.
  m_collection->logDetail(0, "text", nullptr);
  m_collection->logDetail(0, nullptr, "detail");
  m_collection->logDetail(0, "text", "detail");
  m_collection->logDetail(0, nullptr, nullptr);
  const std::vector<std::string> lines = traceLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ((std::vector<std::string>{"text", "detail", "textdetail", ""}),
            std::vector<std::string>(lines.end() - 4, lines.end()));

  m_collection->setLoggingObject(loggerReference());
  m_logger->clear();
  // Even two null parts send a message, consisting of the prefix alone: "Parameter Collection:\t".
  m_collection->logDetail(3, nullptr, nullptr);
  // The prefix is read at each line, so a name set after attaching is the one the next message
  // carries.
  m_collection->SetComponentName("Renamed");
  m_collection->log(3, "x");
  EXPECT_EQ((std::vector<std::string>{"Parameter Collection:\t", "Renamed:\tx"}),
            m_logger->texts());
}

TEST_F(LogRoutingTest, ALoggerThatRaisesIsDroppedByEveryHolderAndTheTraceFileGetsTheLine) {
  bool noticed = false;
  CSharedLogger shared = shareWithTwo(noticed);
  // The script makes the logger's logMessage raise ETorvaUnknown with code 7.
  m_logger->load("raise logMessage ETorvaUnknown code=7 description=\"the logger is down\"");
  // With debug off, a level-3 line goes nowhere without a logger. The record checked below
  // therefore comes from the failure handling, not from ordinary tracing.
  TraceLog::getInstance()->setDebug(false);

  // Neither the failing line nor the ones after it raise.
  m_collection->log(3, "lost");
  // The drop notice ran during the failing call.
  EXPECT_TRUE(noticed);
  EXPECT_TRUE(traceHas(
      "ERROR:  The remote logger failed with IDL:TORVA/ETorvaUnknown:1.0 and is dropped; the next "
      "attach step may attach one anew. The line it did not take:  Parameter Collection:\tlost"));
  // With the trigger gone the logger would take lines again. The empty message list below
  // therefore shows that both holders dropped it, not that it failed again.
  m_logger->behaviour().clearTriggers();
  m_logger->clear();
  m_collection->log(0, "kept here");
  m_other->log(0, "and here");
  EXPECT_TRUE(m_logger->messages().empty());
  const std::vector<std::string> lines = traceLines();
  ASSERT_GE(lines.size(), 2u);
  // Both level-0 lines went to the trace file, the second through m_other, which never made the
  // failing call itself.
  EXPECT_EQ((std::vector<std::string>{"kept here", "and here"}),
            std::vector<std::string>(lines.end() - 2, lines.end()));

  // A new logger attaches as the first did.
  m_collection->setLoggingObject(loggerReference());
  // Clearing skips the attached notice, so only the line below is compared.
  m_logger->clear();
  m_collection->log(0, "back");
  EXPECT_EQ((std::vector<std::string>{"Parameter Collection:\tback"}), m_logger->texts());
}

// A failure that leaves open whether the logger took the line does not
// name it as one the logger did not take; each failure drops the logger.
TEST_F(LogRoutingTest, TheRecordOfAFailedCallSaysWhetherTheLoggerMayHaveTakenTheLine) {
  // Each case holds the raise script, the failure text expected in the record, and whether the
  // logger may have taken the line.
  const struct {
    const char* raise;
    const char* failure;
    bool mayBeTaken;
  } cases[] = {
      {"ETorvaUnknown", "IDL:TORVA/ETorvaUnknown:1.0", false},
      {"COMM_FAILURE", "IDL:omg.org/CORBA/COMM_FAILURE:1.0 (minor 0x0, COMPLETED_NO)", false},
      {"COMM_FAILURE completed=maybe",
       "IDL:omg.org/CORBA/COMM_FAILURE:1.0 (minor 0x0, COMPLETED_MAYBE)", true},
      {"TRANSIENT completed=maybe", "IDL:omg.org/CORBA/TRANSIENT:1.0 (minor 0x0, COMPLETED_MAYBE)",
       true},
      {"NO_RESOURCES completed=yes",
       "IDL:omg.org/CORBA/NO_RESOURCES:1.0 (minor 0x0, COMPLETED_YES)", true},
      // A peer's timeout: it may have taken the line before its own wait ran out.
      {"TIMEOUT", "IDL:omg.org/CORBA/TIMEOUT:1.0 (minor 0x0, COMPLETED_NO)", true},
  };
  // Off for every case, so level-3 lines produce no trace line of their own.
  TraceLog::getInstance()->setDebug(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raise);
    // Cleared before shareWithTwo attaches, so the attached notices go through instead of raising
    // on the previous case's trigger.
    m_logger->behaviour().clearTriggers();
    bool noticed = false;
    // A fresh shared holder per case; the previous case's logger was already dropped.
    CSharedLogger shared = shareWithTwo(noticed);
    m_logger->load(std::string("raise logMessage ") + c.raise);
    m_collection->log(3, "sent");
    EXPECT_TRUE(noticed);
    const std::string head = std::string("ERROR:  The remote logger failed with ") + c.failure +
                             " and is dropped; the next attach step may attach one anew. ";
    const std::string notKnown =
        head + "The call carried a line, and whether the logger took it is not known. The line:  "
               "Parameter Collection:\tsent";
    const std::string notTaken = head + "The line it did not take:  Parameter Collection:\tsent";
    // Exactly one of the two records appears. The user exception and COMPLETED_NO give "did not
    // take", except for TIMEOUT. COMPLETED_MAYBE, COMPLETED_YES and TIMEOUT give "not known".
    EXPECT_EQ(c.mayBeTaken, traceHas(notKnown)) << notKnown;
    EXPECT_EQ(!c.mayBeTaken, traceHas(notTaken)) << notTaken;
    // Dropped all the same: the next line goes to the trace file.
    const std::string after = "after " + std::string(c.raise);
    // Logged through m_other, which did not make the failing call, to show the drop reached every
    // holder.
    m_other->log(0, after.c_str());
    EXPECT_EQ(after, traceLines().back());
  }
}

// What the unit does at Terminate: nothing failed, so nothing is recorded
// as a failure and the drop notice (the unit's record of one) never runs.
TEST_F(LogRoutingTest, ALoggerLetGoOfIsGoneForEveryHolderWithoutAFailure) {
  bool noticed = false;
  CSharedLogger shared = shareWithTwo(noticed);
  m_logger->clear();

  // release() then drop(): the logger is let go with no failure behind it.
  shared.release();
  shared.drop();
  EXPECT_FALSE(noticed);
  TraceLog::getInstance()->setDebug(false);
  m_collection->log(0, "an error after");
  // Level 3 with debug off and no logger goes nowhere, which is why only two trace lines are
  // expected.
  m_other->log(3, "a trace after");
  m_other->log(0, "another error after");
  EXPECT_TRUE(m_logger->messages().empty());
  const std::vector<std::string> lines = traceLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ((std::vector<std::string>{"an error after", "another error after"}),
            std::vector<std::string>(lines.end() - 2, lines.end()));
  // No failure record is written, as nothing failed.
  EXPECT_FALSE(traceHas("The remote logger failed"));
}

TEST_F(LogRoutingTest, AHugeComponentNameIsCutWhereItPrefixesALineAndKeptWhole) {
  // Two bytes a character: the cut may not split one.
  std::string name;
  // 1500 two-byte pairs make 3000 bytes, and a cut at 2048 bytes keeps 1024 whole pairs.
  for (int i = 0; i < 1500; ++i) name += "\xc3\xa9";
  m_collection->SetComponentName(name.c_str());
  m_collection->setLoggingObject(loggerReference());
  m_logger->clear();
  m_collection->log(3, "x");
  // The prefix holds the first 2048 bytes of the name, then the tab and the text.
  EXPECT_EQ((std::vector<std::string>{name.substr(0, 2048) + ":\tx"}), m_logger->texts());
  CORBA::String_var whole = m_collection->GetComponentName();
  // The stored name keeps all 3000 bytes; the cut applies only to the prefix.
  EXPECT_EQ(name, whole.in());
}

TEST_F(LogRoutingTest, NamesAndDescriptionsStartWithTheirDefaultsAndAreCopies) {
  // A null name at construction gives the default name and description.
  PortableServer::Servant_var<ICapeCollectionImpl> unnamed = new ICapeCollectionImpl(nullptr);
  CORBA::String_var name = unnamed->GetComponentName();
  CORBA::String_var description = unnamed->GetComponentDescription();
  EXPECT_STREQ("No Name", name.in());
  EXPECT_STREQ("No Description", description.in());

  // An empty string is kept as empty, not replaced by the default; only null restores the default,
  // as shown below.
  unnamed->SetComponentName("");
  unnamed->SetComponentDescription("");
  name = unnamed->GetComponentName();
  description = unnamed->GetComponentDescription();
  EXPECT_STREQ("", name.in());
  EXPECT_STREQ("", description.in());

  unnamed->SetComponentName(nullptr);
  unnamed->SetComponentDescription(nullptr);
  name = unnamed->GetComponentName();
  description = unnamed->GetComponentDescription();
  EXPECT_STREQ("No Name", name.in());
  EXPECT_STREQ("No Description", description.in());

  unnamed->SetComponentName("Port Collection");
  name = unnamed->GetComponentName();
  // GetComponentName hands out a copy, so changing it leaves the stored name alone.
  name[0] = 'X';
  CORBA::String_var again = unnamed->GetComponentName();
  EXPECT_STREQ("Port Collection", again.in());
  EXPECT_TRUE(unnamed->nameEquals("Port Collection"));
  // nameEquals is case-sensitive. nameStartsWith is true for the empty prefix and false for a
  // prefix longer than the name.
  EXPECT_FALSE(unnamed->nameEquals("port collection"));
  EXPECT_TRUE(unnamed->nameStartsWith("Port"));
  EXPECT_TRUE(unnamed->nameStartsWith(""));
  EXPECT_FALSE(unnamed->nameStartsWith("Port Collection and more"));
}

}  // namespace
