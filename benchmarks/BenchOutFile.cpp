/*
 * Reads the out-file setting as Google Benchmark does, and reports through an inner reporter of
 * the chosen format that writes into a string stream. After each report call that text goes out on
 * a descriptor of its own to the file. The first open, write, fsync or close error is kept in
 * m_iError, stops all later writes, and is what failure() tells. ReportContext opens the
 * descriptor and Finalize closes it.
 */
#include "BenchOutFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Any format but "console" and "csv" gives JSON; the console format has no colours, so no escape
// codes reach the file.
std::unique_ptr<benchmark::BenchmarkReporter> formatReporter(const std::string& p_stringFormat) {
  if (p_stringFormat == "console")
    return std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_None);
  if (p_stringFormat == "csv") {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
  }
  return std::make_unique<benchmark::JSONReporter>();
}

// The value of "--NAME=VALUE", or null.
const char* flagValue(const char* p_szArgument, const char* p_szName) {
  // The character after the name must be '=', so "--benchmark_out_format=csv" does not match
  // "benchmark_out": it has '_' there.
  const std::size_t length = std::strlen(p_szName);
  if (std::strncmp(p_szArgument, "--", 2) != 0 ||
      std::strncmp(p_szArgument + 2, p_szName, length) != 0 || p_szArgument[2 + length] != '=')
    return nullptr;
  return p_szArgument + 2 + length + 1;
}

}  // namespace

BenchOutFile::Setting BenchOutFile::setting(int argc, char** argv) {
  Setting setting;
  const char* path = std::getenv("BENCHMARK_OUT");
  const char* format = std::getenv("BENCHMARK_OUT_FORMAT");
  setting.m_stringPath = path ? path : "";
  setting.m_stringFormat = format ? format : "json";
  // A later argument replaces an earlier one and the environment's value, so the last one given
  // wins.
  for (int i = 1; i < argc; ++i) {
    if (const char* value = flagValue(argv[i], "benchmark_out")) setting.m_stringPath = value;
    if (const char* value = flagValue(argv[i], "benchmark_out_format"))
      setting.m_stringFormat = value;
  }
  return setting;
}

BenchOutFile::BenchOutFile(const Setting& p_setting)
    : m_stringPath(p_setting.m_stringPath), m_format(formatReporter(p_setting.m_stringFormat)) {
  m_format->SetOutputStream(&m_text);
  m_format->SetErrorStream(&m_text);
}

BenchOutFile::~BenchOutFile() {
  if (m_fd >= 0) ::close(m_fd);
}

bool BenchOutFile::ReportContext(const Context& p_context) {
  // Google Benchmark has opened the file by now, and waited for a reader
  // of a FIFO; one that has gone since fails here rather than hangs.
  m_fd = ::open(m_stringPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  // O_NONBLOCK is cleared right after the open, so later writes block as usual.
  if (m_fd < 0 || fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    m_iError = errno;
    return false;
  }
  // The context text goes out at once, and a failed write stops the run as a failed open would.
  const bool goOn = m_format->ReportContext(p_context);
  writeOut();
  return goOn && m_iError == 0;
}

void BenchOutFile::ReportRuns(const std::vector<Run>& p_runs) {
  m_format->ReportRuns(p_runs);
  writeOut();
}

void BenchOutFile::Finalize() {
  m_format->Finalize();
  writeOut();
  if (m_fd < 0) return;
  // A write the page cache took may still fail on its way to the disk.
  struct stat status;
  // Only a regular file is synced; a FIFO or terminal is just closed.
  if (m_iError == 0 && fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode) && fsync(m_fd) != 0)
    m_iError = errno;
  // The descriptor goes even when close fails, EINTR included.
  if (::close(m_fd) != 0 && errno != EINTR && m_iError == 0) m_iError = errno;
  // The descriptor is marked closed, so the destructor does not close it again.
  m_fd = -1;
}

std::string BenchOutFile::failure() const {
  if (m_iError == 0) return "";
  return "the output file " + m_stringPath + " could not be written whole (" +
         std::strerror(m_iError) + ")";
}

void BenchOutFile::writeOut() {
  const std::string text = m_text.str();
  // The stream is emptied even when nothing is written, so text does not pile up after an error.
  m_text.str("");
  if (m_fd < 0 || m_iError != 0) return;
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t count = ::write(m_fd, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    // A write of zero bytes is taken as EIO, so the loop cannot spin without progress.
    if (count <= 0) {
      m_iError = count < 0 ? errno : EIO;
      return;
    }
    written += static_cast<std::size_t>(count);
  }
}
