/*
 * Serves a model database from a local folder that an environment setting names. open reads the
 * folder's configuration, login checks an account against it and appends the attempt to an access
 * log, and the two transfers copy files between a numbered instance folder and a caller's
 * directory. open must succeed before login, and login before either transfer; close and every
 * login attempt clear the logged-in state. Model paths become folders only after each segment
 * passes CStorageString::isPlainSegment, and uploads are built in a hidden folder that is renamed
 * to the next free instance number.
 */
#include "CLocalVKRDatabase.h"

#include <stdlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "CStorageString.h"

namespace fs = std::filesystem;

namespace {

const char kConfiguration[] = "repository.conf";
const char kAccessLog[] = "access.log";
const char kTorvaDatabase[] = "Repository/torvadb";
// Model paths must begin with this exact text, trailing slash included.
const std::string kModelRoot = "/Repository/torvadb/";
const char kProject[] = "Default";
// Used until repository.conf overrides them; readConfiguration sets them again before every read.
const int kDefaultServerVersion = 3;
const int kDefaultCFDUsers = 1;

// Turns null into an empty string, so logging and comparing never read through a null pointer.
std::string text(const char* p_szText) { return p_szText != nullptr ? p_szText : ""; }

// The instance's folder name: its number in decimal, never negative.
std::string instanceName(int p_iInstance) {
  // A negative number gets the same message as a missing instance folder, so callers see one error
  // for both.
  if (p_iInstance < 0) throw std::runtime_error("no such instance");
  return std::to_string(p_iInstance);
}

// The regular files directly inside a folder, by name.
std::set<std::string> filesIn(const fs::path& p_folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(p_folder)) {
    // Subfolders and other non-regular entries are skipped; directory_iterator throws when the
    // folder cannot be read.
    if (entry.is_regular_file()) names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace

const char* const CLocalVKRDatabase::kRepositorySetting = "TORVA_MODEL_REPOSITORY";

CLocalVKRDatabase::CLocalVKRDatabase(int p_iProtocolVersion)
    : m_iProtocolVersion(p_iProtocolVersion),
      m_bOpen(false),
      m_bLoggedIn(false),
      m_iServerVersion(kDefaultServerVersion),
      m_iCFDUsers(kDefaultCFDUsers) {}

CLocalVKRDatabase::~CLocalVKRDatabase() = default;

bool CLocalVKRDatabase::open(const char*) {
  // Closing first means a refused open leaves the object closed and logged out, not still using
  // the old root.
  close();
  const char* root = std::getenv(kRepositorySetting);
  std::error_code error;
  // The error_code overload turns an unreadable path into a refusal instead of an exception.
  if (root == nullptr || *root == '\0' || !fs::is_directory(root, error)) return false;
  m_stringRoot = root;
  // A missing repository.conf leaves the defaults and no accounts, so every login is then refused.
  readConfiguration();
  m_bOpen = true;
  return true;
}

std::string CLocalVKRDatabase::describeRepository() {
  const char* root = std::getenv(kRepositorySetting);
  const std::string purpose = ": it must name the folder of the model repository";
  // Makes the same three checks as open, in the same order, so the message names the first reason
  // open would refuse.
  if (root == nullptr) return std::string(kRepositorySetting) + " is not set" + purpose;
  if (*root == '\0') return std::string(kRepositorySetting) + " is empty" + purpose;
  const std::string named = std::string(kRepositorySetting) + " \"" + root + "\"";
  std::error_code error;
  if (!fs::is_directory(root, error)) return named + " is not a folder" + purpose;
  return std::string("The model repository is the folder \"") + root + "\" (" + kRepositorySetting + ")";
}

void CLocalVKRDatabase::close() {
  m_bLoggedIn = false;
  m_bOpen = false;
}

void CLocalVKRDatabase::readConfiguration() {
  m_iServerVersion = kDefaultServerVersion;
  m_iCFDUsers = kDefaultCFDUsers;
  m_mapAccounts.clear();
  std::ifstream file(fs::path(m_stringRoot) / kConfiguration);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string key;
    // Blank lines and lines whose first word starts with '#' are skipped; key[0] is safe because
    // the extraction succeeded.
    if (!(words >> key) || key[0] == '#') continue;
    if (key == "version") {
      // Later lines override earlier ones; a non-numeric value such as "version abc" stores 0, so
      // logins then fail unless the protocol is 0.
      words >> m_iServerVersion;
    } else if (key == "cfd-users") {
      words >> m_iCFDUsers;
    } else if (key == "account") {
      std::string user;
      std::string password;
      // Lines with fewer than two words are ignored; repeated users all stay in the multimap, so
      // any of their passwords is accepted.
      if (words >> user >> password) m_mapAccounts.emplace(user, password);
    }
  }
}

int CLocalVKRDatabase::serverVersion() const { return m_bOpen ? m_iServerVersion : 0; }

bool CLocalVKRDatabase::login(const char* p_szUser, const char* p_szPassword, const char* p_szProject,
                              int p_iCount) {
  m_bLoggedIn = false;
  // A closed database or a version mismatch returns before recordLogin, so such attempts leave no
  // log line.
  if (!m_bOpen || m_iServerVersion != m_iProtocolVersion) return false;
  bool accepted = false;
  // The project must equal "Default" exactly; a null user, password or project is refused.
  if (p_szUser != nullptr && p_szPassword != nullptr && text(p_szProject) == kProject) {
    const auto range = m_mapAccounts.equal_range(p_szUser);
    for (auto account = range.first; account != range.second; ++account) {
      if (account->second == p_szPassword) accepted = true;
    }
  }
  recordLogin(p_szUser, p_szProject, p_iCount, accepted);
  m_bLoggedIn = accepted;
  return accepted;
}

void CLocalVKRDatabase::recordLogin(const char* p_szUser, const char* p_szProject, int p_iCount,
                                    bool p_bAccepted) const {
  // Opened in append mode; if it cannot be opened, nothing is written and the login result still
  // stands.
  std::ofstream log(fs::path(m_stringRoot) / kAccessLog, std::ios::app);
  log << "login " << text(p_szUser) << ' ' << text(p_szProject) << ' ' << p_iCount << ' '
      << (p_bAccepted ? "accepted" : "refused") << '\n';
}

bool CLocalVKRDatabase::logout() {
  const bool wasLoggedIn = m_bLoggedIn;
  m_bLoggedIn = false;
  return wasLoggedIn;
}

bool CLocalVKRDatabase::isLoggedIn() const { return m_bLoggedIn; }

bool CLocalVKRDatabase::isTorvaDatabaseInstantiated() const {
  std::error_code error;
  return m_bOpen && fs::is_directory(fs::path(m_stringRoot) / kTorvaDatabase, error);
}

int CLocalVKRDatabase::getNrCFDUsers() const { return m_bLoggedIn ? m_iCFDUsers : 0; }

void CLocalVKRDatabase::requireLogin(const char* p_szOperation) const {
  if (!m_bLoggedIn) throw std::runtime_error(std::string(p_szOperation) + ": not logged in");
}

std::string CLocalVKRDatabase::instanceFolder(const char* p_szModelPath, const char* p_szSolver) const {
  const std::string model = text(p_szModelPath);
  // Example: "/Repository/torvadb/A/B/C" with solver "S" gives root/Repository/torvadb/A/B/C/S.
  if (model.compare(0, kModelRoot.size(), kModelRoot) != 0) {
    throw std::runtime_error("model path outside the repository");
  }
  // Exactly three plain segments below the root, then the solver.
  std::string rest = model.substr(kModelRoot.size());
  fs::path folder = fs::path(m_stringRoot) / kTorvaDatabase;
  for (int i = 0; i < 3; ++i) {
    const std::string::size_type slash = rest.find('/');
    // The first two segments end at the next slash and the third is all that remains: "A/B/C"
    // yields "A", then "B", then "C".
    const std::string segment = i < 2 ? rest.substr(0, slash) : rest;
    if ((i < 2 && slash == std::string::npos) || !CStorageString::isPlainSegment(segment)) {
      throw std::runtime_error("model path outside the repository");
    }
    folder /= segment;
    if (i < 2) rest.erase(0, slash + 1);
  }
  if (!CStorageString::isPlainSegment(text(p_szSolver))) throw std::runtime_error("bad solver name");
  return (folder / p_szSolver).string();
}

int CLocalVKRDatabase::downloadInstance(const char* p_szModelPath, const char* p_szSolver,
                                        int& p_iInstance, const char* p_szDirectory) {
  requireLogin("downloadInstance");
  const fs::path source = fs::path(instanceFolder(p_szModelPath, p_szSolver)) / instanceName(p_iInstance);
  std::error_code error;
  if (!fs::is_directory(source, error)) throw std::runtime_error("no such instance");
  int copied = 0;
  // Files go in name order; copyFile throws, so a failure partway leaves the earlier files in the
  // target.
  for (const std::string& name : filesIn(source)) {
    // A null directory becomes an empty path, so the files land in the working directory.
    copyFile((source / name).string(), (fs::path(text(p_szDirectory)) / name).string());
    ++copied;
  }
  return copied;
}

int CLocalVKRDatabase::uploadInstance(const char* p_szModelPath, const char* p_szSolver, int& p_iInstance,
                                      const char* p_szDirectory) {
  requireLogin("uploadInstance");
  if (!isTorvaDatabaseInstantiated()) throw std::runtime_error("no TORVA database");
  const fs::path models(instanceFolder(p_szModelPath, p_szSolver));
  const fs::path directory(text(p_szDirectory));
  std::error_code error;
  if (!fs::is_directory(directory, error)) throw std::runtime_error("no folder to upload");
  const std::set<std::string> names = filesIn(directory);
  // An empty folder is refused before any repository folder is created.
  if (names.empty()) throw std::runtime_error("no file to upload");

  // Written aside and renamed into place, so that a download never meets
  // half an instance; the first instance of a model makes its folders.
  fs::create_directories(models);
  std::string pattern = (models / ".upload-XXXXXX").string();
  // mkdtemp fills in the X's in the string's own buffer, so pattern then names the new folder.
  if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("no room for the upload");
  const fs::path partial(pattern);
  // Removes the partial folder on every exit; after a successful rename nothing is left at that
  // path, so it removes nothing.
  struct Leftover {
    const fs::path& path;
    ~Leftover() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } leftover{partial};
  for (const std::string& name : names) copyFile((directory / name).string(), (partial / name).string());

  // A name already taken is skipped: with folders 1 and 2 plus a regular file named "3",
  // nextInstance gives 3 and the loop moves on to 4.
  int key = nextInstance(models);
  while (fs::exists(models / std::to_string(key), error)) ++key;
  // A failed rename throws, and Leftover then removes the partial folder, so nothing is filed.
  fs::rename(partial, models / std::to_string(key));
  p_iInstance = key;
  return static_cast<int>(names.size());
}

void CLocalVKRDatabase::copyFile(const std::string& p_stringFrom, const std::string& p_stringTo) {
  // Virtual, so a derived class can replace how each file is copied.
  fs::copy_file(p_stringFrom, p_stringTo, fs::copy_options::overwrite_existing);
}

int CLocalVKRDatabase::nextInstance(const std::string& p_stringModels) {
  // One past the highest number filed, 1 for the first instance.
  int key = 1;
  // Folders 1, 2 and 7 give 8; hidden upload folders, regular files and names that are not whole
  // numbers are skipped.
  for (const fs::directory_entry& entry : fs::directory_iterator(p_stringModels)) {
    const std::string name = entry.path().filename().string();
    char* end = nullptr;
    const long number = std::strtol(name.c_str(), &end, 10);
    // Numbers at INT_MAX or above are ignored, so the increment cannot overflow.
    if (entry.is_directory() && !name.empty() && *end == '\0' && number >= key && number < INT_MAX) {
      key = static_cast<int>(number) + 1;
    }
  }
  return key;
}
