/*
 * Builds the report catalogue of the case loaded in the solver. The constructor asks the Mirvak
 * layer whether the case is multiphase, which models are on and which geometry it has, stores the
 * answers in flag fields, and then turns menu tables into reports. Image reports come from
 * addImageReports, which reads a table with ReportMenuReader, expands each row through m_expander
 * and writes vector and contour names and paths. Data reports come from collectDataItems and
 * addDataReports. Every report passes through addReport into one name-to-path map and one ordered
 * name list, while the PCA and velocity-component maps are filled alongside; all filling happens
 * in the constructor and the getters only copy the results.
 */
#include "CAvailableReports.h"

#include <cstring>
#include <utility>

#include "Mirvak.h"
#include "ReportMenuTables.h"
#include "ReportPath.h"

using namespace ReportMenuTables;
using ReportModels::KirvenModels;
using ReportModels::MultiphaseModels;

namespace {

// A menu table as handed to ReportMenuReader; how its strings are laid out is up to that reader,
// and this file only passes the pointer along.
typedef const char* const* MenuTable;

const char kResiduals[] = "Residuals";
const char kDataTitle[] = "Data";
// Logged by both the image and the data list builders when multiphaseBaseTable finds no table for
// the active model.
const char kUnidentifiedModel[] = "ERROR:  Unidentified multiphase model";

// The velocity reports of a geometry and the velocity components among them.
struct VelocityTables {
  // The table whose rows become the velocity image and data reports.
  MenuTable m_aszMenu;
  // The table whose rows become the velocity-component entries; it is read only by the PCA
  // builders, never by the image builders.
  MenuTable m_aszComponents;
};

// Any value other than CASE_3D or CASE_2D, CASE_2D_AXISYMMETRIC included, falls to the
// axisymmetric tables, so the caller must pass a geometry value.
VelocityTables singlePhaseVelocityTables(KirvenModels p_eGeometry) {
  switch (p_eGeometry) {
    case ReportModels::CASE_3D:
      return {aszVelocity3DMenu, aszVelocityComponents3D};
    case ReportModels::CASE_2D:
      return {aszVelocity2DMenu, aszVelocityComponents2D};
    default:
      return {aszVelocityAxisymmetricMenu, aszVelocityComponentsAxisymmetric};
  }
}

// The outer default covers EULER_EULER, DDPM and also UNIDENTIFIED, so an unknown model gets the
// Eulerian tables; the callers filter UNIDENTIFIED out before they get here. The inner defaults
// send every geometry other than 3D and 2D to the axisymmetric tables.
VelocityTables multiphaseVelocityTables(KirvenModels p_eGeometry, MultiphaseModels p_eModel) {
  switch (p_eModel) {
    case ReportModels::MIXTURE:
      switch (p_eGeometry) {
        case ReportModels::CASE_3D:
          return {aszMixtureVelocity3DMenu, aszMixtureVelocityComponents3D};
        case ReportModels::CASE_2D:
          return {aszMixtureVelocity2DMenu, aszMixtureVelocityComponents2D};
        default:
          return {aszMixtureVelocityAxisymmetricMenu, aszMixtureVelocityComponentsAxisymmetric};
      }
    case ReportModels::VOF:
      switch (p_eGeometry) {
        case ReportModels::CASE_3D:
          return {aszVOFVelocity3DMenu, aszVOFVelocityComponents3D};
        case ReportModels::CASE_2D:
          return {aszVOFVelocity2DMenu, aszVOFVelocityComponents2D};
        default:
          return {aszVOFVelocityAxisymmetricMenu, aszVOFVelocityComponentsAxisymmetric};
      }
    default:
      switch (p_eGeometry) {
        case ReportModels::CASE_3D:
          return {aszEulerianVelocity3DMenu, aszEulerianVelocityComponents3D};
        case ReportModels::CASE_2D:
          return {aszEulerianVelocity2DMenu, aszEulerianVelocityComponents2D};
        default:
          return {aszEulerianVelocityAxisymmetricMenu, aszEulerianVelocityComponentsAxisymmetric};
      }
  }
}

// Euler-Euler and DDPM share one base table. A null return tells the caller to log
// kUnidentifiedModel and skip the base reports.
MenuTable multiphaseBaseTable(MultiphaseModels p_eModel) {
  switch (p_eModel) {
    case ReportModels::MIXTURE:
      return aszMixtureBaseReportMenu;
    case ReportModels::VOF:
      return aszVOFBaseReportMenu;
    case ReportModels::EULER_EULER:
    case ReportModels::DDPM:
      return aszEulerianBaseReportMenu;
    default:
      // No base table fits an unknown model.
      return nullptr;
  }
}

// Selects the Eulerian tables, and decides which mixture-only models are refused or skipped.
bool isEulerian(MultiphaseModels p_eModel) {
  return p_eModel == ReportModels::EULER_EULER || p_eModel == ReportModels::DDPM;
}

// True only for the three geometry values, which are routed to the velocity tables rather than to
// the model switch.
bool isGeometry(KirvenModels p_eModel) {
  return p_eModel == ReportModels::CASE_3D || p_eModel == ReportModels::CASE_2D ||
         p_eModel == ReportModels::CASE_2D_AXISYMMETRIC;
}

// Turns a solver-allocated string into a std::string and hands the pointer to Mirvak::freeString
// in both the null and the non-null case. A null pointer gives an empty string, which matches no
// model name.
std::string takeString(char* p_szText) {
  std::string text = p_szText ? p_szText : "";
  Mirvak::freeString(p_szText);
  return text;
}

}  // namespace

