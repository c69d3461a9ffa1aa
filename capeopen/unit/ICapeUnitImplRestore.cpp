// Restore and Save, and the unit's side of the model database.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "CaseFileNames.h"
#include "CKeptFiles.h"
#include "CLocalVKRDatabase.h"
#include "CModelDatabase.h"
#include "CModelDatabaseEndpoint.h"
#include "CParameterNames.h"
#include "CScopeGuard.h"
#include "CExceptionText.h"
#include "CStorageString.h"
#include "CTransferFolder.h"
#include "CWriteMark.h"
#include "CapeErrors.h"
#include "ICapeCollectionImpl.h"
#include "ICapeUnitImpl.h"
#include "Mirvak.h"

#ifndef TORVA_VKR_DEFAULT_ADMIN_USER
#error "TORVA_VKR_DEFAULT_ADMIN_USER must be set by the build (see README.md)"
#endif
#ifndef TORVA_VKR_DEFAULT_ADMIN_PASSWORD
#error "TORVA_VKR_DEFAULT_ADMIN_PASSWORD must be set by the build (see README.md)"
#endif
#ifndef TORVA_VKR_DEFAULT_SOLVER_USER
#error "TORVA_VKR_DEFAULT_SOLVER_USER must be set by the build (see README.md)"
#endif
#ifndef TORVA_VKR_DEFAULT_SOLVER_PASSWORD
#error "TORVA_VKR_DEFAULT_SOLVER_PASSWORD must be set by the build (see README.md)"
#endif

using namespace CAPEOPEN100::Common::Error;
using CAPEOPEN100::Common::Parameter::ICapeParameter;
using CAPEOPEN100::Common::Parameter::ICapeParameter_var;

namespace {

const char kProject[] = "Default";
const char kWorkingDirectory[] = ".";
const char kDownloadFailure[] = "ERROR:  Unable to download instance from VKR database";
const char kDownloadDescription[] = "ERROR:  Unable to download instance from VKR database.\n";
const char kCaseFileFailure[] = "Unable to load the KIRVEN case file. \n";
const char kDataFileFailure[] = "Unable to load the KIRVEN data file. \n";
// Follows the unit's reference while a case is read (see loadRestoredCase).
const char kReadingMark[] = "-reading";
const char kUploadFailure[] = "ERROR:  Unable to upload instance to Model database";
const char kSaveFailure[] = "ERROR:  Unable to save the KIRVEN case/data files.";

char* heapCopy(const char* p_szText) {
  const std::size_t size = std::strlen(p_szText) + 1;
  char* copy = new char[size];
  std::memcpy(copy, p_szText, size);
  return copy;
}

// A heap copy of the setting, or of the build's default when it is unset.
char* setting(const char* p_szVariable, const char* p_szDefault) {
  const char* value = std::getenv(p_szVariable);
  return heapCopy(value != nullptr ? value : p_szDefault);
}

// Overwrites the text before it goes, so that no password lingers in freed memory.
void wipeAndFree(char* p_szText) {
  if (p_szText == nullptr) return;
  volatile char* text = p_szText;
  while (*text != '\0') *text++ = '\0';
  delete[] p_szText;
}

// An account's credentials for one login, wiped and freed however it ends.
class Credentials {
public:
  Credentials(char* p_szUser, char* p_szPassword) : m_szUser(p_szUser), m_szPassword(p_szPassword) {}
  ~Credentials() { ICapeUnitImpl::freeVKRCredentials(m_szUser, m_szPassword); }
  Credentials(const Credentials&) = delete;
  Credentials& operator=(const Credentials&) = delete;
  const char* user() const { return m_szUser; }
  const char* password() const { return m_szPassword; }

private:
  char* m_szUser;
  char* m_szPassword;
};

bool endsWith(const std::string& p_stringText, const char* p_szSuffix) {
  const std::size_t size = std::strlen(p_szSuffix);
  return p_stringText.size() >= size &&
         p_stringText.compare(p_stringText.size() - size, size, p_szSuffix) == 0;
}

bool canOpen(const std::string& p_stringPath) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(p_stringPath, error)) return false;
  std::FILE* file = std::fopen(p_stringPath.c_str(), "r");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// The split of a storage string and its instance part.
