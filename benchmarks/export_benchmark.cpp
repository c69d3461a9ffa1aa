// The rewrite of a data report's export, as the report object does it (the
// export read a window at a time, rewritten straight into the data record,
// the rewritten file written), against three baselines measured in the same
// run, each the least work that does part of the rewrite's job:
//   plain read  the file read whole into a buffer of its size, allocated
//               and touched once before timing: the cost of reading alone;
//   copy        the rewrite's own I/O and nothing else: the export read in
//               the rewrite's windows, a share of each window stored into a
//               data record given the rewrite's room and advice, as many
//               bytes in all as the rewritten text holds, and that text
//               written to the output file;
//   scan        the export read as the rewrite reads it and every token's
//               start and end found, nothing copied or written.
// The export is a generated 3D node export of 2 million nodes (about
// 130 MB), in the page cache for all four. Prints the time per megabyte of
// each, the bytes the copy stored and the rewrite wrote, the peak resident
// memory of one rewrite against the export's size (and the page faults it
// took), the ratios, and last "export rewrite: peak/size = R1, time/copy =
// R2, time/plain read = R3".
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchProcess.h"
#include "BenchRun.h"
#include "ReportExportRewriter.h"
#include "ReportExportTokens.h"
#include "ReportFailure.h"
#include "ReportFile.h"
#include "ReportRecords.h"

namespace {

const char kPlainRead[] = "PlainRead";
const char kCopy[] = "ExportCopy";
const char kScan[] = "ExportScan";
const char kRewrite[] = "ExportRewrite";
const int kNodes = 2000000;

std::string g_stringExport;
std::string g_stringOutput;
std::size_t g_nExportSize = 0;
// The size of the rewritten text, from a rewrite before the timed runs.
std::size_t g_nOutputSize = 0;
// What each timed copy stored and each timed rewrite wrote; 0 until the
// first run, and every later run must match it.
std::size_t g_nCopyStored = 0;
std::size_t g_nRewriteWrote = 0;

// A node export as the solver writes it: a header, then per node its
// number, three coordinates and the value.
bool writeExport(const std::string& p_stringPath) {
  std::FILE* file = std::fopen(p_stringPath.c_str(), "wb");
  if (!file) return false;
  std::fputs("nodenumber,  x-coordinate,  y-coordinate,  z-coordinate,      pressure\n", file);
  unsigned long long state = 88172645463325252ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state % 2000001ull) / 1000000.0 - 1.0;
  };
  for (int node = 1; node <= kNodes; ++node) {
    std::fprintf(file, "%10d,%13.6e,%13.6e,%13.6e,%13.6e\n", node, next(), next(), next(),
                 next() * 1.0e5);
  }
  return std::fclose(file) == 0;
}

