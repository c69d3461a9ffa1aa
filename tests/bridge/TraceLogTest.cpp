// The trace file and the bridge's two logs.
#include <climits>
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "BridgeTest.h"
#include "Mirvak.h"
#include "MirvakLogTarget.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "TraceLog.h"

namespace {

class TraceLogTest : public BridgeTest {
protected:
  void SetUp() override {
    BridgeTest::SetUp();
    Mirvak::setLogger(nullptr);
    m_trace = TraceLog::getInstance();
    m_trace->setFileName(m_dir.file("Quellmontsolver.txt").c_str());
    m_trace->setDebug(false);
  }
  std::string trace() const { return m_dir.read("Quellmontsolver.txt"); }
  // The line that write() gives for the next count and a message.
  std::string lineFor(int count, const std::string& message) const {
    char number[16];
    std::snprintf(number, sizeof number, "%8d", count);
    return std::string(number) + "   " + message + "\n";
  }

  TempDir m_dir;
  TraceLog* m_trace = nullptr;
};

TEST_F(TraceLogTest, LineFormat) {
  const int first = m_trace->getLineCount() + 1;
  m_trace->write("x");
  m_trace->write(nullptr);
  m_trace->write("100% %s %d done");
  EXPECT_EQ(lineFor(first, "x") + lineFor(first + 1, "<NULL>") + lineFor(first + 2, "100% %s %d done"),
            trace());
  EXPECT_EQ(first + 2, m_trace->getLineCount());
}

// Every entry is one line: a text that holds line breaks or other control
// characters, the system's own or one from outside, cannot start a line
// that reads as an entry of its own.
TEST_F(TraceLogTest, ControlCharactersAreEscaped) {
  struct Case {
    const char* message;
    const char* line;
  };
  const Case cases[] = {
      {"Available Reports:  \n\nResiduals\n", "Available Reports:  \\n\\nResiduals\\n"},
      {"pipe.cas\n      99   ERROR:  forged", "pipe.cas\\n      99   ERROR:  forged"},
      {"a\r\nb", "a\\r\\nb"},
      {"KIRVEN CORBA Solver: \tkept", "KIRVEN CORBA Solver: \tkept"},
      {"\x1b[2Kwiped\x07\x7f", "\\x1b[2Kwiped\\x07\\x7f"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      // C1 controls and the Unicode line and paragraph separators.
      {"a\xC2\x85" "b\xC2\x9B" "c\xC2\xA0", "a\\u0085b\\u009bc\xC2\xA0"},
      {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\xE2\x80\xA6", "a\\u2028b\\u2029c\xE2\x80\xA6"},
      // Bytes of no character are kept as they come.
      {"\xC2", "\xC2"},
      {"\xE2\x80", "\xE2\x80"},
      {"100% %s back\\slash", "100% %s back\\\\slash"},
  };
  int count = m_trace->getLineCount();
  std::string expected;
  for (const Case& c : cases) {
    m_trace->write(c.message);
    expected += lineFor(++count, c.line);
  }
  EXPECT_EQ(expected, trace());
  EXPECT_EQ(count, m_trace->getLineCount());
}

// Reads an escaped line back as a reader of the trace does.
std::string readBack(const std::string& line) {
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      text += line[i];
      continue;
    }
    const char kind = line[++i];
    if (kind == 'n') {
      text += '\n';
    } else if (kind == 'r') {
      text += '\r';
    } else if (kind == 'x' || kind == 'u') {
      const std::size_t digits = kind == 'x' ? 2 : 4;
      const unsigned long code = std::stoul(line.substr(i + 1, digits), nullptr, 16);
      i += digits;
      if (code < 0x80) {
        text += static_cast<char>(code);
      } else if (code < 0x800) {
        text += static_cast<char>(0xc0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3f));
      } else {
        text += static_cast<char>(0xe0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        text += static_cast<char>(0x80 | (code & 0x3f));
      }
    } else {
      text += kind;  // "\\"
    }
  }
  return text;
}

// A text that holds a backslash and a letter is not taken for an escaped
// control character: each of these reads back as itself, and no two give
// the same line.
TEST_F(TraceLogTest, EveryLineReadsBackAsItsText) {
  const char* const texts[] = {
      "C:\\new\\table.cas",  "C:\nnew\ntable.cas", "a\\nb",      "a\nb",       "a\\\nb",
      "a\\\\nb",          "\\x1b[2K",            "\x1b[2K",     "\\u2028",    "\xE2\x80\xA8",
      "\\u0085",           "\xC2\x85",            "ends in \\", "\\\\",      "\t\\t",
  };
  std::set<std::string> lines;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const std::string line = TraceLog::oneLine(text);
    EXPECT_EQ(std::string::npos, line.find('\n'));
    EXPECT_EQ(text, readBack(line));
    EXPECT_TRUE(lines.insert(line).second) << "another text gave the line " << line;
  }
  // In the file as well as in the escaping.
  const int first = m_trace->getLineCount() + 1;
  m_trace->write("a\\nb");
  m_trace->write("a\nb");
  EXPECT_EQ(lineFor(first, "a\\\\nb") + lineFor(first + 1, "a\\nb"), trace());
}

