#ifndef TORVA_REPORT_CASE_QUERIES_H
#define TORVA_REPORT_CASE_QUERIES_H

#include <map>
#include <string>
#include <utility>
#include <vector>

class ReportCatalogueLog;

// A phase of a multiphase case, with its index in the solver's phase list.
struct ReportPhase {
  int m_iIndex;
  std::string m_stringName;
};

// The names the loaded case supplies to the report catalogue: public
// species, phases and their species, the simulator's component names, model
// views and custom field functions. Each is asked of the solver at most once
// for the life of the object (one catalogue construction), since the answers
// cannot change meanwhile.
//
// Names become parts of report paths, later of solver commands and file
// names, so a name the bridge would refuse (Mirvak::isSchemeSymbol), or one
// holding "/", is left out with a warning.
class ReportCaseQueries {
public:
  explicit ReportCaseQueries(const ReportCatalogueLog& p_log);

  const std::vector<std::string>& publicSpecies();
  const std::vector<ReportPhase>& phases();
  const std::vector<std::string>& phaseSpecies(int p_iPhaseIndex);
  // The process simulator's name of a species of a phase.
  const std::string& pmeComponent(int p_iPhaseIndex, const std::string& p_stringSpecies);
  // Empty when the case defines none.
  const std::vector<std::string>& customFieldFunctions();
  // The views images are made of; see the .cpp for the rules.
  std::vector<std::string> views(bool p_b3DCase);
  bool isSecondaryStreamEnabled();

  // True when the name may stand as one segment of a report path.
  static bool isSafePathName(const std::string& p_stringName);

private:
  // True for a safe name; warns about any other.
  bool acceptName(const std::string& p_stringName, const char* p_szKind) const;
  std::vector<std::string> safeNames(char** p_aszNames, const char* p_szKind) const;
  std::vector<std::string> optionList(const char* p_szParameter, const char* p_szKind) const;

  const ReportCatalogueLog& m_log;

  bool m_bPublicSpeciesRead = false;
  std::vector<std::string> m_astringPublicSpecies;
  bool m_bPhasesRead = false;
  std::vector<ReportPhase> m_aPhases;
  std::map<int, std::vector<std::string>> m_mapPhaseSpecies;
  std::map<std::pair<int, std::string>, std::string> m_mapPMEComponents;
  bool m_bCustomFieldFunctionsRead = false;
  std::vector<std::string> m_astringCustomFieldFunctions;
  bool m_bModelViewsRead = false;
  std::vector<std::string> m_astringModelViews;
  bool m_bSecondaryStreamRead = false;
  bool m_bSecondaryStream = false;
};

#endif
