#ifndef TORVA_TESTS_MODEL_REPOSITORY_H
#define TORVA_TESTS_MODEL_REPOSITORY_H

#include <map>
#include <set>
#include <string>

#include "TempDir.h"

// A model repository of the unit's local model database in a fresh folder:
// its configuration, the TORVA database and stored instances.
class ModelRepository {
public:
  // A version-3 server with the administrator's and the solver's accounts
  // as the build sets them and four CFD users, the TORVA database set up.
  ModelRepository();

  // "account USER PASSWORD" lines of the configuration: the two accounts as
  // the build sets them.
  static std::string administrator();
  static std::string solver();

  const std::string& root() const { return m_dir.path(); }
  void writeConfiguration(const std::string& p_stringText) const;
  // Files of instance N of the model m1/m2/m3 and the solver.
  void addInstance(const std::string& p_stringModel, int p_iInstance,
                   const std::map<std::string, std::string>& p_mapFiles) const;
  std::string instanceFile(const std::string& p_stringModel, int p_iInstance,
                           const std::string& p_stringFile) const;
  bool hasInstance(const std::string& p_stringModel, int p_iInstance) const;
  // The names of the instance's files, in order.
  std::set<std::string> instanceFiles(const std::string& p_stringModel, int p_iInstance) const;
  std::string accessLog() const { return m_dir.read("access.log"); }
  void removeTorvaDatabase() const;

private:
  TempDir m_dir;
};

#endif
