#include "CCoOctetFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CoSimErrors.h"
#include "FileAttributes.h"
#include "FileDescriptor.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* p_pFile) const { std::fclose(p_pFile); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

const CORBA::ULong kMaxLength = std::numeric_limits<CORBA::ULong>::max();
// As many links as the kernel follows in one name.
const int kMaxLinkHops = 40;
// A first buffer for a file that tells no size (such as those under /proc).
const CORBA::ULong kUnknownSizeStart = 65536;

// An octet buffer of the ORB, freed unless released to a sequence.
class OctetBuffer {
public:
  explicit OctetBuffer(CORBA::ULong p_nCapacity)
      : m_pBuffer(TORVA::CoOctetBuffer::allocbuf(p_nCapacity)), m_nCapacity(p_nCapacity) {
    if (!m_pBuffer) throw CORBA::NO_MEMORY(0, CORBA::COMPLETED_NO);
  }
  ~OctetBuffer() { TORVA::CoOctetBuffer::freebuf(m_pBuffer); }
  OctetBuffer(const OctetBuffer&) = delete;
  OctetBuffer& operator=(const OctetBuffer&) = delete;

  CORBA::Octet* data() { return m_pBuffer; }
  CORBA::ULong capacity() const { return m_nCapacity; }
  // Room for more, keeping the first p_nLength octets.
  void grow(CORBA::ULong p_nLength) {
    if (m_nCapacity == kMaxLength) throw CORBA::IMP_LIMIT(CoSimErrors::FILE_TOO_LARGE, CORBA::COMPLETED_NO);
    const CORBA::ULong capacity = m_nCapacity > kMaxLength / 2 ? kMaxLength : m_nCapacity * 2;
    CORBA::Octet* larger = TORVA::CoOctetBuffer::allocbuf(capacity);
    if (!larger) throw CORBA::NO_MEMORY(0, CORBA::COMPLETED_NO);
    std::memcpy(larger, m_pBuffer, p_nLength);
    TORVA::CoOctetBuffer::freebuf(m_pBuffer);
    m_pBuffer = larger;
    m_nCapacity = capacity;
  }
  CORBA::Octet* release() {
    CORBA::Octet* buffer = m_pBuffer;
    m_pBuffer = nullptr;
    return buffer;
  }

private:
  CORBA::Octet* m_pBuffer;
  CORBA::ULong m_nCapacity;
};

