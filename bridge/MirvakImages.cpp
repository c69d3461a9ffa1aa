// Images and field export: hard copies of displays and of the residual plot,
// the value range of the last display, and the solver's exports of cell
// values, node values and grid connectivity.

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CommandText.h"
#include "FolderSetting.h"
#include "InputChecks.h"
#include "Mirvak.h"
#include "WorkingFiles.h"

using CAPEOPEN100::Common::Error::ECapeUnknown;

namespace {

// Reported as the source of every exception raised in this file.
const char kInterfaceName[] = "Mirvak API in Quellmont";
const char kImageFailure[] = "Unknown view - image was not successfully generated.";
// The residual plot shows no view: its failure says what failed.
const char kResidualFailure[] = "The residual plot was not successfully generated.";
// These three names must agree with udfJournal, whose load and unload lines name the same library
// folder as kUdfFolder.
const char kGridConnectivityFile[] = "TORVA_grid_connectivity.dat";
const char kUdfFolder[] = "torva_libudf_temp";
const char kUdfJournal[] = "torva_libudf_temp.jou";

using HeapText = std::unique_ptr<char, void (*)(void*)>;

// The text is released with Mirvak::freeString when the holder goes out of scope.
HeapText heapText(char* text) { return HeapText(text, &Mirvak::freeString); }

std::string orNull(const char* text) { return text ? text : "<NULL>"; }

// The one exception of the image forms, after a line that says why.
[[noreturn]] void failImage(const std::string& reason, const char* failure = kImageFailure) {
  Mirvak::logError(reason.c_str(), nullptr);
  Mirvak::logError((std::string("ERROR:  ") + failure).c_str(), nullptr);
  throw CapeErrors::make<ECapeUnknown>(1, failure, kInterfaceName, "generateGraphics");
}

// The operation name given here is the one reported with the ECapeUnknown exception.
[[noreturn]] void failExport(const char* operation, const std::string& message) {
  Mirvak::fail<ECapeUnknown>(1, kInterfaceName, operation, message.c_str());
}

// Every part is checked with isNamePart before any of them is used in a command or file name; a
// null part is reported as <NULL>.
void requireNameParts(std::initializer_list<const char*> parts) {
  for (const char* part : parts) {
    if (!InputChecks::isNamePart(part))
      failImage("ERROR:  Invalid name for an image:  " + orNull(part));
  }
}

// Parts are joined with '-', and the rel-velocity quantity adds "-rel", e.g.
// {"KIRVEN2D","p","contour"} gives "KIRVEN2D-p-contour.jpeg".
std::string imageFileName(std::initializer_list<const char*> parts, const char* p_szQuantity) {
  std::string name;
  for (const char* part : parts) {
    if (!name.empty()) name += '-';
    name += part;
  }
  if (std::strcmp(p_szQuantity, "rel-velocity") == 0) name += "-rel";
  return name + ".jpeg";
}

// Removes an earlier image of that name, sends the steps, and makes sure the
// solver wrote the image anew. The caller builds the steps inside the
// returned function, so that a query it needs fails the same way.
template <class BuildSteps>
void drawImage(const std::string& file, BuildSteps buildSteps, const char* failure = kImageFailure) {
  // Removing the old file first means the exists check after the commands can only pass if the
  // solver wrote the file again.
  if (!WorkingFiles::removeStale(file))
    failImage("ERROR:  An earlier image could not be removed:  " + file, failure);
  try {
    // buildSteps runs inside the try, so a host query it makes fails as an image failure, just
    // like a failed display command.
    for (const std::string& step : buildSteps()) Mirvak::doMenuCommand(step.c_str());
  } catch (...) {
    failImage("ERROR:  A display command failed for the image " + file, failure);
  }
  if (!WorkingFiles::exists(file))
    failImage("ERROR:  The solver did not write the image file " + file, failure);
}

// Display toggles shared by the image forms: they hide the window text and the colour scale, and
// turn on node values and filled contours.
const char kTextOff[] = "display set windows text visible? no\n";
const char kScaleOff[] = "display set windows scale visible? no\n";
const char kNodeValuesOn[] = "display set contours node-values? yes\n";
const char kFilledOn[] = "display set contours filled-contours? yes\n";

std::string hardCopy(const std::string& file) { return "display hard-copy " + file + "\n"; }

// Removes the earlier file, runs the export, and makes sure it was written.
template <class Send>
void exportFile(const char* operation, const std::string& file, Send send) {
  if (!WorkingFiles::removeStale(file))
    failExport(operation, "ERROR:  An earlier file could not be removed:  " + file);
  send();
  if (!WorkingFiles::exists(file))
    failExport(operation, "ERROR:  The solver did not write the file:  " + file);
}

// Example: a parallel 3D double-precision case gives {"3ddp_host","3ddp_node"}, and a serial 2D
// single-precision case gives {"2d"}.
std::vector<std::string> udfKinds() {
  std::string kind = Mirvak::isKirvenCase3D() ? "3d" : "2d";
  if (Mirvak::isKirvenCaseDoublePrecision()) kind += "dp";
  if (Mirvak::isKirvenCaseParallel()) return {kind + "_host", kind + "_node"};
  return {kind};
}

// The journal loads the compiled library, runs its on-demand function, and unloads it again.
std::string udfJournal() {
  return ";  Load the TORVA UDF\n"
         "define user-defined compiled\n"
         "load\n"
         "torva_libudf_temp\n"
         ";\n"
         ";  Execute the TORVA UDF\n"
         "define user-defined execute-on-demand\n"
         "\"TORVA_grid_connectivity::torva_libudf_temp\"\n"
         ";\n"
         ";  Unload the TORVA UDF\n"
         "define user-defined compiled\n"
         "unload\n"
         "torva_libudf_temp\n"
         ";\n";
}

}  // namespace

