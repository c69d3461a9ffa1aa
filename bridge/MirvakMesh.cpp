// Mesh regeneration: the inputs of the TOLVAR mesh generator, its run, and
// the solver's reading of the new mesh.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "CommandText.h"
#include "FolderSetting.h"
#include "InputChecks.h"
#include "Mirvak.h"
#include "ShellScriptRunner.h"
#include "WholeNumberSetting.h"
#include "WorkingFiles.h"

using CAPEOPEN100::Common::Error::ECapeUnknown;

namespace {

// Passed as the interface name in every error that failMesh raises, so all mesh failures report
// under the same interface.
const char kInterfaceName[] = "Mirvak API in Quellmont";
// Used by buildNewMesh when no geometry-tolvar-version parameter is listed; it must pass the
// dotted-version check in createRunTolvarScript like any given version.
const char kDefaultTolvarVersion[] = "2.4.6";
const char kParameterizationJournal[] = "parameterization_inputs.jou";
const char kRunScript[] = "run_tolvar.cmd";
const char kGeneratorDatabase[] = "output.dbs";
const char kMasterJournal[] = "master_journal.jou";
// copyTolvarJournalFiles copies both templates; the run script names only the master journal as
// the generator's input file, and buildNewMesh refuses to run without content in it.
const char* const kJournalTemplates[] = {kMasterJournal, "kirven_journal.jou"};
const char kTimeoutSetting[] = "TORVA_MESH_GENERATOR_TIMEOUT_S";
const long kDefaultTimeoutSeconds = 3600;
// Seven days, 604800 seconds; the timeout setting is held to this when it asks for more.
const long kMaximumTimeoutSeconds = 7 * 24 * 3600;

using HeapText = std::unique_ptr<char, void (*)(void*)>;
using HeapTextArray = std::unique_ptr<char*, int (*)(char**)>;

// The holder hands the text to freeString when it goes out of scope or is reassigned; a null
// pointer is held as empty and nothing is freed for it.
HeapText heapText(char* text) { return HeapText(text, &Mirvak::freeString); }
// Arrays from getParameters are released through deleteStringArray instead of freeString.
HeapTextArray heapTextArray(char** array) {
  return HeapTextArray(array, &Mirvak::deleteStringArray);
}

// A parameter answered with "#f" counts as not set, the same as a null answer.
bool isMissing(const char* value) { return !value || std::strcmp(value, "#f") == 0; }

// Only used to put text that may be null into error messages.
std::string orNull(const char* text) { return text ? text : "<NULL>"; }

// Throws through Mirvak::fail with code 1, so the caller's remaining steps are skipped.
[[noreturn]] void failMesh(const char* operation, const std::string& message) {
  Mirvak::fail<ECapeUnknown>(1, kInterfaceName, operation, message.c_str());
}

// KIRVEN_INC; false with the error text when it names no folder.
bool kirvenInc(std::string& out, std::string& error) {
  std::string problem;
  if (!FolderSetting("KIRVEN_INC").read(out, problem)) {
    // The refusal text from FolderSetting is passed on with the ERROR prefix the other messages
    // use.
    error = "ERROR:  " + problem;
    return false;
  }
  return true;
}

// The solver version text; false with the error text when there is none.
bool kirvenVersion(std::string& out, std::string& error) {
  // Held so the version text is freed on each of the three return paths.
  HeapText version = heapText(Mirvak::getKirvenVersion());
  if (!version) {
    error = "ERROR:  The solver version could not be read";
    return false;
  }
  // It becomes a folder name in a path and in the generator's journal.
  if (!InputChecks::isPlainFileName(version.get())) {
    error = std::string("ERROR:  The solver version is not a plain version text:  ") + version.get();
    return false;
  }
  // Copied into out before the holder frees the solver's text.
  out = version.get();
  return true;
}

// Where the solver installs the generator's journal templates.
bool templateFolder(std::string& out, std::string& error) {
  std::string inc;
  std::string version;
  // If KIRVEN_INC fails, the version is not read and error keeps the folder's message.
  if (!kirvenInc(inc, error) || !kirvenVersion(version, error)) return false;
  // For example, KIRVEN_INC "/opt/k" and version "6.3" give "/opt/k/kirven6.3/addons/corba/lib".
  out = inc + "/kirven" + version + "/addons/corba/lib";
  return true;
}

// The model name goes into a solver command, a file name and the journal:
// only a plain file name is taken.
std::string modelName(const char* operation) {
  // The hyphen spelling is asked first; the underscore one only when the first is null or "#f",
  // and the reassignment frees the first answer.
  HeapText value = heapText(Mirvak::getParameterValue("geometry-model-name"));
  if (isMissing(value.get())) value = heapText(Mirvak::getParameterValue("geometry_model_name"));
  if (isMissing(value.get()))
    failMesh(operation, "ERROR:  geometry-model-name parameter is not defined");
  if (!InputChecks::isPlainFileName(value.get()))
    failMesh(operation,
             "ERROR:  geometry-model-name is not a plain file name:  " + orNull(value.get()));
  // Copied into the returned string before the holder frees the value.
  return value.get();
}

// strstr matches anywhere in the name, so a prefix before the marker still counts as a geometry
// parameter.
bool isGeometryParameter(const char* name) {
  return std::strstr(name, "geometry-parameter-") != nullptr ||
         std::strstr(name, "geometry_parameter_") != nullptr;
}

// Journal variables use underscores: "geometry-parameter-width" becomes
// "geometry_parameter_width".
std::string journalVariable(const char* name) {
  std::string variable = name;
  for (char& c : variable) {
    if (c == '-') c = '_';
  }
  return variable;
}

// How long the generator may run: the setting's whole number of seconds; a
// larger number is held to the maximum, and an unusable value gives the
// default, each with a warning that names the value refused.
long generatorTimeoutSeconds() {
  // Left empty unless the setting was refused; a non-empty text both triggers the warning and
  // names the value.
  std::string refusal;
  const unsigned long seconds =
      WholeNumberSetting(kTimeoutSetting, kDefaultTimeoutSeconds, 1, kMaximumTimeoutSeconds,
                         WholeNumberSetting::USE_MAXIMUM)
          .read(refusal);
  // The refusal text is followed by the unit, giving a warning such as "WARNING:  <refusal>
  // seconds".
  if (!refusal.empty()) Mirvak::logError(("WARNING:  " + refusal + " seconds").c_str(), nullptr);
  return static_cast<long>(seconds);
}

// Empties the working copy of a template that could not be copied, or
// removes it when it cannot be emptied: an earlier copy must not stay.
void clearJournal(const char* name) {
  // Emptying is tried first, and the file is removed only when it cannot be written.
  if (!WorkingFiles::writeExact(name, std::string())) WorkingFiles::removeStale(name);
}

// The returned pointer points into text, so the caller's string must outlive the message's use.
const char* describe(const ShellScriptRunner::Outcome& outcome, long timeoutSeconds,
                     std::string& text) {
  switch (outcome.kind) {
    case ShellScriptRunner::TIMED_OUT:
      text = Mirvak::format(
          "ERROR:  The Tolvar run script did not end within %ld seconds and was stopped",
          timeoutSeconds);
      break;
    case ShellScriptRunner::EXITED:
      text =
          Mirvak::format("ERROR:  The Tolvar run script ended with exit status %d", outcome.value);
      break;
    case ShellScriptRunner::KILLED:
      text = Mirvak::format("ERROR:  The Tolvar run script was ended by signal %d", outcome.value);
      break;
    // NOT_STARTED and any kind not listed read value as an errno code for strerror.
    case ShellScriptRunner::NOT_STARTED:
    default:
      text = std::string("ERROR:  The Tolvar run script could not be started:  ") +
             std::strerror(outcome.value);
      break;
  }
  return text.c_str();
}

}  // namespace

