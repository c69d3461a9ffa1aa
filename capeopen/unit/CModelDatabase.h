#ifndef TORVA_C_MODEL_DATABASE_H
#define TORVA_C_MODEL_DATABASE_H

#include <memory>

class CLocalVKRDatabase;

namespace VKR_120 { class CVKRDatabase; }
namespace VKR_121 { class CVKRDatabase; }
namespace VKR_200 { class CVKRDatabase; }

// The model-database client of one Restore or Save: forwards every
// operation to the one client object it holds, of the version that open
// was given (version 3 from construction until then). Nothing is caught.
class CModelDatabase {
public:
  CModelDatabase();
  ~CModelDatabase();

  CModelDatabase(const CModelDatabase&) = delete;
  CModelDatabase& operator=(const CModelDatabase&) = delete;

  // The protocol version the server speaks (3, 2 or 1), 0 when none of the
  // clients can reach it. Versions 2 and 1 are told by an administrator
  // login.
  static int detectVersion(const char* p_szEndpoint);

  // Keeps only a client of that version and opens it; false for a version
  // other than 1 to 3, nothing changed.
  bool open(int p_iVersion, const char* p_szEndpoint);
  void login(const char* p_szUser, const char* p_szPassword, const char* p_szProject, int p_iCount);
  void logout();
  void close();
  bool isLoggedIn();
  bool isTorvaDatabaseInstantiated();
  int getNrCFDUsers();
  void downloadInstance(const char* p_szModelPath, const char* p_szSolver, int& p_iInstance,
                        const char* p_szDirectory);
  void uploadInstance(const char* p_szModelPath, const char* p_szSolver, int& p_iInstance,
                      const char* p_szDirectory);

private:
  // The held client, whichever its version (tried 1, 2, 3).
  CLocalVKRDatabase& held();

  std::unique_ptr<VKR_120::CVKRDatabase> m_pVersion1;
  std::unique_ptr<VKR_121::CVKRDatabase> m_pVersion2;
  std::unique_ptr<VKR_200::CVKRDatabase> m_pVersion3;
};

#endif