// ---- Construction -----------------------------------------------------------

CAvailableReports::CAvailableReports(TORVA::ILogger_ptr p_pLogger)
    : m_log(p_pLogger), m_queries(m_log), m_expander(m_queries) {
  // m_queries is built from m_log and m_expander from m_queries; that only works because the
  // header declares m_log, m_queries and m_expander in that order, so reordering those members
  // would hand an unbuilt object to a constructor.
  logDebug("Entering CAvailableReports Constructor");

  // One phase, or none, is a single-phase case.
  if (Mirvak::countMultiphasePhases() > 1) {
    // Stays false for a single-phase case, and then m_eActiveMultiphaseModel keeps its
    // UNIDENTIFIED default without being logged as an error.
    m_bMultiphase = true;
    // The comparison is exact and case-sensitive. "Mixture" or "VOF" would fall through to
    // UNIDENTIFIED.
    const std::string model = takeString(Mirvak::getActiveMultiphaseModel());
    if (model == "mixture") {
      m_eActiveMultiphaseModel = ReportModels::MIXTURE;
    } else if (model == "euler-euler") {
      m_eActiveMultiphaseModel = ReportModels::EULER_EULER;
    } else if (model == "vof") {
      m_eActiveMultiphaseModel = ReportModels::VOF;
    } else if (model == "ddpm") {
      m_eActiveMultiphaseModel = ReportModels::DDPM;
    } else {
      logError("ERROR:  Unable to identify the active multiphase model.");
      m_eActiveMultiphaseModel = ReportModels::UNIDENTIFIED;
    }
    // The expander learns the model before any table is read, even when it is UNIDENTIFIED.
    m_expander.setMultiphaseModel(m_eActiveMultiphaseModel);
  }

  // Both reads must come before the list builders, which branch on the flags they set; otherwise
  // every flag would still be false.
  readModels();
  readGeometry();

  if (m_bMultiphase) {
    createMultiphaseReportList();
  } else {
    createReportList();
  }
  // Runs after the base list, so the base report names come first in m_astringAvailableReports and
  // the model-specific names follow.
  addModelSpecificImageReports();
}

CAvailableReports::~CAvailableReports() { logDebug("Entering CAvailableReports Destructor"); }

// Each row pairs a solver query with a pointer to the flag member it sets. Flags are only ever set
// to true, never cleared, and several may be true at once; for example, K-Epsilon and K-Omega can
// both be reported.
void CAvailableReports::readModels() {
  struct ModelQuery {
    bool (*m_pfnQuery)();
    bool CAvailableReports::*m_pbFlag;
    const char* m_szTrace;
  };
  const ModelQuery queries[] = {
      {&Mirvak::isPDFModelEnabled, &CAvailableReports::m_bPDFModel,
       "The PDF combustion model is active in the KIRVEN case."},
      {&Mirvak::isKEpsilonModelEnabled, &CAvailableReports::m_bKEpsilonModel,
       "The K-Epsilon turbulence model is active in the KIRVEN case."},
      {&Mirvak::isKOmegaModelEnabled, &CAvailableReports::m_bKOmegaModel,
       "The K-Omega turbulence model is active in the KIRVEN case."},
      {&Mirvak::isDORadiationModelEnabled, &CAvailableReports::m_bDORadiationModel,
       "The Discrete Ordinance radiation model is active in the KIRVEN case."},
      {&Mirvak::isP1RadiationModelEnabled, &CAvailableReports::m_bP1RadiationModel,
       "The P-1 radiation model is active in the KIRVEN case."},
      {&Mirvak::isRosselandRadiationModelEnabled, &CAvailableReports::m_bRosselandRadiationModel,
       "The Rosseland radiation model is active in the KIRVEN case."},
      {&Mirvak::isDPMModelEnabled, &CAvailableReports::m_bDPMModel,
       "The Discrete Phase model (DPM) is active in the KIRVEN case."},
  };
  for (const ModelQuery& query : queries) {
    if (query.m_pfnQuery()) {
      // Writes through the pointer-to-member, so adding a model needs only a new row and a new
      // bool field.
      this->*query.m_pbFlag = true;
      logDebug(query.m_szTrace);
    }
  }
}

