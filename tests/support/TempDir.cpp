/*
 * Gives each test its own scratch directory. The constructor creates a uniquely named one, the
 * file helpers build paths inside it, and the destructor deletes it with everything written there.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "TextFile.h"

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/torva-test-XXXXXX";
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable NUL-terminated copy
  // rather than the string's own buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot create a temporary directory");
  m_path = buffer.data();
}

TempDir::~TempDir() {
  // The error_code overloads keep the destructor from throwing; a directory that cannot be removed
  // is left behind without notice.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::file(const std::string& name) const { return m_path + "/" + name; }

std::string TempDir::write(const std::string& name, const std::string& content) const {
  const std::string path = file(name);
  // A file that cannot be opened is not reported; its path is still returned.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return path;
}

std::string TempDir::read(const std::string& name) const { return TextFile::read(file(name)); }

bool TempDir::exists(const std::string& name) const {
  std::error_code ignored;
  return std::filesystem::exists(file(name), ignored);
}