void traceInstance(ICapeUnitImpl& p_unit, const CStorageString& p_storage) {
  p_unit.log(3, Mirvak::format("iPostion = %d, iLength = %d", p_storage.colonPosition(),
                               p_storage.length()).c_str());
  p_unit.log(3, ("stringInstance = " + p_storage.instancePart() + ", stringStorage = " +
                 p_storage.localCasePath()).c_str());
  p_unit.logDetail(3, "Model = ", p_storage.modelPath().c_str());
  p_unit.logDetail(3, "Solver = ", p_storage.solver().c_str());
  p_unit.logDetail(3, "Instance = ", p_storage.instanceText().c_str());
}

const char kErrorMark[] = "ERROR:  ";

// A failed Restore as the simulator's user sees it: the failure's own text,
// then why (the lines logged for it, without their mark), so that an error
// box says what to mend.
ECapeUnknown restoreFailure(CORBA::Long p_lCode, const char* p_szFailure, const std::string& p_stringReason) {
  const std::string description = p_szFailure + p_stringReason;
  return CapeErrors::make<ECapeUnknown>(p_lCode, description.c_str(), "ICapeUnit", "Restore");
}

// A client's closing steps in a failure path, which must not hide the failure.
void logoutQuietly(CModelDatabase& p_database) {
  try {
    p_database.logout();
  } catch (...) {
  }
}

}  // namespace

// ---- Accounts ------------------------------------------------------------------

char* ICapeUnitImpl::getVKRAdminUser() {
  return setting("VKR_ADMIN_USER", TORVA_VKR_DEFAULT_ADMIN_USER);
}

char* ICapeUnitImpl::getVKRAdminPassword() {
  return setting("VKR_ADMIN_PASSWORD", TORVA_VKR_DEFAULT_ADMIN_PASSWORD);
}

char* ICapeUnitImpl::getVKRSolverUser() {
  return setting("VKR_SOLVER_USER", TORVA_VKR_DEFAULT_SOLVER_USER);
}

char* ICapeUnitImpl::getVKRSolverPassword() {
  return setting("VKR_SOLVER_PASSWORD", TORVA_VKR_DEFAULT_SOLVER_PASSWORD);
}

void ICapeUnitImpl::freeVKRCredentials(char* p_szUser, char* p_szPassword) {
  wipeAndFree(p_szUser);
  wipeAndFree(p_szPassword);
}

// ---- Case and data file names ---------------------------------------------

bool ICapeUnitImpl::generateStorageFileNames(const std::string& p_stringCasePath,
                                             StorageFileNames& p_names) {
  log(3, "Entering ICapeUnitImpl::generateStorageFileNames");
  const std::size_t size = p_stringCasePath.size();
  std::string dataFile;
  // The extension must end the path: the stem is what precedes it.
  if (endsWith(p_stringCasePath, ".cas.gz")) {
    dataFile = p_stringCasePath.substr(0, size - 7) + ".dat.gz";
  } else if (endsWith(p_stringCasePath, ".cas.GZ")) {
    dataFile = p_stringCasePath.substr(0, size - 7) + ".dat.GZ";
  } else if (endsWith(p_stringCasePath, ".cas")) {
    dataFile = p_stringCasePath.substr(0, size - 4) + ".dat";
  } else {
    return false;
  }
  p_names.m_stringCaseFile = p_stringCasePath;
  p_names.m_stringDataFile = dataFile;
  p_names.m_bStorageFileNamesSet = true;
  return true;
}

// ---- Model database ----------------------------------------------------------

std::string ICapeUnitImpl::reportDatabaseLocation() {
  // The stand-in database is the local repository: name it, or the setting to fix.
  const std::string lines[] = {"The server is looking in the following model database:",
                               CModelDatabaseEndpoint::describeLocation(),
                               CLocalVKRDatabase::describeRepository(),
                               "Make certain the Controller is looking in the same database"};
  std::string report;
  for (const std::string& line : lines) {
    log(0, line.c_str());
    report += (report.empty() ? "" : "\n") + line;
  }
  return report;
}