void CAvailableReports::readGeometry() {
  // Exactly one of the three geometry flags ends up true, and 3D is tested before axisymmetric.
  if (Mirvak::isKirvenCase3D()) {
    logDebug("The KIRVEN case is 3D.");
    m_b3DCase = true;
    // Only the presence of PCA zones matters here; the report servant reads
    // the zone IDs itself.
    char** optionParameters = Mirvak::getParameters(2);
    bool found = false;
    // Stops at a null array, at the array's null terminator, or at the first match, whichever
    // comes first.
    for (char** name = optionParameters; name && *name && !found; ++name) {
      found = std::strcmp(*name, "zone-ids-for-pca") == 0;
    }
    // The array is released before the option list is read, so optionParameters must not be used
    // past this line.
    Mirvak::deleteStringArray(optionParameters);
    if (found) {
      const std::string options =
          takeString(Mirvak::getParameterProperty("zone-ids-for-pca", "option-list"));
      char** zones = Mirvak::schemeListToStringArray(options.c_str());
      // A non-null array whose first entry is null counts as an empty list, is logged, and leaves
      // m_bPCAZoneIDs false.
      if (zones && zones[0]) {
        // Only a 3D case can set this flag. In a 3D case left without it, the PCA builders are
        // never called.
        m_bPCAZoneIDs = true;
      } else {
        logError("ERROR:  The parameter \"zone-ids-for-pca\" was found but the option list is empty.");
      }
      Mirvak::deleteStringArray(zones);
    }
  } else if (Mirvak::isKirvenCaseAxisymmetric()) {
    logDebug("The KIRVEN case is 2D Axisymmetric.");
    // The axisymmetric case gets no zone check, because the PCA builders run for every non-3D
    // case.
    m_b2DAxisymmetricCase = true;
  } else {
    logDebug("The KIRVEN case is 2D.");
    m_b2DCase = true;
  }
}

// Turns each true flag into a call of the matching addSpecificModelReports overload, in the order
// of the steps array. The geometry step always fires once, because readGeometry sets exactly one
// geometry flag.
void CAvailableReports::addModelSpecificImageReports() {
  if (m_bMultiphase) {
    // The PDF, discrete-phase and species tables have no multiphase form.
    const std::pair<bool, KirvenModels> steps[] = {
        {m_bKEpsilonModel, ReportModels::K_EPSILON},
        {m_bKOmegaModel, ReportModels::K_OMEGA},
        {m_bDORadiationModel, ReportModels::DO},
        {m_bP1RadiationModel, ReportModels::P1},
        {m_bRosselandRadiationModel, ReportModels::ROSSELAND},
        {m_b3DCase, ReportModels::CASE_3D},
        {m_b2DCase, ReportModels::CASE_2D},
        {m_b2DAxisymmetricCase, ReportModels::CASE_2D_AXISYMMETRIC},
    };
    for (const auto& step : steps) {
      // Every step carries the same multiphase model, so an UNIDENTIFIED model logs one error per
      // true flag here.
      if (step.first) addSpecificModelReports(step.second, m_eActiveMultiphaseModel);
    }
    return;
  }
  // Exactly one of the PDF and species tables is always added in a single-phase case, ahead of the
  // other models.
  addSpecificModelReports(m_bPDFModel ? ReportModels::PDF : ReportModels::NON_PDF);
  const std::pair<bool, KirvenModels> steps[] = {
      {m_bKEpsilonModel, ReportModels::K_EPSILON},
      {m_bKOmegaModel, ReportModels::K_OMEGA},
      {m_bDORadiationModel, ReportModels::DO},
      {m_bP1RadiationModel, ReportModels::P1},
      {m_bRosselandRadiationModel, ReportModels::ROSSELAND},
      {m_bDPMModel, ReportModels::DPM},
      {m_b3DCase, ReportModels::CASE_3D},
      {m_b2DCase, ReportModels::CASE_2D},
      {m_b2DAxisymmetricCase, ReportModels::CASE_2D_AXISYMMETRIC},
  };
  for (const auto& step : steps) {
    if (step.first) addSpecificModelReports(step.second);
  }
}

// ---- Getters ----------------------------------------------------------------

std::vector<std::string> CAvailableReports::getAvailableReports() const {
  logDebug("Entering CAvailableReports::getAvailableReports");
  // Each getter answers a copy, so callers can change the result without touching the catalogue.
  return m_astringAvailableReports;
}

std::map<std::string, std::string> CAvailableReports::getAvailableReportsMap() const {
  logDebug("Entering CAvailableReports::getAvailableReportsMap");
  return m_mapAvailableReports;
}

std::string CAvailableReports::getResidualReport() const {
  logDebug("Entering CAvailableReports::getResidualReport");
  return residualsPath();
}

std::map<std::string, std::string> CAvailableReports::getPCAAvailableReportsMap() const {
  logDebug("Entering CAvailableReports::getPCAAvailableReportsMap");
  return m_mapPCAAvailableReports;
}

std::map<std::string, std::string> CAvailableReports::getVelocityComponentMap() const {
  logDebug("Entering CAvailableReports::getVelocityComponentMap");
  return m_mapVelocityComponents;
}

// ---- Names, paths and logs --------------------------------------------------

void CAvailableReports::logError(const char* p_szText, const char* p_szDetail) const {
  m_log.logError(p_szText, p_szDetail);
}

void CAvailableReports::logDebug(const char* p_szText, const char* p_szDetail) const {
  m_log.logDebug(p_szText, p_szDetail);
}

void CAvailableReports::addReport(const std::string& p_stringName, const std::string& p_stringPath) {
  // The map keeps the last path for a name, while the list keeps every addition. For example,
  // adding "A" twice leaves one map entry and two list entries.
  m_mapAvailableReports[p_stringName] = p_stringPath;
  m_astringAvailableReports.push_back(p_stringName);
}

