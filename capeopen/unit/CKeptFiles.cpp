#include "CKeptFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "FileDescriptor.h"

namespace {

const char kKeptMark[] = ".kept-";
const std::size_t kSuffixLength = 6;
const char kPartMark[] = ".part";
// How many names an unnamed copy tries before its folder counts as full.
const int kNameAttempts = 64;
const std::size_t kBlock = 1 << 16;

bool copyAll(int p_iFrom, int p_iTo) {
  char buffer[kBlock];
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

// Up to p_nSize bytes, fewer only at the end; -1 on a failed read.
ssize_t readBlock(int p_iFd, char* p_pBuffer, std::size_t p_nSize) {
  std::size_t done = 0;
  while (done < p_nSize) {
    const ssize_t got = ::read(p_iFd, p_pBuffer + done, p_nSize - done);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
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

// Where a file's copies lie, as a folder path to join a name to.
std::string inFolder(const std::string& p_stringFolder, const std::string& p_stringName) {
  return p_stringFolder == "/" ? "/" + p_stringName : p_stringFolder + "/" + p_stringName;
}

// The name of a copy of the file but for its last 6 characters.
std::string copyStem(const std::string& p_stringFolder, const std::string& p_stringPath) {
  return inFolder(p_stringFolder, "." + baseOf(p_stringPath) + kKeptMark);
}

// Opens for reading without changing the file's access time where the
// process may (it must own the file).
int openForReading(const std::string& p_stringPath) {
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  const int fd = ::open(p_stringPath.c_str(), flags | O_NOATIME);
  if (fd >= 0 || errno != EPERM) return fd;
  return ::open(p_stringPath.c_str(), flags);
}

// Any characters do: a name is only taken where it is free.
std::string nameSuffix() {
  static const char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kSuffixLength] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long state = static_cast<unsigned long long>(now.tv_nsec) ^
                               (static_cast<unsigned long long>(now.tv_sec) << 30) ^
                               static_cast<unsigned long long>(::getpid());
    for (unsigned char& byte : bytes) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      byte = static_cast<unsigned char>(state >> 56);
    }
  }
  std::string suffix;
  for (const unsigned char byte : bytes) suffix += kCharacters[byte % (sizeof kCharacters - 1)];
  return suffix;
}

enum CopyResult { COPIED, NOT_HERE, FAILED };

// The copy is made in a file without a name, which takes one once whole.
// NOT_HERE when the folder makes no such file or cannot name it.
CopyResult copyUnnamed(int p_iSource, const std::string& p_stringFolder, const std::string& p_stringStem,
                       std::string& p_stringName) {
  FileDescriptor copy(::open(p_stringFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (!copy.valid()) return NOT_HERE;
  if (!copyAll(p_iSource, copy.get())) return FAILED;
  const std::string unnamed = "/proc/self/fd/" + std::to_string(copy.get());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = p_stringStem + nameSuffix();
    if (::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      if (copy.close()) {
        p_stringName = name;
        return COPIED;
      }
      ::unlink(name.c_str());
      return FAILED;
    }
    if (errno != EEXIST) return NOT_HERE;
  }
  return NOT_HERE;
}

// Where no unnamed file can be made: the copy is made under a name of its
// own and renamed once whole.
CopyResult copyNamed(int p_iSource, const std::string& p_stringStem, std::string& p_stringName) {
  std::string part = p_stringStem + "XXXXXX" + kPartMark;
  FileDescriptor copy(::mkostemps(&part[0], sizeof kPartMark - 1, O_CLOEXEC));
  if (!copy.valid()) return NOT_HERE;
  const std::string name = part.substr(0, part.size() - (sizeof kPartMark - 1));
  bool named = false;
  if (copyAll(p_iSource, copy.get()) && copy.close()) {
    if (::link(part.c_str(), name.c_str()) == 0) {
      named = true;
    } else if (errno != EEXIST) {
      // A file system without links: the name is free, as the part's was.
      struct stat status {};
      named = ::lstat(name.c_str(), &status) != 0 && errno == ENOENT && ::rename(part.c_str(), name.c_str()) == 0;
    }
  }
  ::unlink(part.c_str());
  if (!named) return FAILED;
  p_stringName = name;
  return COPIED;
}

// The file the path names now, links followed; empty when it names none.
std::string resolved(const std::string& p_stringPath) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(p_stringPath.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

bool sameTime(const timespec& p_a, const timespec& p_b) {
  return p_a.tv_sec == p_b.tv_sec && p_a.tv_nsec == p_b.tv_nsec;
}

std::string joined(const std::vector<std::string>& p_astringParts) {
  std::string text;
  for (std::size_t i = 0; i < p_astringParts.size(); ++i) {
    if (i > 0) text += i + 1 == p_astringParts.size() ? " and " : ", ";
    text += p_astringParts[i];
  }
  return text;
}

struct DirectoryCloser {
  void operator()(DIR* p_pDirectory) const { ::closedir(p_pDirectory); }
};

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
  // A file the writes did not change is told apart before anything is
  // touched: the writes may have failed because it may not be changed.
  std::vector<State> states;
  for (const Kept& kept : m_kept) states.push_back(stateOf(kept));
  // The changed ones are emptied first, all of them, so that the old
  // contents find the room their copies took, whatever the writes left
  // behind.
  std::vector<bool> emptied(m_kept.size(), false);
  for (std::size_t i = 0; i < m_kept.size(); ++i) {
    if (states[i] == MADE) removeMade(m_kept[i]);
    if (states[i] == CHANGED) emptied[i] = emptyFile(m_kept[i]);
  }
  for (std::size_t i = 0; i < m_kept.size(); ++i) {
    const Kept& kept = m_kept[i];
    if (states[i] == UNCHANGED) {
      leaveUnchanged(kept);
    } else if (states[i] == CHANGED) {
      if (emptied[i] && putBack(kept)) {
        removeCopy(kept);
      } else {
        renameIntoPlace(kept);
      }
    }
  }
}

void CKeptFiles::keep(const std::string& p_stringPath) {
  Kept kept;
  kept.path = p_stringPath;
  FileDescriptor source(openForReading(p_stringPath));
  if (source.get() < 0) {
    if (errno != ENOENT) throw std::runtime_error("cannot read " + p_stringPath);
    m_kept.push_back(kept);
    return;
  }
  if (::fstat(source.get(), &kept.status) != 0 || !S_ISREG(kept.status.st_mode)) {
    throw std::runtime_error(p_stringPath + " is not a regular file");
  }
  kept.existed = true;
  kept.times[0] = kept.status.st_atim;
  kept.times[1] = kept.status.st_mtim;
  kept.attributesRead = kept.attributes.readFrom(source.get());
  // Beside the file, else in the working directory.
  for (const std::string& folder : {folderOf(p_stringPath), std::string(".")}) {
    const std::string stem = copyStem(folder, p_stringPath);
    CopyResult result = NOT_HERE;
    if (::lseek(source.get(), 0, SEEK_SET) == 0) result = copyUnnamed(source.get(), folder, stem, kept.copy);
    if (result == NOT_HERE && ::lseek(source.get(), 0, SEEK_SET) == 0) {
      result = copyNamed(source.get(), stem, kept.copy);
    }
    if (result == FAILED) throw std::runtime_error("cannot keep " + p_stringPath);
    if (result == COPIED) {
      m_kept.push_back(kept);
      return;
    }
  }
  throw std::runtime_error("no room to keep " + p_stringPath);
}

CKeptFiles::State CKeptFiles::stateOf(const Kept& p_kept) {
  if (!p_kept.existed) return MADE;
  // What cannot be compared counts as changed: it is put back.
  FileDescriptor file(openForReading(p_kept.path));
  FileDescriptor copy(::open(p_kept.copy.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat fileStatus {};
  struct stat copyStatus {};
  if (!file.valid() || !copy.valid() || ::fstat(file.get(), &fileStatus) != 0 ||
      ::fstat(copy.get(), &copyStatus) != 0 || !S_ISREG(fileStatus.st_mode) ||
      fileStatus.st_size != copyStatus.st_size) {
    return CHANGED;
  }
  std::vector<char> fileBlock(kBlock);
  std::vector<char> copyBlock(kBlock);
  for (;;) {
    const ssize_t fromFile = readBlock(file.get(), fileBlock.data(), kBlock);
    const ssize_t fromCopy = readBlock(copy.get(), copyBlock.data(), kBlock);
    if (fromFile < 0 || fromFile != fromCopy ||
        std::memcmp(fileBlock.data(), copyBlock.data(), static_cast<std::size_t>(fromFile)) != 0) {
      return CHANGED;
    }
    if (fromFile == 0) return UNCHANGED;
  }
}

void CKeptFiles::commit() {
  m_bCommitted = true;
  for (const Kept& kept : m_kept) {
    if (kept.existed) removeCopy(kept);
  }
}

std::vector<std::string> CKeptFiles::leftCopyWarnings(const std::vector<std::string>& p_astringPaths) {
  std::vector<std::string> warnings;
  for (const std::string& path : p_astringPaths) {
    if (path.empty()) continue;
    const std::string prefix = "." + baseOf(path) + kKeptMark;
    std::vector<std::pair<dev_t, ino_t>> searched;
    for (const std::string& folder : {folderOf(path), std::string(".")}) {
      struct stat status {};
      if (::stat(folder.c_str(), &status) != 0) continue;
      const std::pair<dev_t, ino_t> identity(status.st_dev, status.st_ino);
      if (std::find(searched.begin(), searched.end(), identity) != searched.end()) continue;
      searched.push_back(identity);
      std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(folder.c_str()));
      if (!directory) continue;
      std::vector<std::string> copies;
      while (const dirent* entry = ::readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + kSuffixLength || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string copy = inFolder(folder, name);
        struct stat copyStatus {};
        if (::lstat(copy.c_str(), &copyStatus) == 0 && S_ISREG(copyStatus.st_mode)) copies.push_back(copy);
      }
      std::sort(copies.begin(), copies.end());
      for (const std::string& copy : copies) {
        warnings.push_back("WARNING:  " + copy + " keeps the content " + path +
                           " had before a Save that failed or was cut short, and is left as it is: rename it "
                           "over " + path + " to get that content back, or remove it.");
      }
    }
  }
  return warnings;
}

bool CKeptFiles::removeMade(const Kept& p_kept) {
  // What the writes made goes again (through a link, the file it made).
  const std::string made = resolved(p_kept.path);
  if (!made.empty() && ::unlink(made.c_str()) != 0) {
    m_logFailure("the new file " + p_kept.path + " could not be removed");
    return false;
  }
  return true;
}

bool CKeptFiles::emptyFile(const Kept& p_kept) {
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

void CKeptFiles::renameIntoPlace(const Kept& p_kept) {
  // The copy becomes the file: first what the old file was, as far as the
  // process may give it, in the order of a replacement (the ACL, set after
  // the mode, agrees with it; the owner last, while the copy is still the
  // process's own).
  std::vector<std::string> lacking;
  FileDescriptor copy(::open(p_kept.copy.c_str(), O_RDONLY | O_CLOEXEC));
  const mode_t mode = p_kept.status.st_mode & 07777;
  bool modeGiven = copy.valid() && ::fchmod(copy.get(), mode) == 0;
  if (!copy.valid() || !p_kept.attributesRead || !p_kept.attributes.applyTo(copy.get())) {
    lacking.push_back("extended attributes (its ACL among them)");
  }
  struct stat made {};
  if (!copy.valid() || ::fstat(copy.get(), &made) != 0) {
    lacking.push_back("owner");
  } else if (made.st_uid != p_kept.status.st_uid || made.st_gid != p_kept.status.st_gid) {
    if (::fchown(copy.get(), p_kept.status.st_uid, p_kept.status.st_gid) != 0) {
      lacking.push_back("owner");
    } else if (mode & (S_ISUID | S_ISGID)) {
      // A new owner drops the set-id bits.
      modeGiven = ::fchmod(copy.get(), mode) == 0;
    }
  }
  if (!modeGiven) lacking.insert(lacking.begin(), "mode");
  if (!copy.valid() || ::futimens(copy.get(), p_kept.times) != 0) lacking.push_back("times");

  const std::string target = resolved(p_kept.path);
  if (::rename(p_kept.copy.c_str(), (target.empty() ? p_kept.path : target).c_str()) != 0) {
    m_logFailure("the old content of " + p_kept.path + " could not be put back; it is kept in " + p_kept.copy);
    return;
  }
  std::string text = "the old content of " + p_kept.path +
                     " could not be written back into the file and is back in a new file";
  text += lacking.empty() ? " with the old file's mode, owner, extended attributes and times"
                          : ", without the old file's " + joined(lacking);
  if (p_kept.status.st_nlink > 1) text += "; the old file's other names keep the new content";
  m_logFailure(text);
}

void CKeptFiles::leaveUnchanged(const Kept& p_kept) {
  // Written over with the same bytes, it gets its old times again;
  // otherwise it is not touched at all.
  struct stat status {};
  if (::stat(p_kept.path.c_str(), &status) == 0 && !sameTime(status.st_mtim, p_kept.times[1]) &&
      ::utimensat(AT_FDCWD, p_kept.path.c_str(), p_kept.times, 0) != 0) {
    m_logFailure("the times of " + p_kept.path + " could not be set back: " + std::strerror(errno));
  }
  removeCopy(p_kept);
}

void CKeptFiles::removeCopy(const Kept& p_kept) {
  if (::unlink(p_kept.copy.c_str()) != 0) m_logFailure("the copy " + p_kept.copy + " could not be removed");
}
