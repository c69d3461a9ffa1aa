#ifndef TORVA_REPORT_FILE_H
#define TORVA_REPORT_FILE_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include <omniORB4/CORBA.h>

// A report file opened for binary reading, with its size measured once when
// it is opened. Only a regular file counts as open.
class ReportFile {
public:
  explicit ReportFile(const std::string& p_stringPath);
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  bool isOpen() const { return m_pFile != nullptr; }
  const std::string& path() const { return m_stringPath; }
  // The length in bytes when it was opened.
  std::size_t size() const { return m_nSize; }

  // Copies exactly size() bytes to p_pTarget. A file that cannot be read,
  // that ends early or that has grown since it was measured raises
  // ReportFailure: a record must never claim bytes it does not hold.
  void readInto(CORBA::Octet* p_pTarget);
  // Hands the same size() bytes to p_fnTake in order, a window at a time,
  // so that a file of any size goes through a small buffer; the same checks
  // as readInto.
  void readInPieces(const std::function<void(const char*, std::size_t)>& p_fnTake);
  // Done with the file (it may be replaced now); isOpen() turns false.
  void close();

private:
  // After size() bytes: the file must have ended there, without error.
  void checkReadWhole(std::size_t p_nDone);

  std::string m_stringPath;
  std::FILE* m_pFile;
  std::size_t m_nSize;
};

#endif
