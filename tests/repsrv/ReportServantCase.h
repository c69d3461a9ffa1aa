#ifndef TORVA_TESTS_REPORT_SERVANT_CASE_H
#define TORVA_TESTS_REPORT_SERVANT_CASE_H

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// A solver case as the report object sees it, written as a fixture of the
// scripted solver: what the report catalogue and the report object ask,
// the answers of the selection words, and rules that play the solver's
// drawings and exports by writing files into the working folder.
struct ReportServantCase {
  std::string m_stringLabel = "case";
  bool m_b3D = true;
  int m_iPhases = 1;
  std::string m_stringMultiphaseModel = "not-active";
  std::string m_stringPhaseNames = "()";
  std::string m_stringPublicSpecies = "()";
  // The options of "model-views" and "custom-field-functions", e.g.
  // "side top"; empty: the case has no such parameter.
  std::string m_stringModelViews;
  std::string m_stringCustomFieldFunctions;
  // The option list of "zone-ids-for-pca", e.g. "3 7"; empty: no parameter.
  std::string m_stringPCAZones;
  bool m_bPCAParameter = false;
  // Zone ID to surface ID; any other zone has no surface.
  std::map<int, int> m_mapSurfaceIDs;
  // Surface ID to name; a surface not listed has none.
  std::map<int, std::string> m_mapSurfaceNames;
  // Integer case parameters, name and value ("time-average-outputs", ...).
  std::vector<std::pair<std::string, std::string>> m_aIntegerParameters;
  std::string m_stringMaxValue = "312.5";
  std::string m_stringMinValue = "-4.25";
  std::string m_stringVersion = "19.2.0";
  // Fixture lines tried before the rules that accept every other drawing
  // command.
  std::vector<std::string> m_astringRules;

  std::string fixture() const;

  // Fixture lines: when the menu text arrives, the solver writes the bytes
  // into the file of the working folder.
  static std::string menuWrites(const std::string& p_stringMenuText, const std::string& p_stringFile,
                                const std::string& p_stringBytes);
  // A menu text the solver takes without output and without writing a file.
  static std::string menuAccepts(const std::string& p_stringMenuText);
  // A menu text the solver answers with the output (after its echo).
  static std::string menuAnswers(const std::string& p_stringMenuText,
                                 const std::string& p_stringOutput);
  // Any bytes as the TEXT of a fixture line.
  static std::string fixtureText(const std::string& p_stringBytes);

  // The menu texts of the bridge's drawings and exports.
  static std::string hardCopy(const std::string& p_stringFile);
  static std::string nodeExport(const std::string& p_stringFile, const std::string& p_stringScalar);
  static std::string surfaceExport(const std::string& p_stringFile, const std::string& p_stringScalar,
                                   int p_iSurfaceID);
};

void PrintTo(const ReportServantCase& p_case, std::ostream* p_pStream);

// Expected record bytes: a text padded with zero bytes to the width.
std::string recordField(const std::string& p_stringText, std::size_t p_nWidth = 20);

#endif
