// Report files: images of the solver's displays, the residual plot, and the
// exported field data rewritten into the data reports' column forms.

#include <memory>

#include "HostStringList.h"
#include "ICapeUnitReportImpl.h"
#include "CommandText.h"
#include "Mirvak.h"
#include "ReportCaseQueries.h"
#include "ReportFailure.h"
#include "ReportFile.h"
#include "ReportImagePlot.h"
#include "ReportPath.h"
#include "ReportRecords.h"
#include "WorkingFiles.h"

// The same text is logged and given back as the file name; GetImageReport compares against it to
// detect that no report was made.
const char ICapeUnitReportImpl::kNoReportFile[] = "ERROR:  unable to create image file";

namespace {

// The fixed names under which residual plots and position and connectivity reports are answered.
// The per-zone names are built from the last two.
const char kResidualsFile[] = "Residuals.jpeg";
const char kNodePositionsFile[] = "TORVA_node_positions.dat";
const char kGridConnectivityFile[] = "TORVA_grid_connectivity.dat";

using HeapText = std::unique_ptr<char, void (*)(void*)>;

HeapText heapText(char* p_szText) { return HeapText(p_szText, &Mirvak::freeString); }

// The leading integer of the parameter's value text; the value text is released once it has been
// read.
int parameterValue(const char* p_szName) {
  HeapText value = heapText(Mirvak::getParameterValue(p_szName));
  return CommandText::leadingInt(value.get());
}

}  // namespace

// Parameter names are compared without regard to case. Time-averaged PCA stays on only when both
// "time-average-outputs" and "time-average-pca" are non-zero; when outputs are zero or absent, it
// is turned off.
void ICapeUnitReportImpl::setTimeAveragePCAStatus() {
  log(3, "Entering ICapeUnitReportImpl::setTimeAveragePCAStatus()");
  HostStringList names(Mirvak::getParameters(4));
  bool timeAverageOutputs = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (Mirvak::isEqualNoCase(names[i], "time-average-pca")) {
      m_bTimeAveragePCA = parameterValue(names[i]) != 0;
    } else if (Mirvak::isEqualNoCase(names[i], "time-average-outputs")) {
      timeAverageOutputs = parameterValue(names[i]) != 0;
    }
  }
  if (!timeAverageOutputs) m_bTimeAveragePCA = false;
}

// Forgets any kept record first, so that a record from an earlier export cannot be taken for this
// one. It then dispatches on the kind of catalogue path for the selection. Each branch sets
// m_stringReportFile, which is what gets returned. Solver exceptions pass on to the caller.
std::string ICapeUnitReportImpl::generateReportFile() {
  log(3, "Entering ICapeUnitReportImpl::generateReportFile");
  m_pDataRecord.reset();
  m_stringDataRecordFile.clear();
  setTimeAveragePCAStatus();
  const std::string selection = selectedReport() ? selectedReport() : "";
  const std::string pathText = reportPath(selection);
  logDetail(3, "stringReport =    ", pathText.c_str());

  const ReportPath path(pathText);
  ReportImagePlot plot;
  switch (path.kind()) {
    case ReportPath::CELL_VALUES:
      log(0, "");
      log(0, "WARNING:  Requests for Cell Data unexpected.  Requests for Node Data are expected.");
      logDetail(0, "Requested Data Report:  ", pathText.c_str());
      log(0, "");
      exportCellValues(path.variable());
      break;
    case ReportPath::NODE_POSITIONS:
      exportNodePositions();
      break;
    case ReportPath::GRID_CONNECTIVITY:
      exportGridConnectivity();
      break;
    case ReportPath::NODE_VALUES:
      exportNodeValues(path.variable());
      break;
    case ReportPath::RESIDUALS:
      drawResiduals(selection);
      break;
    case ReportPath::IMAGE:
      // A path that does not parse as a plot is answered as if no report had been named.
      if (plot.parse(pathText, m_bMultiphase)) {
        drawImage(plot);
      } else {
        noReport();
      }
      break;
    case ReportPath::NONE:
      noReport();
      break;
  }
  return m_stringReportFile;
}

void ICapeUnitReportImpl::noReport() {
  m_stringReportFile = kNoReportFile;
  log(0, kNoReportFile);
}

// The solver writes "<variable>.dat", and that file is rewritten in place with its record kept.
void ICapeUnitReportImpl::exportCellValues(const std::string& p_stringVariable) {
  logDetail(3, "Controller has requested cell values for:  ", p_stringVariable.c_str());
  Mirvak::saveCellData(p_stringVariable.c_str());
  m_stringReportFile = p_stringVariable + ".dat";
  rewriteExport(m_stringReportFile, m_stringReportFile, ReportExportRewriter::VALUES, false, true);
}

