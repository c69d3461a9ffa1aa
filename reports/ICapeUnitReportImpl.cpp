// The report object: construction, the report list, the selection words,
// the obsolete ProduceReport plots, and GetImageReport's packing of report
// files into records.

#include "ICapeUnitReportImpl.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "CAvailableReports.h"
#include "CapeErrors.h"
#include "CommandText.h"
#include "FolderSetting.h"
#include "HostStringList.h"
#include "InputChecks.h"
#include "Mirvak.h"
#include "ReportFailure.h"
#include "ReportFile.h"
#include "ReportPath.h"
#include "ReportRangeValue.h"
#include "ReportRecords.h"

using CAPEOPEN100::Common::Error::ECapeUnknown;

namespace {

using HeapText = std::unique_ptr<char, void (*)(void*)>;

// Hands a string the solver allocated to a holder that releases it through Mirvak::freeString when
// the holder goes out of scope. A null pointer gives an empty holder, which tests false; the
// callers rely on that to spot a failed query.
HeapText heapText(char* p_szText) { return HeapText(p_szText, &Mirvak::freeString); }

// An exact, case-sensitive comparison; both texts must be non-null, which is why selectionAnswer
// checks for null before calling it.
bool isOneOf(const char* p_szText, const char* p_szWord) {
  return std::strcmp(p_szText, p_szWord) == 0;
}

// The text up to its first line break.
std::string firstLine(const std::string& p_stringText) {
  // When the text has no line break, find_first_of gives npos and substr takes the whole text. For
  // example "1.5e3\r\nmore" gives "1.5e3", and "2.0" stays "2.0".
  return p_stringText.substr(0, p_stringText.find_first_of("\r\n"));
}

// The size check comes first so that the offset given to compare cannot wrap below zero. For
// example "pressure.dat" ends with ".dat", while ".da" is shorter than ".dat" and gives false.
bool endsWith(const std::string& p_stringText, const std::string& p_stringEnd) {
  return p_stringText.size() >= p_stringEnd.size() &&
         p_stringText.compare(p_stringText.size() - p_stringEnd.size(), p_stringEnd.size(),
                              p_stringEnd) == 0;
}

// Forgets the data record a request leaves, however the request ends.
class DataRecordReset {
public:
  typedef CAPEOPEN100::Business::UnitOp::Unit::CapeArrayOctet CapeArrayOctet;
  // Clears both fields as soon as it is made, so that a record left by an earlier request is never
  // taken for this one. The destructor clears them again on every way out, exceptions included. It
  // holds references, so the two fields must outlive the object.
  DataRecordReset(std::unique_ptr<CapeArrayOctet>& p_pRecord, std::string& p_stringFile)
      : m_pRecord(p_pRecord), m_stringFile(p_stringFile) {
    clear();
  }
  ~DataRecordReset() { clear(); }
  DataRecordReset(const DataRecordReset&) = delete;
  DataRecordReset& operator=(const DataRecordReset&) = delete;

private:
  void clear() {
    m_pRecord.reset();
    m_stringFile.clear();
  }
  std::unique_ptr<CapeArrayOctet>& m_pRecord;
  std::string& m_stringFile;
};

// A selection word whose answer could not be had; GetSelectedReport turns
// it into its own exception.
class SelectionFailure : public std::runtime_error {
public:
  // The message text is never read: GetSelectedReport catches every exception alike and throws its
  // own in its place.
  SelectionFailure() : std::runtime_error("selection") {}
};

}  // namespace

// The flags and the zone count start out false or zero before loadCase sets them. An exception
// from loadCase leaves the constructor, so no object is made.
ICapeUnitReportImpl::ICapeUnitReportImpl(const char* p_szComponentName)
    : ICapeUnitReportImplGeneric(p_szComponentName),
      m_bMultiphase(false),
      m_b3DCase(false),
      m_iNrPCAZones(0),
      m_bTimeAveragePCA(false) {
  log(3, "Entering ICapeUnitReportImpl Constructor");
  loadCase();
}

ICapeUnitReportImpl::~ICapeUnitReportImpl() {
  logQuietly(3, "Entering ICapeUnitReportImpl Destructor");
}