void Mirvak::copyTolvarJournalFiles() {
  logMessage("Entering Mirvak::copyTolvarJournalFiles", nullptr);
  std::string folder;
  std::string error;
  // Without the folder nothing is copied, and no earlier copy stays: the
  // generator run then refuses to start rather than run a stale journal.
  if (!templateFolder(folder, error)) {
    // Both templates are emptied, not only the one that is absent.
    logError(error.c_str(), nullptr);
    for (const char* name : kJournalTemplates) clearJournal(name);
    return;
  }
  logMessage("Tolvar journal files will be copied to ", folder.c_str());
  for (const char* name : kJournalTemplates) {
    // Each template is copied from the solver's folder to a working file of the same name.
    switch (WorkingFiles::copy(folder + "/" + name, name)) {
      case WorkingFiles::COPY_OK:
        break;
      case WorkingFiles::COPY_SOURCE_UNREADABLE:
        logError((std::string("ERROR:  Tolvar journal file ") + name + " not found").c_str(),
                 nullptr);
        clearJournal(name);
        break;
      // Any result other than success or an unreadable source is reported as a failed write.
      default:
        logError("ERROR:  The Tolvar journal file could not be written:  ", name);
        clearJournal(name);
        break;
    }
  }
  logMessage("Leaving Mirvak::copyTolvarJournalFiles", nullptr);
}

