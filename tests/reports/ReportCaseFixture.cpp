/*
 * Scripts the solver's answers for one report case and reads back what the report catalogue built
 * from them. SetUp points the trace log at a file in the test's temporary folder with debug lines
 * on. install replaces every solver rule and cached model answer with ones derived from a
 * ReportCase. build then clears the solver's records before constructing the catalogue, so the
 * captured commands come only from that construction. traceLines reads the trace file back and
 * joins multi-line entries.
 */
#include "ReportCaseFixture.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "Mirvak.h"
#include "ScriptedSolver.h"
#include "TraceLog.h"

namespace {

// Each key gets an exact co-get-case-config rule answering "#t" only when the case lists it in
// m_astringModels; a key the case lists that is not here gets no rule at all.
const char* const kCaseConfigKeys[] = {"sg-pdf", "rp-ke",        "rp-kw",  "sg-disco", "sg-p1",
                                       "sg-rosseland", "sg-dpm", "rp-3d", "rp-axi"};

std::string answer(bool p_b) { return p_b ? "#t" : "#f"; }

// A line opens a new trace entry when columns 0-7 hold only blanks or digits, column 7 is a digit,
// and columns 8-10 are blanks; e.g. "      12   text" qualifies, while any line shorter than 11
// characters is a continuation.
bool startsTraceLine(const std::string& p_stringLine) {
  if (p_stringLine.size() < 11 || p_stringLine.compare(8, 3, "   ") != 0) return false;
  if (!std::isdigit(static_cast<unsigned char>(p_stringLine[7]))) return false;
  for (int i = 0; i < 8; ++i) {
    const char c = p_stringLine[i];
    if (c != ' ' && !std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

void ReportCaseTest::SetUp() {
  BridgeTest::SetUp();
  // A fatal failure in SetUp skips the test body, so no case runs against an unhooked bridge.
  ASSERT_TRUE(m_bHooked);
  TraceLog::getInstance()->setFileName(m_directory.file("trace.txt").c_str());
  TraceLog::getInstance()->setDebug(true);
}

std::string ReportCaseTest::pmeName(const std::string& p_stringSpecies) {
  std::string name = p_stringSpecies;
  // The cast to unsigned char keeps toupper defined for bytes above 127; "h2o" becomes "H2O".
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

void ReportCaseTest::install(const ReportCase& p_case) {
  ScriptedSolver& solver = ScriptedSolver::instance();
  // A case of its own: no rule or cached model answer of an earlier one.
  solver.reset();
  Mirvak::resetCaseCaches();
  using Kind = ScriptedSolver::MatchKind;
  solver.onCommand(Kind::EXACT, "(co-exec get-mp-phases-count)", {std::to_string(p_case.m_iPhaseCount)});
  // The DDPM flag is answered both by the existence query and as the variable's value, so either
  // way of reading it agrees.
  solver.onCommand(Kind::EXACT, "(co-exec co-rpvar-exist? 'dpm/dpm_vof?)", {answer(p_case.m_bDDPM)});
  solver.setVariable("dpm/dpm_vof?", answer(p_case.m_bDDPM));
  solver.onCommand(Kind::EXACT, "(co-exec get-mp-active-model)", {p_case.m_stringMultiphaseModel});
  for (const char* key : kCaseConfigKeys) {
    const bool on = std::find(p_case.m_astringModels.begin(), p_case.m_astringModels.end(), key) !=
                    p_case.m_astringModels.end();
    solver.onCommand(Kind::EXACT, std::string("(co-exec co-get-case-config '") + key + ")", {answer(on)});
  }
  // Only the second flag of the list reflects the secondary stream.
  solver.setVariable("prepdf/flags", p_case.m_bSecondaryStream ? "(#f #t #f #f)" : "(#f #f #f #f)");
  solver.onCommand(Kind::EXACT, "(co-exec co-get-parameters 'option)", {p_case.m_stringOptionParameters});
  solver.onCommand(Kind::EXACT, "(co-exec co-get-parameter-property 'zone-ids-for-pca 'option-list)",
                   {p_case.m_stringPCAZones});
  // Existence answers "#t" only for a non-empty text, but the option-list rule is installed either
  // way.
  solver.onCommand(Kind::EXACT, "(co-exec co-rpvar-exist? 'cape-open/param-spec/model-views)",
                   {answer(!p_case.m_stringModelViews.empty())});
  solver.onCommand(Kind::EXACT, "(co-exec co-get-parameter-property 'model-views 'option-list)",
                   {p_case.m_stringModelViews});
  solver.onCommand(Kind::EXACT,
                   "(co-exec co-rpvar-exist? 'cape-open/param-spec/custom-field-functions)",
                   {answer(!p_case.m_stringCustomFieldFunctions.empty())});
  solver.onCommand(Kind::EXACT,
                   "(co-exec co-get-parameter-property 'custom-field-functions 'option-list)",
                   {p_case.m_stringCustomFieldFunctions});
  solver.onCommand(Kind::EXACT, "(co-exec co-get-public-species)", {p_case.m_stringPublicSpecies});
  solver.onCommand(Kind::EXACT, "(co-exec get-mp-phases-name)", {p_case.m_stringPhaseNames});
  // For phase i the species list is answered as is, and each name it splits into gets a
  // get-pme-specie rule keyed by i and that name, answering its capitals.
  for (std::size_t i = 0; i < p_case.m_astringPhaseSpecies.size(); ++i) {
    const std::string species = p_case.m_astringPhaseSpecies[i];
    solver.onCommand(Kind::EXACT, "(co-exec get-mp-phase-species " + std::to_string(i) + ")", {species});
    char** names = Mirvak::schemeListToStringArray(species.c_str());
    // The loop also tolerates a null array from the split.
    for (char** name = names; name && *name; ++name) {
      solver.onCommand(Kind::EXACT,
                       "(co-exec get-pme-specie " + std::to_string(i) + " \"" + *name + "\")",
                       {pmeName(*name)});
    }
    Mirvak::deleteStringArray(names);
  }
}

CatalogueResult ReportCaseTest::build(const ReportCase& p_case) {
  install(p_case);
  ScriptedSolver::instance().clearRecords();
  CatalogueResult result;
  {
    CAvailableReports catalogue(TORVA::ILogger::_nil());
    // Commands and unhandled commands are taken right after construction, before the getters below
    // run, so queries sent by those getters are not in the result.
    result.m_astringCommands = ScriptedSolver::instance().commands();
    result.m_astringUnhandled = ScriptedSolver::instance().unhandled();
    result.m_astringReports = catalogue.getAvailableReports();
    result.m_mapReports = catalogue.getAvailableReportsMap();
    result.m_mapPCA = catalogue.getPCAAvailableReportsMap();
    result.m_mapVelocity = catalogue.getVelocityComponentMap();
  }
  return result;
}

std::vector<std::string> ReportCaseTest::traceLines() const {
  std::vector<std::string> lines;
  std::ifstream file(m_directory.file("trace.txt"));
  std::string line;
  // Each line is the counter in 8 columns and three blanks, then the text;
  // a text with line breaks continues on the following lines.
  while (std::getline(file, line)) {
    // Text before the first counter line has no entry to join and is dropped.
    if (startsTraceLine(line)) {
      lines.push_back(line.substr(11));
    } else if (!lines.empty()) {
      lines.back() += "\n" + line;
    }
  }
  return lines;
}

void PrintTo(const ReportCase& p_case, std::ostream* p_pStream) { *p_pStream << p_case.m_stringName; }

std::vector<std::string> reportLines(const CatalogueResult& p_result) {
  std::vector<std::string> lines;
  for (const std::string& name : p_result.m_astringReports) {
    const auto found = p_result.m_mapReports.find(name);
    // A listed report with no path in the map shows "?" instead.
    lines.push_back(name + "\t" + (found == p_result.m_mapReports.end() ? "?" : found->second));
  }
  return lines;
}
