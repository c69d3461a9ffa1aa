/*
 * Creates a private temporary folder in the working directory and fills it with hard links or
 * copies of files. On request it moves its regular files out; whatever remains is deleted when the
 * object is destroyed.
 */
#include "CTransferFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

CTransferFolder::CTransferFolder() {
  const std::string pattern = ".torva-transfer-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("no transfer folder");
  m_stringPath = name.data();
}

CTransferFolder::~CTransferFolder() {
  std::error_code error;
  // The error_code form keeps the destructor from throwing; a folder that cannot be removed stays
  // behind.
  fs::remove_all(m_stringPath, error);
}

void CTransferFolder::add(const std::string& p_stringFile) {
  const fs::path source(p_stringFile);
  std::error_code error;
  if (!fs::is_regular_file(source, error)) throw std::runtime_error("no such file: " + p_stringFile);
  const fs::path target = fs::path(m_stringPath) / source.filename();
  // A link to the file itself: a symbolic link, linked as it stands, would
  // point elsewhere from the folder.
  const fs::path file = fs::canonical(source, error);
  if (error) throw std::runtime_error("no such file: " + p_stringFile);
  // Linking fails across file systems or when the name is taken. The copy then also refuses an
  // existing target, so a second file of the same name raises.
  fs::create_hard_link(file, target, error);
  if (!error) return;
  error.clear();
  if (!fs::copy_file(file, target, error) || error) {
    throw std::runtime_error("cannot gather " + p_stringFile);
  }
}

bool CTransferFolder::holds(const std::string& p_stringName) const {
  std::error_code error;
  return !p_stringName.empty() && fs::is_regular_file(fs::path(m_stringPath) / p_stringName, error);
}

void CTransferFolder::moveFilesInto(const std::string& p_stringDirectory,
                                    const std::function<void(const std::string&)>& p_prepare) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(m_stringPath, error)) {
    if (!entry.is_regular_file(error)) continue;
    const std::string name = entry.path().filename().string();
    // If p_prepare throws, this file and the later ones stay in the folder.
    p_prepare(entry.path().string());
    fs::rename(entry.path(), fs::path(p_stringDirectory) / name, error);
    if (error) throw std::runtime_error("cannot move " + name);
  }
  // A folder that cannot be opened yields no entries and leaves the error set. The error is
  // reported here rather than the folder passing as empty.
  if (error) throw std::runtime_error("cannot read the transfer folder");
}
