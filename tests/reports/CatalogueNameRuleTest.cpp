// The one name rule at the report catalogue: a name of the case becomes part
// of a report path only when the bridge would take it, and holds no "/".
#include <algorithm>
#include <string>
#include <vector>

#include "ReportCaseFixture.h"
#include "ReportCaseQueries.h"
#include "SymbolNameTable.h"

namespace {

class CatalogueNameRuleTest : public ReportCaseTest {};

TEST_F(CatalogueNameRuleTest, PathNamesFollowTheBridgesRule) {
  for (const SymbolName& name : symbolNameTable()) {
    const bool expected = name.m_bAccepted && name.m_stringName.find('/') == std::string::npos;
    EXPECT_EQ(expected, ReportCaseQueries::isSafePathName(name.m_stringName)) << name.m_stringName;
  }
}

// Names the bridge refuses used to be listed and could never be produced.
TEST_F(CatalogueNameRuleTest, NamesTheBridgeRefusesAreNotListed) {
  ReportCase c;
  c.m_stringName = "case";
  c.m_stringModelViews = "(main)";
  c.m_stringPublicSpecies = "(co2 feed[exit] a,b x|y {a} a;b #t `x h2o)";
  const std::vector<std::string> reports = build(c).m_astringReports;
  auto listed = [&](const std::string& p_stringSpecies) {
    const std::string path = "Contour/Species.../Mass fraction of " + p_stringSpecies + "/main";
    return std::find(reports.begin(), reports.end(), path) != reports.end();
  };
  EXPECT_TRUE(listed("co2"));
  EXPECT_TRUE(listed("h2o"));
  const std::vector<std::string> trace = traceLines();
  for (const char* refused : {"feed[exit]", "a,b", "x|y", "{a}", "a;b", "#t", "`x"}) {
    EXPECT_FALSE(listed(refused)) << refused;
    const std::string warning = std::string("KIRVEN CORBA Solver: \tWARNING:  The species name cannot "
                                            "stand in a report path and is skipped:  ") + refused;
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), warning)) << refused;
  }
}

// Euler-Euler node positions are exported as the first phase's
// temperature: they are offered while any phase name can stand in the
// export, and then as the path of the first such phase's report.
TEST_F(CatalogueNameRuleTest, EulerianNodePositionsNeedAPhaseNameTheBridgeTakes) {
  struct PhasesCase {
    const char* label;
    const char* model;
    bool ddpm;
    const char* phases;
    bool offered;
  };
  const PhasesCase cases[] = {
      {"EulerEuler", "euler-euler", false, "(air water)", true},
      {"DdpmFirstPhaseRefused", "mixture", true, "(a|b water)", true},
      {"EulerEulerNoPhaseTaken", "euler-euler", false, "(a|b c;d)", false},
      {"DdpmNoPhaseTaken", "mixture", true, "(a|b c;d)", false},
      // Mixture positions are those of the mixture temperature.
      {"MixtureNoPhaseTaken", "mixture", false, "(a|b c;d)", true},
  };
  const std::string warning =
      "KIRVEN CORBA Solver: \tWARNING:  No phase name of the KIRVEN case can stand in a report path: the "
      "node positions are not offered.";
  long warned = 0;
  for (const PhasesCase& p : cases) {
    ReportCase c;
    c.m_stringName = p.label;
    c.m_iPhaseCount = 2;
    c.m_stringMultiphaseModel = p.model;
    c.m_bDDPM = p.ddpm;
    c.m_stringPhaseNames = p.phases;
    c.m_astringPhaseSpecies = {"()", "()"};
    const CatalogueResult result = build(c);
    EXPECT_EQ(p.offered ? 1u : 0u, result.m_mapReports.count("Data/Node Data/Node Positions")) << p.label;
    EXPECT_EQ(1u, result.m_mapReports.count("Data/Node Data/Grid Connectivity")) << p.label;
    EXPECT_TRUE(result.m_astringUnhandled.empty()) << p.label;
    const std::vector<std::string> trace = traceLines();
    const long now = std::count(trace.begin(), trace.end(), warning);
    EXPECT_EQ(p.offered ? 0 : 1, now - warned) << p.label;
    warned = now;
  }
}

}  // namespace