// Sets the hard-copy driver and colour mode that the later hard-copy commands in this file use.
void Mirvak::initGraphics() {
  logMessage("Entering Mirvak::initGraphics", nullptr);
  doMenuCommand("display set hard-copy driver jpeg\n");
  doMenuCommand("display set hard-copy color-mode color\n");
}

// The file name is <variable>-<displaytype>.jpeg; display types other than contour and vector send
// only the blank lines as the display step, and this form hides the axes.
void Mirvak::generateGraphics(const char* p_szDisplayType, const char* p_szQuantity,
                              const char* p_szVariable) {
  logMessage(
      "Entering Mirvak::generateGraphics(const char* p_szDisplayType, const char* p_szQuantity, "
      "const char* p_szVariable)",
      nullptr);
  requireNameParts({p_szDisplayType, p_szQuantity, p_szVariable});
  const std::string file = imageFileName({p_szVariable, p_szDisplayType}, p_szQuantity);
  drawImage(file, [&] {
    std::string display;
    if (std::strcmp(p_szDisplayType, "contour") == 0) {
      display = std::string("display contour ") + p_szVariable;
    } else if (std::strcmp(p_szDisplayType, "vector") == 0) {
      display = std::string("display vector ") + p_szQuantity + " " + p_szVariable;
    }
    return std::vector<std::string>{display + "\n\n\n", kTextOff, kScaleOff,
                                    "display set windows axes visible? no\n", hardCopy(file)};
  });
}

