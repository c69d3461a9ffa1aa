#ifndef TORVA_C_AVAILABLE_REPORTS_H
#define TORVA_C_AVAILABLE_REPORTS_H

#include <map>
#include <string>
#include <vector>

#include "ReportCaseQueries.h"
#include "ReportCatalogueLog.h"
#include "ReportMenuReader.h"
#include "ReportModels.h"
#include "ReportRowExpander.h"
#include "TORVA.hh"

// The report catalogue: which reports the case loaded in the solver can
// produce, each as a report name (what the process simulator sees and stores)
// and a report path (what the report servant produces it from), with the map
// of data reports offered for the PCA surfaces and the map of velocity
// components. The constructor builds it all from the solver's answers; it is
// read-only afterwards and answers copies. Build one when needed and delete
// it after use: a catalogue reflects the case at the time it was built.
//
// Report names and paths are texts joined by "/":
//   Vector/<title>/<display>/<view>/<Velocity|Relative Velocity>
//   Contour/<title>/<display>/<view>
//   Residuals                       path plot/residuals
//   Data/Node Data/<display>        path NodeData_<key>
class CAvailableReports {
public:
  // The logger may be nil (log lines then go to the trace file); it is not
  // owned. Exceptions of the solver queries pass to the caller.
  explicit CAvailableReports(TORVA::ILogger_ptr p_pLogger);
  ~CAvailableReports();
  CAvailableReports(const CAvailableReports&) = delete;
  CAvailableReports& operator=(const CAvailableReports&) = delete;

  // Every report name in the order added; a name added twice stands twice.
  std::vector<std::string> getAvailableReports() const;
  // Report name to report path; the last path added for a name holds.
  std::map<std::string, std::string> getAvailableReportsMap() const;
  // The name of the residuals report, "Residuals".
  std::string getResidualReport() const;
  // Display name of a data report to "Contour/<title>/<display>", and each
  // velocity-component report name to itself.
  std::map<std::string, std::string> getPCAAvailableReportsMap() const;
  // Velocity-component report name ("Data/Node Data/...") to what it belongs
  // to: "Overall" in a single-phase case, "Mixture" or a phase name otherwise.
  std::map<std::string, std::string> getVelocityComponentMap() const;

private:
  typedef const char* const* MenuTable;

  void logError(const char* p_szText, const char* p_szDetail = nullptr) const;
  void logDebug(const char* p_szText, const char* p_szDetail = nullptr) const;

  void readModels();
  void readGeometry();
  void addModelSpecificImageReports();

  void addReport(const std::string& p_stringName, const std::string& p_stringPath);
  static std::string joinPath(const std::string& p_a1, const std::string& p_a2, const std::string& p_a3,
                              const std::string& p_a4, const std::string& p_a5);
  static std::string joinPath(const std::string& p_a1, const std::string& p_a2, const std::string& p_a3,
                              const std::string& p_a4);
  static std::string joinPath(const std::string& p_a1, const std::string& p_a2, const std::string& p_a3);
  static std::string joinPath(const std::string& p_a1);
  static std::string vectorPath(const std::string& p_stringView, const std::string& p_stringTitle,
                                const std::string& p_stringDisplay, const std::string& p_stringKind);
  static std::string contourPath(const std::string& p_stringView, const std::string& p_stringTitle,
                                 const std::string& p_stringDisplay);
  static std::string residualsPath();
  static std::string nodeDataPath(const std::string& p_stringDisplay);

  // Image reports.
  void createReportList();
  void createMultiphaseReportList();
  void addSpecificModelReports(const char* const p_aszReportPropertyMenu[]);
  void addSpecificMultiphaseModelReports(const char* const p_aszReportPropertyMenu[]);
  void addMixtureOnlyModelReports(const char* p_szModel, bool p_bEulerian,
                                  const char* const p_aszReportPropertyMenu[]);
  void addSpecificModelReports(ReportModels::KirvenModels p_Model);
  void addSpecificModelReports(ReportModels::KirvenModels p_Model,
                               ReportModels::MultiphaseModels p_ActiveMultiphaseModel);
  void addImageReports(MenuTable p_aszTable, ReportMenuReader::RowWidth p_eRowWidth,
                       std::string& p_stringMessage);
  void addImageItem(const std::string& p_stringView, const char* p_szTitle, bool p_bVectors,
                    const ReportImageItem& p_item, bool p_bMultiphase, std::string& p_stringMessage);
  void addResidualsReport(std::string& p_stringMessage);
  void logTableGuard(ReportMenuReader::Guard p_eGuard, const std::string& p_stringMessage) const;

  // Data reports, the PCA map and the velocity components.
  void createPCAReportList();
  void createMultiphasePCAReportList();
  void addSpecificModelPCAReports(const char* const p_aszReportPropertyMenu[]);
  void addSpecificMultiphaseModelPCAReports(const char* const p_aszReportPropertyMenu[]);
  void addSpecificModelPCAReports(ReportModels::KirvenModels p_Model);
  void addSpecificModelPCAReports(ReportModels::KirvenModels p_Model,
                                  ReportModels::MultiphaseModels p_ActiveMultiphaseModel);
  void createVelocityComponentReport(const char* const p_aszReportPropertyMenu[]);
  void createMultiphaseVelocityComponentReport(const char* const p_aszReportPropertyMenu[]);
  void mapVelocityVectorReports(const std::string& p_stringLabel, const std::string& p_stringName);
  void addPCAReport(const std::string& p_stringName);
  std::vector<ReportDataItem> collectDataItems(MenuTable p_aszTable,
                                               ReportMenuReader::RowWidth p_eRowWidth,
                                               const std::string& p_stringMessage);
  void addDataReports(const std::vector<ReportDataItem>& p_aItems);

  ReportCatalogueLog m_log;
  std::map<std::string, std::string> m_mapAvailableReports;
  std::map<std::string, std::string> m_mapPCAAvailableReports;
  std::map<std::string, std::string> m_mapVelocityComponents;
  std::vector<std::string> m_astringAvailableReports;
  bool m_bPDFModel = false;
  bool m_bKEpsilonModel = false;
  bool m_bKOmegaModel = false;
  bool m_bDORadiationModel = false;
  bool m_bP1RadiationModel = false;
  bool m_bRosselandRadiationModel = false;
  bool m_bDPMModel = false;
  bool m_b3DCase = false;
  bool m_b2DCase = false;
  bool m_b2DAxisymmetricCase = false;
  bool m_bMultiphase = false;
  bool m_bPCAZoneIDs = false;
  ReportModels::MultiphaseModels m_eActiveMultiphaseModel = ReportModels::UNIDENTIFIED;
  ReportCaseQueries m_queries;
  ReportRowExpander m_expander;
};

#endif
