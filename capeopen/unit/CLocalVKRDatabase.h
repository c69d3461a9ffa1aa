#ifndef TORVA_C_LOCAL_VKR_DATABASE_H
#define TORVA_C_LOCAL_VKR_DATABASE_H

#include <map>
#include <string>

// The model database the unit files its instances in, kept in a local
// folder: our stand-in for the maker's client libraries (VKRDatabase.h
// gives it their three class names). The setting TORVA_MODEL_REPOSITORY
// names the folder:
//
//   repository.conf          "version N"      protocol the server speaks (default 3)
//                            "cfd-users N"    what getNrCFDUsers answers (default 1)
//                            "account USER PASSWORD"  one per account
//   access.log               one line per login: user, project, count and
//                            result (never the password)
//   Repository/torvadb/      present once the TORVA database is set up
//     M1/M2/M3/SOLVER/N/     the files of instance N of a model (an upload
//                            in progress lies in a hidden folder beside)
//
// A client speaks one protocol version and logs in only to a server of
// that version; only the project "Default" exists. Model paths and solver
// names are plain path segments below Repository/torvadb; files are copied
// flat between an instance folder and the given directory.
class CLocalVKRDatabase {
public:
  explicit CLocalVKRDatabase(int p_iProtocolVersion);
  virtual ~CLocalVKRDatabase();

  CLocalVKRDatabase(const CLocalVKRDatabase&) = delete;
  CLocalVKRDatabase& operator=(const CLocalVKRDatabase&) = delete;

  // The endpoint is not read: the repository comes from the setting.
  bool open(const char* p_szEndpoint);
  void close();
  bool login(const char* p_szUser, const char* p_szPassword, const char* p_szProject, int p_iCount);
  bool logout();
  bool isLoggedIn() const;
  bool isTorvaDatabaseInstantiated() const;
  int getNrCFDUsers() const;

  // Copies the instance's files into the directory; the number copied.
  // Raises std::runtime_error when not logged in, for a model path outside
  // the repository or an instance that does not exist.
  int downloadInstance(const char* p_szModelPath, const char* p_szSolver, int& p_iInstance,
                       const char* p_szDirectory);
  // Files every file of the directory as a new instance of the model,
  // whose number it leaves in p_iInstance (one past the highest filed, 1
  // for the first); the number passed in is not read. Raises as above, and
  // when the directory holds no file. A failed upload files nothing.
  int uploadInstance(const char* p_szModelPath, const char* p_szSolver, int& p_iInstance,
                     const char* p_szDirectory);

  static const char* const kRepositorySetting;

  // The repository folder the setting names, or, when open cannot use it,
  // which setting to fix and the value it refused: one line for the user.
  static std::string describeRepository();

protected:
  int serverVersion() const;
  // Copies one file of an instance, replacing the target.
  virtual void copyFile(const std::string& p_stringFrom, const std::string& p_stringTo);

private:
  std::string instanceFolder(const char* p_szModelPath, const char* p_szSolver) const;
  static int nextInstance(const std::string& p_stringModels);
  void requireLogin(const char* p_szOperation) const;
  void readConfiguration();
  void recordLogin(const char* p_szUser, const char* p_szProject, int p_iCount, bool p_bAccepted) const;

  int m_iProtocolVersion;
  bool m_bOpen;
  bool m_bLoggedIn;
  std::string m_stringRoot;
  int m_iServerVersion;
  int m_iCFDUsers;
  std::multimap<std::string, std::string> m_mapAccounts;
};

#endif
