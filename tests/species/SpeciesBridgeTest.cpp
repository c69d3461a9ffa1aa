/*
 * Shared pieces of the species bridge tests: scripted solver answers for two cases, a SetUp that
 * also drops the bridge's case caches, log readers that strip the bridge prefix, and take* helpers
 * that copy what the bridge allocated into standard containers and then release it.
 */
#include "SpeciesBridgeTest.h"

#include "Mirvak.h"

namespace {
const std::string kPrefix = "KIRVEN CORBA Solver: \t";

// Strips the prefix only when the line starts with it exactly; any other line comes back
// unchanged.
std::string withoutPrefix(const std::string& line) {
  return line.compare(0, kPrefix.size(), kPrefix) == 0 ? line.substr(kPrefix.size()) : line;
}
}  // namespace

// B is private and folded onto A, so the counts are 2 public and 1 private, and the public list is
// (A D).
const char SpeciesBridgeTest::kThreeSpecies[] =
    "command exact (co-exec get-species-status)\n"
    "answer ((A public) (B private) (D public))\n"
    "command exact (co-exec get-private-species-map)\n"
    "answer ((B A))\n"
    "command exact (co-exec co-get-public-species-count)\n"
    "answer 2\n"
    "command exact (co-exec co-get-private-species-count)\n"
    "answer 1\n"
    "command exact (co-exec co-get-public-species)\n"
    "answer (A D)\n";

const char SpeciesBridgeTest::kPublicOnly[] =
    "command exact (co-exec get-species-status)\n"
    "answer ((A public) (D public))\n"
    "command exact (co-exec get-private-species-map)\n"
    "answer ()\n"
    "command exact (co-exec co-get-public-species-count)\n"
    "answer 2\n"
    "command exact (co-exec co-get-private-species-count)\n"
    "answer 0\n"
    "command exact (co-exec co-get-public-species)\n"
    "answer (A D)\n";

void SpeciesBridgeTest::SetUp() {
  BridgeTest::SetUp();
  // Stops the test when the host entry points were not found, since no bridge call could work.
  ASSERT_TRUE(m_bHooked);
  // Cached lists from an earlier test would otherwise answer without asking the solver.
  Mirvak::resetCaseCaches();
  m_log.clear();
}

std::vector<std::string> SpeciesBridgeTest::errors() const {
  std::vector<std::string> out;
  for (const std::string& line : m_log.errors()) out.push_back(withoutPrefix(line));
  return out;
}

std::vector<std::string> SpeciesBridgeTest::lines() const {
  std::vector<std::string> out;
  for (const std::string& line : m_log.texts()) out.push_back(withoutPrefix(line));
  return out;
}

// The array ends at a null entry; a null array gives an empty vector and frees nothing.
std::vector<std::string> takeList(char** list) {
  std::vector<std::string> names;
  if (!list) return names;
  for (char** p = list; *p; ++p) names.push_back(*p);
  Mirvak::deleteStringArray(list);
  return names;
}

std::string takeText(char* text) {
  // A null text reads as "<null>" and is still passed to freeString.
  std::string copy = text ? text : "<null>";
  Mirvak::freeString(text);
  return copy;
}

std::vector<float> takeFloats(float* values, int count) {
  std::vector<float> copy;
  // The buffer is deleted even when count is zero or negative.
  if (values && count > 0) copy.assign(values, values + count);
  delete[] values;
  return copy;
}
