#include "CKeptFiles.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "FileDescriptor.h"

namespace {

bool copyAll(int p_iFrom, int p_iTo) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(p_iFrom, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(p_iTo, buffer + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += put;
    }
  }
}

std::string folderOf(const std::string& p_stringPath) {
  const std::size_t slash = p_stringPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p_stringPath.substr(0, slash);
}

std::string baseOf(const std::string& p_stringPath) {
  const std::size_t slash = p_stringPath.rfind('/');
  return slash == std::string::npos ? p_stringPath : p_stringPath.substr(slash + 1);
}

// A new private file for the copy, beside the file or else in the working
// directory; its name in p_stringName. -1 when neither takes one.
int makeCopyFile(const std::string& p_stringPath, std::string& p_stringName) {
  const std::string folders[] = {folderOf(p_stringPath), "."};
  for (const std::string& folder : folders) {
    std::string pattern = folder + "/." + baseOf(p_stringPath) + ".kept-XXXXXX";
    const int fd = ::mkostemp(&pattern[0], O_CLOEXEC);
    if (fd >= 0) {
      p_stringName = pattern;
      return fd;
    }
  }
  return -1;
}

// The file the path names now, links followed; empty when it names none.
std::string resolved(const std::string& p_stringPath) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(p_stringPath.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

}  // namespace

CKeptFiles::CKeptFiles(const std::vector<std::string>& p_astringPaths, FailureLog p_logFailure)
    : m_logFailure(std::move(p_logFailure)), m_bCommitted(false) {
  try {
    for (const std::string& path : p_astringPaths) keep(path);
  } catch (...) {
    commit();
    throw;
  }
}

CKeptFiles::~CKeptFiles() {
  if (m_bCommitted) return;
  // Emptied first, all of them, so that the old contents find the room
  // their copies took, whatever the writes left behind.
  std::vector<bool> emptied;
  for (const Kept& kept : m_kept) emptied.push_back(emptyFile(kept));
  for (std::size_t i = 0; i < m_kept.size(); ++i) {
    const Kept& kept = m_kept[i];
    if (!kept.existed) continue;
    if (emptied[i] && putBack(kept)) {
      removeCopy(kept);
      continue;
    }
    // The old content at least, under the file's name.
    const std::string target = resolved(kept.path);
    if (::rename(kept.copy.c_str(), (target.empty() ? kept.path : target).c_str()) == 0) {
      m_logFailure("the old content of " + kept.path + " is back in a new file: its mode, owner and links "
                   "may differ from the old file's");
      continue;
    }
    m_logFailure("the old content of " + kept.path + " could not be put back; it is kept in " + kept.copy);
  }
}

void CKeptFiles::keep(const std::string& p_stringPath) {
  Kept kept;
  kept.path = p_stringPath;
  FileDescriptor source(::open(p_stringPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (source.get() < 0) {
    if (errno != ENOENT) throw std::runtime_error("cannot read " + p_stringPath);
    m_kept.push_back(kept);
    return;
  }
  struct stat info {};
  if (::fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    throw std::runtime_error(p_stringPath + " is not a regular file");
  }
  kept.existed = true;
  kept.times[0] = info.st_atim;
  kept.times[1] = info.st_mtim;
  FileDescriptor copy(makeCopyFile(p_stringPath, kept.copy));
  if (copy.get() < 0) throw std::runtime_error("no room to keep " + p_stringPath);
  if (!copyAll(source.get(), copy.get()) || !copy.close()) {
    ::unlink(kept.copy.c_str());
    throw std::runtime_error("cannot keep " + p_stringPath);
  }
  m_kept.push_back(kept);
}

void CKeptFiles::commit() {
  m_bCommitted = true;
  for (const Kept& kept : m_kept) {
    if (kept.existed) removeCopy(kept);
  }
}

bool CKeptFiles::emptyFile(const Kept& p_kept) {
  if (!p_kept.existed) {
    // What the writes made goes again (through a link, the file it made).
    const std::string made = resolved(p_kept.path);
    if (!made.empty() && ::unlink(made.c_str()) != 0) {
      m_logFailure("the new file " + p_kept.path + " could not be removed");
      return false;
    }
    return true;
  }
  if (::truncate(p_kept.path.c_str(), 0) == 0) return true;
  m_logFailure("the new content of " + p_kept.path + " could not be emptied: " + std::strerror(errno));
  return false;
}

bool CKeptFiles::putBack(const Kept& p_kept) {
  FileDescriptor copy(::open(p_kept.copy.c_str(), O_RDONLY | O_CLOEXEC));
  FileDescriptor file(::open(p_kept.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (copy.get() < 0 || file.get() < 0 || !copyAll(copy.get(), file.get())) {
    m_logFailure("the old content of " + p_kept.path + " could not be written back: " + std::strerror(errno));
    return false;
  }
  ::futimens(file.get(), p_kept.times);
  if (!file.close()) {
    m_logFailure("the old content of " + p_kept.path + " could not be written back: " + std::strerror(errno));
    return false;
  }
  return true;
}

void CKeptFiles::removeCopy(const Kept& p_kept) {
  if (::unlink(p_kept.copy.c_str()) != 0) m_logFailure("the copy " + p_kept.copy + " could not be removed");
}
