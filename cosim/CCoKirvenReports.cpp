/*
 * Produces each report by sending the solver menu commands through the scheme controller and
 * reading back the file the solver writes into the working directory. rebuild must run before
 * getName returns any name or a field report's description lists any view: it fills the fixed
 * report names and asks the solver for its view names. A field report's description has one
 * contour header and one vector header per view. The client hands one of their Report_Format paths
 * back to produce, which splits it into the kind and the view. Each image or text is produced
 * after its old file is removed.
 */
#include "CCoKirvenReports.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CCoOctetFile.h"
#include "CCorbaSchemeController.h"
#include "CoSimErrors.h"

namespace {

// These names are both the entries rebuild lists and the keys that getDescription and produce
// compare against, so the three must stay in step.
const char kBoundaryConditions[] = "Boundary Conditions";
const char kResiduals[] = "Residuals";
const char kMesh[] = "Mesh";
const char kPressure[] = "Pressure";
const char kTemperature[] = "Temperature";

// The hard-copy and write-boundary-conditions commands below write to these same names, and
// readReportFile reads them back from the working directory.
const char kTextFile[] = "KirvenReport.txt";
const char kImageFile[] = "KirvenReport.jpg";

// Each field template holds this placeholder twice, once in the path and once in the view element,
// and withView fills both.
const char kViewPlaceholder[] = "######";

const char kBoundaryConditionsHeader[] =
    "\t\t\t<?xml version='1.0' encoding='ISO-8859-1'?>\n"
    "\t\t\t<Report_Header>\n"
    "\t\t\t<Report_Format>Norda_CoReport_0001</Report_Format>\n"
    "\t\t\t<FormatDescription> Report containing the KIRVEN bounday conditions in native KIRVEN "
    "format</FormatDescription>\n"
    "\t\t\t<About>Zero Terminated ASCII Text report</About>\n"
    "\t\t\t<Viewer>notepad</Viewer>\n"
    "\t\t\t<FileExtension>txt</FileExtension>\n"
    "\t\t\t</Report_Header>";

const char kResidualsHeader[] =
    "\t\t\t<?xml version='1.0' encoding='ISO-8859-1'?>\n"
    "\t\t\t<Report_Header>\n"
    "\t\t\t<Report_Format>Norda_CoReport_0002</Report_Format>\n"
    "\t\t\t<FormatDescription> Report containing the graphic representation of "
    "Residuals</FormatDescription>\n"
    "\t\t\t<About>JPEG binary</About>\n"
    "\t\t\t<Viewer>mspaint</Viewer>\n"
    "\t\t\t<FileExtension>jpg</FileExtension>\n"
    "\t\t\t</Report_Header>";

const char kMeshHeader[] =
    "\t\t\t<?xml version='1.0' encoding='ISO-8859-1'?>\n"
    "\t\t\t<Report_Header>\n"
    "\t\t\t<Report_Format>Norda_CoReport_0002</Report_Format>\n"
    "\t\t\t<FormatDescription> Report containing the graphic representation of "
    "Mesh</FormatDescription>\n"
    "\t\t\t<About>JPEG binary</About>\n"
    "\t\t\t<Viewer>mspaint</Viewer>\n"
    "\t\t\t<FileExtension>jpg</FileExtension>\n"
    "\t\t\t</Report_Header>";

const char kFieldXmlLine[] = "<?xml version='1.0' encoding='ISO-8859-1'?>\n";

// produceFieldImage splits the path at "/" and takes field 1 as the kind and field 2 as the view,
// so "Norda_CoReport_0002/contour/side" gives the kind "contour" and the view "side".
const char kContourTemplate[] =
    "\t\t\t<Report_Header>\n"
    "\t\t\t<Report_Format>Norda_CoReport_0002/contour/######</Report_Format>\n"
    "\t\t\t<FormatDescription> Graphic representation of contours</FormatDescription>\n"
    "\t\t\t<KirvenView>######</KirvenView>\n"
    "\t\t\t<About>JPEG binary</About>\n"
    "\t\t\t<Viewer>mspaint</Viewer>\n"
    "\t\t\t<FileExtension>jpg</FileExtension>\n"
    "\t\t\t</Report_Header>";

// Its kind, "vector velocity", is the text produceFieldImage compares against, space included.
const char kVectorTemplate[] =
    "\t\t\t<Report_Header>\n"
    "\t\t\t<Report_Format>Norda_CoReport_0002/vector velocity/######</Report_Format>\n"
    "\t\t\t<FormatDescription> Graphic representation of velocity vectors</FormatDescription>\n"
    "\t\t\t<KirvenView>######</KirvenView>\n"
    "\t\t\t<About>JPEG binary</About>\n"
    "\t\t\t<Viewer>mspaint</Viewer>\n"
    "\t\t\t<FileExtension>jpg</FileExtension>\n"
    "\t\t\t</Report_Header>";

const char kListViews[] = "view list-views";
const char kHardCopyDriver[] = "display set hard-copy driver jpeg\n";
const char kHardCopyColour[] = "display set hard-copy color-mode color\n";
const char kTextVisible[] = "display set windows text visible? yes\n";
const char kHardCopy[] = "display hard-copy KirvenReport.jpg \n";

// Searches from the start of the text each time and replaces at most two placeholders, one for
// each occurrence in a template.
std::string withView(const char* p_szTemplate, const std::string& p_stringView) {
  std::string text = p_szTemplate;
  for (int i = 0; i < 2; ++i) {
    const std::size_t at = text.find(kViewPlaceholder);
    if (at == std::string::npos) break;
    text.replace(at, std::strlen(kViewPlaceholder), p_stringView);
  }
  return text;
}

// The fields of a text between runs of any of the separators.
std::vector<std::string> split(const char* p_szText, const char* p_szSeparators) {
  std::vector<std::string> fields;
  std::string current;
  for (const char* p = p_szText; *p; ++p) {
    if (std::strchr(p_szSeparators, *p)) {
      if (!current.empty()) fields.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  if (!current.empty()) fields.push_back(current);
  return fields;
}

}  // namespace

CCoKirvenReports::CCoKirvenReports(CCorbaSchemeController& p_controller)
    : m_controller(p_controller) {}

CORBA::Long CCoKirvenReports::rebuild() {
  CORBA::String_var answer = m_controller.doMenuCommandToString(kListViews);
  m_astringViewNames.clear();
  // The answer begins with the echo of the command; a shorter one holds no views.
  const std::size_t echo = std::strlen(kListViews);
  // Example: "view list-views\nfront\nside\n" gives {"front", "side"}. An answer no longer than
  // the echo leaves the list empty.
  if (std::strlen(answer.in()) > echo) m_astringViewNames = split(answer.in() + echo, "\n\r");
  // The report list is fixed, so the count returned is 5 however many views the solver reports.
  m_astringReportNames = {kBoundaryConditions, kResiduals, kMesh, kPressure, kTemperature};
  return static_cast<CORBA::Long>(m_astringReportNames.size());
}

std::string CCoKirvenReports::getName(CORBA::Long p_lIndex) const {
  if (p_lIndex < 0 || static_cast<std::size_t>(p_lIndex) >= m_astringReportNames.size()) return "";
  return m_astringReportNames[static_cast<std::size_t>(p_lIndex)];
}

std::string CCoKirvenReports::getDescription(const char* p_szReportName) const {
  const std::string name = p_szReportName ? p_szReportName : "";
  if (name == kBoundaryConditions) return kBoundaryConditionsHeader;
  if (name == kResiduals) return kResidualsHeader;
  if (name == kMesh) return kMeshHeader;
  // Pressure and Temperature share one header list. With no views it is the XML line alone.
  if (name != kPressure && name != kTemperature) return "";
  std::string text = kFieldXmlLine;
  for (const std::string& view : m_astringViewNames) text += withView(kContourTemplate, view);
  for (const std::string& view : m_astringViewNames) text += withView(kVectorTemplate, view);
  return text;
}

TORVA::CoOctetBuffer* CCoKirvenReports::produce(const char* p_szReportName,
                                                const char* p_szReportPath) {
  const std::string name = p_szReportName ? p_szReportName : "";
  // Only the text file is removed here. The image file of an earlier call does not matter to this
  // report.
  if (name == kBoundaryConditions) {
    removeStaleFile(kTextFile);
    sendMenu("file w-bc KirvenReport.txt");
    return readReportFile(kTextFile);
  }
  if (name == kPressure || name == kTemperature) {
    // For these reports the stale image is removed inside produceFieldImage, after the view has
    // been checked.
    produceFieldImage(name == kPressure, p_szReportPath);
    return readReportFile(kImageFile);
  }
  if (name == kResiduals) {
    removeStaleFile(kImageFile);
    sendMenu(kHardCopyDriver);
    sendMenu(kHardCopyColour);
    sendMenu("plot residuals \nyes \nyes \nyes \nyes \nyes \nyes \nyes \nyes \nyes\n");
    sendMenu(kTextVisible);
    sendMenu(kHardCopy);
    return readReportFile(kImageFile);
  }
  if (name == kMesh) {
    removeStaleFile(kImageFile);
    sendMenu(kHardCopyDriver);
    sendMenu(kHardCopyColour);
    sendMenu("view restore-view isometric");
    sendMenu("display mesh \nyes \n");
    sendMenu(kTextVisible);
    sendMenu(kHardCopy);
    return readReportFile(kImageFile);
  }
  // An unknown name is rejected before any file is removed or any command is sent.
  throw CORBA::BAD_PARAM(CoSimErrors::UNKNOWN_REPORT, CORBA::COMPLETED_NO);
}

void CCoKirvenReports::produceFieldImage(bool p_bPressure, const char* p_szReportPath) {
  // Report_Format/kind/view; the first field names the format only.
  const std::vector<std::string> fields = split(p_szReportPath ? p_szReportPath : "", "/");
  const std::string kind = fields.size() > 1 ? fields[1] : "";
  const std::string view = fields.size() > 2 ? fields[2] : "";
  // The view is pasted into a menu command, so it is checked before any file is removed or any
  // command is sent.
  CoSimErrors::requireLiteralSafe(view.c_str());
  removeStaleFile(kImageFile);
  sendMenu(kHardCopyDriver);
  sendMenu(kHardCopyColour);
  // An empty view keeps whatever view the solver is showing.
  if (!view.empty()) sendMenu(("view restore-view " + view).c_str());
  // Any other kind draws nothing new, but the hard copy is still taken of the current display.
  if (kind == "contour") {
    sendMenu(p_bPressure ? "display contour pressure\n\n\n" : "display contour temperature\n\n\n");
  } else if (kind == "vector velocity") {
    sendMenu(p_bPressure ? "display vector velocity pressure\n\n\n"
                         : "display vector velocity temperature\n\n\n");
  }
  sendMenu(kTextVisible);
  sendMenu(kHardCopy);
}

void CCoKirvenReports::sendMenu(const char* p_szText) { m_controller.doMenuCommand(p_szText); }

// An image of an earlier call must never pass for the new one.
void CCoKirvenReports::removeStaleFile(const char* p_szFileName) {
  // ENOENT only means no earlier file exists, as on a first call. Any other failure leaves an old
  // file that would be read back as the new report.
  if (std::remove(p_szFileName) != 0 && errno != ENOENT) {
    throw CORBA::PERSIST_STORE(CoSimErrors::STALE_REPORT, CORBA::COMPLETED_NO);
  }
}

TORVA::CoOctetBuffer* CCoKirvenReports::readReportFile(const char* p_szFileName) {
  try {
    return CCoOctetFile::read(p_szFileName);
  } catch (const CORBA::PERSIST_STORE& e) {
    // Only a failed open is reported as a report that was not written, marked COMPLETED_YES
    // because the commands had run. Other read errors pass through unchanged.
    if (e.minor() != CoSimErrors::FILE_OPEN) throw;
    throw CORBA::PERSIST_STORE(CoSimErrors::REPORT_NOT_WRITTEN, CORBA::COMPLETED_YES);
  }
}
