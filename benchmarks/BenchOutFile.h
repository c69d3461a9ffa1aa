#ifndef TORVA_BENCHMARKS_BENCH_OUT_FILE_H
#define TORVA_BENCHMARKS_BENCH_OUT_FILE_H

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// The file of --benchmark_out, written by this reporter in the format of
// --benchmark_out_format. Google Benchmark opens the file (making or
// emptying it) and hands its reporter a stream whose failed writes and
// close it never tells: a run whose file was cut short would end as one
// that wrote it whole. This reporter writes through a descriptor of its
// own, opened on the same file, and knows whether all went out, and why
// not.
class BenchOutFile : public benchmark::BenchmarkReporter {
public:
  // --benchmark_out and --benchmark_out_format as Google Benchmark reads
  // them: the last given on the command line, else BENCHMARK_OUT and
  // BENCHMARK_OUT_FORMAT of the environment. Read before Google Benchmark
  // takes its flags off the command line.
  struct Setting {
    std::string m_stringPath;  // empty: no file
    std::string m_stringFormat;
  };
  static Setting setting(int argc, char** argv);

  // For a setting with a path, and a format Google Benchmark accepted.
  explicit BenchOutFile(const Setting& p_setting);
  ~BenchOutFile() override;
  BenchOutFile(const BenchOutFile&) = delete;
  BenchOutFile& operator=(const BenchOutFile&) = delete;

  // False, so that nothing runs, when the file cannot take the context.
  bool ReportContext(const Context& p_context) override;
  void ReportRuns(const std::vector<Run>& p_runs) override;
  // Writes the end, has a regular file stored, and closes it.
  void Finalize() override;

  // Empty when no open, write, store or close of the file failed; else
  // what did, for a line on the standard error stream.
  std::string failure() const;

private:
  // Writes out what the format's reporter has written.
  void writeOut();

  std::string m_stringPath;
  std::unique_ptr<benchmark::BenchmarkReporter> m_format;
  std::ostringstream m_text;
  int m_fd = -1;
  int m_iError = 0;
};

#endif