std::size_t fileSize(const std::string& p_stringPath) {
  struct stat info;
  return ::stat(p_stringPath.c_str(), &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

// The file whole into a buffer of its size, which is faulted in before
// timing: a fresh buffer's first touch would cost more than the read.
void PlainRead(benchmark::State& state) {
  std::unique_ptr<char[]> buffer(new char[g_nExportSize]);
  std::memset(buffer.get(), 1, g_nExportSize);
  for (auto _ : state) {
    std::FILE* file = std::fopen(g_stringExport.c_str(), "rb");
    const std::size_t got = file ? std::fread(buffer.get(), 1, g_nExportSize, file) : 0;
    if (file) std::fclose(file);
    if (got != g_nExportSize) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_nExportSize));
}

// Of each window fed to it, its share of the text stored at the text's
// running end: the text stored so far keeps the proportion of the export
// read so far, so that each of the text's bytes is stored once, in order,
// spread over the windows as the export is, and the last window ends it.
// Only the bytes stored are read from the window: finding what to keep is
// the rewrite's work, not its I/O.
class ShareCopy {
public:
  ShareCopy(char* p_pText, std::size_t p_nTextSize, std::size_t p_nExportSize)
      : m_pText(p_pText), m_nTextSize(p_nTextSize), m_nExportSize(p_nExportSize) {}

  void feed(const char* p_pData, std::size_t p_nSize) {
    m_nRead += p_nSize;
    // The export and the text are some hundred megabytes: the product fits.
    const std::uint64_t to = static_cast<std::uint64_t>(m_nRead) * m_nTextSize / m_nExportSize;
    // A text longer than its export (not the values form) takes a window
    // more than once.
    while (m_nStored < to) {
      const std::size_t part =
          static_cast<std::size_t>(std::min<std::uint64_t>(to - m_nStored, p_nSize));
      std::memcpy(m_pText + m_nStored, p_pData, part);
      m_nStored += part;
    }
  }
  std::size_t stored() const { return m_nStored; }

private:
  char* m_pText;
  std::size_t m_nTextSize;
  std::size_t m_nExportSize;
  std::size_t m_nRead = 0;
  std::size_t m_nStored = 0;
};

// The rewrite's I/O alone, in its order: the record with the rewrite's
// room, advised as the rewrite advises it, the export read through the
// same windows and the text's share of each stored, the file closed, the
// text written, and the record freed. Answers the bytes stored.
std::size_t copyOnce() {
  ReportFile exported(g_stringExport);
  const std::size_t width = ReportRecords::kFieldWidth;
  const std::size_t room = ReportRecords::rewriteRoom(exported.size());
  const CORBA::ULong maximum = static_cast<CORBA::ULong>(2 * width + room);
  CORBA::Octet* buffer = ReportRecords::CapeArrayOctet::allocbuf(maximum);
  if (!buffer) throw ReportFailure("ERROR:  There is not enough memory for the report");
  std::unique_ptr<ReportRecords::CapeArrayOctet> record(new ReportRecords::CapeArrayOctet(
      maximum, static_cast<CORBA::ULong>(2 * width + g_nOutputSize), buffer, true));
  char* text = reinterpret_cast<char*>(record->get_buffer()) + 2 * width;
  ReportRecords::adviseLargePages(text, room);
  ShareCopy copy(text, g_nOutputSize, exported.size());
  exported.readInPieces(
      [&copy](const char* p_pData, std::size_t p_nSize) { copy.feed(p_pData, p_nSize); });
  exported.close();
  std::memset(record->get_buffer(), 0, 2 * width);
  if (!ReportExportRewriter::writeWhole(g_stringOutput, text, g_nOutputSize)) {
    throw ReportFailure("ERROR:  The file could not be written:  " + g_stringOutput);
  }
  benchmark::DoNotOptimize(record.get());
  return copy.stored();
}

// Times one run of the job per iteration; a failure ends the benchmark
// with its message.
template <class Job>
void timeEach(benchmark::State& state, Job p_job) {
  for (auto _ : state) {
    try {
      p_job();
    } catch (const ReportFailure& failure) {
      state.SkipWithError(failure.what());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_nExportSize));
}

// Keeps the bytes of the first run in p_nKept; a later run that differs
// ends the benchmark.
void keepSame(benchmark::State& state, std::size_t& p_nKept, std::size_t p_nBytes) {
  if (p_nKept == 0) p_nKept = p_nBytes;
  if (p_nBytes != p_nKept) state.SkipWithError("the runs moved different numbers of bytes");
}

void ExportCopy(benchmark::State& state) {
  timeEach(state, [&state] { keepSame(state, g_nCopyStored, copyOnce()); });
}

// The tokens of an export, found as the rewrite finds them (the header line
// skipped, then the same walk over the separators), each start and end
// taken; their lengths are summed so that nothing is left undone.
class TokenScan {
public:
  void feed(const char* p_pData, std::size_t p_nSize) {
    const char* at = p_pData;
    const char* const end = p_pData + p_nSize;
    if (!ReportExportTokens::passHeader(m_bHeader, at, end)) return;
    // A token that goes on from the last piece, as the rewrite keeps it.
    Counter counter{at, m_nTokens, m_nLength};
    ReportExportTokens::walk(at, end, m_bInToken, counter);
    if (m_bInToken) counter.m_nLength += static_cast<std::uint64_t>(end - counter.m_pStart);
    m_nTokens = counter.m_nTokens;
    m_nLength = counter.m_nLength;
  }
  std::uint64_t tokens() const { return m_nTokens; }
  std::uint64_t length() const { return m_nLength; }

private:
  struct Counter {
    const char* m_pStart;
    std::uint64_t m_nTokens;
    std::uint64_t m_nLength;
    void start(const char* p_pAt) {
      m_pStart = p_pAt;
      ++m_nTokens;
    }
    void end(const char* p_pAt) { m_nLength += static_cast<std::uint64_t>(p_pAt - m_pStart); }
  };

  bool m_bHeader = true;
  bool m_bInToken = false;
  std::uint64_t m_nTokens = 0;
  std::uint64_t m_nLength = 0;
};

void ExportScan(benchmark::State& state) {
  timeEach(state, [&state] {
    ReportFile exported(g_stringExport);
    TokenScan scan;
    exported.readInPieces([&scan](const char* p_pData, std::size_t p_nSize) { scan.feed(p_pData, p_nSize); });
    if (scan.tokens() != 5ull * kNodes) state.SkipWithError("the scan missed tokens");
    benchmark::DoNotOptimize(scan.length());
  });
}

// Answers the size of the rewritten text.
std::size_t rewriteOnce() {
  ReportFile exported(g_stringExport);
  std::unique_ptr<ReportRecords::CapeArrayOctet> record(ReportRecords::rewrittenData(
      exported, true, ReportExportRewriter::VALUES, g_stringOutput));
  benchmark::DoNotOptimize(record.get());
  return record->length() - 2 * ReportRecords::kFieldWidth;
}

void ExportRewrite(benchmark::State& state) {
  timeEach(state, [&state] { keepSame(state, g_nRewriteWrote, rewriteOnce()); });
}

BENCHMARK(PlainRead)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ExportCopy)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ExportScan)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ExportRewrite)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// A line of /proc/self/status in kB.
long statusKilobytes(const char* p_szKey) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(p_szKey) + ":";
  while (std::getline(status, line)) {
    if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
  }
  return -1;
}

