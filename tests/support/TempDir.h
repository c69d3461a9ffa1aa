#ifndef TORVA_TEST_TEMP_DIR_H
#define TORVA_TEST_TEMP_DIR_H

#include <string>

// A fresh directory under $TMPDIR (or /tmp), removed with its contents when
// the object goes.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  // The path of a file in the directory.
  std::string file(const std::string& name) const;
  // Writes (replaces) a file in the directory; returns its path.
  std::string write(const std::string& name, const std::string& content) const;
  // The content of a file in the directory; empty when it does not exist.
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

private:
  std::string m_path;
};

#endif
