#ifndef TORVA_ICAPE_UNIT_REPORT_IMPL_GENERIC_H
#define TORVA_ICAPE_UNIT_REPORT_IMPL_GENERIC_H

#include <string>
#include <vector>

#include "CAPEOPEN100.hh"
#include "ICapeIdentificationImplGeneric.h"

struct StorageFileNames;

// The report object's behaviour that needs no solver: the selection,
// ProduceReport, Destroy and a default GetImageReport. The report list, the
// selection's answer and the report files come from the layer above.
class ICapeUnitReportImplGeneric
    : public ICapeIdentificationImplGeneric<POA_CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport> {
public:
  typedef CAPEOPEN100::Business::UnitOp::Unit::CapeArrayOctet CapeArrayOctet;

  explicit ICapeUnitReportImplGeneric(const char* p_szComponentName);
  ~ICapeUnitReportImplGeneric() override;

  // The unit's record, not owned; the unit hands it over once, right after
  // creating the servant. Answers the servant.
  ICapeUnitReportImplGeneric* setStorageFileNames(StorageFileNames* p_pStorageFileNames);

  // Produces the file of the selected report and answers its name.
  virtual std::string generateReportFile() = 0;
  // The obsolete plot routine behind ProduceReport; answers its message.
  virtual std::string generateReport() = 0;

  // A calculation that did not complete: no verdict stays selected (the
  // selection is none, as in a new object) and no image drawn before it is
  // answered again.
  void forgetVerdict();

  // ICapeUnitReport
  CAPEOPEN100::Common::Types::CapeArrayString* GetReports() override = 0;
  char* GetSelectedReport() override = 0;
  void SetSelectedReport(const char* p_szReport) override;
  char* ProduceReport() override;
  // Files named "<base>.NodeCoordinates", ".GridConnectivity" or ".NodeData"
  // per surface ("<base>_<index><extension>"), for layers that fill the
  // surface count and names. Failures answer the error record.
  CapeArrayOctet* GetImageReport(const char* p_szReportName) override;
  CORBA::Boolean Destroy() override;

protected:
  // The selection, null when none is made.
  const char* selectedReport() const { return m_szSelectedReport.in(); }
  // Makes a copy of the text the selection, as it stands.
  void selectReport(const char* p_szReport);

  StorageFileNames* m_pStorageFileNames;
  CAPEOPEN100::Common::Types::CapeArrayString m_astringReports;
  CORBA::String_var m_szSelectedReport;
  // The last file report generation produced.
  std::string m_stringReportFile;
  int m_iNrPCASurfaces;
  std::vector<std::string> m_astringPCASurfaceNames;
};

#endif
