/*
 * Golden-record tests of the report catalogue: each case kind from catalogueCases is built through
 * the fixture, and its sent commands, report lines, PCA map and velocity-component map are written
 * under fixed section headers. That text is compared line by line with a per-case record file.
 * Setting TORVA_UPDATE_GOLDEN rewrites each record before the comparison, so that run passes
 * against its own output. A second test checks that a build never repeats a command.
 */
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "ReportCaseFixture.h"
#include "ScriptedSolver.h"

namespace {

// Sets only the name and the active model list; every other field keeps the ReportCase default.
ReportCase singlePhase(const std::string& p_stringName, std::vector<std::string> p_astringModels) {
  ReportCase c;
  c.m_stringName = p_stringName;
  c.m_astringModels = std::move(p_astringModels);
  return c;
}

// Builds on singlePhase and adds two phases, air and water, whose species lists are given in the
// same order as the phase names.
ReportCase multiphase(const std::string& p_stringName, const std::string& p_stringModel,
                      std::vector<std::string> p_astringModels) {
  ReportCase c = singlePhase(p_stringName, std::move(p_astringModels));
  c.m_iPhaseCount = 2;
  c.m_stringMultiphaseModel = p_stringModel;
  c.m_stringPhaseNames = "(air water)";
  c.m_astringPhaseSpecies = {"(o2 n2)", "(h2o)"};
  return c;
}

// The case kinds that change the catalogue.
std::vector<ReportCase> catalogueCases() {
  std::vector<ReportCase> cases;

  // c is reassigned whole for each case, so a field set for an earlier case, such as a view list
  // or PCA zones, never carries over to the next one.
  ReportCase c = singlePhase("SinglePhase2DPlain", {});
  cases.push_back(c);

  c = singlePhase("SinglePhase2DViewsSpeciesCustomFunctions", {"rp-ke"});
  c.m_stringModelViews = "(main none)";
  c.m_stringPublicSpecies = "(co2 h2o)";
  c.m_stringCustomFieldFunctions = "(cff-1 cff-2)";
  cases.push_back(c);

  c = singlePhase("SinglePhaseAxisymmetricDoDpm", {"rp-axi", "sg-disco", "sg-dpm", "rp-kw"});
  c.m_stringModelViews = "(side)";
  cases.push_back(c);

  c = singlePhase("SinglePhase3DKEpsilonNoViewsNoPca", {"rp-3d", "rp-ke"});
  cases.push_back(c);

  c = singlePhase("SinglePhase3DPcaPdfSecondaryStream", {"rp-3d", "sg-pdf", "sg-p1", "sg-rosseland"});
  c.m_bSecondaryStream = true;
  c.m_stringOptionParameters = "(inlet-mode zone-ids-for-pca)";
  c.m_stringPCAZones = "(12 14)";
  c.m_stringModelViews = "(Front none)";
  c.m_stringPublicSpecies = "(ch4)";
  cases.push_back(c);

  c = multiphase("Mixture3DPca", "mixture", {"rp-3d", "rp-ke", "sg-disco"});
  c.m_stringOptionParameters = "(zone-ids-for-pca)";
  c.m_stringPCAZones = "(3)";
  c.m_stringModelViews = "(top right isometric FRONT)";
  c.m_stringCustomFieldFunctions = "(cff)";
  cases.push_back(c);

  c = multiphase("Mixture2D", "mixture", {"sg-p1", "sg-dpm"});
  c.m_stringModelViews = "(main)";
  cases.push_back(c);

  c = multiphase("MixtureAxisymmetric", "mixture", {"rp-axi", "rp-kw", "sg-rosseland"});
  cases.push_back(c);

  c = multiphase("Vof2D", "vof", {"rp-kw", "sg-disco", "sg-p1", "sg-rosseland"});
  c.m_stringModelViews = "(main)";
  cases.push_back(c);

  c = multiphase("Vof3DPca", "vof", {"rp-3d", "rp-ke"});
  c.m_stringOptionParameters = "(zone-ids-for-pca)";
  c.m_stringPCAZones = "(1)";
  c.m_stringModelViews = "(isometric front top right)";
  cases.push_back(c);

  c = multiphase("VofAxisymmetric", "vof", {"rp-axi"});
  cases.push_back(c);

  c = multiphase("EulerEuler3DNoPca", "euler-euler",
                 {"rp-3d", "rp-ke", "rp-kw", "sg-disco", "sg-p1", "sg-rosseland"});
  cases.push_back(c);

  c = multiphase("EulerEuler2D", "euler-euler", {"rp-ke", "rp-kw"});
  c.m_stringModelViews = "(main)";
  c.m_stringCustomFieldFunctions = "(cff)";
  cases.push_back(c);

  c = multiphase("EulerEulerAxisymmetric", "euler-euler", {"rp-axi"});
  cases.push_back(c);

  c = multiphase("Ddpm2D", "mixture", {"sg-dpm", "rp-ke"});
  c.m_bDDPM = true;
  c.m_stringModelViews = "(main)";
  cases.push_back(c);

  c = multiphase("Unidentified2D", "weird", {"rp-ke", "sg-disco"});
  c.m_stringModelViews = "(main)";
  cases.push_back(c);

  // Overrides the two phases set by multiphase, so this case names a multiphase model while only
  // one phase exists.
  c = multiphase("NotActiveWithOnePhase", "not-active", {"rp-ke"});
  c.m_iPhaseCount = 1;
  c.m_stringModelViews = "(main)";
  cases.push_back(c);
  return cases;
}

// One record file per case name, so each m_stringName must be usable both as a file name and as a
// test name.
std::string recordPath(const std::string& p_stringName) {
  return std::string(TORVA_REPORTS_RECORD_DIR) + "/" + p_stringName + ".txt";
}

// The sections always come in this order: commands, reports, pca, velocity. Each map entry is
// written as key, tab, value, in the map's iteration order.
std::vector<std::string> describe(const CatalogueResult& p_result) {
  std::vector<std::string> lines = {"# commands"};
  lines.insert(lines.end(), p_result.m_astringCommands.begin(), p_result.m_astringCommands.end());
  lines.push_back("# reports");
  for (const std::string& line : reportLines(p_result)) lines.push_back(line);
  lines.push_back("# pca");
  for (const auto& entry : p_result.m_mapPCA) lines.push_back(entry.first + "\t" + entry.second);
  lines.push_back("# velocity");
  for (const auto& entry : p_result.m_mapVelocity) lines.push_back(entry.first + "\t" + entry.second);
  return lines;
}

// If the file cannot be opened, the first getline fails and the result is empty. The test turns
// that into the "no record" failure.
std::vector<std::string> readLines(const std::string& p_stringPath) {
  std::vector<std::string> lines;
  std::ifstream file(p_stringPath);
  std::string line;
  while (std::getline(file, line)) lines.push_back(line);
  return lines;
}

class CatalogueCaseTest : public ReportCaseTest, public ::testing::WithParamInterface<ReportCase> {};

}  // namespace