std::string CAvailableReports::joinPath(const std::string& p_a1, const std::string& p_a2,
                                        const std::string& p_a3, const std::string& p_a4,
                                        const std::string& p_a5) {
  // The title and display come before the view:
  // joinPath("Vector","front","Pressure","Static","Velocity") gives
  // "Vector/Pressure/Static/front/Velocity".
  return p_a1 + "/" + p_a3 + "/" + p_a4 + "/" + p_a2 + "/" + p_a5;
}

std::string CAvailableReports::joinPath(const std::string& p_a1, const std::string& p_a2,
                                        const std::string& p_a3, const std::string& p_a4) {
  // The same reordering as the five-part form: ("Contour","front","Pressure","Static") gives
  // "Contour/Pressure/Static/front".
  return p_a1 + "/" + p_a3 + "/" + p_a4 + "/" + p_a2;
}

std::string CAvailableReports::joinPath(const std::string& p_a1, const std::string& p_a2,
                                        const std::string& p_a3) {
  // This form keeps the argument order, so ("Data","Node Data","Static") gives "Data/Node
  // Data/Static".
  return p_a1 + "/" + p_a2 + "/" + p_a3;
}

std::string CAvailableReports::joinPath(const std::string& p_a1) { return p_a1; }

std::string CAvailableReports::vectorPath(const std::string& p_stringView,
                                          const std::string& p_stringTitle,
                                          const std::string& p_stringDisplay,
                                          const std::string& p_stringKind) {
  return joinPath("Vector", p_stringView, p_stringTitle, p_stringDisplay, p_stringKind);
}

std::string CAvailableReports::contourPath(const std::string& p_stringView,
                                           const std::string& p_stringTitle,
                                           const std::string& p_stringDisplay) {
  return joinPath("Contour", p_stringView, p_stringTitle, p_stringDisplay);
}

std::string CAvailableReports::residualsPath() { return joinPath(kResiduals); }

std::string CAvailableReports::nodeDataPath(const std::string& p_stringDisplay) {
  return joinPath("Data", "Node Data", p_stringDisplay);
}

// ---- Image reports ----------------------------------------------------------

void CAvailableReports::createReportList() {
  logDebug("Entering CAvailableReports::createReportList");
  // The message only collects lines for the debug log; no report depends on it.
  std::string message = "Available Reports:  \n\n";
  addImageReports(aszBaseReportMenu, ReportMenuReader::SINGLE_PHASE, message);
  addResidualsReport(message);
  // PCA lists are built for every 2D or axisymmetric case, but for a 3D case only when
  // readGeometry found a non-empty zone list.
  if (!m_b3DCase || m_bPCAZoneIDs) createPCAReportList();
  logDebug(message.c_str());
}

void CAvailableReports::createMultiphaseReportList() {
  logDebug("Entering CAvailableReports::createMultiphaseReportList");
  std::string message = "Available Reports:  \n\n";
  const MenuTable baseTable = multiphaseBaseTable(m_eActiveMultiphaseModel);
  // With no base table, the residuals report and the PCA lists are still built.
  if (baseTable) {
    addImageReports(baseTable, ReportMenuReader::MULTIPHASE, message);
  } else {
    logError(kUnidentifiedModel);
  }
  addResidualsReport(message);
  if (!m_b3DCase || m_bPCAZoneIDs) createMultiphasePCAReportList();
  logDebug(message.c_str());
}

void CAvailableReports::addResidualsReport(std::string& p_stringMessage) {
  const std::string name = residualsPath();
  // The report name comes from residualsPath while the path is the separate ReportPath constant,
  // so the name and the path differ.
  addReport(name, ReportPath::kResiduals);
  p_stringMessage += name + "\n";
}

void CAvailableReports::addSpecificModelReports(const char* const p_aszReportPropertyMenu[]) {
  logDebug(
      "Entering CAvailableReports::addSpecificModelReports(const char* p_aszReportPropertyMenu[])");
  // Each call logs its own block of names, separate from the base list's message.
  std::string message = "Additional Available Reports:  \n\n";
  addImageReports(p_aszReportPropertyMenu, ReportMenuReader::SINGLE_PHASE, message);
  logDebug(message.c_str());
}

void CAvailableReports::addSpecificMultiphaseModelReports(
    const char* const p_aszReportPropertyMenu[]) {
  logDebug(
      "Entering CAvailableReports::addSpecificMultiphaseModelReports(const char* "
      "p_aszReportPropertyMenu[])");
  std::string message = "Additional Available Reports:  \n\n";
  addImageReports(p_aszReportPropertyMenu, ReportMenuReader::MULTIPHASE, message);
  logDebug(message.c_str());
}

