#include "CKeptFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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
// Where a copy records the full path of the file it keeps, and what tells
// that file from any other that takes its name or place later.
const char kRecordAttribute[] = "user.torva.kept-file";
const char kIdentityAttribute[] = "user.torva.kept-identity";
// The token of the Save that made the copy, which its file carries while it
// is as that Save left it.
const char kSaveAttribute[] = "user.torva.kept-save";
// Copies made before copies recorded their Save's token were marked here by
// the first Save or download that wrote their file since.
const char kWrittenAttribute[] = "user.torva.kept-written-since";
const char kWrittenBySave[] = "save";
const char kWrittenByDownload[] = "download";
// Longer records are not the library's.
const std::size_t kRecordRoom = 8192;
// How many names an unnamed copy tries before its folder counts as full.
const int kNameAttempts = 64;
const std::size_t kBlock = 1 << 16;

bool copyAll(int p_iFrom, int p_iTo, off_t* p_pnCopied = nullptr) {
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
      if (p_pnCopied) *p_pnCopied += put;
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

// The file the path names now, links followed; empty when it names none.
std::string resolved(const std::string& p_stringPath) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(p_stringPath.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

// The full path a copy records of its file: the folder resolved, the file
// by the name it has there (so a symbolic link stays the name it is kept
// by). Empty when the folder cannot be resolved.
std::string recordFor(const std::string& p_stringPath) {
  const std::string folder = resolved(folderOf(p_stringPath));
  return folder.empty() ? std::string() : inFolder(folder, baseOf(p_stringPath));
}

// The file's inode and birth time, "INODE SECONDS.NANOSECONDS": no other
// file has both, whatever takes its name or place later. Empty where the
// file system keeps no birth time, as an inode alone is soon reused.
std::string identityOf(int p_iDirectory, const char* p_szPath, int p_iFlags) {
  struct statx status {};
  if (::statx(p_iDirectory, p_szPath, p_iFlags, STATX_INO | STATX_BTIME, &status) != 0 ||
      (status.stx_mask & (STATX_INO | STATX_BTIME)) != (STATX_INO | STATX_BTIME)) {
    return std::string();
  }
  char nanoseconds[16];
  std::snprintf(nanoseconds, sizeof nanoseconds, "%09u", static_cast<unsigned>(status.stx_btime.tv_nsec));
  return std::to_string(status.stx_ino) + " " + std::to_string(status.stx_btime.tv_sec) + "." + nanoseconds;
}

// What a copy records of its file. A file system that takes no record is
// no failure: the copy has none.
struct Record {
  std::string path;
  std::string identity;
  std::string save;
};

void record(int p_iCopy, const Record& p_record) {
  if (p_record.path.empty()) return;
  ::fsetxattr(p_iCopy, kRecordAttribute, p_record.path.data(), p_record.path.size(), 0);
  if (!p_record.identity.empty()) {
    ::fsetxattr(p_iCopy, kIdentityAttribute, p_record.identity.data(), p_record.identity.size(), 0);
  }
  ::fsetxattr(p_iCopy, kSaveAttribute, p_record.save.data(), p_record.save.size(), 0);
}

enum RecordKind { NO_RECORD, RECORDED, UNREADABLE };

// p_pError tells why an unreadable one could not be read (0: it holds nothing).
RecordKind attributeOf(const std::string& p_stringCopy, const char* p_szName, std::string& p_stringValue,
                       int* p_pError = nullptr) {
  std::string value(kRecordRoom, '\0');
  const ssize_t size = ::lgetxattr(p_stringCopy.c_str(), p_szName, &value[0], value.size());
  if (p_pError) *p_pError = size < 0 ? errno : 0;
  if (size < 0) return errno == ENODATA || CWriteMark::notKept(errno) ? NO_RECORD : UNREADABLE;
  p_stringValue.assign(value.data(), static_cast<std::size_t>(size));
  return p_stringValue.empty() ? UNREADABLE : RECORDED;
}

// A path as one word of a shell command, whatever it holds, and never
// taken for an option. A quote in it is closed, given in double quotes and
// reopened: a backslash would come out doubled in the trace file.
std::string shellWord(const std::string& p_stringPath) {
  const std::string path = !p_stringPath.empty() && p_stringPath[0] == '-' ? "./" + p_stringPath : p_stringPath;
  static const std::string kPlain = "._-/+,:@%=";
  bool plain = !path.empty();
  for (const char c : path) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          kPlain.find(c) != std::string::npos)) {
      plain = false;
    }
  }
  if (plain) return path;
  std::string quoted = "'";
  for (const char c : path) quoted += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
  return quoted + "'";
}

