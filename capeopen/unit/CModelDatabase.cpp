/*
 * Picks and drives one of three versioned model-database clients. detectVersion probes a server
 * with each client in turn, open keeps only the client of the chosen version, and every other call
 * goes to whichever client held() finds. The three owning pointers are the only state, and after
 * any open at most one of them is set.
 */
#include "CModelDatabase.h"

#include "ICapeUnitImpl.h"
#include "VKRDatabase.h"

namespace {

const char kProject[] = "Default";

// The administrator login of a probe, with credentials made afresh.
template <class Client>
bool adminLogin(Client& p_client) {
  char* user = ICapeUnitImpl::getVKRAdminUser();
  char* password = ICapeUnitImpl::getVKRAdminPassword();
  bool accepted = false;
  try {
    accepted = p_client.login(user, password, kProject, 0);
  } catch (...) {
    ICapeUnitImpl::freeVKRCredentials(user, password);
    throw;
  }
  ICapeUnitImpl::freeVKRCredentials(user, password);
  return accepted;
}

// Versions 2 and 1 have no version query: a server that takes an
// administrator login speaks the client's version.
template <class Client>
bool probeByLogin(const char* p_szEndpoint) {
  Client client;
  if (!client.open(p_szEndpoint)) return false;
  if (adminLogin(client)) {
    // A successful probe logs out before it closes, so it leaves no session on the server.
    client.logout();
    client.close();
    return true;
  }
  client.close();
  return false;
}

}  // namespace

// The object holds a version-3 client from the start, so held() has a client to forward to even
// before open.
CModelDatabase::CModelDatabase() : m_pVersion3(new VKR_200::CVKRDatabase()) {}

CModelDatabase::~CModelDatabase() = default;

int CModelDatabase::detectVersion(const char* p_szEndpoint) {
  {
    VKR_200::CVKRDatabase client;
    if (client.open(p_szEndpoint)) {
      const int version = client.getVKRServerVersion();
      client.close();
      if (version == 3) return 3;
    }
  }
  if (probeByLogin<VKR_121::CVKRDatabase>(p_szEndpoint)) return 2;
  if (probeByLogin<VKR_120::CVKRDatabase>(p_szEndpoint)) return 1;
  return 0;
}

bool CModelDatabase::open(int p_iVersion, const char* p_szEndpoint) {
  switch (p_iVersion) {
    case 1:
      // A client of this version that is already held is reused. The others are dropped before the
      // open, so a failed open still leaves only this one.
      if (!m_pVersion1) m_pVersion1.reset(new VKR_120::CVKRDatabase());
      m_pVersion2.reset();
      m_pVersion3.reset();
      return m_pVersion1->open(p_szEndpoint);
    case 2:
      m_pVersion1.reset();
      if (!m_pVersion2) m_pVersion2.reset(new VKR_121::CVKRDatabase());
      m_pVersion3.reset();
      return m_pVersion2->open(p_szEndpoint);
    case 3:
      m_pVersion1.reset();
      m_pVersion2.reset();
      if (!m_pVersion3) m_pVersion3.reset(new VKR_200::CVKRDatabase());
      return m_pVersion3->open(p_szEndpoint);
    default:
      return false;
  }
}

// Since open clears the other two, this returns the client open kept, or the constructor's
// version-3 client before any open.
CLocalVKRDatabase& CModelDatabase::held() {
  if (m_pVersion1) return *m_pVersion1;
  if (m_pVersion2) return *m_pVersion2;
  return *m_pVersion3;
}

void CModelDatabase::login(const char* p_szUser, const char* p_szPassword, const char* p_szProject,
                           int p_iCount) {
  held().login(p_szUser, p_szPassword, p_szProject, p_iCount);
}

void CModelDatabase::logout() { held().logout(); }

void CModelDatabase::close() { held().close(); }

bool CModelDatabase::isLoggedIn() { return held().isLoggedIn(); }

bool CModelDatabase::isTorvaDatabaseInstantiated() { return held().isTorvaDatabaseInstantiated(); }

int CModelDatabase::getNrCFDUsers() { return held().getNrCFDUsers(); }

void CModelDatabase::downloadInstance(const char* p_szModelPath, const char* p_szSolver, int& p_iInstance,
                                      const char* p_szDirectory) {
  held().downloadInstance(p_szModelPath, p_szSolver, p_iInstance, p_szDirectory);
}

void CModelDatabase::uploadInstance(const char* p_szModelPath, const char* p_szSolver, int& p_iInstance,
                                    const char* p_szDirectory) {
  held().uploadInstance(p_szModelPath, p_szSolver, p_iInstance, p_szDirectory);
}
