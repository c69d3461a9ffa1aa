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

}  // namespace
