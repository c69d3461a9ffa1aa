// The rewrite of a data report's export, as the report object does it (the
// export read a window at a time, rewritten straight into the data record,
// the rewritten file written), against three baselines measured in the same
// run, each the least work that does part of the rewrite's job:
//   plain read  the export read by the rewrite's own reader, in its windows
//               and its window buffer, nothing done with the bytes: the
//               cost of reading alone, which the rewrite pays in full;
//   copy        the rewrite's own I/O and nothing else: the export read in
//               the rewrite's windows, a share of each window stored into a
//               data record given the rewrite's room and advice, as many
//               bytes in all as the rewritten text holds, and that text
//               written to the output file;
//   scan        the export read as the rewrite reads it and its values found
//               as the values rewrite finds them, with the rewrite's own
//               layout and walk (the tokens before each value passed by
//               their mask bits), nothing copied or written.
// The export is a generated 3D node export of 2 million nodes (about
// 130 MB), in the page cache for all four. Prints the time per megabyte of
// each, the bytes the copy stored and the rewrite wrote, the values the scan
// found and the rewrite wrote, the peak resident memory of one rewrite
// against the export's size (and the page faults it took), the ratios, and
// last "export rewrite: peak/size = R1, time/copy = R2, time/plain read =
// R3".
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

#include "BenchFolder.h"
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

// The values of a rewrite (its count line) or those a scan found, and the
// bytes of their text, line breaks aside.
struct Values {
  std::uint64_t m_nCount = 0;
  std::uint64_t m_nBytes = 0;
  bool operator==(const Values& p_other) const {
    return m_nCount == p_other.m_nCount && m_nBytes == p_other.m_nBytes;
  }
};

std::string g_stringExport;
std::string g_stringOutput;
std::size_t g_nExportSize = 0;
// The size of the rewritten text and its values, from a rewrite before the
// timed runs; every timed rewrite and scan must find the same values.
std::size_t g_nOutputSize = 0;
Values g_rewriteValues;
// What each timed copy stored and each timed rewrite wrote; 0 until the
// first run, and every later run must match it.
std::size_t g_nCopyStored = 0;
std::size_t g_nRewriteWrote = 0;
// What the last timed scan found.
Values g_scanValues;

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

// The export through the rewrite's own reader: the same windows, read into
// the same buffer, allocated as the rewrite allocates it, so that the
// rewrite does all of this and more.
void PlainRead(benchmark::State& state) {
  timeEach(state, [] {
    ReportFile exported(g_stringExport);
    exported.readInPieces([](const char* p_pData, std::size_t) { benchmark::DoNotOptimize(p_pData); });
  });
}

void ExportCopy(benchmark::State& state) {
  timeEach(state, [&state] { keepSame(state, g_nCopyStored, copyOnce()); });
}

// The values of an export, found as the values rewrite finds them: the
// header passed, then the tokens walked with the rewrite's own layout, which
// passes the four tokens before each value by their mask bits and sees the
// value alone. Nothing is copied or stored: the values' lengths are summed,
// and a record's value counts once the record is whole, as the rewrite
// counts its lines.
class ValueScan {
public:
  ValueScan() : m_layout(true, ReportExportRewriter::VALUES) {}

  void feed(const char* p_pData, std::size_t p_nSize) {
    const char* at = p_pData;
    const char* const end = p_pData + p_nSize;
    if (!ReportExportTokens::passHeader(m_bHeader, at, end)) return;
    // In registers while the piece is walked, as the rewrite's cursor is.
    Finder finder{m_layout, m_cursor};
    // A value that goes on from the last piece goes on here.
    if (m_bInToken) finder.m_cursor.m_pKeptFrom = at;
    m_layout.walk(at, end, m_bInToken, finder);
    if (m_bInToken && finder.m_cursor.m_bKeep) finder.add(end);
    m_cursor = finder.m_cursor;
  }

  // A token that runs to the end of the export is whole.
  Values finish() {
    if (m_bInToken) {
      m_bInToken = false;
      Finder finder{m_layout, m_cursor};
      finder.count();
      m_cursor = finder.m_cursor;
    }
    Values found;
    found.m_nCount = m_cursor.m_nRecords;
    found.m_nBytes = m_cursor.m_nRecordBytes;
    return found;
  }

private:
  struct Cursor {
    std::size_t m_nToken = 0;
    bool m_bKeep = false;
    const char* m_pKeptFrom = nullptr;
    std::uint64_t m_nBytes = 0;
    // The values and their bytes up to the last whole record.
    std::uint64_t m_nRecords = 0;
    std::uint64_t m_nRecordBytes = 0;
  };

  // The calls of the walk, as the rewrite's writer takes them.
  struct Finder {
    const ReportExportRewriter::Layout& m_layout;
    Cursor m_cursor;

    std::size_t unseen() const { return m_layout.m_aUnseen[m_cursor.m_nToken]; }
    void passed(std::size_t p_nTokens) {
      m_cursor.m_nToken += p_nTokens;
      m_cursor.m_bKeep = false;
    }
    void start(const char* p_pAt) {
      m_cursor.m_bKeep =
          m_cursor.m_nToken >= m_layout.m_nFirstKept && m_cursor.m_nToken <= m_layout.m_nLastKept;
      if (m_cursor.m_bKeep) m_cursor.m_pKeptFrom = p_pAt;
    }
    void end(const char* p_pAt) {
      if (m_cursor.m_bKeep) add(p_pAt);
      count();
    }
    void add(const char* p_pTo) {
      m_cursor.m_nBytes += static_cast<std::uint64_t>(p_pTo - m_cursor.m_pKeptFrom);
    }
    void count() {
      if (++m_cursor.m_nToken < m_layout.m_nWidth) return;
      ++m_cursor.m_nRecords;
      m_cursor.m_nRecordBytes = m_cursor.m_nBytes;
      m_cursor.m_nToken = 0;
    }
  };