void CAvailableReports::addImageReports(MenuTable p_aszTable, ReportMenuReader::RowWidth p_eRowWidth,
                                        std::string& p_stringMessage) {
  // The views are fetched once per table and shared by both passes.
  const std::vector<std::string> views = m_queries.views(m_b3DCase);
  const bool multiphase = p_eRowWidth == ReportMenuReader::MULTIPHASE;
  // The vector pass runs over the whole table before the contour pass, so all vector names of a
  // table precede its contour names. A fresh reader per pass rereads the table from its start.
  for (const bool vectors : {true, false}) {
    ReportMenuReader reader(p_aszTable, p_eRowWidth);
    while (reader.nextMenu()) {
      ReportMenuRow row;
      while (reader.nextRow(row)) {
        // Rows are still consumed when there are no views, so the reader reaches its end and its
        // guard is logged, but no item is added.
        if (views.empty()) continue;
        // The row is expanded once, and its items are reused for every view.
        const std::vector<ReportImageItem> items = m_expander.imageItems(row);
        for (const std::string& view : views) {
          for (const ReportImageItem& item : items) {
            addImageItem(view, reader.title(), vectors, item, multiphase, p_stringMessage);
          }
        }
      }
      // Logged once per menu, after all its rows, with the message gathered so far as detail.
      logTableGuard(reader.guard(), p_stringMessage);
    }
  }
}

void CAvailableReports::addImageItem(const std::string& p_stringView, const char* p_szTitle,
                                     bool p_bVectors, const ReportImageItem& p_item,
                                     bool p_bMultiphase, std::string& p_stringMessage) {
  if (!p_bVectors) {
    const std::string name = contourPath(p_stringView, p_szTitle, p_item.m_stringDisplay);
    // Example path: view "front" and variable "pressure" give "front/contour/pressure"; in a
    // multiphase case the item's phase is inserted, as in "front/contour/water/pressure".
    std::string path = p_stringView + "/contour/";
    if (p_bMultiphase) path += p_item.m_stringPhase + "/";
    addReport(name, path + p_item.m_stringVariable);
    p_stringMessage += name + "\n";
    return;
  }
  const struct {
    const char* m_szKind;
    const char* m_szField;
  } kinds[] = {{"Velocity", "velocity"}, {"Relative Velocity", "rel-velocity"}};
  for (const auto& kind : kinds) {
    const std::string name = vectorPath(p_stringView, p_szTitle, p_item.m_stringDisplay, kind.m_szKind);
    std::string path = p_stringView + "/vector/";
    // In a multiphase path the vector phase sits before the field and the item phase after it:
    // "front/vector/air/velocity/water/pressure".
    if (p_bMultiphase) path += p_item.m_stringVectorPhase + "/";
    path += kind.m_szField;
    path += "/";
    if (p_bMultiphase) path += p_item.m_stringPhase + "/";
    addReport(name, path + p_item.m_stringVariable);
    p_stringMessage += name + "\n";
  }
}

void CAvailableReports::logTableGuard(ReportMenuReader::Guard p_eGuard,
                                      const std::string& p_stringMessage) const {
  // Nothing is logged when the reader ended cleanly.
  if (p_eGuard == ReportMenuReader::GUARD_NONE) return;
  // Any guard other than GUARD_NONE and GUARD_EMPTY_VARIABLE produces the phase message.
  logError(p_eGuard == ReportMenuReader::GUARD_EMPTY_VARIABLE
               ? "ERROR:  stringPropertyKIRVEN.empty is TRUE - this should never occur."
               : "ERROR:  stringPhase.empty is TRUE - this should never occur.");
  logDebug("stringMessage is currently\n", p_stringMessage.c_str());
}

void CAvailableReports::addSpecificModelReports(KirvenModels p_Model) {
  logDebug("Entering CAvailableReports::addSpecificModelReports(KirvenModels p_Model)");
  // The switch has no default, so a value not listed adds nothing and logs nothing beyond the
  // entry trace.
  switch (p_Model) {
    case ReportModels::PDF:
      addSpecificModelReports(aszPDFMenu);
      // The secondary PDF table is added only when the solver reports a secondary stream, and
      // always after the primary one.
      if (m_queries.isSecondaryStreamEnabled()) addSpecificModelReports(aszSecondaryPDFMenu);
      break;
    case ReportModels::DPM:
      addSpecificModelReports(aszDPMMenu);
      break;
    case ReportModels::K_EPSILON:
      addSpecificModelReports(aszKEpsilonMenu);
      break;
    case ReportModels::K_OMEGA:
      addSpecificModelReports(aszKOmegaMenu);
      break;
    case ReportModels::DO:
      addSpecificModelReports(aszDORadiationMenu);
      break;
    case ReportModels::P1:
      addSpecificModelReports(aszP1RadiationMenu);
      break;
    case ReportModels::ROSSELAND:
      addSpecificModelReports(aszRosselandRadiationMenu);
      break;
    case ReportModels::CASE_3D:
    case ReportModels::CASE_2D:
    case ReportModels::CASE_2D_AXISYMMETRIC:
      // Only the velocity menu is used here; the components table serves the PCA side.
      addSpecificModelReports(singlePhaseVelocityTables(p_Model).m_aszMenu);
      break;
    case ReportModels::NON_PDF:
      addSpecificModelReports(aszNonPDFSpeciesMenu);
      break;
  }
}