enum CopyResult { COPIED, NOT_HERE, FAILED };

// The copy is made in a file without a name, which takes one once whole.
// NOT_HERE when the folder makes no such file or cannot name it.
CopyResult copyUnnamed(int p_iSource, const std::string& p_stringFolder, const std::string& p_stringStem,
                       const Record& p_record, std::string& p_stringName, struct stat& p_made) {
  FileDescriptor copy(::open(p_stringFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (!copy.valid()) return NOT_HERE;
  if (!copyAll(p_iSource, copy.get())) return FAILED;
  record(copy.get(), p_record);
  if (::fstat(copy.get(), &p_made) != 0) return FAILED;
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
CopyResult copyNamed(int p_iSource, const std::string& p_stringStem, const Record& p_record,
                     std::string& p_stringName, struct stat& p_made) {
  std::string part = p_stringStem + "XXXXXX" + kPartMark;
  FileDescriptor copy(::mkostemps(&part[0], sizeof kPartMark - 1, O_CLOEXEC));
  if (!copy.valid()) return NOT_HERE;
  // Before it copies: a part that a process ending meanwhile leaves tells
  // whose it is.
  record(copy.get(), p_record);
  const std::string name = part.substr(0, part.size() - (sizeof kPartMark - 1));
  bool named = false;
  if (copyAll(p_iSource, copy.get()) && ::fstat(copy.get(), &p_made) == 0 && copy.close()) {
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

bool sameTime(const timespec& p_a, const timespec& p_b) {
  return p_a.tv_sec == p_b.tv_sec && p_a.tv_nsec == p_b.tv_nsec;
}

bool sameFile(const struct stat& p_a, const struct stat& p_b) {
  return p_a.st_dev == p_b.st_dev && p_a.st_ino == p_b.st_ino;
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

// A copy a Save left of a file of some name, as found beside the file or in
// the working directory.
struct LeftCopy {
  std::string copy;      // as found: the folder searched and its name
  std::string fullCopy;  // the folder resolved, where it can be
  bool part = false;     // incomplete: holds nothing to get back
  // The full path of the file it keeps; empty where it cannot tell.
  std::string owner;
  // What it records cannot be read here (another user's copy, say).
  int unreadable = 0;
  bool identityRecorded = false;
  // The file at the owner's path is still the very one the copy was made of.
  bool sure = false;
  // The token of the Save that made it; empty in a copy made before copies
  // recorded one.
  std::string save;
  // Such a copy's record of a Save or download that wrote its file since.
  bool writtenSince = false;
  CWriteMark::Writer writer = CWriteMark::SAVE_DONE;
};

std::vector<LeftCopy> leftCopiesOf(const std::string& p_stringPath) {
  std::vector<LeftCopy> copies;
  struct stat work {};
  const bool workKnown = ::stat(".", &work) == 0;
  const std::string name = baseOf(p_stringPath);
  const std::string prefix = "." + name + kKeptMark;
  const std::string partMark = kPartMark;
  const std::string fileRecord = recordFor(p_stringPath);
  const std::string folders[] = {folderOf(p_stringPath), "."};
  std::vector<struct stat> searched;
  for (const std::string& folder : folders) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) continue;
    if (std::any_of(searched.begin(), searched.end(),
                    [&](const struct stat& p_searched) { return sameFile(p_searched, status); })) {
      continue;
    }
    searched.push_back(status);
    // Only the file can have put a copy without a record beside itself,
    // unless that is the working directory, which takes the copies of
    // files of that name from any folder whose own takes none.
    const bool onlyTheFiles = &folder == &folders[0] && !(workKnown && sameFile(work, status));
    std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(folder.c_str()));
    if (!directory) continue;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(directory.get())) {
      const std::string entryName = entry->d_name;
      const std::size_t copyLength = prefix.size() + kSuffixLength;
      const bool part = entryName.size() == copyLength + partMark.size() &&
                        entryName.compare(copyLength, partMark.size(), partMark) == 0;
      if (entryName.compare(0, prefix.size(), prefix) != 0 || (entryName.size() != copyLength && !part)) continue;
      struct stat copyStatus {};
      if (::lstat(inFolder(folder, entryName).c_str(), &copyStatus) == 0 && S_ISREG(copyStatus.st_mode)) {
        found.push_back(entryName);
      }
    }
    std::sort(found.begin(), found.end());
    const std::string realFolder = resolved(folder);
    for (const std::string& entryName : found) {
      LeftCopy left;
      left.copy = inFolder(folder, entryName);
      left.fullCopy = realFolder.empty() ? left.copy : inFolder(realFolder, entryName);
      left.part = entryName.size() > prefix.size() + kSuffixLength;
      std::string record;
      int error = 0;
      const RecordKind kind = attributeOf(left.copy, kRecordAttribute, record, &error);
      if (kind == RECORDED) {
        left.owner = record;
        std::string identity;
        left.identityRecorded = attributeOf(left.copy, kIdentityAttribute, identity) == RECORDED;
        const std::string now = identityOf(AT_FDCWD, record.c_str(), 0);
        left.sure = left.identityRecorded && !now.empty() && now == identity;
        attributeOf(left.copy, kSaveAttribute, left.save);
        std::string mark;
        if (attributeOf(left.copy, kWrittenAttribute, mark) == RECORDED &&
            (mark == kWrittenBySave || mark == kWrittenByDownload)) {
          left.writtenSince = true;
          left.writer = mark == kWrittenBySave ? CWriteMark::SAVE_DONE : CWriteMark::DOWNLOAD;
        }
      } else if (kind == UNREADABLE) {
        left.unreadable = error;
      } else if (onlyTheFiles) {
        left.owner = fileRecord.empty() ? p_stringPath : fileRecord;
      }
      copies.push_back(left);
    }
  }
  return copies;
}

// Why a copy of the file shown gives no command, as its line says it, and
// what to check before writing it back; an empty reason where it gives one.
// What the unit knows was written into the file since comes first: a file
// written since is never said to be one that may have moved.
std::string reasonWithoutCommand(const LeftCopy& p_left, const std::string& p_stringShown, bool p_bSavedNow,
                                 std::string& p_stringCheck) {
  const CWriteMark::Mark mark = CWriteMark::of(p_left.owner);
  const bool ownMark = mark.state == CWriteMark::MARKED && !p_left.save.empty() && mark.token == p_left.save;
  p_stringCheck = "should go back to the older content";
  const auto writtenBy = [&](CWriteMark::Writer p_eWriter) {
    return p_stringShown + " was written since, by " + CWriteMark::describe(p_eWriter) +
           ", and writing the copy back would lose what that wrote";
  };
  if (p_bSavedNow) return writtenBy(CWriteMark::SAVE_DONE);
  // The copy's own Save may have succeeded after all, its copy left where
  // it could not be removed: the file holds what that Save wrote.
  if (mark.state == CWriteMark::MARKED && (!ownMark || mark.writer == CWriteMark::SAVE_DONE)) {
    return writtenBy(mark.writer);
  }
  if (p_left.writtenSince) return writtenBy(p_left.writer);
  if (ownMark && p_left.sure) return std::string();
  if (p_left.identityRecorded && !p_left.sure) {
    p_stringCheck = "is the file it came from";
    return p_stringShown + " is no longer the file the copy was made of: it was moved, removed or replaced since";
  }
  const std::string cannotTell = ", without which the unit cannot tell whether " + p_stringShown +
                                 " is as that Save left it";
  if (p_left.save.empty()) return "the copy records no mark of the Save that left it" + cannotTell;
  if (mark.state == CWriteMark::NOT_KEPT) {
    return p_stringShown + " cannot carry the mark of the Save that left the copy, as its file system keeps none" +
           cannotTell;
  }
  if (mark.state == CWriteMark::NONE) {
    return p_stringShown + " does not carry the mark of the Save that left the copy (that Save or a later one " +
           "could not set it, or it was removed)" + cannotTell;
  }
  if (mark.state == CWriteMark::UNREADABLE) {
    return "the mark " + p_stringShown + " carries cannot be read" +
           (mark.error != 0 ? " (" + std::string(std::strerror(mark.error)) + ")" : std::string()) + cannotTell;
  }
  // Its own mark, but nothing that tells the file from a later one there.
  p_stringCheck = "is the file it came from";
  return "the copy records nothing that tells " + p_stringShown + " from a later file at its path";
}

}  // namespace

CKeptFiles::CKeptFiles(const std::vector<std::string>& p_astringPaths, FailureLog p_logFailure)
    : m_stringToken(CWriteMark::newToken()), m_logFailure(std::move(p_logFailure)), m_bCommitted(false) {
  try {
    for (const std::string& path : p_astringPaths) keep(path);
  } catch (...) {
    discard();
    throw;
  }
}

void CKeptFiles::markFile(Kept& p_kept) {
  p_kept.mark = CWriteMark::of(p_kept.path);
  if (CWriteMark::set(p_kept.path, m_stringToken, CWriteMark::SAVE_BEGUN)) {
    p_kept.markChanged = true;
    return;
  }
  const int error = errno;
  // Nothing is there to be taken for an earlier Save's mark.
  if (CWriteMark::notKept(error) || p_kept.mark.state == CWriteMark::NONE) return;
  const std::string why = std::strerror(error);
  if (CWriteMark::remove(p_kept.path)) {
    p_kept.markChanged = true;
    m_logFailure(p_kept.path + " could not be marked as written by this Save (" + why +
                 "): it carries no mark now, so no copy an earlier Save left of it gives a command");
    return;
  }
  m_logFailure(p_kept.path + " could not be marked as written by this Save (" + why +
               ") and keeps the mark of an earlier one: this Save writes nothing, as the copies that one left "
               "would pass for what " + p_kept.path + " holds");
  throw std::runtime_error("cannot mark " + p_kept.path);
}

void CKeptFiles::discard() {
  m_bCommitted = true;
  for (const Kept& kept : m_kept) {
    if (kept.markChanged) restoreMark(kept);
    if (kept.existed) removeCopy(kept);
  }
}

void CKeptFiles::restoreMark(const Kept& p_kept) {
  if (p_kept.markChanged && !CWriteMark::restore(p_kept.path, p_kept.mark)) {
    m_logFailure("the mark an earlier Save left on " + p_kept.path + " could not be put back (" +
                 std::strerror(errno) + "), so no copy that Save left of it gives a command");
  }
}

CKeptFiles::~CKeptFiles() {
  if (m_bCommitted) return;
  // Each copy is opened, and found whole, before its file is touched: a
  // file whose copy is gone stays as the writes left it rather than being
  // emptied for nothing. A file the writes did not change is told apart
  // too: the writes may have failed because it may not be changed.
  std::vector<std::unique_ptr<FileDescriptor>> copies;
  std::vector<State> states;
  std::vector<std::string> whys(m_kept.size());
  std::vector<bool> ownCut(m_kept.size(), false);
  for (std::size_t i = 0; i < m_kept.size(); ++i) {
    const Kept& kept = m_kept[i];
    bool cut = false;
    copies.push_back(std::make_unique<FileDescriptor>(kept.existed ? openWholeCopy(kept, whys[i], cut) : -1));
    ownCut[i] = cut;
    if (!kept.existed) {
      states.push_back(MADE);
    } else {
      states.push_back(copies.back()->valid() ? stateOf(kept, copies.back()->get()) : COPY_LOST);
    }
  }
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
    // A file as it was before gets its mark back, which tells the copies an
    // earlier Save left of it that it is as that Save left it; one that
    // keeps what this Save wrote keeps this Save's mark.
    if (states[i] == UNCHANGED) {
      restoreMark(kept);
      leaveUnchanged(kept);
    } else if (states[i] == COPY_LOST) {
      leaveWithoutCopy(kept, whys[i], ownCut[i]);
    } else if (states[i] == CHANGED) {
      if (emptied[i] && putBack(kept, copies[i]->get())) {
        restoreMark(kept);
        removeCopy(kept);
      } else {
        renameIntoPlace(kept, copies[i]->get(), emptied[i]);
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
  const Record recorded{recordFor(p_stringPath), identityOf(source.get(), "", AT_EMPTY_PATH), m_stringToken};
  std::string failure = "no room to keep " + p_stringPath;
  // Beside the file, else in the working directory.
  for (const std::string& folder : {folderOf(p_stringPath), std::string(".")}) {
    const std::string stem = copyStem(folder, p_stringPath);
    struct stat made {};
    CopyResult result = NOT_HERE;
    if (::lseek(source.get(), 0, SEEK_SET) == 0) {
      result = copyUnnamed(source.get(), folder, stem, recorded, kept.copy, made);
    }
    if (result == NOT_HERE && ::lseek(source.get(), 0, SEEK_SET) == 0) {
      result = copyNamed(source.get(), stem, recorded, kept.copy, made);
    }
    if (result == FAILED) {
      failure = "cannot keep " + p_stringPath;
      break;
    }
    if (result == COPIED) {
      kept.copyDevice = made.st_dev;
      kept.copyInode = made.st_ino;
      kept.copySize = made.st_size;
      m_kept.push_back(kept);
      // Marked once its copy is whole, before the next file is copied: a
      // process that ends meanwhile leaves the copies of earlier Saves their
      // commands where it has marked nothing, and a whole copy whose file
      // carries its mark otherwise.
      markFile(m_kept.back());
      return;
    }
  }
  throw std::runtime_error(failure);
}

int CKeptFiles::openWholeCopy(const Kept& p_kept, std::string& p_stringWhy, bool& p_bOwnCut) {
  p_bOwnCut = false;
  const int fd = ::open(p_kept.copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) {
    p_stringWhy = "is gone or unreadable (" + std::string(std::strerror(errno)) + ")";
    if (fd >= 0) ::close(fd);
    return -1;
  }
  if (status.st_dev != p_kept.copyDevice || status.st_ino != p_kept.copyInode) {
    p_stringWhy = "is another file now";
  } else if (status.st_size != p_kept.copySize) {
    p_bOwnCut = true;
    p_stringWhy = "no longer holds the old content whole (it holds " + std::to_string(status.st_size) +
                  " bytes; the old content had " + std::to_string(p_kept.copySize) + ")";
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

CKeptFiles::State CKeptFiles::stateOf(const Kept& p_kept, int p_iCopy) {
  // What cannot be compared counts as changed: it is put back.
  FileDescriptor file(openForReading(p_kept.path));
  struct stat fileStatus {};
  if (!file.valid() || ::fstat(file.get(), &fileStatus) != 0 || !S_ISREG(fileStatus.st_mode) ||
      fileStatus.st_size != p_kept.copySize || ::lseek(p_iCopy, 0, SEEK_SET) != 0) {
    return CHANGED;
  }
  std::vector<char> fileBlock(kBlock);
  std::vector<char> copyBlock(kBlock);
  for (;;) {
    const ssize_t fromFile = readBlock(file.get(), fileBlock.data(), kBlock);
    const ssize_t fromCopy = readBlock(p_iCopy, copyBlock.data(), kBlock);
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
  // Once no copy of this Save is left: a mark that cannot be set leaves the
  // one that says the Save began, which no copy takes for its own either.
  for (const Kept& kept : m_kept) CWriteMark::set(kept.path, m_stringToken, CWriteMark::SAVE_DONE);
}

std::vector<std::string> CKeptFiles::leftCopyWarnings(const std::vector<std::string>& p_astringPaths,
                                                      bool p_bSavedNow) {
  std::vector<std::string> warnings;
  for (const std::string& path : p_astringPaths) {
    if (path.empty()) continue;
    const std::string name = baseOf(path);
    const std::string fileRecord = recordFor(path);
    for (const LeftCopy& left : leftCopiesOf(path)) {
      // The name the line gives the file the copy keeps; none where the
      // copy cannot tell.
      const std::string shown = left.owner == fileRecord ? path : left.owner;
      const std::string whose =
          left.owner.empty() ? "a file named " + name + ", in a folder it does not record," : shown;
      std::string warning = "WARNING:  " + left.copy;
      if (left.part) {
        warning += " is an incomplete copy of " + whose +
                   " that a Save cut short left; it holds nothing to get back: remove it.";
        warnings.push_back(warning);
        continue;
      }
      if (left.unreadable != 0) {
        warning += " keeps the content a file named " + name +
                   " had before a Save that failed or was cut short, and is left as it is; what the copy records "
                   "cannot be read here (" + std::strerror(left.unreadable) + "), so the unit cannot tell which "
                   "file of that name it keeps, nor whether that file was written since: write it back only into "
                   "the one you know it came from, and only if that file should go back to the older content, or "
                   "remove it.";
        warnings.push_back(warning);
        continue;
      }
      if (left.owner.empty()) {
        warning += " keeps the content " + whose +
                   " had before a Save that failed or was cut short, and is left as it is; it cannot tell "
                   "which file of that name it keeps, so write it back only into the one you know it came "
                   "from, or remove it.";
        warnings.push_back(warning);
        continue;
      }
      // A file the caller has just saved is newer than every copy left of it.
      std::string check;
      const std::string reason =
          reasonWithoutCommand(left, shown, p_bSavedNow && left.owner == fileRecord, check);
      warning += " keeps the content " + shown +
                 " had before a Save that failed or was cut short, and is left as it is";
      if (!reason.empty()) {
        warning += "; " + reason + ", so check that " + shown + " " + check +
                   " before you write it back, or remove it.";
      } else {
        const std::string fullCopy = shellWord(left.fullCopy);
        warning += ": remove it, or write that content back into " + shown +
                   ", keeping the file's mode, owner, links and ACL, with:  cp " + fullCopy + " " +
                   shellWord(left.owner) + " && rm " + fullCopy;
      }
      warnings.push_back(warning);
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

bool CKeptFiles::putBack(const Kept& p_kept, int p_iCopy) {
  FileDescriptor file(::open(p_kept.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  off_t written = 0;
  if (!file.valid() || ::lseek(p_iCopy, 0, SEEK_SET) != 0 || !copyAll(p_iCopy, file.get(), &written)) {
    m_logFailure("the old content of " + p_kept.path + " could not be written back: " + std::strerror(errno));
    return false;
  }
  if (written != p_kept.copySize) {
    m_logFailure("the old content of " + p_kept.path + " could not be written back: its copy " + p_kept.copy +
                 " changed meanwhile");
    return false;
  }
  ::futimens(file.get(), p_kept.times);
  if (!file.close()) {
    m_logFailure("the old content of " + p_kept.path + " could not be written back: " + std::strerror(errno));
    return false;
  }
  return true;
}

void CKeptFiles::renameIntoPlace(const Kept& p_kept, int p_iCopy, bool p_bEmptied) {
  // Only a whole copy takes the file's place.
  struct stat copyStatus {};
  if (::fstat(p_iCopy, &copyStatus) != 0 || copyStatus.st_size != p_kept.copySize) {
    m_logFailure("the old content of " + p_kept.path + " could not be put back: its copy " + p_kept.copy +
                 " no longer holds it whole; " + p_kept.path + " holds what the failed write-back left in it");
    return;
  }
  // The copy becomes the file: first what the old file was, as far as the
  // process may give it, in the order of a replacement (the ACL, set after
  // the mode, agrees with it; the owner last, while the copy is still the
  // process's own). It records no file once it is one.
  ::fremovexattr(p_iCopy, kRecordAttribute);
  ::fremovexattr(p_iCopy, kIdentityAttribute);
  ::fremovexattr(p_iCopy, kSaveAttribute);
  ::fremovexattr(p_iCopy, kWrittenAttribute);
  std::vector<std::string> lacking;
  const mode_t mode = p_kept.status.st_mode & 07777;
  bool modeGiven = ::fchmod(p_iCopy, mode) == 0;
  if (!p_kept.attributesRead || !p_kept.attributes.applyTo(p_iCopy)) {
    lacking.push_back("extended attributes (its ACL among them)");
  }
  if (copyStatus.st_uid != p_kept.status.st_uid || copyStatus.st_gid != p_kept.status.st_gid) {
    if (::fchown(p_iCopy, p_kept.status.st_uid, p_kept.status.st_gid) != 0) {
      lacking.push_back("owner");
    } else if (mode & (S_ISUID | S_ISGID)) {
      // A new owner drops the set-id bits.
      modeGiven = ::fchmod(p_iCopy, mode) == 0;
    }
  }
  if (!modeGiven) lacking.insert(lacking.begin(), "mode");
  if (::futimens(p_iCopy, p_kept.times) != 0) lacking.push_back("times");

  // What the old file's other names keep, told before it loses this one.
  std::string otherNames;
  if (p_kept.status.st_nlink > 1) {
    struct stat left {};
    otherNames = p_bEmptied ? "; the old file's other names keep what the failed write-back left in it"
                            : "; the old file's other names keep what the failed Save left in it";
    if (p_bEmptied && ::stat(p_kept.path.c_str(), &left) == 0) {
      otherNames += left.st_size == 0 ? ": nothing"
                                      : ": the first " + std::to_string(left.st_size) + " of the old content's " +
                                            std::to_string(p_kept.copySize) + " bytes";
    }
  }
  struct stat named {};
  const std::string target = resolved(p_kept.path);
  if (::lstat(p_kept.copy.c_str(), &named) != 0 || !sameFile(named, copyStatus) ||
      ::rename(p_kept.copy.c_str(), (target.empty() ? p_kept.path : target).c_str()) != 0) {
    m_logFailure("the old content of " + p_kept.path + " could not be put back; it is kept in " + p_kept.copy);
    return;
  }
  std::string text = "the old content of " + p_kept.path +
                     " could not be written back into the file and is back in a new file";
  text += lacking.empty() ? " with the old file's mode, owner, extended attributes and times"
                          : ", without the old file's " + joined(lacking);
  m_logFailure(text + otherNames);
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

void CKeptFiles::leaveWithoutCopy(const Kept& p_kept, const std::string& p_stringWhy, bool p_bOwnCut) {
  std::string text = "the old content of " + p_kept.path + " cannot be put back: its copy " + p_kept.copy + " " +
                     p_stringWhy;
  // Cut short, it holds nothing to get back, and no later line may say it does.
  if (p_bOwnCut && ::unlink(p_kept.copy.c_str()) == 0) text += " and is removed";
  m_logFailure(text + "; " + p_kept.path + " holds what the failed Save left in it");
}

void CKeptFiles::removeCopy(const Kept& p_kept) {
  if (::unlink(p_kept.copy.c_str()) != 0) m_logFailure("the copy " + p_kept.copy + " could not be removed");
}