void Mirvak::writeBoundaryFile() {
  logMessage("Entering Mirvak::writeBoundaryFile", nullptr);
  // modelName throws before any solver command is sent when the name is missing or not a plain
  // file name.
  const std::string name = modelName("writeBoundaryFile");
  // For model "pump" this sends "file write-bc pump.bc".
  doMenuCommand(("file write-bc " + name + ".bc\n").c_str());
  // The solver asks before it replaces an existing file.
  const std::string interpolation = name + ".ip";
  const bool replaces = WorkingFiles::exists(interpolation);
  // With an existing "pump.ip" the command ends "pump.ip yes yes", the first yes answering the
  // replace question; otherwise only one yes follows.
  doMenuCommand(
      ("file interpolate write-data " + interpolation + (replaces ? " yes" : "") + " yes\n")
          .c_str());
}

void Mirvak::createParameterizatonFile() {
  logMessage("Entering Mirvak::createParameterizatonFile", nullptr);
  const char* const operation = "createParameterizatonFile";
  std::string folder;
  std::string error;
  // The template folder is checked before the model name, so a folder error is reported first.
  if (!templateFolder(folder, error)) failMesh(operation, error);
  const std::string model = modelName(operation);

  // Stays "1", meaning metres, when the parameter does not exist.
  std::string scale = "1";
  if (doesParameterExist("geometry-scale-factor")) {
    HeapText value = heapText(getParameterValue("geometry-scale-factor"));
    // The value is written unquoted into the journal, so only a finite number is taken.
    if (!CommandText::isNumber(value.get()))
      failMesh(operation,
               "ERROR:  geometry-scale-factor is not a finite number:  " + orNull(value.get()));
    scale = value.get();
  } else {
    logError(
        "WARNING:  \"geometry-scale-factor\" cape-open parameter not found.  Assuming mesh is "
        "created in meters.",
        nullptr);
  }

  std::string parameters;
  // The loop stops at a null array or the first null entry; with no geometry parameters the
  // Parameters section stays empty.
  HeapTextArray names = heapTextArray(getParameters(4));
  for (char** name = names.get(); name && *name; ++name) {
    if (!isGeometryParameter(*name)) continue;
    HeapText value = heapText(getParameterValue(*name));
    if (!CommandText::isNumber(value.get()))
      failMesh(operation,
               std::string("ERROR:  Geometry parameter value is not a finite number:  ") + *name +
                   " = " + orNull(value.get()));
    // "geometry-parameter-width" with value "0.5" adds the line "$geometry_parameter_width = 0.5".
    parameters += "$" + journalVariable(*name) + " = " + value.get() + "\n";
  }
  const char* solver = isUnsteadySolverEnabled() ? "unsteady" : "steady";

  std::string journal;
  journal += "/ \n/\tparameterizaton_inputs.jou \n/ \n";
  journal += "/ user-specified parameters for geometry parameterization in TORVA\n/\n/\n";
  journal += "/ Location of journal files (KIRVEN_INC directory) \n";
  // The folder and model are each put between double quotes; the version and model were checked as
  // plain file names.
  journal += "$journal_directory = \"" + folder + "\"\n";
  journal += "/ \n/ \n";
  journal += "/ Name of the model\n";
  journal += "$geometry_model_name = \"" + model + "\"\n";
  journal += "/ \n/ \n";
  journal += "/ Geometry scaling (=1 if Tolvar mesh is created in meters)\n";
  journal += "$geometry_scale_factor = " + scale + "\n";
  journal += "/ \n/ \n";
  journal += "/ Parameters\n";
  journal += parameters;
  journal += "/ \n/ \n";
  journal += "/ Steady or Unsteady KIRVEN solver?\n";
  journal += std::string("$KIRVEN_solver = \"") + solver + "\"\n";
  journal += "/ \n";

  // The journal is written whole, and a failed write stops with an error rather than leaving the
  // run without inputs.
  if (!WorkingFiles::writeExact(kParameterizationJournal, journal))
    failMesh(operation,
             std::string("ERROR:  The file could not be written:  ") + kParameterizationJournal);
  logMessage("Leaving Mirvak::createParameterizatonFile", nullptr);
}