bool ICapeUnitImpl::logIntoModelDatabase(CModelDatabase& p_database, std::string* p_pReason) {
  {
    const Credentials administrator(getVKRAdminUser(), getVKRAdminPassword());
    p_database.login(administrator.user(), administrator.password(), kProject, 0);
  }
  const int count = p_database.getNrCFDUsers();
  p_database.logout();
  {
    const Credentials solver(getVKRSolverUser(), getVKRSolverPassword());
    p_database.login(solver.user(), solver.password(), kProject, count);
  }

  const char* failure = nullptr;
  if (!p_database.isLoggedIn()) {
    failure = "Unable to log into VKR database";
  } else if (!p_database.isTorvaDatabaseInstantiated()) {
    failure = "TORVA Database is not instantiated";
  }
  if (failure == nullptr) return true;
  log(0, (kErrorMark + std::string(failure)).c_str());
  const std::string location = reportDatabaseLocation();
  if (p_pReason != nullptr) *p_pReason = failure + ("\n" + location);
  p_database.logout();
  p_database.close();
  return false;
}

void ICapeUnitImpl::checkInstanceStorage(const CStorageString& p_storage) {
  traceInstance(*this, p_storage);
  // The instance arrives in the working directory and is looked for there.
  if (!p_storage.localPathStaysInWorkingDirectory()) {
    const std::string reason = "The local case file of a stored instance must lie in the working directory:  " +
                               p_storage.localCasePath();
    log(0, (kErrorMark + reason).c_str());
    throw restoreFailure(1, kCaseFileFailure, reason);
  }
  if (!p_storage.hasPlainSegments()) {
    const std::string reason = "The storage string names no model instance:  " + p_storage.instancePart();
    log(0, (kErrorMark + reason).c_str());
    log(0, kDownloadFailure);
    throw restoreFailure(12, kDownloadDescription, reason);
  }
}

bool ICapeUnitImpl::restoreFromInstance(const CStorageString& p_storage, const StorageFileNames& p_names) {
  // The instance lands aside: a file that lies under the case's name in the
  // working directory never passes for the download, and a download that
  // fails leaves the working directory as it was.
  std::unique_ptr<CTransferFolder> arrived;
  std::unique_ptr<CModelDatabase> database(new CModelDatabase());
  int instance = p_storage.instanceNumber();
  bool downloaded = false;
  std::string reason;
  try {
    const int version = CModelDatabase::detectVersion(nullptr);
    log(3, Mirvak::format("getVKRServerVersion returned %d", version).c_str());
    log(3, database->open(version, nullptr) ? "pVKRDatabase->open(iVKRVersion) was successfull"
                                            : "pVKRDatabase->open(iVKRVersion) was NOT successfull");
    if (logIntoModelDatabase(*database, &reason)) {
      arrived.reset(new CTransferFolder());
      database->downloadInstance(p_storage.modelPath().c_str(), p_storage.solver().c_str(), instance,
                                 arrived->path().c_str());
      database->logout();
      downloaded = true;
    }
  } catch (...) {
    reason = "The download from the model database failed:  " + CExceptionText::ofCurrent();
    log(0, (kErrorMark + reason).c_str());
    logoutQuietly(*database);
  }
  if (!downloaded) {
    log(0, kDownloadFailure);
    throw restoreFailure(12, kDownloadDescription, reason);
  }
  database->close();
  database.reset();

  const std::string caseName = std::filesystem::path(p_names.m_stringCaseFile).filename().string();
  if (!arrived->holds(caseName)) {
    const std::string missing = "The stored instance holds no file \"" + caseName + "\"";
    log(0, "ERROR:  The KIRVEN case was not successfully donwloaded");
    log(0, (kErrorMark + missing).c_str());
    const std::string location = reportDatabaseLocation();
    throw restoreFailure(12, kDownloadDescription,
                         "The KIRVEN case was not successfully donwloaded\n" + missing + "\n" + location);
  }
  // A data file of that name in the working directory is another run's.
  const bool withData = arrived->holds(std::filesystem::path(p_names.m_stringDataFile).filename().string());
  // Each file arrives marked as the download's, so that no copy a Save
  // left of a file it replaces passes for what it holds; a file that takes
  // no mark is a new file all the same, which no copy passes for either.
  const std::string token = CWriteMark::newToken();
  try {
    arrived->moveFilesInto(kWorkingDirectory, [&token](const std::string& p_stringFile) {
      CWriteMark::set(p_stringFile, token, CWriteMark::DOWNLOAD);
    });
  } catch (const std::exception& e) {
    const std::string reason = std::string("The downloaded files could not be put in the working directory:  ") +
                               e.what();
    log(0, (kErrorMark + reason).c_str());
    log(0, kDownloadFailure);
    throw restoreFailure(12, kDownloadDescription, reason);
  }
  log(3, "KIRVEN case file successfully downloaded");
  log(3, Mirvak::format("Instance = %d", instance).c_str());
  return withData;
}

