/*
 * Reads one report file through a stdio stream whose size fstat fixes at construction. readInto
 * and readInPieces both read from where the stream stands and both end in checkReadWhole, so after
 * one of them the stream sits at its end and a second read of a nonempty file raises
 * ReportFailure.
 */
#include "ReportFile.h"

#include <memory>

#include <sys/stat.h>

#include "ReportFailure.h"

namespace {

// Large enough that reading costs little more than the copy, small enough
// to stay in the cache while it is worked on.
const std::size_t kWindow = 1 << 20;

}  // namespace

ReportFile::ReportFile(const std::string& p_stringPath)
    : m_stringPath(p_stringPath), m_pFile(nullptr), m_nSize(0) {
  // On failure m_pFile stays null, and both read methods then raise ReportFailure naming the path.
  std::FILE* file = std::fopen(p_stringPath.c_str(), "rb");
  if (!file) return;
  // A folder opens for reading too, but holds no bytes to answer.
  struct stat info;
  // A negative size is refused before it is cast to size_t.
  if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    std::fclose(file);
    return;
  }
  m_pFile = file;
  m_nSize = static_cast<std::size_t>(info.st_size);
}

ReportFile::~ReportFile() {
  if (m_pFile) std::fclose(m_pFile);
}

void ReportFile::readInto(CORBA::Octet* p_pTarget) {
  if (!m_pFile) throw ReportFailure("ERROR:  The report file could not be opened:  " + m_stringPath);
  std::size_t done = 0;
  while (done < m_nSize) {
    const std::size_t got = std::fread(p_pTarget + done, 1, m_nSize - done, m_pFile);
    // Zero means end of file or an error; the shortfall is caught by checkReadWhole.
    if (got == 0) break;
    done += got;
  }
  checkReadWhole(done);
}

void ReportFile::readInPieces(const std::function<void(const char*, std::size_t)>& p_fnTake) {
  if (!m_pFile) throw ReportFailure("ERROR:  The report file could not be opened:  " + m_stringPath);
  const std::size_t room = m_nSize < kWindow ? m_nSize : kWindow;
  // At least one byte, so an empty file still gets a buffer; the loop then never runs.
  std::unique_ptr<char[]> window(new char[room > 0 ? room : 1]);
  std::size_t done = 0;
  while (done < m_nSize) {
    const std::size_t want = m_nSize - done < room ? m_nSize - done : room;
    const std::size_t got = std::fread(window.get(), 1, want, m_pFile);
    if (got == 0) break;
    p_fnTake(window.get(), got);
    done += got;
  }
  checkReadWhole(done);
}

void ReportFile::checkReadWhole(std::size_t p_nDone) {
  if (p_nDone != m_nSize || std::ferror(m_pFile)) {
    throw ReportFailure("ERROR:  The report file could not be read whole:  " + m_stringPath);
  }
  // Any byte after size() means the file grew since fstat measured it.
  if (std::fgetc(m_pFile) != EOF) {
    throw ReportFailure("ERROR:  The report file changed while it was read:  " + m_stringPath);
  }
}

void ReportFile::close() {
  if (m_pFile) std::fclose(m_pFile);
  // Nulled so that the destructor does not close the stream a second time.
  m_pFile = nullptr;
}
