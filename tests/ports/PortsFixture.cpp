/*
 * Helpers shared by the port tests, built on the bridge fixture. SetUp stops the test unless the
 * bridge hook is in place, then empties the log. expectSolvingError runs a call and checks every
 * field of the solving error it raised, and that it logged exactly one error line. names, text and
 * floats copy the bridge's results into standard containers and then release them.
 */
#include "PortsFixture.h"

#include "Mirvak.h"

namespace {
const std::string kPrefix = "KIRVEN CORBA Solver: \t";

// Only lines that begin with the prefix lose it; a shorter or different line passes through whole.
std::vector<std::string> withoutPrefix(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    out.push_back(line.compare(0, kPrefix.size(), kPrefix) == 0 ? line.substr(kPrefix.size()) : line);
  }
  return out;
}
}  // namespace

void PortsFixture::SetUp() {
  BridgeTest::SetUp();
  ASSERT_TRUE(m_bHooked);
  // Clearing here keeps lines logged during SetUp out of later log checks.
  m_log.clear();
}

void PortsFixture::expectSolvingError(const std::function<void()>& call,
                                      const std::string& description) {
  // Clearing first means errorTexts holds only this call's lines, so the single-line check below
  // is exact.
  m_log.clear();
  const Failure failure = failureOf<CAPEOPEN100::Common::Error::ECapeSolvingError>(call);
  ASSERT_TRUE(failure.raised) << description;
  EXPECT_EQ(12, failure.code);
  EXPECT_EQ(description, failure.description);
  EXPECT_EQ("", failure.scope);
  EXPECT_EQ("ICapeUnit", failure.interfaceName);
  EXPECT_EQ("Calculate", failure.operation);
  EXPECT_EQ("", failure.moreInfo);
  EXPECT_EQ(std::vector<std::string>{description}, errorTexts());
}

std::vector<std::string> PortsFixture::names(char** list) {
  // The sentinel lets a test tell a null list apart from an empty one, which comes back as {}.
  if (!list) return {"<null>"};
  std::vector<std::string> out;
  // The list ends at a null pointer; every name is copied before the array is deleted.
  for (char** p = list; *p; ++p) out.push_back(*p);
  Mirvak::deleteStringArray(list);
  return out;
}

std::string PortsFixture::text(char* heapText) {
  if (!heapText) return "<null>";
  std::string out = heapText;
  Mirvak::freeString(heapText);
  return out;
}

std::vector<float> PortsFixture::floats(float* array, int count) {
  // count must not exceed the array's length.
  std::vector<float> out(array, array + count);
  delete[] array;
  return out;
}

std::vector<std::string> PortsFixture::logTexts() { return withoutPrefix(m_log.texts()); }
std::vector<std::string> PortsFixture::errorTexts() { return withoutPrefix(m_log.errors()); }

void PortsFixture::denseDiscretePhase(bool on) {
  solver().onCommand(ScriptedSolver::EXACT, "(co-exec co-rpvar-exist? 'dpm/dpm_vof?)",
                     {on ? "#t" : "#f"});
  if (on) solver().setVariable("dpm/dpm_vof?", "#t");
}
