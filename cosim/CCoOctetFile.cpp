#include "CCoOctetFile.h"

#include <cstdio>
#include <limits>
#include <memory>

#include <sys/stat.h>

#include "CoSimErrors.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* p_pFile) const { std::fclose(p_pFile); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

TORVA::CoOctetBuffer* CCoOctetFile::read(const char* p_szFileName) {
  using namespace CoSimErrors;
  FilePtr file(std::fopen(p_szFileName ? p_szFileName : "", "rb"));
  if (!file) throw CORBA::PERSIST_STORE(FILE_OPEN, CORBA::COMPLETED_NO);
  struct stat status;
  // A directory or a pipe has no size to read up to.
  if (fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)) {
    throw CORBA::PERSIST_STORE(FILE_READ, CORBA::COMPLETED_NO);
  }
  if (static_cast<unsigned long long>(status.st_size) > std::numeric_limits<CORBA::ULong>::max()) {
    throw CORBA::IMP_LIMIT(FILE_TOO_LARGE, CORBA::COMPLETED_NO);
  }
  const CORBA::ULong size = static_cast<CORBA::ULong>(status.st_size);
  if (size == 0) return new TORVA::CoOctetBuffer();
  CORBA::Octet* buffer = TORVA::CoOctetBuffer::allocbuf(size);
  if (!buffer) throw CORBA::NO_MEMORY(0, CORBA::COMPLETED_NO);
  if (std::fread(buffer, 1, size, file.get()) != size) {
    TORVA::CoOctetBuffer::freebuf(buffer);
    throw CORBA::PERSIST_STORE(FILE_READ, CORBA::COMPLETED_NO);
  }
  return new TORVA::CoOctetBuffer(size, size, buffer, true);
}

void CCoOctetFile::write(const char* p_szFileName, const TORVA::CoOctetBuffer& p_content) {
  using namespace CoSimErrors;
  std::FILE* file = std::fopen(p_szFileName ? p_szFileName : "", "wb");
  if (!file) throw CORBA::PERSIST_STORE(FILE_OPEN, CORBA::COMPLETED_NO);
  const CORBA::ULong size = p_content.length();
  bool written = size == 0 || std::fwrite(p_content.get_buffer(), 1, size, file) == size;
  // Buffered bytes may only fail to reach the disk when the file is closed.
  if (std::fclose(file) != 0) written = false;
  if (!written) throw CORBA::PERSIST_STORE(FILE_WRITE, CORBA::COMPLETED_MAYBE);
}
