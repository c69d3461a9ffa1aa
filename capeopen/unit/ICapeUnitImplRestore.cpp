// Restore and Save, and the unit's side of the model database.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "CModelDatabase.h"
#include "CModelDatabaseEndpoint.h"
#include "CParameterNames.h"
#include "CStorageString.h"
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

using namespace CAPEOPEN100::Common::Error;
using CAPEOPEN100::Common::Parameter::ICapeParameter;
using CAPEOPEN100::Common::Parameter::ICapeParameter_var;

namespace {

const char kProject[] = "Default";
// The solver's own account on the model database.
const char kSolverAccount[] = "plomkin";
const char kWorkingDirectory[] = ".";
const char kDownloadFailure[] = "ERROR:  Unable to download instance from VKR database";
const char kUploadFailure[] = "ERROR:  Unable to upload instance to Model database";
const char kSaveFailure[] = "ERROR:  Unable to save the KIRVEN case/data files.";

char* heapCopy(const char* p_szText) {
  const std::size_t size = std::strlen(p_szText) + 1;
  char* copy = new char[size];
  std::memcpy(copy, p_szText, size);
  return copy;
}

// Overwrites the text before it goes, so that no password lingers in freed memory.
void wipeAndFree(char* p_szText) {
  if (p_szText == nullptr) return;
  volatile char* text = p_szText;
  while (*text != '\0') *text++ = '\0';
  delete[] p_szText;
}

bool endsWith(const std::string& p_stringText, const char* p_szSuffix) {
  const std::size_t size = std::strlen(p_szSuffix);
  return p_stringText.size() >= size &&
         p_stringText.compare(p_stringText.size() - size, size, p_szSuffix) == 0;
}

bool canOpen(const std::string& p_stringPath) {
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

// A client's closing steps in a failure path, which must not hide the failure.
void logoutQuietly(CModelDatabase& p_database) {
  try {
    p_database.logout();
  } catch (...) {
  }
}

}  // namespace

// ---- Administrator account -------------------------------------------------

char* ICapeUnitImpl::getVKRAdminUser() {
  const char* user = std::getenv("VKR_ADMIN_USER");
  return heapCopy(user != nullptr ? user : TORVA_VKR_DEFAULT_ADMIN_USER);
}

char* ICapeUnitImpl::getVKRAdminPassword() {
  const char* password = std::getenv("VKR_ADMIN_PASSWORD");
  return heapCopy(password != nullptr ? password : TORVA_VKR_DEFAULT_ADMIN_PASSWORD);
}

void ICapeUnitImpl::freeVKRCredentials(char* p_szUser, char* p_szPassword) {
  wipeAndFree(p_szUser);
  wipeAndFree(p_szPassword);
}

// ---- Case and data file names ---------------------------------------------

bool ICapeUnitImpl::generateStorageFileNames(std::string p_stringCasePath) {
  log(3, "Entering ICapeUnitImpl::generateStorageFileNames");
  m_storageFileNames.m_bStorageFileNamesSet = false;
  const std::size_t size = p_stringCasePath.size();
  std::string caseFile;
  std::string dataFile;
  // The extension must end the path: the stem is what precedes it.
  if (endsWith(p_stringCasePath, ".cas.gz")) {
    caseFile = p_stringCasePath;
    dataFile = p_stringCasePath.substr(0, size - 7) + ".dat.gz";
  } else if (endsWith(p_stringCasePath, ".cas.GZ")) {
    caseFile = p_stringCasePath;
    dataFile = p_stringCasePath.substr(0, size - 7) + ".dat.GZ";
  } else if (endsWith(p_stringCasePath, ".cas")) {
    caseFile = p_stringCasePath;
    dataFile = p_stringCasePath.substr(0, size - 4) + ".dat";
  } else {
    return false;
  }
  m_storageFileNames.m_stringCaseFile = caseFile;
  m_storageFileNames.m_stringDataFile = dataFile;
  m_storageFileNames.m_bStorageFileNamesSet = true;
  return true;
}

// ---- Model database ----------------------------------------------------------

void ICapeUnitImpl::reportDatabaseLocation() {
  log(0, "The server is looking in the following model database:");
  const std::string url = CModelDatabaseEndpoint::getModelDatabaseUrl();
  log(0, url.empty() ? "No database URL set for this machine" : url.c_str());
  log(0, "Make certain the Controller is looking in the same database");
}

bool ICapeUnitImpl::logIntoModelDatabase(CModelDatabase& p_database) {
  char* user = getVKRAdminUser();
  char* password = getVKRAdminPassword();
  try {
    p_database.login(user, password, kProject, 0);
  } catch (...) {
    freeVKRCredentials(user, password);
    throw;
  }
  freeVKRCredentials(user, password);
  const int count = p_database.getNrCFDUsers();
  p_database.logout();
  p_database.login(kSolverAccount, kSolverAccount, kProject, count);

  const char* failure = nullptr;
  if (!p_database.isLoggedIn()) {
    failure = "ERROR:  Unable to log into VKR database";
  } else if (!p_database.isTorvaDatabaseInstantiated()) {
    failure = "ERROR:  TORVA Database is not instantiated";
  }
  if (failure == nullptr) return true;
  log(0, failure);
  reportDatabaseLocation();
  p_database.logout();
  p_database.close();
  return false;
}

void ICapeUnitImpl::restoreFromInstance(const CStorageString& p_storage) {
  traceInstance(*this, p_storage);

  // The instance arrives in the working directory and must be looked for there.
  if (!p_storage.localPathStaysInWorkingDirectory()) {
    logDetail(0, "ERROR:  The local case file of a stored instance must lie in the working directory:  ",
              p_storage.localCasePath().c_str());
    throw CapeErrors::make<ECapeUnknown>(1, "Unable to load the KIRVEN case file. \n", "ICapeUnit",
                                         "Restore");
  }
  if (!p_storage.hasPlainSegments()) {
    logDetail(0, "ERROR:  The storage string names no model instance:  ", p_storage.instancePart().c_str());
    log(0, kDownloadFailure);
    throw CapeErrors::make<ECapeUnknown>(12, "ERROR:  Unable to download instance from VKR database.\n",
                                         "ICapeUnit", "Restore");
  }

  std::unique_ptr<CModelDatabase> database(new CModelDatabase());
  int instance = p_storage.instanceNumber();
  bool loggedIn = false;
  try {
    const int version = CModelDatabase::detectVersion(nullptr);
    log(3, Mirvak::format("getVKRServerVersion returned %d", version).c_str());
    log(3, database->open(version, nullptr) ? "pVKRDatabase->open(iVKRVersion) was successfull"
                                            : "pVKRDatabase->open(iVKRVersion) was NOT successfull");
    loggedIn = logIntoModelDatabase(*database);
    if (loggedIn) {
      database->downloadInstance(p_storage.modelPath().c_str(), p_storage.solver().c_str(), instance,
                                 kWorkingDirectory);
      database->logout();
    }
  } catch (...) {
    loggedIn = false;
    logoutQuietly(*database);
  }
  if (!loggedIn) {
    // Without a download there is no case to load: stop here.
    log(0, kDownloadFailure);
    throw CapeErrors::make<ECapeUnknown>(12, "ERROR:  Unable to download instance from VKR database.\n",
                                         "ICapeUnit", "Restore");
  }
  database->close();
  database.reset();

  if (canOpen(p_storage.localCasePath())) {
    log(3, "KIRVEN case file successfully downloaded");
    log(3, Mirvak::format("Instance = %d", instance).c_str());
  } else {
    log(0, "ERROR:  The KIRVEN case was not successfully donwloaded");
    reportDatabaseLocation();
  }
}

void ICapeUnitImpl::uploadToInstance(const CStorageString& p_storage) {
  traceInstance(*this, p_storage);

  if (!p_storage.hasPlainSegments()) {
    logDetail(0, "ERROR:  The storage string names no model instance:  ", p_storage.instancePart().c_str());
    log(0, kUploadFailure);
    throw std::runtime_error("no model instance");
  }

  std::unique_ptr<CModelDatabase> database(new CModelDatabase());
  int instance = p_storage.instanceNumber();
  bool loggedIn = false;
  try {
    database->open(CModelDatabase::detectVersion(nullptr), nullptr);
    loggedIn = logIntoModelDatabase(*database);
    if (loggedIn) {
      database->uploadInstance(p_storage.modelPath().c_str(), p_storage.solver().c_str(), instance,
                               kWorkingDirectory);
      database->logout();
    }
  } catch (...) {
    loggedIn = false;
    logoutQuietly(*database);
  }
  if (!loggedIn) {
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

  const std::string storage = p_szStorage != nullptr ? p_szStorage : "";
  const CStorageString parsed(storage);
  m_bRestoredFromInstance = parsed.namesInstance();
  std::string casePath = m_bRestoredFromInstance ? std::string() : storage;
  logDetail(3, "The \"storage\" parameter contains:  ", storage.c_str());

  if (m_bRestoredFromInstance) {
    restoreFromInstance(parsed);
    casePath = parsed.localCasePath();
  }

  Mirvak::startTranscript();
  if (!generateStorageFileNames(casePath)) {
    log(3, "An unknown exception thrown in ICapeUnitImpl::Restore");
    throw CapeErrors::make<ECapeUnknown>(1, "Unable to load the KIRVEN case file. \n", "ICapeUnit",
                                         "Restore");
  }
  loadRestoredCase();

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
  log(3, "Leaving ICapeUnitImpl::Restore");
}

void ICapeUnitImpl::loadRestoredCase() {
  try {
    Mirvak::runJournalOnRestore();
    Mirvak::loadCase(m_storageFileNames.m_stringCaseFile.c_str());
    Mirvak::loadData(m_storageFileNames.m_stringCaseFile.c_str());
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

// ---- Save ----------------------------------------------------------------------

void ICapeUnitImpl::Save(const char* p_szStorage) {
  log(3, "Entering ICapeUnitImpl::Save");
  const std::string storage = p_szStorage != nullptr ? p_szStorage : "";
  try {
    logDetail(3, "The \"storage\" parameter contains:  ", storage.c_str());
    Mirvak::saveCaseFile(m_storageFileNames.m_stringCaseFile.c_str());
    Mirvak::saveDataFile(m_storageFileNames.m_stringCaseFile.c_str());
    // The form the last Restore decided; Save's own string only names the instance.
    if (m_bRestoredFromInstance) uploadToInstance(CStorageString(storage));
    log(3, "Leaving ICapeUnitImpl::Save");
  } catch (...) {
    log(0, kSaveFailure);
    log(0, kSaveFailure);
    throw CapeErrors::make<ECapeUnknown>(1, "Unable to save the KIRVEN case/data files.", "ICapeUnit",
                                         "Save");
  }
}
