/*
 * Regroups the velocity-component map into per-vector option lines and keeps the regrouped entries
 * for the trace; all the work happens in the constructor.
 */
#include "CVelocityComponentLines.h"

#include "CParameterNames.h"

CVelocityComponentLines::CVelocityComponentLines(
    const std::map<std::string, std::string>& p_mapComponents, int p_iComponentsPerVector) {
  // A count of zero or below is taken as one.
  const std::size_t k =
      p_iComponentsPerVector > 0 ? static_cast<std::size_t>(p_iComponentsPerVector) : 1;
  const std::size_t n = p_mapComponents.size();
  const std::size_t r = n / k;
  std::vector<std::string> values;
  std::vector<std::string> keys;
  for (const auto& entry : p_mapComponents) {
    values.push_back(entry.second);
    keys.push_back(entry.first);
  }

  std::vector<std::string> regroupedValues;
  std::vector<std::string> regroupedKeys;
  for (std::size_t i = 0; i < r; ++i) {
    for (std::size_t j = 0; j < k; ++j) {
      // For example, with n = 6, k = 3, r = 2 and keys a to f, i = 0 picks a, c, e and i = 1 picks
      // b, d, f. The lines are the value of a then a c e, and the value of b then b d f, joined by
      // the separator.
      const std::size_t x = j * r + i;
      regroupedValues.push_back(values[x]);
      regroupedKeys.push_back(keys[x]);
      m_astringRegrouped.push_back(values[x] + CParameterNames::kLineSeparator + keys[x]);
    }
  }

  // A line opens with a value and a key, takes the run's other keys and
  // closes with the k-th.
  std::string line;
  std::size_t m = 0;
  for (std::size_t l = 0; l < regroupedKeys.size(); ++l) {
    if (m == 0) {
      line = regroupedValues[l] + CParameterNames::kLineSeparator + regroupedKeys[l];
      m = 2;
    } else if (m < k) {
      line += CParameterNames::kLineSeparator + regroupedKeys[l];
      ++m;
    } else {
      line += CParameterNames::kLineSeparator + regroupedKeys[l];
      m_astringLines.push_back(line);
      m = 0;
    }
  }
}

std::string CVelocityComponentLines::firstLine() const {
  return m_astringLines.empty() ? std::string() : m_astringLines.front();
}