// The resident memory one rewrite adds at its peak, in bytes, and the page
// faults it takes; -1 when the kernel does not let the peak be reset or the
// rewrite failed.
double peakOfOneRewrite(long& p_lFaults) {
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    if (!reset.flush()) return -1;
  }
  const long before = statusKilobytes("VmRSS");
  struct rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  p_lFaults = -usage.ru_minflt - usage.ru_majflt;
  try {
    rewriteOnce();
  } catch (const ReportFailure& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return -1;
  }
  const long peak = statusKilobytes("VmHWM");
  ::getrusage(RUSAGE_SELF, &usage);
  p_lFaults += usage.ru_minflt + usage.ru_majflt;
  if (before < 0 || peak < 0) return -1;
  return static_cast<double>(peak - before) * 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* temporary = std::getenv("TMPDIR");
  std::string folder = std::string(temporary && *temporary ? temporary : "/tmp") + "/torva-export-XXXXXX";
  if (!::mkdtemp(&folder[0])) {
    std::perror("mkdtemp");
    return 1;
  }
  g_stringExport = folder + "/pressure.dat";
  g_stringOutput = folder + "/pressure-rewritten.dat";
  const auto removeFiles = [&folder] {
    std::remove(g_stringOutput.c_str());
    std::remove(g_stringExport.c_str());
    ::rmdir(folder.c_str());
  };
  if (!writeExport(g_stringExport)) {
    std::fprintf(stderr, "cannot write %s\n", g_stringExport.c_str());
    removeFiles();
    return 1;
  }
  g_nExportSize = fileSize(g_stringExport);
  try {
    g_nOutputSize = rewriteOnce();
  } catch (const ReportFailure& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    removeFiles();
    return 1;
  }

  const std::string loadBefore = BenchProcess::loadAverage();
  BenchRun bench;
  bench.run(argc, argv, 11);
  const std::string loadAfter = BenchProcess::loadAverage();

  long faults = 0;
  const double peak = peakOfOneRewrite(faults);
  removeFiles();

  double read = 0, copy = 0, scan = 0, rewrite = 0;
  if (!bench.median(kPlainRead, read) || !bench.median(kCopy, copy) || !bench.median(kScan, scan) ||
      !bench.median(kRewrite, rewrite) || read <= 0 || copy <= 0 || scan <= 0 || peak < 0 ||
      g_nCopyStored == 0 || g_nRewriteWrote == 0) {
    std::fprintf(stderr, "the benchmarks gave no result\n");
    return 1;
  }
  const double megabytes = static_cast<double>(g_nExportSize) / 1.0e6;
  std::printf("\nexport of %.1f MB, rewritten to %.1f MB: plain read %.3f, copy %.3f, scan %.3f, rewrite "
              "%.3f ms per MB of export (medians)\n",
              megabytes, static_cast<double>(g_nOutputSize) / 1.0e6, read / megabytes, copy / megabytes,
              scan / megabytes, rewrite / megabytes);
  std::printf("peak resident memory of one rewrite: %.1f MB, %ld page faults\n", peak / 1.0e6, faults);
  std::printf("goals on a quiet machine: peak/size at most 2.2, time/copy at most 1.3, time/scan at most "
              "1.3\n");
  std::printf("load average (1, 5, 15 minutes) before %s, after %s\n", loadBefore.c_str(),
              loadAfter.c_str());
  std::printf("export copy baseline: stored %zu bytes, rewrite wrote %zu bytes\n", g_nCopyStored,
              g_nRewriteWrote);
  std::printf("export rewrite: time/scan = %.2f\n", rewrite / scan);
  std::printf("export rewrite: peak/size = %.2f, time/copy = %.2f, time/plain read = %.2f\n",
              peak / static_cast<double>(g_nExportSize), rewrite / copy, rewrite / read);
  return 0;
}