void ICapeUnitImpl::uploadToInstance(const CStorageString& p_storage) {
  traceInstance(*this, p_storage);

  if (!p_storage.hasPlainSegments()) {
    logDetail(0, "ERROR:  The storage string names no model instance:  ", p_storage.instancePart().c_str());
    log(0, kUploadFailure);
    throw std::runtime_error("no model instance");
  }
  // Exactly the files this Save wrote.
  CTransferFolder files;
  files.add(m_storageFileNames.m_stringCaseFile);
  files.add(m_storageFileNames.m_stringDataFile);

  std::unique_ptr<CModelDatabase> database(new CModelDatabase());
  int instance = p_storage.instanceNumber();
  bool uploaded = false;
  try {
    database->open(CModelDatabase::detectVersion(nullptr), nullptr);
    if (logIntoModelDatabase(*database)) {
      database->uploadInstance(p_storage.modelPath().c_str(), p_storage.solver().c_str(), instance,
                               files.path().c_str());
      database->logout();
      uploaded = true;
    }
  } catch (...) {
    logoutQuietly(*database);
  }
  if (!uploaded) {
    log(0, kUploadFailure);
    throw std::runtime_error("upload failed");
  }
  database->close();
  database.reset();

  log(3, Mirvak::format("The instance key is %d", instance).c_str());
  setInstanceKey(instance);
}

void ICapeUnitImpl::setInstanceKey(int p_iInstance) {
  ICapeParameter_var parameter;
  if (m_pCapeCollectionParameters != nullptr) {
    CORBA::Object_var item = m_pCapeCollectionParameters->ItemByName(CParameterNames::kInstance);
    parameter = ICapeParameter::_narrow(item.in());
  }
  if (CORBA::is_nil(parameter)) {
    log(0, "ERROR:  Unable to set the value of the instance key");
    return;
  }
  CORBA::Any value;
  value <<= static_cast<CORBA::Long>(p_iInstance);
  parameter->SetValue(value);
}

// ---- Restore -------------------------------------------------------------------

void ICapeUnitImpl::Restore(const char* p_szStorage) {
  log(3, "Entering ICapeUnitImpl::Restore");
  if (!m_bLoggerConnected) {
    log(3, "Calling attemptTorvaLoggerConnection in ICapeUnitImpl::Restore");
    m_bLoggerConnected = attemptTorvaLoggerConnection();
  }

  // Nothing of the unit changes until the new case is loaded: a Restore
  // that fails before leaves the unit with the case it had.
  const std::string storage = p_szStorage != nullptr ? p_szStorage : "";
  const CStorageString parsed(storage);
  const bool fromInstance = parsed.namesInstance();
  const std::string casePath = fromInstance ? parsed.localCasePath() : storage;
  logDetail(3, "The \"storage\" parameter contains:  ", storage.c_str());
  if (fromInstance) checkInstanceStorage(parsed);

  StorageFileNames names;
  if (!generateStorageFileNames(casePath, names)) {
    log(3, "An unknown exception thrown in ICapeUnitImpl::Restore");
    const std::string reason =
        "The storage names no KIRVEN case file (ending in \".cas\", \".cas.gz\" or \".cas.GZ\"):  " + casePath;
    log(0, (kErrorMark + reason).c_str());
    throw restoreFailure(1, kCaseFileFailure, reason);
  }
  // Only what arrived with an instance is read.
  bool withData = true;
  {
    // What an earlier Save left of the pair is named before the pair is
    // read, as the download, whether it succeeds or not, leaves the pair.
    CScopeGuard nameLeftCopies("the copies left of the case", [this, &names] { logLeftCopies(names); },
                               [this](const std::string& p_stringWhat) {
                                 logQuietly(0, ("ERROR:  The unit could not name " + p_stringWhat + ".").c_str());
                               });
    if (fromInstance) withData = restoreFromInstance(parsed, names);
  }
  requireLoadableCase(names);

  Mirvak::startTranscript();
  loadRestoredCase(storage, names, fromInstance, withData);

  log(3, "Filling parameter collection");
  try {
    if (m_pCapeCollectionParameters == nullptr) throw std::runtime_error("no parameter collection");
    m_pCapeCollectionParameters->createParameters();
  } catch (...) {
    const char message[] = "ECapeUnknown exception thrown in ICapeUnitImpl::Restore while mapping rpvars";
    log(3, message);
    throw CapeErrors::make<ECapeUnknown>(1, message, "ICapeUnit", "Restore");
  }

  log(3, "Filling port collection");
  if (m_pCapeCollectionPorts == nullptr) {
    log(0, "ERROR:  Unable to create ports collection.");
    throw CapeErrors::make<ECapeFailedInitialisation>(1, "Unable to create ports collection.",
                                                      "ICapeUnit", "Restore");
  }
  m_pCapeCollectionPorts->createPorts();

  CORBA::String_var ior = getIORString();
  logDetail(3, "Storing the ICapeUnit IOR:   ", ior.in());
  Mirvak::setIOR(ior.in(), 0);
  m_bRestoreIncomplete = false;
  m_stringIncompleteRestore.clear();
  log(3, "Leaving ICapeUnitImpl::Restore");
}

