#ifndef TORVA_FLOW_BALANCE_LIST_H
#define TORVA_FLOW_BALANCE_LIST_H

#include <string>
#include <vector>

#include "FlowBalanceRecord.h"

// The unit's mass balance per flow domain, one record per domain in the
// solver's order. Values arrive as floats and are kept as doubles; names
// compare exactly.
class FlowBalanceList {
public:
  // Replaces every record by one empty record per name. Takes over the
  // null-terminated array (as Mirvak::getDomainNames answers it) and
  // releases it; a null array leaves the list empty.
  void init(char** p_pszDomainNames);
  // Empties every record's flows; the names stay.
  void clear();

  // Appends to every record of that name; an unknown name changes nothing.
  void addInflow(const std::string& p_stringDomain, float p_fValue);
  void addOutflow(const std::string& p_stringDomain, float p_fValue);

  // Of the first record of that name; 0 when none has it.
  double sumInflows(const std::string& p_stringDomain) const;
  double sumOutflows(const std::string& p_stringDomain) const;

  // |(in - out) / in| < 0.001; a domain without inflow never balances.
  bool isBalanced(const std::string& p_stringDomain) const;

  const std::vector<FlowBalanceRecord>& records() const { return m_aRecords; }

private:
  const FlowBalanceRecord* find(const std::string& p_stringDomain) const;

  std::vector<FlowBalanceRecord> m_aRecords;
};

#endif
