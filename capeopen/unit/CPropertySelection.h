#ifndef TORVA_C_PROPERTY_SELECTION_H
#define TORVA_C_PROPERTY_SELECTION_H

#include <map>
#include <string>
#include <vector>

// Which properties one transfer hands to the solver, as the case's
// "-transferred" parameters say: for each name of interest, whether the
// case defines it and its value.
class CPropertySelection {
public:
  explicit CPropertySelection(const std::vector<std::string>& p_astringNames);

  // Goes through the case's parameter names in their order; each name of
  // interest is marked present and its value is read from the case (a
  // second occurrence overwrites the first). Other names are passed over.
  void read(const std::vector<std::string>& p_astringCaseParameters);

  // Marks a name present with the value, whatever the case said.
  void select(const std::string& p_stringName, const std::string& p_stringValue);

  bool isPresent(const std::string& p_stringName) const;
  // The value read, empty when the name is not present.
  std::string value(const std::string& p_stringName) const;
  // Present with exactly the value "1".
  bool isOne(const std::string& p_stringName) const;

private:
  struct Entry {
    bool m_bPresent = false;
    std::string m_stringValue;
  };
  std::map<std::string, Entry> m_mapEntries;
};

#endif