// Like the form above, but with the view ID first in the file name; contours turn on node values
// and filled contours before drawing, and the stored view is restored with the axes shown.
void Mirvak::generateGraphics(const char* p_szViewID, const char* p_szDisplayType,
                              const char* p_szQuantity, const char* p_szVariable) {
  logMessage(
      "Entering Mirvak::generateGraphics(const char* p_szViewID, const char* p_szDisplayType, "
      "const char* p_szQuantity, const char* p_szVariable)",
      nullptr);
  requireNameParts({p_szViewID, p_szDisplayType, p_szQuantity, p_szVariable});
  const std::string file = imageFileName({p_szViewID, p_szVariable, p_szDisplayType}, p_szQuantity);
  logMessage("stringFile =  ", file.c_str());
  drawImage(file, [&] {
    std::vector<std::string> steps;
    // A display type other than contour or vector sends the bare variable name as its display
    // step.
    std::string display = p_szVariable;
    if (std::strcmp(p_szDisplayType, "contour") == 0) {
      steps = {kNodeValuesOn, kFilledOn};
      display = std::string("display contour ") + p_szVariable;
    } else if (std::strcmp(p_szDisplayType, "vector") == 0) {
      display = std::string("display vector ") + p_szQuantity + " " + p_szVariable;
    }
    // The two-dimensional default view has no stored view of its own.
    const char* view = std::strcmp(p_szViewID, "KIRVEN2D") == 0 ? "front" : p_szViewID;
    steps.push_back(display + "\n\n\n");
    steps.push_back(std::string("view restore-view ") + view);
    steps.insert(steps.end(),
                 {kTextOff, kScaleOff, "display set windows axes visible? yes\n", hardCopy(file)});
    return steps;
  });
}

// Adds the phase and field to both the file name and the display command; a 2D case sends an empty
// step in place of the view restore.
void Mirvak::generateGraphics(const char* p_szViewID, const char* p_szDisplayType,
                              const char* p_szQuantity, const char* p_szPhase,
                              const char* p_szVariable, const char* p_szField) {
  logMessage(
      "Entering Mirvak::generateGraphics(const char* p_szViewID, const char* p_szDisplayType, "
      "const char* p_szQuantity, const char* p_szPhase, const char* p_szVariable)",
      nullptr);
  requireNameParts({p_szViewID, p_szDisplayType, p_szQuantity, p_szPhase, p_szVariable, p_szField});
  const std::string file = imageFileName(
      {p_szViewID, p_szPhase, p_szField, p_szVariable, p_szDisplayType}, p_szQuantity);
  logMessage("stringFile =  ", file.c_str());
  drawImage(file, [&] {
    std::vector<std::string> steps;
    std::string display = p_szField;
    if (std::strcmp(p_szDisplayType, "contour") == 0) {
      steps = {kNodeValuesOn, kFilledOn};
      display = std::string("display contour ") + p_szPhase + " " + p_szField;
    } else if (std::strcmp(p_szDisplayType, "vector") == 0) {
      display = std::string("display vector ") + p_szPhase + " " + p_szQuantity + " " +
                p_szVariable + " " + p_szField;
    }
    const std::string view =
        isKirvenCase3D() ? std::string("view restore-view ") + p_szViewID : std::string();
    steps.push_back(display + "\n\n\n");
    steps.push_back(view);
    steps.insert(steps.end(),
                 {kTextOff, kScaleOff, "display set windows axes visible? yes\n", hardCopy(file)});
    return steps;
  });
}

// Any command other than the two residual names, including null, is logged as a warning and still
// produces the residual plot.
void Mirvak::generateGraphics(const char* p_szCommand) {
  logMessage("Entering Mirvak::generateGraphics(const char* p_szCommand)", nullptr);
  const bool known = p_szCommand && (std::strcmp(p_szCommand, "plot/residuals") == 0 ||
                                     std::strcmp(p_szCommand, "Residuals") == 0);
  if (!known) {
    logError(
        "WARNING:  The following unidentified command was passed to Mirvak::generateGraphics - "
        "returning residuals:  ",
        p_szCommand);
  }
  // The file name is fixed, so each call replaces the previous residual image.
  drawImage(
      "Residuals.jpeg",
      [] {
        return std::vector<std::string>{"plot residuals \n", kTextOff,
                                        "display hard-copy Residuals.jpeg \n"};
      },
      kResidualFailure);
}