// loadCase runs first; if it throws, the cached file name and the time-average flag keep their
// values. Clearing the file name makes drawImage and drawResiduals draw again, since both skip the
// drawing when the remembered name matches and the file exists.
void ICapeUnitReportImpl::refreshCase() {
  log(3, "Entering ICapeUnitReportImpl::refreshCase");
  loadCase();
  // An image of the earlier case may have the same file name.
  m_stringReportFile.clear();
  m_bTimeAveragePCA = false;
}

// Everything is read before anything is changed.
void ICapeUnitReportImpl::loadCase() {
  // Every query writes into locals, and the members are swapped in only after all the queries have
  // succeeded, so an exception leaves the previous case whole. The catalogue is kept in its own
  // block so that it is destroyed before any state changes.
  std::map<std::string, std::string> reports;
  {
    CAvailableReports catalogue(m_pLogger.in());
    reports = catalogue.getAvailableReportsMap();
  }
  // The case counts as multiphase only when the solver reports more than one phase; a single phase
  // counts as single-phase.
  const bool multiphase = Mirvak::countMultiphasePhases() > 1;
  const bool threeD = Mirvak::isKirvenCase3D();
  // A two-dimensional case has no PCA zones, whatever the case lists.
  PCAZones zones = threeD ? readPCAZones() : PCAZones();

  m_mapAvailableReports.swap(reports);
  m_bMultiphase = multiphase;
  m_b3DCase = threeD;
  m_aiPCAZoneIDs.swap(zones.m_aiZoneIDs);
  m_aiPCASurfaceIDs.swap(zones.m_aiSurfaceIDs);
  // This counts every zone ID read, including zones with no surface; pcaSurfaces leaves those out
  // later. A non-zero count is what selects the per-zone paths in GetImageReport and in the
  // exports.
  m_iNrPCAZones = static_cast<int>(m_aiPCAZoneIDs.size());
}

// Scans the parameter names for "zone-ids-for-pca". Each match starts the zones again, so the last
// match decides the result. The leading integer of each option text becomes a zone ID. If the
// surface lookup throws, the surface vector stays empty and every zone is warned about, so the two
// returned vectors can differ in length.
ICapeUnitReportImpl::PCAZones ICapeUnitReportImpl::readPCAZones() {
  PCAZones zones;
  HostStringList names(Mirvak::getParameters(2));
  for (std::size_t n = 0; n < names.size(); ++n) {
    if (std::strcmp(names[n], "zone-ids-for-pca") != 0) continue;
    HeapText options = heapText(Mirvak::getParameterProperty("zone-ids-for-pca", "option-list"));
    HostStringList items(Mirvak::schemeListToStringArray(options.get()));
    // The option text is released as soon as it has been turned into the item list; it is not
    // needed after that.
    options.reset();
    zones = PCAZones();
    if (items.size() == 0) {
      log(0, "ERROR:  The parameter \"zone-ids-for-pca\" was found but the option list is empty.");
      continue;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      zones.m_aiZoneIDs.push_back(CommandText::leadingInt(items[i]));
    }
    const int count = static_cast<int>(zones.m_aiZoneIDs.size());
    try {
      // unique_ptr<int[]> frees the array with delete[]; exactly count entries are copied out, one
      // surface ID per zone, in zone order.
      std::unique_ptr<int[]> surfaces(Mirvak::getSurfaceIDs(count, zones.m_aiZoneIDs.data()));
      zones.m_aiSurfaceIDs.assign(surfaces.get(), surfaces.get() + count);
    } catch (...) {
      log(0,
          "ERROR:  An exception was thrown in the ICapeUnitReportImpl Constructor when retrieving "
          "surface IDs.");
    }
    // A zone gets a warning when its surface entry is missing (the lookup threw) or is
    // UNKNOWN_SURFACE_ID. For example, zones {3, 7} with surfaces {12, UNKNOWN} warn about zone 7
    // only.
    for (int i = 0; i < count; ++i) {
      if (static_cast<std::size_t>(i) < zones.m_aiSurfaceIDs.size() &&
          zones.m_aiSurfaceIDs[i] != Mirvak::UNKNOWN_SURFACE_ID) {
        continue;
      }
      log(0, Mirvak::format("WARNING:  The PCA zone %d has no surface in the KIRVEN case and is "
                            "left out of the data reports.",
                            zones.m_aiZoneIDs[i])
                 .c_str());
    }
  }
  return zones;
}