// Node positions come from the export of some scalar. This is "temperature", or, for an
// "euler-euler" or "ddpm" multiphase case, the first phase whose name is acceptable for a path.
// For example, phases {"air", "water"} give "air-temperature".
std::string ICapeUnitReportImpl::nodePositionScalar() {
  if (m_bMultiphase) {
    HeapText model = heapText(Mirvak::getActiveMultiphaseModel());
    const std::string active = model ? model.get() : "";
    if (active == "euler-euler" || active == "ddpm") {
      // The first phase the catalogue takes: a name the export command
      // would refuse is skipped there too.
      HostStringList phases(Mirvak::getPhaseNames());
      for (std::size_t i = 0; i < phases.size(); ++i) {
        if (ReportCaseQueries::isSafePathName(phases[i])) return std::string(phases[i]) + "-temperature";
      }
      throw ReportFailure("ERROR:  No phase name of the KIRVEN case can stand in the export of the node "
                          "positions.");
    }
  }
  return "temperature";
}

// The name is only logged; a surface with no name is passed over silently.
void ICapeUnitReportImpl::logSurfaceName(int p_iSurfaceID) {
  HeapText name = heapText(Mirvak::getSurfaceNameFromID(p_iSurfaceID));
  if (name) logDetail(3, "Calling Mirvak::saveNodeData for surface:  ", name.get());
}

// With PCA zones, each zone with a surface is exported on its own. For example, zone 3 with
// "temperature" goes to "temperature-3.dat", rewritten into "TORVA_node_positions_3.dat". No
// record is kept, since multiSurfaceRecord reads those files. The function ends on the base name,
// from which multiSurfaceRecord derives the per-zone names.
void ICapeUnitReportImpl::exportNodePositions() {
  const std::string scalar = nodePositionScalar();
  log(3, "Controller has requested node positions");
  if (m_iNrPCAZones != 0) {
    for (const PCASurface& surface : pcaSurfaces()) {
      const std::string zone = std::to_string(surface.m_iZoneID);
      m_stringReportFile = "TORVA_node_positions_" + zone + ".dat";
      const std::string exported = scalar + "-" + zone + ".dat";
      logSurfaceName(surface.m_iSurfaceID);
      Mirvak::saveNodeData(exported.c_str(), scalar.c_str(), surface.m_iSurfaceID);
      rewriteExport(exported, m_stringReportFile,
                    ReportExportRewriter::POSITIONS_WITH_FIRST_COLUMN, true, false);
    }
    m_stringReportFile = kNodePositionsFile;
    return;
  }
  const std::string exported = scalar + ".dat";
  Mirvak::saveNodeData(exported.c_str(), scalar.c_str());
  m_stringReportFile = kNodePositionsFile;
  rewriteExport(exported, m_stringReportFile, ReportExportRewriter::POSITIONS_TWO_COLUMNS, true,
                true);
}

// No rewrite happens and no record is kept, so dataRecord reads the connectivity file itself.
void ICapeUnitReportImpl::exportGridConnectivity() {
  log(3, "Controller has requested grid connectivity");
  m_stringReportFile = kGridConnectivityFile;
  // The solver writes the files under their final names.
  if (m_iNrPCAZones != 0) {
    for (const PCASurface& surface : pcaSurfaces()) Mirvak::saveGridConnectivity(surface.m_iZoneID);
  } else {
    Mirvak::saveGridConnectivity();
  }
}

// For example, without multiphase "velocity" gives "mean-velocity". With phases "water" and
// "water-vapour", "water-vapour-velocity" gives "water-vapour-mean-velocity".
std::string ICapeUnitReportImpl::timeAveragedVariable(const std::string& p_stringVariable) {
  if (!m_bMultiphase) return "mean-" + p_stringVariable;
  // A phase's variable is named "<phase>-<variable>" and its mean
  // "<phase>-mean-<variable>"; a phase name that merely occurs in it does
  // not make it that phase's, and of two phases that both begin it ("water",
  // "water-vapour") the longer is its own.
  std::string phase;
  HostStringList phases(Mirvak::getPhaseNames());
  for (std::size_t i = 0; i < phases.size(); ++i) {
    const std::string candidate = phases[i];
    // Skipping candidates that are no longer than the current match keeps the longest phase that
    // begins the variable.
    if (candidate.empty() || candidate.size() <= phase.size()) continue;
    // Comparing one character beyond the phase requires the dash, so "waterfall-x" does not count
    // as the phase "water".
    if (p_stringVariable.compare(0, candidate.size() + 1, candidate + "-") == 0) phase = candidate;
  }
  const std::string exported = phase.empty()
                                   ? "mean-" + p_stringVariable
                                   : phase + "-mean" + p_stringVariable.substr(phase.size());
  logDetail(3, "Exporting data for ", exported.c_str());
  return exported;
}

