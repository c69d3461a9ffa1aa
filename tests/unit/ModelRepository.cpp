#include "ModelRepository.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

std::string ModelRepository::administrator() {
  return std::string("account ") + TORVA_VKR_DEFAULT_ADMIN_USER + " " + TORVA_VKR_DEFAULT_ADMIN_PASSWORD + "\n";
}

std::string ModelRepository::solver() {
  return std::string("account ") + TORVA_VKR_DEFAULT_SOLVER_USER + " " + TORVA_VKR_DEFAULT_SOLVER_PASSWORD + "\n";
}

ModelRepository::ModelRepository() {
  writeConfiguration("# test repository\nversion 3\ncfd-users 4\n" + administrator() + solver());
  fs::create_directories(fs::path(root()) / "Repository" / "torvadb");
}

void ModelRepository::writeConfiguration(const std::string& p_stringText) const {
  m_dir.write("repository.conf", p_stringText);
}

void ModelRepository::addInstance(const std::string& p_stringModel, int p_iInstance,
                                  const std::map<std::string, std::string>& p_mapFiles) const {
  const fs::path folder = fs::path(root()) / "Repository" / "torvadb" / p_stringModel / std::to_string(p_iInstance);
  fs::create_directories(folder);
  for (const auto& file : p_mapFiles) std::ofstream(folder / file.first) << file.second;
}

std::string ModelRepository::instanceFile(const std::string& p_stringModel, int p_iInstance,
                                          const std::string& p_stringFile) const {
  std::ifstream file(fs::path(root()) / "Repository" / "torvadb" / p_stringModel / std::to_string(p_iInstance) /
                     p_stringFile);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool ModelRepository::hasInstance(const std::string& p_stringModel, int p_iInstance) const {
  return fs::is_directory(fs::path(root()) / "Repository" / "torvadb" / p_stringModel / std::to_string(p_iInstance));
}

std::set<std::string> ModelRepository::instanceFiles(const std::string& p_stringModel, int p_iInstance) const {
  std::set<std::string> names;
  std::error_code error;
  const fs::path folder = fs::path(root()) / "Repository" / "torvadb" / p_stringModel / std::to_string(p_iInstance);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

void ModelRepository::removeTorvaDatabase() const {
  fs::remove_all(fs::path(root()) / "Repository");
}