std::string ICapeUnitReportImpl::reportPath(const std::string& p_stringName) const {
  const auto found = m_mapAvailableReports.find(p_stringName);
  return found == m_mapAvailableReports.end() ? std::string() : found->second;
}

// Walks only as far as the shorter of the two vectors, so after a failed surface lookup it returns
// nothing. For example, zones {3, 7, 9} with surfaces {12, UNKNOWN, 15} give the pairs (3, 12) and
// (9, 15).
std::vector<ICapeUnitReportImpl::PCASurface> ICapeUnitReportImpl::pcaSurfaces() const {
  std::vector<PCASurface> surfaces;
  for (std::size_t i = 0; i < m_aiPCAZoneIDs.size() && i < m_aiPCASurfaceIDs.size(); ++i) {
    if (m_aiPCASurfaceIDs[i] == Mirvak::UNKNOWN_SURFACE_ID) continue;
    surfaces.push_back({m_aiPCAZoneIDs[i], m_aiPCASurfaceIDs[i]});
  }
  return surfaces;
}

// The list is rebuilt on every call. Under the CORBA mapping, the caller owns the returned
// sequence.
CAPEOPEN100::Common::Types::CapeArrayString* ICapeUnitReportImpl::GetReports() {
  log(3, "Entering ICapeUnitReportImpl::GetReports");
  generateReportList();
  return new CAPEOPEN100::Common::Types::CapeArrayString(m_astringReports);
}

void ICapeUnitReportImpl::generateReportList() {
  log(3, "Entering ICapeUnitReportImpl::generateReportList");
  // The simulator is offered one report; the catalogue's names are asked
  // for by name through GetImageReport.
  m_astringReports.length(1);
  // string_dup is needed because a string sequence element takes ownership of the char* assigned
  // to it.
  m_astringReports[0] = CORBA::string_dup("default report");
}

std::string ICapeUnitReportImpl::getDefaultView() {
  log(3, "Entering ICapeUnitReportImpl::getDefaultView");
  // When the solver gives no value, the answer is the empty string.
  HeapText view = heapText(Mirvak::getParameterProperty("model-views", "default-value"));
  return view ? view.get() : "";
}

// Any exception from selectionAnswer, whether a SelectionFailure or one from a solver query,
// becomes ECapeUnknown. Callers such as imageRecord catch ECapeUnknown for that reason. The
// duplicated string belongs to the caller, who releases it with CORBA::string_free.
char* ICapeUnitReportImpl::GetSelectedReport() {
  log(3, "Entering ICapeUnitReportImpl::GetSelectedReport");
  try {
    return CORBA::string_dup(selectionAnswer(selectedReport()).c_str());
  } catch (...) {
    log(0, "ERROR:  An exception was thrown.");
    throw ECapeUnknown(1, "Unable to retrieve the selected report.", " ", "ICapeUnitReport",
                       "GetSelectedReport.", "Server did not generate the requested report.");
  }
}

// A null selection and "report #1" and "report #2" answer empty. "max value" and "min value" ask
// the solver for the range of its last display. "scale filename" builds a path. Any other
// selection is answered with itself; for example, "velocity contour plot" answers "velocity
// contour plot".
std::string ICapeUnitReportImpl::selectionAnswer(const char* p_szSelection) {
  if (!p_szSelection) return "";
  if (isOneOf(p_szSelection, "report #1") || isOneOf(p_szSelection, "report #2")) return "";
  if (isOneOf(p_szSelection, "max value") || isOneOf(p_szSelection, "min value")) {
    HeapText value = heapText(isOneOf(p_szSelection, "max value") ? Mirvak::getMaxValue()
                                                                  : Mirvak::getMinValue());
    if (!value) throw SelectionFailure();
    return value.get();
  }
  if (isOneOf(p_szSelection, "scale filename")) return scaleFileName();
  return p_szSelection;
}

