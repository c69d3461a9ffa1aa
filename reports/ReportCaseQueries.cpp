/*
 * Wraps the Mirvak bridge calls that list a case's species, phases, component names, views, custom
 * field functions and secondary-stream flag, and caches each answer in the object. Every text or
 * array the bridge returns is copied into std::string and then released through Mirvak's own free
 * calls, so callers never hold bridge memory. Name lists pass through safeNames, which drops each
 * name isSafePathName rejects and logs it through ReportCatalogueLog. Cached results are returned
 * by reference; views builds a new vector on each call.
 */
#include "ReportCaseQueries.h"


#include "Mirvak.h"
#include "ReportCatalogueLog.h"

namespace {

// Take over a heap text or a text array of the bridge.
std::string takeString(char* p_szText) {
  // A null text becomes empty; the bridge's copy is freed only after std::string has copied it.
  std::string text = p_szText ? p_szText : "";
  Mirvak::freeString(p_szText);
  return text;
}

std::vector<std::string> takeStringArray(char** p_aszTexts) {
  std::vector<std::string> texts;
  // Reads up to the terminating null entry; a null array yields an empty list.
  for (char** text = p_aszTexts; text && *text; ++text) texts.emplace_back(*text);
  Mirvak::deleteStringArray(p_aszTexts);
  return texts;
}

const char* const kStandardViews[] = {"isometric", "front", "top", "right"};

// Control characters would break the warning line itself.
std::string printable(const std::string& p_stringName) {
  std::string text;
  for (char c : p_stringName) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Example: the name "a\tb" is logged as "a?b".
    text += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  return text;
}

}  // namespace

ReportCaseQueries::ReportCaseQueries(const ReportCatalogueLog& p_log) : m_log(p_log) {}

// The bridge's name rule, less "/", which separates the segments of a path.
bool ReportCaseQueries::isSafePathName(const std::string& p_stringName) {
  return Mirvak::isSchemeSymbol(p_stringName.c_str()) && p_stringName.find('/') == std::string::npos;
}

bool ReportCaseQueries::acceptName(const std::string& p_stringName, const char* p_szKind) const {
  if (isSafePathName(p_stringName)) return true;
  const std::string warning =
      std::string("WARNING:  The ") + p_szKind + " name cannot stand in a report path and is skipped:  ";
  m_log.logError(warning.c_str(), printable(p_stringName).c_str());
  return false;
}

std::vector<std::string> ReportCaseQueries::safeNames(char** p_aszNames,
                                                      const char* p_szKind) const {
  std::vector<std::string> names;
  // Names are moved out of the temporary list, and the kept names stay in the bridge's order.
  for (std::string& name : takeStringArray(p_aszNames)) {
    if (acceptName(name, p_szKind)) names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::string> ReportCaseQueries::optionList(const char* p_szParameter,
                                                       const char* p_szKind) const {
  // The option list comes back as one text and is split by the bridge into an array before
  // filtering.
  const std::string options = takeString(Mirvak::getParameterProperty(p_szParameter, "option-list"));
  return safeNames(Mirvak::schemeListToStringArray(options.c_str()), p_szKind);
}

const std::vector<std::string>& ReportCaseQueries::publicSpecies() {
  if (!m_bPublicSpeciesRead) {
    m_astringPublicSpecies = safeNames(Mirvak::getPublicSpecies(), "species");
    m_bPublicSpeciesRead = true;
  }
  return m_astringPublicSpecies;
}

const std::vector<ReportPhase>& ReportCaseQueries::phases() {
  if (!m_bPhasesRead) {
    // A phase keeps its index in the solver's list even when one before it
    // is left out: the index is how the solver knows the phase.
    const std::vector<std::string> names = takeStringArray(Mirvak::getPhaseNames());
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Example: names "gas", "bad/name", "liquid" give phases {0, gas} and {2, liquid}.
      if (acceptName(names[i], "phase")) m_aPhases.push_back(ReportPhase{static_cast<int>(i), names[i]});
    }
    m_bPhasesRead = true;
  }
  return m_aPhases;
}

const std::vector<std::string>& ReportCaseQueries::phaseSpecies(int p_iPhaseIndex) {
  auto found = m_mapPhaseSpecies.find(p_iPhaseIndex);
  // Each phase index is asked only once; an empty answer is cached too.
  if (found == m_mapPhaseSpecies.end()) {
    found = m_mapPhaseSpecies
                .emplace(p_iPhaseIndex,
                         safeNames(Mirvak::getMultiphaseSpeciesNames(p_iPhaseIndex), "species"))
                .first;
  }
  return found->second;
}

const std::string& ReportCaseQueries::pmeComponent(int p_iPhaseIndex,
                                                   const std::string& p_stringSpecies) {
  // References handed out stay valid, because std::map never moves its elements when another is
  // inserted.
  const std::pair<int, std::string> key(p_iPhaseIndex, p_stringSpecies);
  auto found = m_mapPMEComponents.find(key);
  if (found == m_mapPMEComponents.end()) {
    found = m_mapPMEComponents
                .emplace(key, takeString(Mirvak::getCorrespondingPMEComponent(
                                  p_iPhaseIndex, p_stringSpecies.c_str())))
                .first;
  }
  return found->second;
}

const std::vector<std::string>& ReportCaseQueries::customFieldFunctions() {
  if (!m_bCustomFieldFunctionsRead) {
    // When the case defines none the flag is still set, so the bridge is not asked again.
    if (Mirvak::doCustomFieldFunctionsExist()) {
      m_astringCustomFieldFunctions = optionList("custom-field-functions", "custom field function");
    }
    m_bCustomFieldFunctionsRead = true;
  }
  return m_astringCustomFieldFunctions;
}

// The case's model views but "none", in order; a 3D case adds each standard
// view that no model view names (letter case ignored). A 2D case without
// model views has no view, so no image reports.
std::vector<std::string> ReportCaseQueries::views(bool p_b3DCase) {
  if (!m_bModelViewsRead) {
    if (Mirvak::doModelViewsExist()) {
      // Example (3D): model views "front", "none", "detail" give "front", "detail", "isometric",
      // "top", "right".
      for (std::string& view : optionList("model-views", "view")) {
        if (view != "none") m_astringModelViews.push_back(std::move(view));
      }
    }
    m_bModelViewsRead = true;
  }
  // A copy, so the standard views added below never enter the cache.
  std::vector<std::string> views = m_astringModelViews;
  if (p_b3DCase) {
    for (const char* standard : kStandardViews) {
      bool named = false;
      for (const std::string& view : m_astringModelViews) {
        if (Mirvak::isEqualNoCase(view.c_str(), standard)) named = true;
      }
      if (!named) views.emplace_back(standard);
    }
  }
  return views;
}

bool ReportCaseQueries::isSecondaryStreamEnabled() {
  if (!m_bSecondaryStreamRead) {
    // Asked once; later calls answer the stored flag.
    m_bSecondaryStream = Mirvak::isSecondaryStreamEnabled();
    m_bSecondaryStreamRead = true;
  }
  return m_bSecondaryStream;
}