// Both values must be unsigned integers; otherwise the error is logged and the method returns
// without raising, leaving the resolution as it was.
void Mirvak::setImageResolution(const char* p_szX, const char* p_szY) {
  logMessage("Entering Mirvak::setImageResolution", nullptr);
  if (!InputChecks::isUnsignedInteger(p_szX) || !InputChecks::isUnsignedInteger(p_szY)) {
    logError(
        ("ERROR:  Invalid image resolution:  " + orNull(p_szX) + " x " + orNull(p_szY)).c_str(),
        nullptr);
    return;
  }
  doMenuCommand((std::string("display set hardcopy x-resolution ") + p_szX + "\n").c_str());
  doMenuCommand((std::string("display set hardcopy y-resolution ") + p_szY + "\n").c_str());
}

// The host's answer is returned as it is, and may be null; the caller owns it. getMinValue works
// the same way.
char* Mirvak::getMaxValue() {
  logMessage("Entering Mirvak::getMaxValue", nullptr);
  char* answer = doMenuCommandToString("(mvgetvar 'render/max)");
  logMessage("Max Value = ", answer);
  return answer;
}

char* Mirvak::getMinValue() {
  logMessage("Entering Mirvak::getMinValue", nullptr);
  char* answer = doMenuCommandToString("(mvgetvar 'render/min)");
  logMessage("Min Value = ", answer);
  return answer;
}

void Mirvak::saveCellData(const char* p_szVariable) {
  logMessage("Entering Mirvak::saveCellData", nullptr);
  if (!InputChecks::isWorkingFileName(p_szVariable))
    failExport("saveCellData", "ERROR:  Invalid name for a data export:  " + orNull(p_szVariable));
  const std::string name = p_szVariable;
  exportFile("saveCellData", name + ".dat", [&] {
    doMenuCommand(
        ("file export ascii\n" + name + ".dat\n()\nyes\n" + name + "\n()\nyes\n").c_str());
  });
}

// The file name is used exactly as given, and the variable list is checked with isNameList before
// it is spliced into the command.
void Mirvak::saveNodeData(const char* p_szFileName, const char* p_szVariableList) {
  logMessage("Entering Mirvak::saveNodeData", nullptr);
  if (!InputChecks::isWorkingFileName(p_szFileName))
    failExport("saveNodeData", "ERROR:  Invalid name for a data export:  " + orNull(p_szFileName));
  if (!InputChecks::isNameList(p_szVariableList))
    failExport("saveNodeData",
               "ERROR:  Invalid variables for a data export:  " + orNull(p_szVariableList));
  const std::string file = p_szFileName;
  exportFile("saveNodeData", file, [&] {
    doMenuCommand(
        ("file export ascii\n" + file + "\n()\nyes\n" + p_szVariableList + "\n()\nno\n").c_str());
  });
}

void Mirvak::saveNodeData(const char* p_szFileName, const char* p_szVariableList, int p_iSurface) {
  logMessage("Entering Mirvak::saveNodeData", nullptr);
  // Both go into the host procedure's arguments as quoted symbols.
  if (!InputChecks::isWorkingFileName(p_szFileName) || !isSchemeSymbol(p_szFileName))
    failExport("saveNodeData", "ERROR:  Invalid name for a data export:  " + orNull(p_szFileName));
  if (!isSchemeSymbol(p_szVariableList) || !InputChecks::isNamePart(p_szVariableList))
    failExport("saveNodeData",
               "ERROR:  Invalid variables for a data export:  " + orNull(p_szVariableList));
  const std::string file = p_szFileName;
  exportFile("saveNodeData", file, [&] {
    doMenuCommand(("(define port (list '" + file + ") )\n(define scalar (list '" +
                   p_szVariableList + ") )\n(define surface (list '" + format("%d", p_iSurface) +
                   ") )\n(define arglist (list port scalar surface) )")
                      .c_str());
    doMenuCommand("(map surface? surface)");
    // In format, %% produces a single %, so the host procedure name begins with %.
    doMenuCommand(format("(%%export-torva-data arglist)").c_str());
  });
}