void ICapeUnitImpl::logLeftCopies(const StorageFileNames& p_names, bool p_bSavedNow) {
  for (const std::string& warning :
       CKeptFiles::leftCopyWarnings({p_names.m_stringCaseFile, p_names.m_stringDataFile}, p_bSavedNow)) {
    log(0, warning.c_str());
  }
}

void ICapeUnitImpl::requireCompleteRestore(const char* p_szOperation) {
  if (!m_bRestoreIncomplete) return;
  const std::string text = "The Restore of " + m_stringIncompleteRestore +
                           " failed after KIRVEN had loaded its case: nothing is saved or calculated "
                           "until a Restore succeeds.";
  log(0, ("ERROR:  " + text).c_str());
  throw CapeErrors::make<ECapeUnknown>(1, text.c_str(), "ICapeUnit", p_szOperation);
}

void ICapeUnitImpl::requireLoadableCase(const StorageFileNames& p_names) {
  const std::string& caseFile = p_names.m_stringCaseFile;
  std::string reason;
  if (!CaseFileNames::canBeSent(caseFile)) {
    reason = "The name of the KIRVEN case file cannot be sent to KIRVEN.";
  } else if (!canOpen(caseFile)) {
    reason = "The KIRVEN case file cannot be read:  " + caseFile;
  }
  if (reason.empty()) return;
  log(0, (kErrorMark + reason).c_str());
  throw restoreFailure(1, kCaseFileFailure, reason);
}

void ICapeUnitImpl::loadRestoredCase(const std::string& p_stringStorage, const StorageFileNames& p_names,
                                     bool p_bFromInstance, bool p_bWithData) {
  try {
    Mirvak::runJournalOnRestore();
    // While the read lasts, the case held publishes a mark in place of the
    // unit's reference. No case file can hold it (a case saved in this
    // session holds the reference itself), so a refused read that leaves
    // it has left the old case in place. Whatever follows, the case held
    // then publishes the reference again.
    CORBA::String_var ior = getIORString();
    const std::string mark = std::string(ior.in()) + kReadingMark;
    Mirvak::setIOR(mark.c_str(), 0);
    CScopeGuard republish("the unit's reference", [&ior] { Mirvak::setIOR(ior.in(), 0); },
                          [this](const std::string& p_stringWhat) {
                            logQuietly(0, ("ERROR:  The unit could not publish " + p_stringWhat +
                                           " again.").c_str());
                          });
    std::string refusal;
    if (!Mirvak::loadCase(p_names.m_stringCaseFile.c_str(), &refusal)) {
      refuseCaseRead(p_stringStorage, mark, refusal);
    }
    // The solver holds the new case while the unit still names the old one:
    // until this Restore completes, nothing is saved under the unit's names
    // and nothing is calculated.
    m_bRestoreIncomplete = true;
    m_stringIncompleteRestore = p_stringStorage;
    m_velocityDirections.clear();  // the zones it names belong to the case held until now
    // No verdict of a calculation of the case held until now stands for this one.
    forgetReportVerdict();
    if (p_bWithData) {
      if (!Mirvak::loadData(p_names.m_stringCaseFile.c_str(), &refusal)) {
        const char reason[] = "KIRVEN read the case file but not its data file.";
        log(0, (kErrorMark + std::string(reason)).c_str());
        throw restoreFailure(1, kDataFileFailure, (refusal.empty() ? "" : refusal + "\n") + reason);
      }
    } else {
      log(3, "The stored instance holds no data file: KIRVEN reads its case alone.");
      Mirvak::loadModelSchemeFile();
    }
    // The solver holds the new case: from here on the unit names it.
    m_storageFileNames = p_names;
    m_bRestoredFromInstance = p_bFromInstance;
    if (!s_bGraphicsInitialised) {
      Mirvak::initGraphics();
      s_bGraphicsInitialised = true;
    }
    std::string name;
    std::string description;
    char* text = Mirvak::getModelInfo("name");
    name = text != nullptr ? text : "";
    Mirvak::freeString(text);
    text = Mirvak::getModelInfo("desc");
    description = text != nullptr ? text : "";
    Mirvak::freeString(text);
    SetComponentName(name.c_str());
    SetComponentDescription(description.c_str());

    refreshReportObject();
    if (!m_bReportObjectCreated) {
      createReportObject();
      m_bReportObjectCreated = true;
    }
  } catch (const ECapeUnknown&) {
    log(3, "ECapeUnknown exception thrown in ICapeUnitImpl::Restore");
    throw;
  } catch (...) {
    log(0, "ERROR:  Unknown Error in KIRVEN solver.");
    throw CapeErrors::make<ECapeUnknown>(1, "Unknown Error in KIRVEN solver.", "ICapeUnit", "Restore");
  }
}

