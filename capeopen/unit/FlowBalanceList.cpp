/*
 * Holds the unit's mass flows per flow domain, one record per name in the order the solver listed
 * them. `init` builds the records and frees the name array it was given. `clear` empties the flows
 * between calculations and keeps the names. Each add goes to every record of that name. The sums
 * and `isBalanced` read only the first such record, found by `find`.
 */
#include "FlowBalanceList.h"

#include <cmath>

#include "Mirvak.h"

namespace {

// The largest relative imbalance a domain may show and still pass.
const double kBalanceTolerance = 0.001;

double sum(const std::vector<double>& p_adValues) {
  double total = 0.0;
  for (double value : p_adValues) total += value;
  return total;
}

}  // namespace

void FlowBalanceList::init(char** p_pszDomainNames) {
  m_aRecords.clear();
  // The walk stops at a null array or at its first null entry, so a null array leaves the list
  // empty.
  for (char** name = p_pszDomainNames; name != nullptr && *name != nullptr; ++name) {
    FlowBalanceRecord record;
    record.name = *name;
    m_aRecords.push_back(record);
  }
  Mirvak::deleteStringArray(p_pszDomainNames);
}

void FlowBalanceList::clear() {
  for (FlowBalanceRecord& record : m_aRecords) {
    record.inflows.clear();
    record.outflows.clear();
  }
}

void FlowBalanceList::addInflow(const std::string& p_stringDomain, float p_fValue) {
  for (FlowBalanceRecord& record : m_aRecords) {
    // Duplicate names each receive the value, while the sums read only the first of them.
    if (record.name == p_stringDomain) record.inflows.push_back(static_cast<double>(p_fValue));
  }
}

void FlowBalanceList::addOutflow(const std::string& p_stringDomain, float p_fValue) {
  for (FlowBalanceRecord& record : m_aRecords) {
    if (record.name == p_stringDomain) record.outflows.push_back(static_cast<double>(p_fValue));
  }
}

double FlowBalanceList::sumInflows(const std::string& p_stringDomain) const {
  const FlowBalanceRecord* record = find(p_stringDomain);
  return record != nullptr ? sum(record->inflows) : 0.0;
}

double FlowBalanceList::sumOutflows(const std::string& p_stringDomain) const {
  const FlowBalanceRecord* record = find(p_stringDomain);
  return record != nullptr ? sum(record->outflows) : 0.0;
}

bool FlowBalanceList::isBalanced(const std::string& p_stringDomain) const {
  const double inflow = sumInflows(p_stringDomain);
  // Without inflow there is nothing to balance against (and no division).
  if (inflow == 0.0) return false;
  // For example, inflow 10 and outflow 9.995 give |0.005 / 10| = 0.0005, which balances; outflow
  // 9.98 gives 0.002, which does not.
  return std::fabs((inflow - sumOutflows(p_stringDomain)) / inflow) < kBalanceTolerance;
}

const FlowBalanceRecord* FlowBalanceList::find(const std::string& p_stringDomain) const {
  for (const FlowBalanceRecord& record : m_aRecords) {
    // The first match wins, so a later record with the same name is never summed.
    if (record.name == p_stringDomain) return &record;
  }
  return nullptr;
}