// Files are named after the requested variable even when its mean is exported, so the per-zone
// names match the ones multiSurfaceRecord derives. For example, "pressure" with zone 3 gives
// "pressure_3.dat". With time averaging on, the warnings are logged once for each zone.
void ICapeUnitReportImpl::exportNodeValues(const std::string& p_stringVariable) {
  logDetail(3, "Controller has requested node values for:  ", p_stringVariable.c_str());
  auto exportedVariable = [this, &p_stringVariable]() {
    if (!m_bTimeAveragePCA) return p_stringVariable;
    logDetail(0, "WARNING:  Time-averaged PCA reports were requested for ",
              p_stringVariable.c_str());
    log(0, "WARNING:  Not all data reports can be time-averaged.");
    return timeAveragedVariable(p_stringVariable);
  };
  if (m_iNrPCAZones != 0) {
    for (const PCASurface& surface : pcaSurfaces()) {
      m_stringReportFile = p_stringVariable + "_" + std::to_string(surface.m_iZoneID) + ".dat";
      logSurfaceName(surface.m_iSurfaceID);
      const std::string exported = exportedVariable();
      Mirvak::saveNodeData(m_stringReportFile.c_str(), exported.c_str(), surface.m_iSurfaceID);
      rewriteExport(m_stringReportFile, m_stringReportFile, ReportExportRewriter::VALUES, false,
                    false);
    }
    m_stringReportFile = p_stringVariable + ".dat";
    return;
  }
  const std::string file = p_stringVariable + ".dat";
  const std::string exported = exportedVariable();
  Mirvak::saveNodeData(file.c_str(), exported.c_str());
  m_stringReportFile = file;
  rewriteExport(file, file, ReportExportRewriter::VALUES, false, true);
}

// The resolution is set even when the drawing is skipped. The cached name is cleared by
// refreshCase and generateReport, which forces a new drawing.
void ICapeUnitReportImpl::drawResiduals(const std::string& p_stringSelection) {
  Mirvak::setImageResolution("640", "490");
  if (m_stringReportFile == kResidualsFile && WorkingFiles::exists(kResidualsFile)) return;
  // Until the plot has been drawn no file is remembered, so a failed
  // drawing is tried again next time.
  m_stringReportFile.clear();
  Mirvak::generateGraphics(p_stringSelection.c_str());
  m_stringReportFile = kResidualsFile;
}

// Works as the residual plot does, but keyed on the plot's own file name, so another display or a
// deleted file is drawn again.
void ICapeUnitReportImpl::drawImage(const ReportImagePlot& p_plot) {
  Mirvak::setImageResolution("640", "490");
  if (p_plot.fileName() == m_stringReportFile && WorkingFiles::exists(m_stringReportFile)) return;
  m_stringReportFile.clear();
  p_plot.draw();
  m_stringReportFile = p_plot.fileName();
}

// When the output is a different file, its stale copy is removed first; if that removal fails,
// nothing is written.
void ICapeUnitReportImpl::rewriteExport(const std::string& p_stringExport,
                                        const std::string& p_stringOutput,
                                        ReportExportRewriter::Form p_eForm, bool p_bLogOpening,
                                        bool p_bKeepRecord) {
  if (p_stringOutput != p_stringExport && !WorkingFiles::removeStale(p_stringOutput)) {
    logDetail(0, "ERROR:  An earlier file could not be removed:  ", p_stringOutput.c_str());
    return;
  }
  ReportFile exported(p_stringExport);
  if (!exported.isOpen()) {
    logDetail(0, "ERROR:  The file could not be opened:  ", p_stringExport.c_str());
    // An export that cannot be read must not be answered as rewritten.
    if (p_stringOutput == p_stringExport) WorkingFiles::removeStale(p_stringOutput);
    return;
  }
  // The opening is logged only for the position exports, which are the callers that pass true
  // here.
  if (p_bLogOpening) logDetail(3, "The file was successfully opened:  ", p_stringExport.c_str());
  try {
    std::unique_ptr<CapeArrayOctet> record(
        ReportRecords::rewrittenData(exported, m_b3DCase, p_eForm, p_stringOutput));
    if (p_bKeepRecord) {
      m_pDataRecord = std::move(record);
      m_stringDataRecordFile = p_stringOutput;
    }
  } catch (const ReportFailure& failure) {
    log(0, failure.what());
    // A raw or half-written export must not pass for a rewritten one.
    exported.close();
    WorkingFiles::removeStale(p_stringOutput);
  }
}
