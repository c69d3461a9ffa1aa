#include "ScopedWorkingDirectory.h"

#include <unistd.h>

#include <climits>
#include <stdexcept>

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& path) {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) throw std::runtime_error("cannot read the working directory");
  m_previous = buffer;
  if (chdir(path.c_str()) != 0) throw std::runtime_error("cannot change to " + path);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  if (chdir(m_previous.c_str()) != 0) {
    // Nothing sensible to do in a destructor; the next test starts elsewhere.
  }
}
