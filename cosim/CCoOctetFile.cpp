#include "CCoOctetFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CoSimErrors.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* p_pFile) const { std::fclose(p_pFile); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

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

// Writes in place: a device or a pipe is no file to replace.
void writeInPlace(const char* p_szFileName, const TORVA::CoOctetBuffer& p_content) {
  using namespace CoSimErrors;
  std::FILE* file = std::fopen(p_szFileName, "wb");
  if (!file) throw CORBA::PERSIST_STORE(FILE_OPEN, CORBA::COMPLETED_NO);
  const CORBA::ULong size = p_content.length();
  bool written = size == 0 || std::fwrite(p_content.get_buffer(), 1, size, file) == size;
  // Buffered bytes may only fail to reach the disk when the file is closed.
  if (std::fclose(file) != 0) written = false;
  if (!written) throw CORBA::PERSIST_STORE(FILE_WRITE, CORBA::COMPLETED_MAYBE);
}

}  // namespace

TORVA::CoOctetBuffer* CCoOctetFile::read(const char* p_szFileName) {
  using namespace CoSimErrors;
  FilePtr file(std::fopen(p_szFileName ? p_szFileName : "", "rb"));
  if (!file) throw CORBA::PERSIST_STORE(FILE_OPEN, CORBA::COMPLETED_NO);
  struct stat status;
  // A directory or a pipe is no file to read.
  if (fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)) {
    throw CORBA::PERSIST_STORE(FILE_READ, CORBA::COMPLETED_NO);
  }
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
    const std::size_t got = std::fread(buffer.data() + length, 1, buffer.capacity() - length, file.get());
    length += static_cast<CORBA::ULong>(got);
    if (length < buffer.capacity()) {
      if (std::ferror(file.get())) throw CORBA::PERSIST_STORE(FILE_READ, CORBA::COMPLETED_NO);
      if (std::feof(file.get())) break;
    }
  }
  if (length == 0) return new TORVA::CoOctetBuffer();
  const CORBA::ULong capacity = buffer.capacity();
  return new TORVA::CoOctetBuffer(capacity, length, buffer.release(), true);
}

void CCoOctetFile::write(const char* p_szFileName, const TORVA::CoOctetBuffer& p_content) {
  using namespace CoSimErrors;
  std::string target = p_szFileName ? p_szFileName : "";
  struct stat status;
  const bool exists = ::stat(target.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    writeInPlace(target.c_str(), p_content);
    return;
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