void Mirvak::createRunTolvarScript(const char* p_szVersion) {
  logMessage("Entering Mirvak::createRunTolvarScript", nullptr);
  const char* const operation = "createRunTolvarScript";
  // The version is checked before it becomes part of the generator folder path.
  if (!InputChecks::isDottedVersion(p_szVersion))
    failMesh(operation, "ERROR:  geometry-tolvar-version is not a dotted version number:  " +
                            orNull(p_szVersion));

  std::string home;
  std::string error;
  std::string problem;
  // KIRVEN6_HOME is preferred; on refusal KIRVEN_INC is used as the home folder, with a warning.
  if (!FolderSetting("KIRVEN6_HOME").read(home, problem)) {
    logError(("WARNING:  " + problem + "; using KIRVEN_INC.  This will NOT work with KIRVEN 12.").c_str(),
             nullptr);
    if (!kirvenInc(home, error)) failMesh(operation, error);
  }
  std::string kirvenVersionText;
  // The solver version names the folder of KIRVEN_LIB below, as in templateFolder.
  if (!kirvenVersion(kirvenVersionText, error)) failMesh(operation, error);

  // A POSIX shell script line for line with the generator's batch script;
  // every value is one quoted word.
  const std::string tolvar = home + "/tolvar" + p_szVersion;
  // Each value goes through ShellScriptRunner::quote, so spaces in folder names do not split
  // words.
  auto q = [](const std::string& text) { return ShellScriptRunner::quote(text); };
  std::string script;
  script += "set +x\n";
  script += "export KIRVEN_ARCH=" + q("ntx86") + "\n";
  script += "export KIRVEN_HOME=" + q(home) + "\n";
  script += "export KIRVEN_INC=" + q(home) + "\n";
  script +=
      "export KIRVEN_LIB=" + q(home + "/kirven" + kirvenVersionText + "/addons/corba/lib") + "\n";
  script += "export KIRVEN_PROD=" + q("tolvar") + "\n";
  script += "export KIRVEN_PROD_DIR=" + q(tolvar) + "\n\n";
  script += "export TOLVAR=" + q(tolvar) + "\n";
  script += "export TOLVAR_BITMAP_PATH=" + q(tolvar + "/bitmaps") + "\n";
  script += "export TOLVAR_INTEROP_ROOT=" + q(tolvar + "/ntx86/interop_translator.exe") + "\n";
  script += "export TOLVAR_ROOT=" + q(tolvar) + "\n";
  // The existing PATH is appended inside double quotes so the shell expands it when the script
  // runs.
  script += "export PATH=" + q(tolvar + "/ntx86/xdll") + ":" +
            q(tolvar + "/ntx86/xdll/lib3dx/intel_a/code/bin") + ":" + q(tolvar + "/ntx86/xdll") +
            ":\"$PATH\"\n\n";
  // The journal is named relative to the working folder, matching the master journal copied there.
  script += q(tolvar + "/ntx86/tolvar.exe") +
            " -device open -id output -inputfile master_journal.jou\n\n";

  // Logged before the write, so the contents appear even when writing fails.
  logMessage("Tolvar run script contents:  \n", script.c_str());
  if (!WorkingFiles::writeExact(kRunScript, script))
    failMesh(operation, std::string("ERROR:  The file could not be written:  ") + kRunScript);
}

