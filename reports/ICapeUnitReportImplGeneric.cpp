/*
 * Implements the solver-independent part of the unit report servant: it stores the report
 * selection, turns the verdicts "#t" and "#f" into "true" and "false", forwards ProduceReport to
 * generateReport, and builds image reports. GetImageReport selects the requested report and asks
 * generateReportFile for a file. It then packs that file, or one file per surface when a surface
 * count is set, into octet records through ReportRecords. Any ReportFailure on the way is logged
 * and answered with the error record instead of reaching the caller.
 */
#include "ICapeUnitReportImplGeneric.h"

#include <cstring>
#include <memory>

#include "ReportFailure.h"
#include "ReportFile.h"
#include "ReportRecords.h"

namespace {

const char* const kSurfaceExtensions[] = {".NodeCoordinates", ".GridConnectivity", ".NodeData"};

// False for a null text, so a null report name matches nothing.
bool contains(const char* p_szText, const char* p_szPart) {
  return p_szText != nullptr && std::strstr(p_szText, p_szPart) != nullptr;
}

bool endsWith(const std::string& p_stringText, const std::string& p_stringEnd) {
  return p_stringText.size() >= p_stringEnd.size() &&
         p_stringText.compare(p_stringText.size() - p_stringEnd.size(), p_stringEnd.size(),
                              p_stringEnd) == 0;
}

}  // namespace

ICapeUnitReportImplGeneric::ICapeUnitReportImplGeneric(const char* p_szComponentName)
    : ICapeIdentificationImplGeneric(p_szComponentName),
      m_pStorageFileNames(nullptr),
      m_iNrPCASurfaces(0) {
  log(3, "Entering ICapeUnitReportImplGeneric Constructor");
}

ICapeUnitReportImplGeneric::~ICapeUnitReportImplGeneric() {
  logQuietly(3, "Entering ICapeUnitReportImplGeneric Destructor");
}

ICapeUnitReportImplGeneric* ICapeUnitReportImplGeneric::setStorageFileNames(
    StorageFileNames* p_pStorageFileNames) {
  log(3, "Entering ICapeUnitReportImplGeneric::setStorageFileNames");
  m_pStorageFileNames = p_pStorageFileNames;
  return this;
}

void ICapeUnitReportImplGeneric::selectReport(const char* p_szReport) {
  // Assigning to the String_var frees the previous selection; a null argument leaves no selection
  // at all.
  m_szSelectedReport = p_szReport ? CORBA::string_dup(p_szReport) : nullptr;
}

void ICapeUnitReportImplGeneric::SetSelectedReport(const char* p_szReport) {
  log(3, "Entering ICapeUnitReportImplGeneric::SetSelectedReport");
  logDetail(3, "Report selected = ", p_szReport);
  const bool converged = p_szReport != nullptr && std::strcmp(p_szReport, "#t") == 0;
  const bool failed = p_szReport != nullptr && std::strcmp(p_szReport, "#f") == 0;
  if (converged || failed) {
    // The unit's verdict ends a calculation: every image drawn before it
    // shows the old solution and must be drawn again.
    m_stringReportFile.clear();
    selectReport(converged ? "true" : "false");
    return;
  }
  // Any other text, including null, is stored as given.
  selectReport(p_szReport);
}

void ICapeUnitReportImplGeneric::forgetVerdict() {
  log(3, "Entering ICapeUnitReportImplGeneric::forgetVerdict");
  m_stringReportFile.clear();
  selectReport(nullptr);
}

char* ICapeUnitReportImplGeneric::ProduceReport() {
  log(3, "Entering ICapeUnitReportImplGeneric::ProduceReport");
  const std::string message = generateReport();
  logDetail(3, "Report Generated:  ", message.c_str());
  // The caller receives its own CORBA string copy and must release it.
  return CORBA::string_dup(message.c_str());
}

CORBA::Boolean ICapeUnitReportImplGeneric::Destroy() {
  log(3, "Entering ICapeUnitReportImplGeneric::Destroy");
  return true;
}

ICapeUnitReportImplGeneric::CapeArrayOctet* ICapeUnitReportImplGeneric::GetImageReport(
    const char* p_szReportName) {
  log(3, "Entering ICapeUnitReportImplGeneric::GetImageReport");
  try {
    // Only names containing "Contour" or "Node" are image reports; any other name, including null,
    // goes straight to the error record.
    if (!contains(p_szReportName, "Contour") && !contains(p_szReportName, "Node")) {
      throw ReportFailure("");
    }
    // The count is read before generateReportFile runs, so the branch follows the surface count as
    // it stood on entry.
    const bool multiSurface = m_iNrPCASurfaces != 0;
    selectReport(p_szReportName);
    const std::string file = generateReportFile();
    if (!multiSurface) {
      ReportFile data(file);
      if (!data.isOpen()) throw ReportFailure("");
      return ReportRecords::file(ReportRecords::kDataName, data);
    }

    // A negative count fails here, after the report file has already been generated.
    if (m_iNrPCASurfaces < 0) throw ReportFailure("");
    std::string names;
    for (const std::string& name : m_astringPCASurfaceNames) {
      if (!names.empty()) names += ", ";
      names += name;
    }
    const char* extension = nullptr;
    // The generated name must end in one of the three extensions, and its stem is then reused for
    // each surface.
    for (const char* candidate : kSurfaceExtensions) {
      if (endsWith(file, candidate)) extension = candidate;
    }
    if (!extension) {
      throw ReportFailure("ERROR:  Unable to identify the extension of the report file generated.");
    }
    const std::string base = file.substr(0, file.size() - std::strlen(extension));
    std::vector<std::unique_ptr<ReportFile>> files;
    std::vector<ReportFile*> pointers;
    for (int i = 0; i < m_iNrPCASurfaces; ++i) {
      // Example: with two surfaces and "run.NodeData", the files opened are "run_0.NodeData" and
      // "run_1.NodeData".
      files.emplace_back(new ReportFile(base + "_" + std::to_string(i) + extension));
      // A file that will not open or holds fewer than 10 bytes fails the whole report; files
      // opened so far are released by their unique_ptr as the exception unwinds.
      if (!files.back()->isOpen() || files.back()->size() < 10) {
        throw ReportFailure("ERROR:  The report file size is zero");
      }
      pointers.push_back(files.back().get());
    }
    // The surface count is sent as text, then the comma-separated names, then the files in index
    // order.
    return ReportRecords::multiSurface(std::to_string(m_iNrPCASurfaces), names, pointers);
  } catch (const ReportFailure& failure) {
    // A failure with no text adds only the generic error line.
    if (*failure.what()) log(0, failure.what());
    log(0, "ERROR:  The Report is not available - returning Error Header");
    return ReportRecords::error();
  }
}
