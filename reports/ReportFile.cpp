#include "ReportFile.h"

#include <sys/stat.h>

#include "ReportFailure.h"

ReportFile::ReportFile(const std::string& p_stringPath)
    : m_stringPath(p_stringPath), m_pFile(nullptr), m_nSize(0) {
  std::FILE* file = std::fopen(p_stringPath.c_str(), "rb");
  if (!file) return;
  // A folder opens for reading too, but holds no bytes to answer.
  struct stat info;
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
    if (got == 0) break;
    done += got;
  }
  if (done != m_nSize || std::ferror(m_pFile)) {
    throw ReportFailure("ERROR:  The report file could not be read whole:  " + m_stringPath);
  }
  if (std::fgetc(m_pFile) != EOF) {
    throw ReportFailure("ERROR:  The report file changed while it was read:  " + m_stringPath);
  }
}