// Joins the KIRVEN_INC folder with the solver's version. For example, folder "/opt/k" and version
// "19" give "/opt/k/kirven19/addons/corba/lib/scale001.jpg". A missing setting, a missing version
// or a version that is not a plain file name throws SelectionFailure.
std::string ICapeUnitReportImpl::scaleFileName() {
  std::string installation;
  std::string problem;
  if (!FolderSetting("KIRVEN_INC").read(installation, problem)) {
    log(0, ("ERROR:  " + problem).c_str());
    throw SelectionFailure();
  }
  HeapText version = heapText(Mirvak::getKirvenVersion());
  if (!version) throw SelectionFailure();
  // It becomes a folder name in the path.
  if (!InputChecks::isPlainFileName(version.get())) {
    logDetail(0, "ERROR:  The solver version is not a plain version text:  ", version.get());
    throw SelectionFailure();
  }
  return installation + "/kirven" + version.get() + "/addons/corba/lib/scale001.jpg";
}

// The answer is always the "has not been implemented" text, whatever was drawn. Only a
// CORBA::UserException from the drawing is swallowed; other exceptions pass on. A
// three-dimensional case draws in the default view, a two-dimensional case without one.
std::string ICapeUnitReportImpl::generateReport() {
  log(3, "Entering ICapeUnitReportImpl::generateReport");
  log(0, "");
  log(0, "WARNING:  This call is unexpected;  This an obsolete function that is not maintained.");
  log(0, "");
  // A plot drawn here replaces the display a cached image's range would be
  // read from: that image must be drawn again.
  m_stringReportFile.clear();
  // selectedReport can give null, which is read as an empty selection; an empty selection matches
  // no plot and no material.
  const std::string selection = selectedReport() ? selectedReport() : "";
  auto plot = [this](const char* p_szDisplayType, const char* p_szQuantity,
                     const char* p_szVariable) {
    if (m_b3DCase) {
      const std::string view = getDefaultView();
      Mirvak::generateGraphics(view.c_str(), p_szDisplayType, p_szQuantity, p_szVariable);
    } else {
      Mirvak::generateGraphics(p_szDisplayType, p_szQuantity, p_szVariable);
    }
  };
  try {
    if (selection == "velocity vector plot") {
      log(3, "Creating velocity vector plot");
      plot("vector", "velocity", "velocity-magnitude");
    } else if (selection == "velocity contour plot") {
      log(3, "Creating velocity contour plot");
      plot("contour", "velocity", "velocity-magnitude");
    } else if (selection == "residuals plot") {
      log(3, "Creating residual plot");
      Mirvak::generateGraphics("plot/residuals");
    } else if (selection == "temperature contour plot") {
      log(3, "Creating temperature contour plot");
      plot("contour", "temperature", "temperature");
    } else if (selection == "pressure contour plot") {
      log(3, "Creating pressure contour plot");
      plot("contour", "pressure", "pressure");
    } else {
      // The first material whose name occurs anywhere in the selection gets a mass-fraction
      // contour, and the loop stops there. When no material name occurs in it, nothing is drawn.
      HostStringList materials(Mirvak::getMaterialNames());
      for (std::size_t i = 0; i < materials.size(); ++i) {
        if (selection.find(materials[i]) == std::string::npos) continue;
        logDetail(3, "Creating species contour plot for component ", materials[i]);
        plot("contour", "mass-fraction", materials[i]);
        break;
      }
    }
  } catch (const CORBA::UserException&) {
    // The bridge has logged why; the answer below is the same either way.
  }
  std::string answer = "The report \"" + selection + "\" has not been implemented";
  // The answer is capped at 999 characters, so a very long selection name cannot make it longer.
  if (answer.size() > 999) answer.resize(999);
  return answer;
}