void Mirvak::saveGridConnectivity(int p_iSurface) {
  logMessage("Entering Mirvak::saveGridConnectivity", nullptr);
  // The file name carries the surface ID, e.g. surface 4 gives TORVA_grid_connectivity_4.dat.
  exportFile("saveGridConnectivity", format("TORVA_grid_connectivity_%d.dat", p_iSurface), [&] {
    doMenuCommand(format("(%%torva-surface-grid-connectivity %d)", p_iSurface).c_str());
  });
}

void Mirvak::saveGridConnectivity() {
  logMessage("Entering Mirvak::saveGridConnectivity", nullptr);
  HeapText version = heapText(getKirvenVersion());
  if (!version) failExport("saveGridConnectivity", "ERROR:  The solver version could not be read");
  const std::string versionText = version.get();

  // Every version except these two writes the connectivity through a host procedure; these two use
  // the compiled-library route below.
  if (versionText != "6.3.26" && versionText != "12.0.16") {
    logMessage("KIRVEN Version:  ", versionText.c_str());
    exportFile("saveGridConnectivity", kGridConnectivityFile,
               [] { doMenuCommand(format("(%%torva-grid-connectivity)").c_str()); });
    return;
  }

  // These versions write the connectivity with a compiled user-function
  // library that the solver loads from the working folder.
  std::string kirvenInc;
  std::string problem;
  // When KIRVEN_INC cannot be read, the reason from FolderSetting becomes the exception text.
  if (!FolderSetting("KIRVEN_INC").read(kirvenInc, problem))
    failExport("saveGridConnectivity", "ERROR:  " + problem);
  const std::vector<std::string> kinds = udfKinds();
  const std::string platformFolder = std::string(kUdfFolder) + "/ntx86";

  logMessage("Creating UDF directories", nullptr);
  std::vector<std::string> folders = {kUdfFolder, platformFolder};
  for (const std::string& kind : kinds) folders.push_back(platformFolder + "/" + kind);
  // Parents come before children in the folder list, so each folder is made after the one that
  // contains it.
  for (const std::string& folder : folders) {
    if (!WorkingFiles::makeFolder(folder))
      failExport("saveGridConnectivity", "ERROR:  The folder could not be created:  " + folder);
  }

  logMessage("Copying libudf.dll files", nullptr);
  for (const std::string& kind : kinds) {
    // The library's relative path is appended again to the install path, e.g. kind "2d" copies
    // <inc>/kirven6.3.26/lib/ntx86/torva_libudf_temp/ntx86/2d/libudf.dll.
    const std::string library = platformFolder + "/" + kind + "/libudf.dll";
    const std::string source =
        kirvenInc + "/kirven" + versionText + "/lib/ntx86" + "/" + library;
    // A library that is not there must not be replaced by an empty one.
    if (!copyFile(source.c_str(), library.c_str()))
      failExport("saveGridConnectivity",
                 "ERROR:  The user-function library could not be copied:  " + source);
  }

  logMessage("Creating journal commands", nullptr);
  const std::string journal = udfJournal();
  logMessage("Creating journal file", nullptr);
  // The journal must be written exactly as built, or the export is abandoned before the solver
  // reads it.
  if (!WorkingFiles::writeExact(kUdfJournal, journal))
    failExport("saveGridConnectivity",
               std::string("ERROR:  The journal file could not be written:  ") + kUdfJournal);

  logMessage("Executing journal file", nullptr);
  exportFile("saveGridConnectivity", kGridConnectivityFile, [] {
    // The read-journal command is put on the shared command stream, ended with std::ends, and then
    // doMenuCommand is called with no text of its own.
    getCommandStream() << "file read-journal " << kUdfJournal << std::ends;
    doMenuCommand(nullptr);
  });
}

