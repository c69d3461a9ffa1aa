#include "CCoOctetFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CoSimErrors.h"

namespace {

// A file descriptor, closed when it goes.
class Descriptor {
public:
  explicit Descriptor(int p_fd) : m_fd(p_fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }

private:
  int m_fd;
};

const CORBA::ULong kMaxLength = std::numeric_limits<CORBA::ULong>::max();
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

// The folder part of a path, with its final "/", or "" for a bare name.
std::string folderOf(const std::string& p_stringPath) {
  const std::size_t slash = p_stringPath.rfind('/');
  return slash == std::string::npos ? std::string() : p_stringPath.substr(0, slash + 1);
}

// A new file beside the target, created with the process's own permission
// rules; its name in p_stringName.
int createBeside(const std::string& p_stringTarget, std::string& p_stringName) {
  static std::atomic<unsigned long> s_counter{0};
  const std::size_t slash = p_stringTarget.rfind('/');
  const std::string base = slash == std::string::npos ? p_stringTarget : p_stringTarget.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    p_stringName = folderOf(p_stringTarget) + "." + base + ".upload-" + std::to_string(::getpid()) +
                   "-" + std::to_string(s_counter++);
    const int fd = ::open(p_stringName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Opens without waiting: a pipe without its other end or a device must not
// hold the server. The kind is then checked on what was opened, not on the
// name, which may lead elsewhere meanwhile.
Descriptor openWithoutWaiting(const char* p_szFileName, int p_nAccess) {
  return Descriptor(::open(p_szFileName, p_nAccess | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

// Only a regular file is read or written whole; the descriptor then blocks
// as usual.
bool isRegular(const Descriptor& p_fd, struct stat& p_status) {
  if (::fstat(p_fd.get(), &p_status) != 0 || !S_ISREG(p_status.st_mode)) return false;
  const int flags = ::fcntl(p_fd.get(), F_GETFL);
  return flags >= 0 && ::fcntl(p_fd.get(), F_SETFL, flags & ~O_NONBLOCK) == 0;
}

bool writeAll(int p_fd, const CORBA::Octet* p_pData, CORBA::ULong p_nLength) {
  while (p_nLength > 0) {
    const ssize_t written = ::write(p_fd, p_pData, p_nLength);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    p_pData += written;
    p_nLength -= static_cast<CORBA::ULong>(written);
  }
  return true;
}

}  // namespace

TORVA::CoOctetBuffer* CCoOctetFile::read(const char* p_szFileName) {
  using namespace CoSimErrors;
  const Descriptor fd = openWithoutWaiting(p_szFileName ? p_szFileName : "", O_RDONLY);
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
  std::string target = p_szFileName ? p_szFileName : "";
  struct stat status;
  const Descriptor existing = openWithoutWaiting(target.c_str(), O_WRONLY);
  const bool exists = existing.valid();
  if (!exists) {
    // A pipe without a reader, a socket or a folder is no file to write;
    // a file the server may not write is not replaced either.
    if (errno == ENXIO || errno == EISDIR) throw CORBA::PERSIST_STORE(FILE_WRITE, CORBA::COMPLETED_NO);
    if (errno != ENOENT) throw CORBA::PERSIST_STORE(FILE_OPEN, CORBA::COMPLETED_NO);
  } else if (!isRegular(existing, status)) {
    throw CORBA::PERSIST_STORE(FILE_WRITE, CORBA::COMPLETED_NO);
  }
  // A link stays a link: the file it leads to is the one replaced.
  if (exists) {
    if (char* resolved = ::realpath(target.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  // Written aside and renamed over the target, so that a failed write
  // leaves the earlier file whole.
  std::string partial;
  const int fd = createBeside(target, partial);
  if (fd < 0) throw CORBA::PERSIST_STORE(FILE_OPEN, CORBA::COMPLETED_NO);
  bool written = writeAll(fd, p_content.get_buffer(), p_content.length());
  if (written && exists) written = ::fchmod(fd, status.st_mode & 07777) == 0;
  if (::close(fd) != 0) written = false;
  if (!written || ::rename(partial.c_str(), target.c_str()) != 0) {
    ::unlink(partial.c_str());
    throw CORBA::PERSIST_STORE(FILE_WRITE, CORBA::COMPLETED_NO);
  }
}