// Selects the named report, then has generateReportFile write its file, so the selection stays
// changed after the call. A ReportFailure is logged and answered with ReportRecords::error(). A
// CORBA::UserException from drawing a display passes on; any other exception passes on too.
ICapeUnitReportImpl::CapeArrayOctet* ICapeUnitReportImpl::GetImageReport(
    const char* p_szReportName) {
  log(3, "Entering ICapeUnitReportImpl::GetImageReport");
  const std::string name = p_szReportName ? p_szReportName : "";
  // The kind comes from the catalogue's path, not from words in the name.
  const ReportPath path(reportPath(name));
  // This is true as soon as any zone IDs were read, even when none of them has a surface; that
  // case fails at the empty check below.
  const bool multiSurface = path.isData() && m_iNrPCAZones != 0;
  // The record a data export leaves belongs to this request alone.
  DataRecordReset reset(m_pDataRecord, m_stringDataRecordFile);
  try {
    selectReport(name.c_str());
    std::vector<PCASurface> surfaces;
    std::string names;
    if (multiSurface) {
      surfaces = pcaSurfaces();
      if (surfaces.empty()) throw ReportFailure("ERROR:  No PCA zone of the KIRVEN case has a surface.");
      for (const PCASurface& surface : surfaces) {
        HeapText surfaceName = heapText(Mirvak::getSurfaceNameFromID(surface.m_iSurfaceID));
        if (!surfaceName) {
          throw ReportFailure(
              Mirvak::format("ERROR:  The KIRVEN case gave no name for the surface %d.",
                             surface.m_iSurfaceID));
        }
        // The names are joined in zone order with ", " between them; for example "inlet, outlet".
        if (!names.empty()) names += ", ";
        names += surfaceName.get();
      }
      // Checked before anything is exported: a header that cannot hold
      // the names fails the report.
      if (names.size() >= ReportRecords::kSurfaceNamesWidth) {
        throw ReportFailure("ERROR:  The surface names do not fit the report header:  " + names);
      }
    }

    std::string file;
    try {
      // generateReportFile reads the selection made above, so the two steps must stay in this
      // order.
      file = generateReportFile();
    } catch (const CORBA::UserException&) {
      // A contour or vector plot that fails is the caller's to hear of;
      // an export or a residual plot that was not written is answered
      // with the error record (the bridge has logged why).
      if (path.kind() == ReportPath::IMAGE) throw;
      m_stringReportFile.clear();
      throw ReportFailure("");
    }
    // kNoReportFile is what comes back when the selection names no report, or when an image path
    // cannot be parsed.
    if (file == kNoReportFile) throw ReportFailure("");
    // The multi-surface check must come before isData, because a multi-surface report is also a
    // data report.
    if (multiSurface) return multiSurfaceRecord(surfaces, names, file);
    if (path.isData()) return dataRecord(file);
    if (path.kind() == ReportPath::RESIDUALS) return singleFileRecord(ReportRecords::kResidualsName, file);
    return imageRecord(file);
  } catch (const ReportFailure& failure) {
    // An empty message means the reason was already logged where the failure arose.
    if (*failure.what()) log(0, failure.what());
    logDetail(0, "ERROR:  The image report is not available:   ", name.c_str());
    return ReportRecords::error();
  }
}

// The record kept by rewriteExport is used only when it was built for this very file; any other
// file is read from disk instead. A kept record shorter than two fields plus ten bytes is refused.
// release passes ownership to the caller, so the DataRecordReset destructor then finds nothing to
// free.
ICapeUnitReportImpl::CapeArrayOctet* ICapeUnitReportImpl::dataRecord(const std::string& p_stringFile) {
  if (!m_pDataRecord || m_stringDataRecordFile != p_stringFile) {
    // Written by the solver as it stands (grid connectivity).
    return singleFileRecord(ReportRecords::kDataName, p_stringFile);
  }
  if (m_pDataRecord->length() < 2 * ReportRecords::kFieldWidth + 10) {
    throw ReportFailure("ERROR:  The image report file size is zero");
  }
  return m_pDataRecord.release();
}

// A file under ten bytes is treated as empty. The same ten-byte floor is used for image, scale and
// per-zone files below.
ICapeUnitReportImpl::CapeArrayOctet* ICapeUnitReportImpl::singleFileRecord(
    const char* p_szRecordName, const std::string& p_stringFile) {
  ReportFile file(p_stringFile);
  if (!file.isOpen()) throw ReportFailure("ERROR:  The report file could not be opened:  " + p_stringFile);
  if (file.size() < 10) throw ReportFailure("ERROR:  The image report file size is zero");
  return ReportRecords::file(p_szRecordName, file);
}

