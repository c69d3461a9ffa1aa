/*
 * Creates a private temporary folder in the working directory and gathers files into it as hard
 * links or copies. The folder is removed with its contents when the object is destroyed.
 */
#include "CUploadFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

CUploadFolder::CUploadFolder() {
  std::string pattern = ".torva-upload-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("no upload folder");
  m_stringPath = name.data();
}

CUploadFolder::~CUploadFolder() {
  std::error_code error;
  fs::remove_all(m_stringPath, error);
}

void CUploadFolder::add(const std::string& p_stringFile) {
  const fs::path source(p_stringFile);
  std::error_code error;
  if (!fs::is_regular_file(source, error)) throw std::runtime_error("no such file: " + p_stringFile);
  const fs::path target = fs::path(m_stringPath) / source.filename();
  // Linking fails across file systems or when the name is taken. The copy then also refuses an
  // existing target, so a second file of the same name raises.
  fs::create_hard_link(source, target, error);
  if (!error) return;
  error.clear();
  if (!fs::copy_file(source, target, error) || error) {
    throw std::runtime_error("cannot gather " + p_stringFile);
  }
}