// Any non-Eulerian model, VOF included, gets the shared multiphase table. Euler-Euler and DDPM get
// an error line instead, and no reports.
void CAvailableReports::addMixtureOnlyModelReports(const char* p_szModel, bool p_bEulerian,
                                                   const char* const p_aszReportPropertyMenu[]) {
  // These models have no tables for the Euler-Euler phases.
  if (p_bEulerian) {
    const std::string message = std::string("ERROR:  p_Model=") + p_szModel +
                                " not compatible with Euler-Euler Multiphase Model";
    logError(message.c_str());
    return;
  }
  addSpecificMultiphaseModelReports(p_aszReportPropertyMenu);
}

void CAvailableReports::addSpecificModelReports(KirvenModels p_Model,
                                                MultiphaseModels p_ActiveMultiphaseModel) {
  logDebug(
      "Entering CAvailableReports::addSpecificModelReports(KirvenModels p_Model, MultiphaseModels "
      "p_ActiveMultiphaseModel)");
  // Checked before the geometry branch, so an unknown model gets no velocity reports either.
  if (p_ActiveMultiphaseModel == ReportModels::UNIDENTIFIED) {
    logError("ERROR:  Unidentified multiphase model.");
    return;
  }
  const bool eulerian = isEulerian(p_ActiveMultiphaseModel);
  if (isGeometry(p_Model)) {
    addSpecificMultiphaseModelReports(
        multiphaseVelocityTables(p_Model, p_ActiveMultiphaseModel).m_aszMenu);
    return;
  }
  switch (p_Model) {
    case ReportModels::K_EPSILON:
      // K-Epsilon is the one model with its own Eulerian table, so it never reaches the
      // mixture-only refusal.
      addSpecificMultiphaseModelReports(eulerian ? aszEulerianKEpsilonMenu : aszMixtureKEpsilonMenu);
      break;
    case ReportModels::K_OMEGA:
      addMixtureOnlyModelReports("K_OMEGA", eulerian, aszMultiphaseKOmegaMenu);
      break;
    case ReportModels::DO:
      addMixtureOnlyModelReports("DO", eulerian, aszMultiphaseDORadiationMenu);
      break;
    case ReportModels::P1:
      addMixtureOnlyModelReports("P1", eulerian, aszMultiphaseP1RadiationMenu);
      break;
    case ReportModels::ROSSELAND:
      addMixtureOnlyModelReports("ROSSELAND", eulerian, aszMultiphaseRosselandRadiationMenu);
      break;
    default:
      // PDF, discrete-phase and species tables have no multiphase images.
      break;
  }
}

// ---- Data reports, PCA map and velocity components ----------------------------

void CAvailableReports::createPCAReportList() {
  logDebug("Entering CAvailableReports::createPCAReportList");
  // Both fixed entries carry kDataTitle, so addDataReports gives them node-data reports but keeps
  // them out of the PCA map.
  std::vector<ReportDataItem> items = {
      {"Node Positions", "NodePositions", kDataTitle, ""},
      {"Grid Connectivity", "GridConnectivity", kDataTitle, ""},
  };
  for (ReportDataItem& item :
       collectDataItems(aszBaseReportMenu, ReportMenuReader::SINGLE_PHASE, "Available Reports:  \n\n")) {
    items.push_back(std::move(item));
  }
  addDataReports(items);

  // The order differs from the image side: geometry comes first here, and PDF or species is always
  // included.
  const std::pair<bool, KirvenModels> steps[] = {
      {m_b3DCase, ReportModels::CASE_3D},
      {m_b2DCase, ReportModels::CASE_2D},
      {m_b2DAxisymmetricCase, ReportModels::CASE_2D_AXISYMMETRIC},
      {true, m_bPDFModel ? ReportModels::PDF : ReportModels::NON_PDF},
      {m_bDPMModel, ReportModels::DPM},
      {m_bKEpsilonModel, ReportModels::K_EPSILON},
      {m_bKOmegaModel, ReportModels::K_OMEGA},
      {m_bDORadiationModel, ReportModels::DO},
      {m_bP1RadiationModel, ReportModels::P1},
      {m_bRosselandRadiationModel, ReportModels::ROSSELAND},
  };
  for (const auto& step : steps) {
    if (step.first) addSpecificModelPCAReports(step.second);
  }
}