void ICapeUnitImpl::refuseCaseRead(const std::string& p_stringStorage, const std::string& p_stringMark,
                                   const std::string& p_stringRefusal) {
  // A read the solver refused may have left it with the case it had, or
  // with part of the new one. The case it held still publishes the mark
  // (reading another case replaces the case's variables): then the unit
  // stays as it was, names, files and all.
  // Anything that keeps the look from completing leaves it not known.
  bool oldCaseHeld = false;
  try {
    char* published = Mirvak::getIOR(0);
    oldCaseHeld = published != nullptr && p_stringMark == published;
    Mirvak::freeString(published);
  } catch (...) {
  }
  const char* held = oldCaseHeld ? "KIRVEN did not read the case file and still holds the case it had."
                                  : "KIRVEN did not read the case file, and what it holds now is not known.";
  log(0, (kErrorMark + std::string(held)).c_str());
  if (!oldCaseHeld) {
    m_bRestoreIncomplete = true;
    m_stringIncompleteRestore = p_stringStorage;
    forgetReportVerdict();
  }
  throw restoreFailure(1, kCaseFileFailure, (p_stringRefusal.empty() ? "" : p_stringRefusal + "\n") + held);
}

// ---- Save ----------------------------------------------------------------------

void ICapeUnitImpl::Save(const char* p_szStorage) {
  log(3, "Entering ICapeUnitImpl::Save");
  requireCompleteRestore("Save");
  const std::string storage = p_szStorage != nullptr ? p_szStorage : "";
  const std::vector<std::string> pair = {m_storageFileNames.m_stringCaseFile, m_storageFileNames.m_stringDataFile};
  const auto logFailure = [this](const std::string& p_stringWhat) {
    logQuietly(0, ("ERROR:  " + p_stringWhat + ".").c_str());
  };
  bool saved = false;
  try {
    logDetail(3, "The \"storage\" parameter contains:  ", storage.c_str());
    // The pair on disk changes as a whole or not at all: the solver writes
    // each file in place under its own name (so that it goes on naming its
    // case by it), and a Save that fails puts the old pair back. Each file
    // carries this Save's mark before it is written.
    CKeptFiles oldPair(pair, logFailure);
    Mirvak::saveCaseFile(m_storageFileNames.m_stringCaseFile.c_str());
    Mirvak::saveDataFile(m_storageFileNames.m_stringCaseFile.c_str());
    // The form the last Restore decided; Save's own string only names the instance.
    if (m_bRestoredFromInstance) uploadToInstance(CStorageString(storage));
    oldPair.commit();
    saved = true;
  } catch (...) {
  }
  // What earlier Saves left of the pair is named once the pair is as this
  // Save leaves it: a command to write an old content back no longer holds
  // for a file this Save has written.
  logLeftCopies(m_storageFileNames, saved);
  if (!saved) {
    log(0, kSaveFailure);
    log(0, kSaveFailure);
    throw CapeErrors::make<ECapeUnknown>(1, "Unable to save the KIRVEN case/data files.", "ICapeUnit", "Save");
  }
  log(3, "Leaving ICapeUnitImpl::Save");
}