// Goes through the public selection calls, so the answers are produced exactly as the simulator
// receives them and failures arrive as ECapeUnknown. String_var frees the duplicated answer once
// it has been copied into the returned string.
std::string ICapeUnitReportImpl::selectAndRead(const char* p_szSelection) {
  SetSelectedReport(p_szSelection);
  CORBA::String_var answer = GetSelectedReport();
  return answer.in();
}

ICapeUnitReportImpl::CapeArrayOctet* ICapeUnitReportImpl::imageRecord(
    const std::string& p_stringFile) {
  ReportFile image(p_stringFile);
  if (!image.isOpen()) throw ReportFailure("ERROR:  The report file could not be opened:  " + p_stringFile);
  if (image.size() < 10) throw ReportFailure("ERROR:  The image report file size is zero");

  // The selection is changed three times to read the scale and the range, then restored on both
  // the success and the failure path, so the caller's selection survives.
  const std::string remembered = selectedReport() ? selectedReport() : "";
  std::string scale, minimum, maximum;
  try {
    scale = selectAndRead("scale filename");
    minimum = selectAndRead("min value");
    maximum = selectAndRead("max value");
  } catch (const ECapeUnknown&) {
    // GetSelectedReport has logged the failure.
    SetSelectedReport(remembered.c_str());
    throw ReportFailure("");
  }
  SetSelectedReport(remembered.c_str());
  // Only the first line of an answer is used, and it must convert to a range field. For example,
  // an empty answer or "n/a" fails the report and names which end (minimum or maximum) it was for.
  auto rangeField = [](const std::string& p_stringAnswer, const char* p_szEnd) {
    std::string field;
    if (!ReportRangeValue::fieldText(firstLine(p_stringAnswer), field)) {
      throw ReportFailure(std::string("ERROR:  The ") + p_szEnd + " of the display is not a number:  " +
                          firstLine(p_stringAnswer));
    }
    return field;
  };
  const std::string minimumField = rangeField(minimum, "minimum");
  const std::string maximumField = rangeField(maximum, "maximum");

  // The scale path comes from the "scale filename" answer and is opened only after both ends of
  // the range have been checked.
  ReportFile scaleImage(scale);
  if (!scaleImage.isOpen()) throw ReportFailure("ERROR:  The image scale file could not be opened:  " + scale);
  if (scaleImage.size() < 10) throw ReportFailure("ERROR:  The image scale file size is zero");
  return ReportRecords::image(minimumField, maximumField, image, scaleImage);
}

// For example, "pressure.dat" with zones 3 and 9 gives "pressure_3.dat" and "pressure_9.dat", and
// the count text "2". files owns the opened files and pointers only borrows them, so every file
// stays open until the record is built.
ICapeUnitReportImpl::CapeArrayOctet* ICapeUnitReportImpl::multiSurfaceRecord(
    const std::vector<PCASurface>& p_aSurfaces, const std::string& p_stringNames,
    const std::string& p_stringFile) {
  // The per-zone files are named after the generated ".dat" file.
  if (!endsWith(p_stringFile, ".dat")) {
    throw ReportFailure("ERROR:  The data report did not produce a \".dat\" file:  " + p_stringFile);
  }
  // Takes off the four characters of ".dat" checked just above.
  const std::string base = p_stringFile.substr(0, p_stringFile.size() - 4);
  std::vector<std::unique_ptr<ReportFile>> files;
  std::vector<ReportFile*> pointers;
  for (const PCASurface& surface : p_aSurfaces) {
    const std::string path = base + "_" + std::to_string(surface.m_iZoneID) + ".dat";
    files.emplace_back(new ReportFile(path));
    if (!files.back()->isOpen()) throw ReportFailure("ERROR:  The report file could not be opened:  " + path);
    if (files.back()->size() < 10) throw ReportFailure("ERROR:  The image report file size is zero");
    pointers.push_back(files.back().get());
  }
  return ReportRecords::multiSurface(std::to_string(p_aSurfaces.size()), p_stringNames, pointers);
}