void CAvailableReports::createMultiphasePCAReportList() {
  logDebug("Entering CAvailableReports::createMultiphasePCAReportList");
  std::vector<ReportDataItem> baseItems;
  const MenuTable baseTable = multiphaseBaseTable(m_eActiveMultiphaseModel);
  if (baseTable) {
    baseItems = collectDataItems(baseTable, ReportMenuReader::MULTIPHASE, "Available Reports:  \n\n");
  }
  std::vector<ReportDataItem> items;
  // Euler-Euler node positions are those of the first phase's temperature,
  // which needs a phase name that can stand in the export command.
  if (!isEulerian(m_eActiveMultiphaseModel) || !m_queries.phases().empty()) {
    items.push_back({"Node Positions", "NodePositions", kDataTitle, ""});
  } else {
    logError("WARNING:  No phase name of the KIRVEN case can stand in a report path: the node "
             "positions are not offered.");
  }
  items.push_back({"Grid Connectivity", "GridConnectivity", kDataTitle, ""});
  for (ReportDataItem& item : baseItems) items.push_back(std::move(item));
  addDataReports(items);

  // This check comes after the base data reports, so an unknown model still gets Node Positions
  // and Grid Connectivity; its base items are empty because multiphaseBaseTable returned null.
  if (m_eActiveMultiphaseModel == ReportModels::UNIDENTIFIED) {
    logError(kUnidentifiedModel);
    return;
  }
  // Unlike the image side, the discrete-phase flag is included here, though only DDPM turns it
  // into a table.
  const std::pair<bool, KirvenModels> steps[] = {
      {m_bDPMModel, ReportModels::DPM},
      {m_b3DCase, ReportModels::CASE_3D},
      {m_b2DCase, ReportModels::CASE_2D},
      {m_b2DAxisymmetricCase, ReportModels::CASE_2D_AXISYMMETRIC},
      {m_bKEpsilonModel, ReportModels::K_EPSILON},
      {m_bKOmegaModel, ReportModels::K_OMEGA},
      {m_bDORadiationModel, ReportModels::DO},
      {m_bP1RadiationModel, ReportModels::P1},
      {m_bRosselandRadiationModel, ReportModels::ROSSELAND},
  };
  for (const auto& step : steps) {
    if (step.first) addSpecificModelPCAReports(step.second, m_eActiveMultiphaseModel);
  }
}

void CAvailableReports::addSpecificModelPCAReports(KirvenModels p_Model) {
  logDebug("Entering CAvailableReports::addSpecificModelPCAReports(KirvenModels p_Model)");
  switch (p_Model) {
    case ReportModels::CASE_3D:
    case ReportModels::CASE_2D:
    case ReportModels::CASE_2D_AXISYMMETRIC: {
      // The velocity menu is added as data reports before the components are mapped, so those
      // report names already exist when the components are read.
      const VelocityTables tables = singlePhaseVelocityTables(p_Model);
      addSpecificModelPCAReports(tables.m_aszMenu);
      createVelocityComponentReport(tables.m_aszComponents);
      break;
    }
    case ReportModels::PDF:
      addSpecificModelPCAReports(aszPDFMenu);
      if (m_queries.isSecondaryStreamEnabled()) addSpecificModelPCAReports(aszSecondaryPDFMenu);
      break;
    case ReportModels::NON_PDF:
      addSpecificModelPCAReports(aszNonPDFSpeciesMenu);
      break;
    case ReportModels::DPM:
      addSpecificModelPCAReports(aszDPMMenu);
      break;
    case ReportModels::K_EPSILON:
      addSpecificModelPCAReports(aszKEpsilonMenu);
      break;
    case ReportModels::K_OMEGA:
      addSpecificModelPCAReports(aszKOmegaMenu);
      break;
    case ReportModels::DO:
      addSpecificModelPCAReports(aszDORadiationMenu);
      break;
    case ReportModels::P1:
      addSpecificModelPCAReports(aszP1RadiationMenu);
      break;
    case ReportModels::ROSSELAND:
      addSpecificModelPCAReports(aszRosselandRadiationMenu);
      break;
  }
}

void CAvailableReports::addSpecificModelPCAReports(KirvenModels p_Model,
                                                   MultiphaseModels p_ActiveMultiphaseModel) {
  logDebug(
      "Entering CAvailableReports::addSpecificModelPCAReports(KirvenModels p_Model, "
      "MultiphaseModels p_ActiveMultiphaseModel)");
  // Callers filter UNIDENTIFIED out first, so this overload does not check it again.
  const bool eulerian = isEulerian(p_ActiveMultiphaseModel);
  if (isGeometry(p_Model)) {
    const VelocityTables tables = multiphaseVelocityTables(p_Model, p_ActiveMultiphaseModel);
    addSpecificMultiphaseModelPCAReports(tables.m_aszMenu);
    createMultiphaseVelocityComponentReport(tables.m_aszComponents);
    return;
  }
  // Models without a table for the active multiphase model add nothing.
  MenuTable table = nullptr;
  switch (p_Model) {
    case ReportModels::DPM:
      // The discrete-phase data table is offered only with the DDPM model; Mixture, VOF and
      // Euler-Euler add nothing for it.
      if (p_ActiveMultiphaseModel == ReportModels::DDPM) table = aszMultiphaseDPMMenu;
      break;
    case ReportModels::K_EPSILON:
      table = eulerian ? aszEulerianKEpsilonMenu : aszMixtureKEpsilonMenu;
      break;
    case ReportModels::K_OMEGA:
      if (!eulerian) table = aszMultiphaseKOmegaMenu;
      break;
    case ReportModels::DO:
      if (!eulerian) table = aszMultiphaseDORadiationMenu;
      break;
    case ReportModels::P1:
      if (!eulerian) table = aszMultiphaseP1RadiationMenu;
      break;
    case ReportModels::ROSSELAND:
      if (!eulerian) table = aszMultiphaseRosselandRadiationMenu;
      break;
    default:
      break;
  }
  if (table) addSpecificMultiphaseModelPCAReports(table);
}

void CAvailableReports::addSpecificModelPCAReports(const char* const p_aszReportPropertyMenu[]) {
  logDebug(
      "Entering CAvailableReports::addSpecificModelPCAReports(const char* "
      "p_aszReportPropertyMenu[])");
  addDataReports(collectDataItems(p_aszReportPropertyMenu, ReportMenuReader::SINGLE_PHASE,
                                  "Available Reports:  \n\n"));
}