  const ReportExportRewriter::Layout m_layout;
  bool m_bHeader = true;
  bool m_bInToken = false;
  Cursor m_cursor;
};

// Every run must find the values the rewrite wrote, or it has not walked
// as the rewrite walks.
void ExportScan(benchmark::State& state) {
  timeEach(state, [&state] {
    ReportFile exported(g_stringExport);
    ValueScan scan;
    exported.readInPieces([&scan](const char* p_pData, std::size_t p_nSize) { scan.feed(p_pData, p_nSize); });
    g_scanValues = scan.finish();
    if (!(g_scanValues == g_rewriteValues)) {
      state.SkipWithError("the scan found other values than the rewrite wrote");
    }
  });
}

// The values of a rewritten text: its count line, and the bytes of the
// lines after it but their line breaks.
Values valuesOf(const char* p_pText, std::size_t p_nSize) {
  Values values;
  const char* const lineEnd = static_cast<const char*>(std::memchr(p_pText, '\n', p_nSize));
  if (!lineEnd) return values;
  values.m_nCount = std::strtoull(p_pText, nullptr, 10);
  const std::size_t lines = p_nSize - static_cast<std::size_t>(lineEnd + 1 - p_pText);
  if (lines >= values.m_nCount) values.m_nBytes = lines - values.m_nCount;
  return values;
}

// Answers the size of the rewritten text; p_values takes its values.
std::size_t rewriteOnce(Values& p_values) {
  ReportFile exported(g_stringExport);
  std::unique_ptr<ReportRecords::CapeArrayOctet> record(ReportRecords::rewrittenData(
      exported, true, ReportExportRewriter::VALUES, g_stringOutput));
  benchmark::DoNotOptimize(record.get());
  const std::size_t size = record->length() - 2 * ReportRecords::kFieldWidth;
  const CORBA::Octet* text = record->get_buffer() + 2 * ReportRecords::kFieldWidth;
  p_values = valuesOf(reinterpret_cast<const char*>(text), size);
  return size;
}

void ExportRewrite(benchmark::State& state) {
  timeEach(state, [&state] {
    Values values;
    keepSame(state, g_nRewriteWrote, rewriteOnce(values));
    if (!(values == g_rewriteValues)) state.SkipWithError("the rewrite wrote other values than before");
  });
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
    Values values;
    rewriteOnce(values);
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

int measure(BenchRun& p_bench, const std::string& p_stringFolder) {
  g_stringExport = p_stringFolder + "/pressure.dat";
  g_stringOutput = p_stringFolder + "/pressure-rewritten.dat";
  if (!writeExport(g_stringExport)) {
    std::fprintf(stderr, "cannot write %s\n", g_stringExport.c_str());
    return 1;
  }
  g_nExportSize = fileSize(g_stringExport);
  try {
    g_nOutputSize = rewriteOnce(g_rewriteValues);
  } catch (const ReportFailure& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
  if (g_rewriteValues.m_nCount != static_cast<std::uint64_t>(kNodes)) {
    std::fprintf(stderr, "the rewrite wrote %llu values of %d nodes\n",
                 static_cast<unsigned long long>(g_rewriteValues.m_nCount), kNodes);
    return 1;
  }

  const std::string loadBefore = BenchProcess::loadAverage();
  if (!p_bench.run()) return 1;
  const std::string loadAfter = BenchProcess::loadAverage();

  long faults = 0;
  const double peak = peakOfOneRewrite(faults);

  double read = 0, copy = 0, scan = 0, rewrite = 0;
  if (!p_bench.median(kPlainRead, read) || !p_bench.median(kCopy, copy) ||
      !p_bench.median(kScan, scan) || !p_bench.median(kRewrite, rewrite) || read <= 0 ||
      copy <= 0 || scan <= 0 || peak < 0 || g_nCopyStored == 0 || g_nRewriteWrote == 0 ||
      !(g_scanValues == g_rewriteValues)) {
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
  std::printf("export scan baseline: found %llu values of %llu bytes, rewrite wrote %llu values of %llu "
              "bytes\n",
              static_cast<unsigned long long>(g_scanValues.m_nCount),
              static_cast<unsigned long long>(g_scanValues.m_nBytes),
              static_cast<unsigned long long>(g_rewriteValues.m_nCount),
              static_cast<unsigned long long>(g_rewriteValues.m_nBytes));
  std::printf("export rewrite: time/scan = %.2f\n", rewrite / scan);
  std::printf("export rewrite: peak/size = %.2f, time/copy = %.2f, time/plain read = %.2f\n",
              peak / static_cast<double>(g_nExportSize), rewrite / copy, rewrite / read);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  BenchRun bench(argc, argv, 11);
  return BenchFolder::runIn("torva-export", "export benchmark",
                            [&](BenchFolder& p_folder) { return measure(bench, p_folder.path()); });
}