// Returns a new int array of max(count, 0) entries that the caller owns, each preset to
// UNKNOWN_SURFACE_ID and then replaced where the host maps the zone to a surface.
int* Mirvak::getSurfaceIDs(int p_iCount, const int* p_piZoneIDs) {
  logMessage("Entering Mirvak::getSurfaceIDs", nullptr);
  const int count = p_iCount > 0 ? p_iCount : 0;
  int* surfaces = new int[count];
  for (int i = 0; i < count; ++i) {
    surfaces[i] = UNKNOWN_SURFACE_ID;
    if (!p_piZoneIDs) continue;
    HeapText answer = heapText(doMenuCommandToString(
        ("(zone-id->surface-id (list " + format("%d ", p_piZoneIDs[i]) + "))").c_str()));
    std::unique_ptr<char*, int (*)(char**)> tokens(
        answer ? schemeListToStringArray(answer.get()) : nullptr, &deleteStringArray);
    // "#f" or an empty list: the solver has no surface for the zone.
    if (!tokens || !tokens.get()[0] || !CommandText::isInteger(tokens.get()[0])) {
      logError("ERROR:  zone-id->surface-id failed.", nullptr);
      continue;
    }
    int* numbers = nullptr;
    schemeListToIntArray(answer.get(), &numbers);
    // Only the first surface of the answer is kept for each zone.
    surfaces[i] = numbers[0];
    delete[] numbers;
  }
  // A null zone list leaves every entry unknown and logs one error after the loop instead of one
  // per zone.
  if (count > 0 && !p_piZoneIDs) logError("ERROR:  zone-id->surface-id failed.", nullptr);
  return surfaces;
}

char* Mirvak::getSurfaceNameFromID(int p_iSurface) {
  logMessage("Entering Mirvak::getSurfaceNameFromID", nullptr);
  const std::string query = format("(surface-id->name %d)", p_iSurface);
  char* answer = doMenuCommandToString(query.c_str());
  // A null answer is logged and still returned to the caller.
  if (!answer) logError("ERROR:  doMenuCommandtoString returned NULL:     ", query.c_str());
  return answer;
}

bool Mirvak::copyFile(const char* p_szSource, const char* p_szDestination) {
  logMessage("Entering Mirvak::copyFile", nullptr);
  logMessage("Source File:  ", p_szSource);
  logMessage("Destination File:  ", p_szDestination);
  if (!p_szSource || !p_szDestination) {
    logError("ERROR:  File copy without a source or destination", nullptr);
    return false;
  }
  // Each copy status gets its own log line, and every status except COPY_OK returns false.
  switch (WorkingFiles::copy(p_szSource, p_szDestination)) {
    case WorkingFiles::COPY_OK:
      return true;
    case WorkingFiles::COPY_SOURCE_UNREADABLE:
      logError("ERROR:  The file could not be opened for reading:  ", p_szSource);
      return false;
    case WorkingFiles::COPY_DESTINATION_UNWRITABLE:
      logError("ERROR:  The file could not be opened for writing:  ", p_szDestination);
      return false;
    case WorkingFiles::COPY_FAILED:
    default:
      logError("ERROR:  The file could not be copied:  ", p_szDestination);
      return false;
  }
}

// Copies one stream to the other byte by byte, dropping every '\r' so CRLF line ends become LF; it
// stops at the first failed write, and neither stream is closed here.
void Mirvak::convertFile(FILE* p_pIn, FILE* p_pOut) {
  logMessage("Entering Mirvak::convertFile", nullptr);
  if (p_pIn && p_pOut) {
    int c;
    while ((c = std::fgetc(p_pIn)) != EOF) {
      if (c == '\r') continue;
      if (std::fputc(c, p_pOut) == EOF) break;
    }
  }
  logMessage("Leaving Mirvak::convertFile", nullptr);
}