// Opens without waiting: a pipe without its other end or a device must not
// hold the server. The kind is then checked on what was opened, not on the
// name, which may lead elsewhere meanwhile.
FileDescriptor openWithoutWaiting(const char* p_szFileName, int p_nAccess) {
  return FileDescriptor(::open(p_szFileName, p_nAccess | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

// Only a regular file is read or written whole; the descriptor then blocks
// as usual.
bool isRegular(const FileDescriptor& p_fd, struct stat& p_status) {
  if (::fstat(p_fd.get(), &p_status) != 0 || !S_ISREG(p_status.st_mode)) return false;
  const int flags = ::fcntl(p_fd.get(), F_GETFL);
  return flags >= 0 && ::fcntl(p_fd.get(), F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// The folder part of a path, with its final "/", or "" for a bare name.
std::string folderOf(const std::string& p_stringPath) {
  const std::size_t slash = p_stringPath.rfind('/');
  return slash == std::string::npos ? std::string() : p_stringPath.substr(0, slash + 1);
}

// The permissions a replacement takes over: set-id bits would let the
// client's content run with the rights of the earlier file's owner.
mode_t permissionsOf(mode_t p_mode) { return p_mode & 07777 & ~(S_ISUID | S_ISGID); }

// The process's file-creation mask as the kernel tells it (setting it to
// read it would change it for every thread meanwhile); 077 when it cannot
// be read, which keeps a new file to its owner.
mode_t creationMask() {
  mode_t mask = 077;
  const FilePtr status(std::fopen("/proc/self/status", "re"));
  if (!status) return mask;
  char line[256];
  while (std::fgets(line, sizeof line, status.get())) {
    unsigned int value = 0;
    if (std::sscanf(line, "Umask: %o", &value) == 1) {
      mask = static_cast<mode_t>(value & 0777);
      break;
    }
  }
  return mask;
}

// Writes the octets [p_nFrom, p_nTo) of the content at the same place in
// the file.
bool writeRange(int p_fd, const TORVA::CoOctetBuffer& p_content, CORBA::ULong p_nFrom, CORBA::ULong p_nTo) {
  const CORBA::Octet* data = p_content.get_buffer();
  CORBA::ULong at = p_nFrom;
  while (at < p_nTo) {
    const ssize_t written = ::pwrite(p_fd, data + at, p_nTo - at, static_cast<off_t>(at));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += static_cast<CORBA::ULong>(written);
  }
  return true;
}

bool writeAll(int p_fd, const TORVA::CoOctetBuffer& p_content) {
  return writeRange(p_fd, p_content, 0, p_content.length());
}

// Whether the process may write a file of that length at all: a write
// beyond its file-size limit would end the whole server with SIGXFSZ.
bool withinFileSizeLimit(CORBA::ULong p_nLength) {
  struct rlimit limit;
  return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || p_nLength <= limit.rlim_cur;
}

// Reserves the blocks that content of that length takes, in any hole and
// beyond the end, without changing what the file holds or its size. A file
// system that cannot reserve passes: the part beyond the end is then
// written first, before any old octet is overwritten.
bool reserveRoom(int p_fd, CORBA::ULong p_nLength) {
  if (p_nLength == 0) return true;
  int result;
  do {
    result = ::fallocate(p_fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(p_nLength));
  } while (result != 0 && errno == EINTR);
  return result == 0 || errno == EOPNOTSUPP || errno == ENOSYS;
}

// A file with a short unique name in a folder, whatever the length of the
// name it will replace; removed when it goes unless it was renamed.
class TemporaryFile {
public:
  // p_stringFolder: "" or a folder with its final "/".
  explicit TemporaryFile(const std::string& p_stringFolder)
      : m_stringName(p_stringFolder + ".upload-XXXXXX"), m_fd(::mkostemp(&m_stringName[0], O_CLOEXEC)),
        m_bExists(m_fd.valid()) {}
  ~TemporaryFile() {
    if (m_bExists) ::unlink(m_stringName.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool valid() const { return m_fd.valid(); }
  int fd() const { return m_fd.get(); }
  // Flushes the content to the disk before the file takes the name, so
  // that a crash never leaves the name with less than the whole content.
  bool renameTo(const std::string& p_stringTarget) {
    if (::fsync(m_fd.get()) != 0 || !m_fd.close()) return false;
    if (::rename(m_stringName.c_str(), p_stringTarget.c_str()) != 0) return false;
    m_bExists = false;
    return true;
  }

private:
  std::string m_stringName;
  FileDescriptor m_fd;
  bool m_bExists;
};

// Flushes a folder after a rename in it, so that the new name outlasts a
// crash. A folder the server may not read cannot be flushed from here, and
// some file systems flush no folder (EINVAL): the rename then stands as it is.
bool flushFolder(const std::string& p_stringFolder) {
  const FileDescriptor fd(::open(p_stringFolder.empty() ? "." : p_stringFolder.c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return !fd.valid() || ::fsync(fd.get()) == 0 || errno == EINVAL;
}

void writeAndRename(TemporaryFile& p_temporary, const std::string& p_stringTarget,
                    const TORVA::CoOctetBuffer& p_content) {
  using namespace CoSimErrors;
  if (!writeAll(p_temporary.fd(), p_content) || !p_temporary.renameTo(p_stringTarget)) {
    throw CORBA::PERSIST_STORE(FILE_WRITE, CORBA::COMPLETED_NO);
  }
  if (!flushFolder(folderOf(p_stringTarget))) throw CORBA::PERSIST_STORE(FILE_WRITE, CORBA::COMPLETED_YES);
}

// Replaces the regular file p_status describes, which p_stringTarget named
// when it was opened, by a flushed new file renamed over it. False, with
// nothing changed, where only a write in place keeps what the file was: more
// than one name, a folder that takes no new file, an owner that the new file
// cannot be given, an extended attribute (an ACL among them) that cannot be
// read or given to the new file.
bool replaceBeside(const FileDescriptor& p_fd, const std::string& p_stringTarget, const struct stat& p_status,
                   const TORVA::CoOctetBuffer& p_content) {
  if (p_status.st_nlink > 1) return false;
  // A link stays a link: the file it leads to is replaced, provided the name
  // still leads to the file that was opened.
  char* resolved = ::realpath(p_stringTarget.c_str(), nullptr);
  if (!resolved) return false;
  const std::string path = resolved;
  std::free(resolved);
  struct stat now;
  if (::stat(path.c_str(), &now) != 0 || now.st_dev != p_status.st_dev || now.st_ino != p_status.st_ino) {
    return false;
  }
  FileAttributes attributes;
  if (!attributes.readFrom(p_fd.get())) return false;
  TemporaryFile temporary(folderOf(path));
  struct stat made;
  // The permissions and attributes first, while the new file is still the
  // server's own. The ACL, set after the mode, agrees with it: both come
  // from the earlier file.
  if (!temporary.valid() || ::fchmod(temporary.fd(), permissionsOf(p_status.st_mode)) != 0 ||
      !attributes.applyTo(temporary.fd()) || ::fstat(temporary.fd(), &made) != 0) {
    return false;
  }
  if ((made.st_uid != p_status.st_uid || made.st_gid != p_status.st_gid) &&
      ::fchown(temporary.fd(), p_status.st_uid, p_status.st_gid) != 0) {
    return false;
  }
  writeAndRename(temporary, path, p_content);
  return true;
}

// Writes over the open file and cuts what is left of the earlier content.
// Room for the new content is taken first, and the part beyond the earlier
// end written, so that a full disk fails with the earlier content whole;
// only a failure of the device while the earlier octets are overwritten
// leaves a mix.
void writeInPlace(const FileDescriptor& p_fd, const struct stat& p_status, const TORVA::CoOctetBuffer& p_content) {
  using namespace CoSimErrors;
  const CORBA::ULong length = p_content.length();
  // The octets that overwrite earlier ones; the rest lies beyond the end.
  const CORBA::ULong kept = static_cast<CORBA::ULong>(std::min<unsigned long long>(p_status.st_size, length));
  if (!reserveRoom(p_fd.get(), length) || !writeRange(p_fd.get(), p_content, kept, length)) {
    // Gives back what was taken beyond the earlier end.
    (void)::ftruncate(p_fd.get(), p_status.st_size);
    throw CORBA::PERSIST_STORE(FILE_WRITE, CORBA::COMPLETED_NO);
  }
  // Where the server may not drop the set-id bits, the kernel drops them
  // on the write itself.
  if (p_status.st_mode & (S_ISUID | S_ISGID)) (void)::fchmod(p_fd.get(), permissionsOf(p_status.st_mode));
  if (!writeRange(p_fd.get(), p_content, 0, kept) || ::ftruncate(p_fd.get(), length) != 0 ||
      ::fsync(p_fd.get()) != 0) {
    throw CORBA::PERSIST_STORE(FILE_WRITE, CORBA::COMPLETED_MAYBE);
  }
}

// A new file: written aside and renamed into place, so that a failed write
// leaves no partial file under the name.
void createNew(const std::string& p_stringTarget, const TORVA::CoOctetBuffer& p_content) {
  TemporaryFile temporary(folderOf(p_stringTarget));
  if (!temporary.valid()) throw CORBA::PERSIST_STORE(CoSimErrors::FILE_OPEN, CORBA::COMPLETED_NO);
  // What an open with creation would have given it.
  if (::fchmod(temporary.fd(), 0666 & ~creationMask()) != 0) {
    throw CORBA::PERSIST_STORE(CoSimErrors::FILE_WRITE, CORBA::COMPLETED_NO);
  }
  writeAndRename(temporary, p_stringTarget, p_content);
}

// Where an upload to a name that leads to no file makes the file: the name
// itself, or the end of the chain when it is a link that leads nowhere, so
// that the link stays a link. Empty when the chain loops, cannot be read, or
// leads to something that exists by now.
std::string whereToCreate(const std::string& p_stringName) {
  std::string path = p_stringName;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT ? path : std::string();
    if (!S_ISLNK(status.st_mode)) return std::string();
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) return std::string();
    const std::string next(target, static_cast<std::size_t>(length));
    // A relative link is read from the folder that holds it.
    path = next[0] == '/' ? next : folderOf(path) + next;
  }
  return std::string();
}

}  // namespace

TORVA::CoOctetBuffer* CCoOctetFile::read(const char* p_szFileName) {
  using namespace CoSimErrors;
  const FileDescriptor fd = openWithoutWaiting(p_szFileName ? p_szFileName : "", O_RDONLY);
  // A socket cannot be opened at all: it is no file to read either.
  if (!fd.valid()) throw CORBA::PERSIST_STORE(errno == ENXIO ? FILE_READ : FILE_OPEN, CORBA::COMPLETED_NO);
  struct stat status;
  if (!isRegular(fd, status)) throw CORBA::PERSIST_STORE(FILE_READ, CORBA::COMPLETED_NO);
  if (static_cast<unsigned long long>(status.st_size) > kMaxLength) {
    throw CORBA::IMP_LIMIT(FILE_TOO_LARGE, CORBA::COMPLETED_NO);
  }
  // The size is only where reading starts: a file may tell 0 and hold
  // more (files under /proc), or grow meanwhile. One spare octet lets the
  // end show without a larger buffer.
  const CORBA::ULong size = static_cast<CORBA::ULong>(status.st_size);
  OctetBuffer buffer(size == 0 ? kUnknownSizeStart : size == kMaxLength ? size : size + 1);
  CORBA::ULong length = 0;
  for (;;) {
    if (length == buffer.capacity()) buffer.grow(length);
    const ssize_t got = ::read(fd.get(), buffer.data() + length, buffer.capacity() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw CORBA::PERSIST_STORE(FILE_READ, CORBA::COMPLETED_NO);
    if (got == 0) break;
    length += static_cast<CORBA::ULong>(got);
  }
  if (length == 0) return new TORVA::CoOctetBuffer();
  const CORBA::ULong capacity = buffer.capacity();
  return new TORVA::CoOctetBuffer(capacity, length, buffer.release(), true);
}

void CCoOctetFile::write(const char* p_szFileName, const TORVA::CoOctetBuffer& p_content) {
  using namespace CoSimErrors;
  if (!withinFileSizeLimit(p_content.length())) throw CORBA::PERSIST_STORE(FILE_WRITE, CORBA::COMPLETED_NO);
  const std::string target = p_szFileName ? p_szFileName : "";
  const FileDescriptor existing = openWithoutWaiting(target.c_str(), O_WRONLY);
  if (!existing.valid()) {
    // A pipe without a reader, a socket or a folder is no file to write;
    // a file the server may not write is not replaced either.
    if (errno == ENXIO || errno == EISDIR) throw CORBA::PERSIST_STORE(FILE_WRITE, CORBA::COMPLETED_NO);
    if (errno != ENOENT) throw CORBA::PERSIST_STORE(FILE_OPEN, CORBA::COMPLETED_NO);
    const std::string created = whereToCreate(target);
    if (created.empty()) throw CORBA::PERSIST_STORE(FILE_OPEN, CORBA::COMPLETED_NO);
    createNew(created, p_content);
    return;
  }
  struct stat status;
  if (!isRegular(existing, status)) throw CORBA::PERSIST_STORE(FILE_WRITE, CORBA::COMPLETED_NO);
  if (!replaceBeside(existing, target, status, p_content)) writeInPlace(existing, status, p_content);
}
