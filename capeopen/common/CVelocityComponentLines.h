#ifndef TORVA_C_VELOCITY_COMPONENT_LINES_H
#define TORVA_C_VELOCITY_COMPONENT_LINES_H

#include <map>
#include <string>
#include <vector>

// The option lines of "velocity-components", built from the report
// catalogue's velocity-component map (report path -> what the vector
// belongs to). The entries, in key order, are read as k runs of r entries
// (k components per vector, r = n / k); the i-th entry of every run makes
// line i: the value of the run's first entry, then every key, each joined
// by ten spaces. Entries beyond k * r belong to no whole vector and are
// left out.
class CVelocityComponentLines {
 public:
  CVelocityComponentLines(const std::map<std::string, std::string>& p_mapComponents,
                          int p_iComponentsPerVector);

  // Each regrouped entry as its value, ten spaces and its key, in the new
  // order (for the trace).
  const std::vector<std::string>& regrouped() const { return m_astringRegrouped; }
  const std::vector<std::string>& lines() const { return m_astringLines; }
  // The first line, "" when there is none.
  std::string firstLine() const;

 private:
  std::vector<std::string> m_astringRegrouped;
  std::vector<std::string> m_astringLines;
};

#endif
