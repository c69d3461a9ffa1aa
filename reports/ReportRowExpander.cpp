/*
 * Turns one menu row into the image or data items it stands for, replacing its phase, species or
 * custom-field-function placeholder with each name the case queries supply. imageItems and
 * dataItems test the cases in the same order: a multiphase row with a phase placeholder (nested
 * over that phase's species when one is also present), then a single-phase species row, then a
 * plain row. The multiphase model set beforehand chooses the vector phase of image items.
 */
#include "ReportRowExpander.h"

#include "ReportCaseQueries.h"
#include "ReportMenuReader.h"
#include "ReportMenuTables.h"

using ReportMenuTables::kCustomFieldFunctionPlaceholder;
using ReportMenuTables::kPhasePlaceholder;
using ReportMenuTables::kSpeciesPlaceholder;

namespace {
bool holds(const std::string& p_stringText, const char* p_szPlaceholder) {
  return p_stringText.find(p_szPlaceholder) != std::string::npos;
}
const char kMixture[] = "mixture";
}  // namespace

ReportRowExpander::ReportRowExpander(ReportCaseQueries& p_queries) : m_queries(p_queries) {}

std::string ReportRowExpander::replaceFirst(const std::string& p_stringText,
                                            const char* p_szPlaceholder,
                                            const std::string& p_stringValue) {
  std::string text = p_stringText;
  const std::string::size_type at = text.find(p_szPlaceholder);
  // Only the first occurrence is replaced, and a text without the placeholder comes back
  // unchanged.
  if (at != std::string::npos) text.replace(at, std::char_traits<char>::length(p_szPlaceholder), p_stringValue);
  return text;
}

// Rows of no particular phase: Eulerian models draw vectors of the first
// phase, VOF of the mixture, the mixture model of the row's own phase column.
std::string ReportRowExpander::vectorPhaseOf(const std::string& p_stringPhaseColumn) {
  switch (m_eModel) {
    case ReportModels::EULER_EULER:
    case ReportModels::DDPM: {
      const std::vector<ReportPhase>& phases = m_queries.phases();
      // With no phases reported, the row's own phase column stands in rather than calling front()
      // on an empty vector.
      return phases.empty() ? p_stringPhaseColumn : phases.front().m_stringName;
    }
    case ReportModels::VOF:
      return kMixture;
    default:
      return p_stringPhaseColumn;
  }
}

std::vector<ReportImageItem> ReportRowExpander::imageItems(const ReportMenuRow& p_row) {
  const std::string display = p_row.m_szDisplay;
  const std::string variable = p_row.m_szVariable;
  const bool multiphase = p_row.m_szPhase != nullptr;
  std::vector<ReportImageItem> items;

  if (multiphase && holds(display, kPhasePlaceholder)) {
    for (const ReportPhase& phase : m_queries.phases()) {
      const std::string phaseDisplay = replaceFirst(display, kPhasePlaceholder, phase.m_stringName);
      // Under VOF every per-phase item's vectors follow the mixture; otherwise each phase follows
      // its own velocity.
      const std::string vectorPhase = m_eModel == ReportModels::VOF ? kMixture : phase.m_stringName;
      // The species test reads the original display, which still holds the species placeholder
      // after the phase one is replaced.
      if (holds(display, kSpeciesPlaceholder)) {
        // The name shows the simulator's component, the path the solver's species.
        for (const std::string& species : m_queries.phaseSpecies(phase.m_iIndex)) {
          items.push_back(ReportImageItem{
              replaceFirst(phaseDisplay, kSpeciesPlaceholder,
                           m_queries.pmeComponent(phase.m_iIndex, species)),
              replaceFirst(variable, kSpeciesPlaceholder, species), phase.m_stringName, vectorPhase});
        }
      } else {
        items.push_back(ReportImageItem{phaseDisplay, variable, phase.m_stringName, vectorPhase});
      }
    }
    return items;
  }

  // A multiphase row without a phase placeholder skips this branch and goes on to the cases below.
  if (!multiphase && holds(display, kSpeciesPlaceholder)) {
    for (const std::string& species : m_queries.publicSpecies()) {
      items.push_back(ReportImageItem{replaceFirst(display, kSpeciesPlaceholder, species),
                                      replaceFirst(variable, kSpeciesPlaceholder, species), "", ""});
    }
    return items;
  }

  // The conditional keeps a null phase column from ever being turned into a string.
  const std::string phaseColumn = multiphase ? p_row.m_szPhase : "";
  if (!holds(display, kCustomFieldFunctionPlaceholder)) {
    items.push_back(
        ReportImageItem{display, variable, phaseColumn, multiphase ? vectorPhaseOf(phaseColumn) : ""});
    return items;
  }
  // With no custom field functions the row yields no items.
  for (const std::string& function : m_queries.customFieldFunctions()) {
    items.push_back(ReportImageItem{replaceFirst(display, kCustomFieldFunctionPlaceholder, function),
                                    replaceFirst(variable, kCustomFieldFunctionPlaceholder, function),
                                    phaseColumn, multiphase ? vectorPhaseOf(phaseColumn) : ""});
  }
  return items;
}

std::vector<ReportDataItem> ReportRowExpander::dataItems(const ReportMenuRow& p_row,
                                                         const char* p_szTitle) {
  const std::string display = p_row.m_szDisplay;
  const std::string variable = p_row.m_szVariable;
  const std::string title = p_szTitle;
  const bool multiphase = p_row.m_szPhase != nullptr;
  std::vector<ReportDataItem> items;

  if (multiphase && holds(display, kPhasePlaceholder)) {
    for (const ReportPhase& phase : m_queries.phases()) {
      const std::string phaseDisplay = replaceFirst(display, kPhasePlaceholder, phase.m_stringName);
      // Per-phase keys are prefixed with the phase name, so phase "water" and variable
      // "temperature" give "water-temperature", keeping one variable distinct across phases.
      const std::string keyPrefix = phase.m_stringName + "-";
      if (holds(display, kSpeciesPlaceholder)) {
        for (const std::string& species : m_queries.phaseSpecies(phase.m_iIndex)) {
          items.push_back(ReportDataItem{
              replaceFirst(phaseDisplay, kSpeciesPlaceholder,
                           m_queries.pmeComponent(phase.m_iIndex, species)),
              keyPrefix + replaceFirst(variable, kSpeciesPlaceholder, species), title,
              phase.m_stringName});
        }
      } else {
        items.push_back(ReportDataItem{phaseDisplay, keyPrefix + variable, title, phase.m_stringName});
      }
    }
    return items;
  }

  if (!multiphase && holds(display, kSpeciesPlaceholder)) {
    for (const std::string& species : m_queries.publicSpecies()) {
      items.push_back(ReportDataItem{replaceFirst(display, kSpeciesPlaceholder, species),
                                     replaceFirst(variable, kSpeciesPlaceholder, species), title, ""});
    }
    return items;
  }

  // A row with this placeholder is dropped whole instead of being reported with the placeholder
  // unreplaced.
  if (holds(display, kCustomFieldFunctionPlaceholder)) return items;
  items.push_back(ReportDataItem{display, variable, title, ""});
  return items;
}
