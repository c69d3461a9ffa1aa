#ifndef TORVA_BENCHMARKS_BENCH_RUN_H
#define TORVA_BENCHMARKS_BENCH_RUN_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchOutFile.h"

// Runs the registered benchmarks as the ratio benchmarks do: repetitions
// interleaved at random, so that each benchmark sees the same load, only
// the aggregates printed, and the median time per iteration of each kept.
class BenchRun : public benchmark::ConsoleReporter {
public:
  // Parses the command line, first thing in main: a usage request ends
  // the program in there with status 0, a flag value Google Benchmark
  // refuses (a format it does not know) with status 1, before the
  // benchmark makes a folder or starts a process. Options given on the
  // command line come after the defaults and win.
  BenchRun(int argc, char** argv, int p_nRepetitions);

  // Runs the benchmarks registered by then; false, told on the standard
  // error stream, when the --benchmark_out file could not be written whole.
  [[nodiscard]] bool run();
  // The median real time per iteration, in the benchmark's time unit
  // (nanoseconds unless it sets another); false when the benchmark did not
  // run or failed.
  bool median(const std::string& p_stringName, double& p_dTime) const;

  // A soak's command line, parsed as the constructor does, without
  // defaults; answers its --benchmark_out, for runOnce.
  static BenchOutFile::Setting parseOnce(int argc, char** argv);
  // Runs each benchmark once, in real time and milliseconds, with the
  // default reporter: a soak's one run is its measurement. False when
  // none ran (a filter that matches none), one failed, or the
  // --benchmark_out file could not be written whole (told on the standard
  // error stream); none runs once a write has failed.
  typedef void (*Function)(benchmark::State&);
  static bool runOnce(const BenchOutFile::Setting& p_outFile,
                      const std::vector<std::pair<const char*, Function>>& p_benchmarks);

  // Whether all written to the standard output and error streams went
  // out. A write that failed ends nothing by itself where SIGPIPE is
  // ignored (omniORB ignores it), and figures that no one gets are no
  // measurement.
  static bool outputWritten();

  // Runs nothing once a write has failed.
  bool ReportContext(const Context& p_context) override;
  void ReportRuns(const std::vector<Run>& p_runs) override;

private:
  static BenchOutFile::Setting initialize(int* p_pArgc, char** argv);
  // Google Benchmark's run with this display reporter, null for its
  // default, and the out file when one is set; false, told, when that file
  // could not be written whole.
  static bool runSpecified(benchmark::BenchmarkReporter* p_pDisplay,
                           const BenchOutFile::Setting& p_outFile);

  BenchOutFile::Setting m_outFile;
  std::map<std::string, double> m_medians;
};

#endif