void Mirvak::buildNewMesh() {
  logMessage("Entering Mirvak::buildNewMesh", nullptr);
  const char* const operation = "buildNewMesh";
  // Only the first entry named exactly geometry-tolvar-version is used; the loop breaks after it.
  HeapTextArray names = heapTextArray(getParameters(4));
  HeapText version = heapText(nullptr);
  bool specified = false;
  for (char** name = names.get(); name && *name; ++name) {
    if (std::strcmp(*name, "geometry-tolvar-version") != 0) continue;
    specified = true;
    // Kept in the holder until the end of the method, so the text stays valid while the script is
    // built.
    version = heapText(getParameterValue(*name));
    logMessage("Creating Tolvar script", nullptr);
    createRunTolvarScript(version.get());
    break;
  }
  // Without the parameter the script is built with kDefaultTolvarVersion; the log names the same
  // version text.
  if (!specified) {
    logError("WARNING:  Tolvar version not specified", nullptr);
    logError("Specifying Tolvar version as 2.4.6", nullptr);
    logMessage("Creating Tolvar script", nullptr);
    createRunTolvarScript(kDefaultTolvarVersion);
  }

  // A database left by an earlier run must not pass for this run's output.
  if (!WorkingFiles::removeStale(kGeneratorDatabase))
    failMesh(operation,
             std::string("ERROR:  An earlier file could not be removed:  ") + kGeneratorDatabase);
  // Without a template its working copy is empty, or gone.
  if (!WorkingFiles::hasContent(kMasterJournal))
    failMesh(operation, std::string("ERROR:  Tolvar journal file ") + kMasterJournal +
                            " not found; the mesh generator was not run");

  // Read on each call, so a changed setting takes effect on the next run.
  const long timeoutSeconds = generatorTimeoutSeconds();
  logMessage("Calling Tolvar run script", nullptr);
  const ShellScriptRunner::Outcome outcome =
      ShellScriptRunner::run(kRunScript, std::chrono::seconds(timeoutSeconds));
  // Checked before the removal below, which would otherwise hide whether this run wrote the
  // database.
  const bool produced = WorkingFiles::exists(kGeneratorDatabase);

  logMessage("Removing Tolvar .dbs file", nullptr);
  // The database is removed whatever the outcome; the result of the removal is not checked here.
  WorkingFiles::removeStale(kGeneratorDatabase);

  std::string failure;
  // A failed run is reported before missing output; failure holds the text that describe's pointer
  // refers to.
  if (!outcome.succeeded()) failMesh(operation, describe(outcome, timeoutSeconds, failure));
  if (!produced)
    failMesh(operation, std::string("ERROR:  The Tolvar mesh generator left no output file ") +
                            kGeneratorDatabase);
}

void Mirvak::readNewMesh() {
  logMessage("Entering Mirvak::readNewMesh", nullptr);
  // The command is put into the command stream and ended with a null character by std::ends; the
  // next call passes no text of its own.
  getCommandStream() << "file read-journal kirven_journal_file.jou" << std::ends;
  doMenuCommand(nullptr);
  // The model scheme file is loaded after the journal read.
  execScheme("(co-exec co-load-model-scheme-file)");
}
