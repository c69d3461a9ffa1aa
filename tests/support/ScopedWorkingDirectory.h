#ifndef TORVA_TEST_SCOPED_WORKING_DIRECTORY_H
#define TORVA_TEST_SCOPED_WORKING_DIRECTORY_H

#include <string>

// Changes the process's working directory for the object's lifetime (the
// host loads "quellmont" from the working directory).
class ScopedWorkingDirectory {
public:
  explicit ScopedWorkingDirectory(const std::string& path);
  ~ScopedWorkingDirectory();
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
  std::string m_previous;
};

#endif