void CAvailableReports::addSpecificMultiphaseModelPCAReports(
    const char* const p_aszReportPropertyMenu[]) {
  logDebug(
      "Entering CAvailableReports::addSpecificMultiphaseModelPCAReports(const char* "
      "p_aszReportPropertyMenu[])");
  addDataReports(collectDataItems(p_aszReportPropertyMenu, ReportMenuReader::MULTIPHASE,
                                  "Available Reports:  \n\n"));
}

// The message is passed to logTableGuard only as log detail and is never changed. Items come back
// in table order, menu by menu.
std::vector<ReportDataItem> CAvailableReports::collectDataItems(
    MenuTable p_aszTable, ReportMenuReader::RowWidth p_eRowWidth,
    const std::string& p_stringMessage) {
  std::vector<ReportDataItem> items;
  ReportMenuReader reader(p_aszTable, p_eRowWidth);
  while (reader.nextMenu()) {
    ReportMenuRow row;
    while (reader.nextRow(row)) {
      // One row may expand to several items, or to none.
      for (ReportDataItem& item : m_expander.dataItems(row, reader.title())) {
        items.push_back(std::move(item));
      }
    }
    logTableGuard(reader.guard(), p_stringMessage);
  }
  return items;
}

void CAvailableReports::addDataReports(const std::vector<ReportDataItem>& p_aItems) {
  std::string message = "Available Reports:  \n\n";
  // All names are registered before any PCA entry is made, so the list keeps table order.
  for (const ReportDataItem& item : p_aItems) {
    const std::string name = nodeDataPath(item.m_stringDisplay);
    addReport(name, ReportPath::kNodeDataPrefix + item.m_stringKey);
    message += name + "\n";
  }
  for (const ReportDataItem& item : p_aItems) {
    // The PCA map is keyed by display name, not by report name. Title "Pressure" with display
    // "Static" maps "Static" to "Contour/Pressure/Static", and a second item with the same display
    // overwrites the first.
    if (item.m_stringTitle != kDataTitle) {
      m_mapPCAAvailableReports[item.m_stringDisplay] =
          joinPath("Contour", item.m_stringTitle, item.m_stringDisplay);
    }
  }
  logDebug(message.c_str());
}

void CAvailableReports::createVelocityComponentReport(const char* const p_aszReportPropertyMenu[]) {
  logDebug(
      "Entering CAvailableReports::createVelocityComponentReport(const char* "
      "p_aszReportPropertyMenu[])");
  // In the single-phase case, this method adds nothing to the report map or list; it fills only
  // the velocity-component and PCA maps.
  std::string message = "Available Reports for Velocity Components:  \n\n";
  // The velocity data table before it has added these reports already.
  for (const ReportDataItem& item :
       collectDataItems(p_aszReportPropertyMenu, ReportMenuReader::SINGLE_PHASE, message)) {
    if (item.m_stringTitle == kDataTitle) continue;
    const std::string name = nodeDataPath(item.m_stringDisplay);
    // Every single-phase component carries the same label.
    mapVelocityVectorReports("Overall", name);
    message += name + "\n";
  }
  logDebug(message.c_str());
}

void CAvailableReports::createMultiphaseVelocityComponentReport(
    const char* const p_aszReportPropertyMenu[]) {
  logDebug(
      "Entering CAvailableReports::createMultiphaseVelocityComponentReport(const char* "
      "p_aszReportPropertyMenu[])");
  std::string message = "Available Reports for Velocity Components:  \n\n";
  const std::vector<ReportDataItem> items =
      collectDataItems(p_aszReportPropertyMenu, ReportMenuReader::MULTIPHASE, message);
  // Unlike the single-phase form, this method itself registers every item as a report, Data-titled
  // ones included.
  for (const ReportDataItem& item : items) {
    const std::string name = nodeDataPath(item.m_stringDisplay);
    addReport(name, ReportPath::kNodeDataPrefix + item.m_stringKey);
    message += name + "\n";
  }
  // A component belongs to the phase its row was expanded for; the rows of
  // no particular phase are the mixture's.
  for (const ReportDataItem& item : items) {
    if (item.m_stringTitle == kDataTitle) continue;
    // An item expanded for no particular phase is labelled "Mixture".
    mapVelocityVectorReports(item.m_stringPhase.empty() ? "Mixture" : item.m_stringPhase,
                             nodeDataPath(item.m_stringDisplay));
  }
  logDebug(message.c_str());
}

void CAvailableReports::mapVelocityVectorReports(const std::string& p_stringLabel,
                                                 const std::string& p_stringName) {
  logDebug("Entering CAvailableReports::mapVelocityVectorReports");
  // A name met again takes the later label.
  m_mapVelocityComponents[p_stringName] = p_stringLabel;
  addPCAReport(p_stringName);
}

void CAvailableReports::addPCAReport(const std::string& p_stringName) {
  // Velocity components enter the PCA map under their full report name and map to themselves,
  // whereas addDataReports keys its entries by display name.
  m_mapPCAAvailableReports[p_stringName] = p_stringName;
}
