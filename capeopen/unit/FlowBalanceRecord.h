#ifndef TORVA_FLOW_BALANCE_RECORD_H
#define TORVA_FLOW_BALANCE_RECORD_H

#include <string>
#include <vector>

// One flow domain's recorded inlet and outlet mass flows (kg/s), in the
// order they were recorded.
struct FlowBalanceRecord {
  std::string name;
  std::vector<double> inflows;
  std::vector<double> outflows;
};

#endif