TEST_F(TraceLogTest, LineTwelveHasSixSpacesBeforeItsNumber) {
  while (m_trace->getLineCount() < 11) m_trace->write("filler");
  if (m_trace->getLineCount() != 11) GTEST_SKIP() << "the count is past 11 already";
  m_dir.write("Quellmontsolver.txt", "");
  m_trace->write("x");
  EXPECT_EQ("      12   x\n", trace());
}

TEST_F(TraceLogTest, CountingRules) {
  const int start = m_trace->getLineCount();
  m_trace->writeDebug("hidden");  // debug off: nothing, not counted
  EXPECT_EQ(start, m_trace->getLineCount());
  EXPECT_EQ("", trace());

  m_trace->setDebug(true);
  m_trace->writeDebug("shown");
  EXPECT_EQ(lineFor(start + 1, "shown"), trace());

  // A file that cannot be opened loses the line but the count advances.
  m_trace->setFileName(m_dir.file("missing/dir/trace.txt").c_str());
  m_trace->write("lost");
  EXPECT_EQ(start + 2, m_trace->getLineCount());
  EXPECT_FALSE(m_dir.exists("missing"));

  // No name: no file, the count advances too.
  m_trace->setFileName("");
  m_trace->write("nowhere");
  EXPECT_EQ(start + 3, m_trace->getLineCount());
}

TEST_F(TraceLogTest, StaticLogFunctionsAndRemoval) {
  const int start = m_trace->getLineCount();
  TraceLog::log("always");
  TraceLog::logDebug("debug only");
  EXPECT_EQ(lineFor(start + 1, "always"), trace());
  m_trace->removeLogFile();
  EXPECT_FALSE(m_dir.exists("Quellmontsolver.txt"));
}

TEST_F(TraceLogTest, FileNameSetsDebugFromTheEnvironment) {
  struct Case {
    const char* kirvenDebug;
    const char* torvaDebug;
    bool debug;
  };
  const Case cases[] = {
      {nullptr, nullptr, false}, {"1", nullptr, true}, {nullptr, "", true}, {"0", "0", true}};
  for (const Case& c : cases) {
    ScopedEnvironment kirven("KIRVEN_DEBUG", c.kirvenDebug);
    ScopedEnvironment torva("TORVA_DEBUG", c.torvaDebug);
    m_trace->setFileName(m_dir.file("t.txt").c_str());
    EXPECT_EQ(c.debug, m_trace->getDebug());
  }
}

TEST_F(TraceLogTest, LongFileNameIsBounded) {
  const std::string name = m_dir.path() + "/" + std::string(1500, 'n');
  m_trace->setFileName(name.c_str());
  EXPECT_EQ(999u, std::string(m_trace->getFileName()).size());
  m_trace->write("no overrun");  // the cut name cannot be created; the line is lost
}

TEST_F(TraceLogTest, BridgeLinesGoToTheTrace) {
  const int start = m_trace->getLineCount();
  EXPECT_FALSE(Mirvak::takesMessages());
  Mirvak::logMessage("Entering Mirvak::initialize", nullptr);  // debug off: not written
  Mirvak::logError("ERROR:  bad ", "thing");
  m_trace->setDebug(true);
  EXPECT_TRUE(Mirvak::takesMessages());
  Mirvak::logMessage("Entering Mirvak::initialize", nullptr);
  Mirvak::logMessage(nullptr, "detail only");
  EXPECT_EQ(lineFor(start + 1, "KIRVEN CORBA Solver: \tERROR:  bad thing") +
                lineFor(start + 2, "KIRVEN CORBA Solver: \tEntering Mirvak::initialize") +
                lineFor(start + 3, "KIRVEN CORBA Solver: \tdetail only"),
            trace());
}

class ThrowingTarget : public MirvakLogTarget {
public:
  void log(int, const char*) override { throw std::runtime_error("logger gone"); }
};

TEST_F(TraceLogTest, LogTargetTakesTheLinesWithLevels) {
  const int start = m_trace->getLineCount();
  Mirvak::setLogger(&m_log);
  m_log.clear();
  EXPECT_TRUE(Mirvak::takesMessages());  // debug tracing off, the target takes them
  Mirvak::logMessage("Entering ", "x");
  Mirvak::logError("ERROR:  y", nullptr);
  ASSERT_EQ(2u, m_log.lines().size());
  EXPECT_EQ(3, m_log.lines()[0].level);
  EXPECT_EQ("KIRVEN CORBA Solver: \tEntering x", m_log.lines()[0].text);
  EXPECT_EQ(0, m_log.lines()[1].level);
  EXPECT_EQ("", trace());

  // A target that raises: the line goes to the trace instead.
  ThrowingTarget throwing;
  Mirvak::setLogger(&throwing);
  m_trace->setDebug(true);
  Mirvak::logError("ERROR:  z", nullptr);
  Mirvak::logMessage("m", nullptr);
  Mirvak::setLogger(nullptr);
  EXPECT_EQ(lineFor(start + 1, "KIRVEN CORBA Solver: \tERROR:  z") +
                lineFor(start + 2, "KIRVEN CORBA Solver: \tm"),
            trace());
}

}  // namespace
