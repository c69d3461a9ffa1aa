#ifndef TORVA_ICAPE_UNIT_REPORT_IMPL_H
#define TORVA_ICAPE_UNIT_REPORT_IMPL_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ICapeUnitReportImplGeneric.h"
#include "ReportExportRewriter.h"

class ReportImagePlot;

// The unit's report object: the reports of the case loaded when it was made
// (the catalogue's names and paths), the selection words that ask the
// solver for the range of the last display or name the colour scale, and
// the reports themselves as files packed into one octet sequence.
//
// PCA zones ("zone-ids-for-pca", three-dimensional cases only) are read
// once; a zone for which the solver knows no surface is left out of every
// data report.
class ICapeUnitReportImpl : public ICapeUnitReportImplGeneric {
public:
  // Reads the catalogue, the phases, the geometry and the PCA zones of the
  // loaded case; exceptions of the catalogue's solver queries pass on.
  explicit ICapeUnitReportImpl(const char* p_szComponentName);
  ~ICapeUnitReportImpl() override;

  CAPEOPEN100::Common::Types::CapeArrayString* GetReports() override;
  char* GetSelectedReport() override;
  CapeArrayOctet* GetImageReport(const char* p_szReportName) override;

  std::string generateReportFile() override;
  std::string generateReport() override;

  void generateReportList();
  // The "default-value" of the case parameter "model-views".
  std::string getDefaultView();
  // Data reports come from time-averaged variables when the case asks for
  // time-averaged outputs and PCA data ("time-average-outputs",
  // "time-average-pca").
  void setTimeAveragePCAStatus();

private:
  // What generateReportFile answers when the selection names no report.
  static const char kNoReportFile[];

  struct PCASurface {
    int m_iZoneID;
    int m_iSurfaceID;
  };

  void readPCAZones();
  // The zones that have a surface, in the case's order.
  std::vector<PCASurface> pcaSurfaces() const;
  std::string selectionAnswer(const char* p_szSelection);
  std::string scaleFileName();
  // Raise ReportFailure; the bridge's exceptions pass on.
  CapeArrayOctet* singleFileRecord(const char* p_szRecordName, const std::string& p_stringFile);
  CapeArrayOctet* imageRecord(const std::string& p_stringFile);
  CapeArrayOctet* multiSurfaceRecord(const std::vector<PCASurface>& p_aSurfaces,
                                     const std::string& p_stringNames,
                                     const std::string& p_stringFile);
  std::string selectAndRead(const char* p_szSelection);

  void exportCellValues(const std::string& p_stringVariable);
  void exportNodePositions();
  void exportGridConnectivity();
  void exportNodeValues(const std::string& p_stringVariable);
  void drawResiduals(const std::string& p_stringSelection);
  void drawImage(const ReportImagePlot& p_plot);
  void noReport();
  std::string timeAveragedVariable(const std::string& p_stringVariable);
  std::string nodePositionScalar();
  void logSurfaceName(int p_iSurfaceID);
  // Rewrites the export into the output (which may be the export itself).
  // Any failure is logged and leaves no output file, so that no earlier or
  // half-written file is answered in its place.
  void rewriteExport(const std::string& p_stringExport, const std::string& p_stringOutput,
                     ReportExportRewriter::Form p_eForm, bool p_bLogOpening);

  bool m_bMultiphase;
  std::vector<int> m_aiPCAZoneIDs;
  std::vector<int> m_aiPCASurfaceIDs;
  bool m_b3DCase;
  int m_iNrPCAZones;
  bool m_bTimeAveragePCA;
  std::map<std::string, std::string> m_mapAvailableReports;
};

#endif
