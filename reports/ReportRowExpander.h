#ifndef TORVA_REPORT_ROW_EXPANDER_H
#define TORVA_REPORT_ROW_EXPANDER_H

#include <string>
#include <vector>

#include "ReportModels.h"

class ReportCaseQueries;
struct ReportMenuRow;

// One image report row after placeholder expansion. m_stringPhase is the
// phase segment of a multiphase path and m_stringVectorPhase the phase whose
// velocity a multiphase vector display follows; both are empty in a
// single-phase case.
struct ReportImageItem {
  std::string m_stringDisplay;
  std::string m_stringVariable;
  std::string m_stringPhase;
  std::string m_stringVectorPhase;
};

// One data report row after placeholder expansion. m_stringPhase is the
// phase a "$$$$3" row was expanded for, empty for any other row.
struct ReportDataItem {
  std::string m_stringDisplay;
  std::string m_stringKey;
  std::string m_stringTitle;
  std::string m_stringPhase;
};

// Expands the placeholders of menu rows into report items, with the names
// the case supplies. A row with a phase column is a multiphase row.
class ReportRowExpander {
public:
  explicit ReportRowExpander(ReportCaseQueries& p_queries);

  // Vector phases of multiphase image items follow the active model.
  void setMultiphaseModel(ReportModels::MultiphaseModels p_eModel) { m_eModel = p_eModel; }

  std::vector<ReportImageItem> imageItems(const ReportMenuRow& p_row);
  // Custom field functions have no data reports.
  std::vector<ReportDataItem> dataItems(const ReportMenuRow& p_row, const char* p_szTitle);

  // The text with the first occurrence of the placeholder replaced.
  static std::string replaceFirst(const std::string& p_stringText, const char* p_szPlaceholder,
                                  const std::string& p_stringValue);

private:
  std::string vectorPhaseOf(const std::string& p_stringPhaseColumn);

  ReportCaseQueries& m_queries;
  ReportModels::MultiphaseModels m_eModel = ReportModels::MIXTURE;
};

#endif
