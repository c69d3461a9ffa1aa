#ifndef TORVA_TESTS_CAPE_CASE_H
#define TORVA_TESTS_CAPE_CASE_H

#include <map>
#include <ostream>
#include <string>
#include <vector>

// A solver case as the CAPE-OPEN servants see it, written as a fixture of
// the scripted solver. Lists are Scheme list texts as the solver answers
// them ("#f" for a failed answer).
struct CapeCaseParameter {
  std::string m_stringName;
  std::string m_stringSpecType;  // "real", "integer", "option", "boolean", or another text
  std::string m_stringValue;     // empty: the case lacks the variable
  // Properties other than "spec-type"; those not given answer "#f".
  std::map<std::string, std::string> m_mapProperties;
};

struct CapeCase {
  std::string m_stringLabel;
  bool m_b3D = false;
  int m_iPhases = 1;
  std::string m_stringPCAZones;  // empty: no "zone-ids-for-pca" parameter
  std::vector<CapeCaseParameter> m_aParameters;
  std::string m_stringInlets = "(feed-1 feed-2)";
  std::string m_stringOutlets = "(product)";
  std::string m_stringUniqueInlets;   // empty: the case lists none
  std::string m_stringUniqueOutlets;  // empty: the case lists none
  std::string m_stringModelInlets = "()";
  std::string m_stringModelOutlets = "()";
  std::string m_stringAllParameters;  // empty: the names of m_aParameters

  // The names the case lists as all parameters, and as option parameters.
  std::string allParameterList() const;
  std::string optionParameterList() const;
  // The scripted solver's fixture text for the case.
  std::string fixture() const;

  // The parameters most tests use: one of each type, and the PCA zones
  // when the case has some.
  static CapeCase standard(const std::string& p_stringLabel, bool p_b3D, int p_iPhases,
                           const std::string& p_stringPCAZones);
};

void PrintTo(const CapeCase& p_case, std::ostream* p_pStream);

#endif
