#ifndef TORVA_ICAPE_UNIT_REPORT_IMPL_H
#define TORVA_ICAPE_UNIT_REPORT_IMPL_H

#include <map>
#include <memory>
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
// The case is read when the object is made and again by refreshCase, which
// the unit calls when it restores another case. PCA zones ("zone-ids-for-pca",
// three-dimensional cases only): a zone for which the solver knows no
// surface is left out of every data report.
class ICapeUnitReportImpl : public ICapeUnitReportImplGeneric {
public:
  // Reads the catalogue, the phases, the geometry and the PCA zones of the
  // loaded case; exceptions of the catalogue's solver queries pass on.
  explicit ICapeUnitReportImpl(const char* p_szComponentName);
  ~ICapeUnitReportImpl() override;

  // Reads the loaded case again, as the constructor does, and forgets the
  // last image drawn. The selection stays. When a solver query fails, its
  // exception passes on and the object keeps the case it had.
  void refreshCase();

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

protected:
  // The catalogue's report names and paths.
  std::map<std::string, std::string> m_mapAvailableReports;

private:
  // What generateReportFile answers when the selection names no report.
  static const char kNoReportFile[];

  struct PCASurface {
    int m_iZoneID;
    int m_iSurfaceID;
  };

  // The zone IDs of the case and the surface ID of each, in order.
  struct PCAZones {
    std::vector<int> m_aiZoneIDs;
    std::vector<int> m_aiSurfaceIDs;
  };

  void loadCase();
  PCAZones readPCAZones();
  // The catalogue's path of a report name; empty for a name it does not hold.
  std::string reportPath(const std::string& p_stringName) const;
  // The zones that have a surface, in the case's order.
  std::vector<PCASurface> pcaSurfaces() const;
  std::string selectionAnswer(const char* p_szSelection);
  std::string scaleFileName();
  // Raise ReportFailure; the bridge's exceptions pass on.
  CapeArrayOctet* singleFileRecord(const char* p_szRecordName, const std::string& p_stringFile);
  // The data record of the file: the one its rewrite built, else the file.
  CapeArrayOctet* dataRecord(const std::string& p_stringFile);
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
  // p_bKeepRecord keeps the data record built on the way (m_pDataRecord),
  // which spares GetImageReport reading the file back.
  void rewriteExport(const std::string& p_stringExport, const std::string& p_stringOutput,
                     ReportExportRewriter::Form p_eForm, bool p_bLogOpening, bool p_bKeepRecord);

  bool m_bMultiphase;
  std::vector<int> m_aiPCAZoneIDs;
  std::vector<int> m_aiPCASurfaceIDs;
  bool m_b3DCase;
  int m_iNrPCAZones;
  bool m_bTimeAveragePCA;
  // The data record of the last single-file export and the file it holds;
  // lives only within one GetImageReport.
  std::unique_ptr<CapeArrayOctet> m_pDataRecord;
  std::string m_stringDataRecordFile;
};

#endif