// The whole catalogue of each case kind: every command sent, every report
// name in order with its path, the PCA map and the velocity-component map,
// against a reviewed record. TORVA_UPDATE_GOLDEN=1 rewrites the records.
TEST_P(CatalogueCaseTest, MatchesRecordedCatalogue) {
  const CatalogueResult result = build(GetParam());
  // The streamed message is only evaluated when the expectation fails, so front() is only read
  // from a non-empty list.
  EXPECT_TRUE(result.m_astringUnhandled.empty()) << result.m_astringUnhandled.front();

  const std::vector<std::string> actual = describe(result);
  const std::string path = recordPath(GetParam().m_stringName);
  // Only the presence of the variable is tested, so any value, even "0", rewrites the records.
  if (std::getenv("TORVA_UPDATE_GOLDEN")) {
    // The stream is closed at the end of the block, which flushes the file before readLines opens
    // it below.
    std::ofstream file(path);
    for (const std::string& line : actual) file << line << "\n";
  }
  const std::vector<std::string> expected = readLines(path);
  ASSERT_FALSE(expected.empty()) << "no record " << path;
  // Only the common prefix is compared line by line, so the first differing line is reported with
  // its 1-based number. A difference in length is reported afterwards without stopping the test.
  const std::size_t common = std::min(actual.size(), expected.size());
  for (std::size_t i = 0; i < common; ++i) {
    ASSERT_EQ(actual[i], expected[i]) << "line " << i + 1 << " of " << path;
  }
  EXPECT_EQ(actual.size(), expected.size()) << path;
}

// The answers cannot change while a catalogue is built, so no query is sent
// twice.
TEST_P(CatalogueCaseTest, AsksEachQueryOnce) {
  const CatalogueResult result = build(GetParam());
  std::set<std::string> seen;
  for (const std::string& command : result.m_astringCommands) {
    // insert returns false as its second member when the command is already in the set, which
    // flags a repeated command.
    EXPECT_TRUE(seen.insert(command).second) << "sent twice: " << command;
  }
}

// Each test is suffixed with its case name, so case names must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(CaseKinds, CatalogueCaseTest, ::testing::ValuesIn(catalogueCases()),
                         [](const ::testing::TestParamInfo<ReportCase>& p_info) {
                           return p_info.param.m_stringName;
                         });
