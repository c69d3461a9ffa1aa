// The unit's mass balance per flow domain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowBalanceList.h"
#include "Mirvak.h"

namespace {

// A null-terminated heap array, as Mirvak::getDomainNames hands it over.
char** domainNames(const std::vector<std::string>& p_astringNames) {
  // One slot more than there are names holds the null that ends the list, so an empty vector gives
  // an array holding only that null.
  char** names = new char*[p_astringNames.size() + 1];
  for (std::size_t i = 0; i < p_astringNames.size(); ++i) names[i] = Mirvak::copyString(p_astringNames[i].c_str());
  names[p_astringNames.size()] = nullptr;
  return names;
}

TEST(FlowBalanceList, BalanceIsTheRelativeDifferenceBelowOneThousandth) {
  struct Case {
    double inflow;
    double outflow;
    bool balanced;
  };
  // The limit is one thousandth of the inflow. With 1.0 in, 0.9995 out differs by 0.0005 and
  // passes, while 0.998 (0.002 off) and 1.0011 (0.0011 off) fail. With no inflow at all, even zero
  // out counts as unbalanced.
  for (const Case& c : {Case{1.0, 0.9995, true}, Case{1.0, 1.0, true}, Case{1.0, 0.998, false},
                        Case{1.0, 1.0011, false}, Case{0.0, 0.0, false}, Case{0.0, 1.0, false}}) {
    SCOPED_TRACE(std::to_string(c.inflow) + " in, " + std::to_string(c.outflow) + " out");
    FlowBalanceList list;
    list.init(domainNames({"fluid"}));
    // The add methods take float, so each case is narrowed first; every case lies far enough from
    // the 0.001 edge that this rounding cannot change its outcome.
    list.addInflow("fluid", static_cast<float>(c.inflow));
    list.addOutflow("fluid", static_cast<float>(c.outflow));
    EXPECT_EQ(c.balanced, list.isBalanced("fluid"));
  }
}

TEST(FlowBalanceList, FlowsAddUpPerDomainAndUnknownNamesChangeNothing) {
  FlowBalanceList list;
  list.init(domainNames({"fluid", "coolant"}));
  list.addInflow("fluid", 0.25f);
  list.addInflow("fluid", 0.5f);
  list.addOutflow("coolant", 2.0f);
  list.addInflow("Fluid", 7.0f);  // names compare exactly
  // "air" was never given to init, so its flow is dropped: its sums read 0 and it is not balanced.
  list.addOutflow("air", 1.0f);
  EXPECT_DOUBLE_EQ(0.75, list.sumInflows("fluid"));
  EXPECT_DOUBLE_EQ(0.0, list.sumOutflows("fluid"));
  EXPECT_DOUBLE_EQ(2.0, list.sumOutflows("coolant"));
  EXPECT_DOUBLE_EQ(0.0, list.sumInflows("air"));
  EXPECT_FALSE(list.isBalanced("air"));
  ASSERT_EQ(2u, list.records().size());
  EXPECT_EQ("fluid", list.records()[0].name);
  // Each add is kept as its own entry in arrival order rather than folded into a total.
  EXPECT_EQ((std::vector<double>{0.25, 0.5}), list.records()[0].inflows);
}

TEST(FlowBalanceList, ClearKeepsTheDomainsAndInitReplacesThem) {
  FlowBalanceList list;
  list.init(domainNames({"fluid"}));
  list.addInflow("fluid", 1.0f);
  list.addOutflow("fluid", 1.0f);
  // clear empties the flow lists but keeps every record.
  list.clear();
  ASSERT_EQ(1u, list.records().size());
  EXPECT_TRUE(list.records()[0].inflows.empty());
  EXPECT_TRUE(list.records()[0].outflows.empty());
  // The next calculation finds its domain without a new init.
  list.addInflow("fluid", 3.0f);
  EXPECT_DOUBLE_EQ(3.0, list.sumInflows("fluid"));

  // A second init drops the old domains, so "fluid" and its 3.0 are gone and its sum reads 0.
  list.init(domainNames({"air"}));
  ASSERT_EQ(1u, list.records().size());
  EXPECT_EQ("air", list.records()[0].name);
  EXPECT_DOUBLE_EQ(0.0, list.sumInflows("fluid"));
  list.init(nullptr);
  EXPECT_TRUE(list.records().empty());
}

TEST(FlowBalanceList, TwoRecordsOfOneNameBothReceiveAndTheFirstIsSummed) {
  FlowBalanceList list;
  // Duplicate names are not merged: each record takes the 1.0, yet the sum reads only the first,
  // giving 1.0 rather than 2.0.
  list.init(domainNames({"fluid", "fluid"}));
  list.addInflow("fluid", 1.0f);
  ASSERT_EQ(2u, list.records().size());
  EXPECT_EQ(1u, list.records()[0].inflows.size());
  EXPECT_EQ(1u, list.records()[1].inflows.size());
  EXPECT_DOUBLE_EQ(1.0, list.sumInflows("fluid"));
}

TEST(FlowBalanceList, ValuesArriveInSinglePrecision) {
  FlowBalanceList list;
  list.init(domainNames({"fluid"}));
  list.addInflow("fluid", 0.1f);
  // 0.1f widened to double is not 0.1, so the sum must equal exactly that widened value.
  EXPECT_EQ(static_cast<double>(0.1f), list.sumInflows("fluid"));
}

}  // namespace
