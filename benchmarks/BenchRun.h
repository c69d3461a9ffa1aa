#ifndef TORVA_BENCHMARKS_BENCH_RUN_H
#define TORVA_BENCHMARKS_BENCH_RUN_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

// Runs the registered benchmarks as the ratio benchmarks do: repetitions
// interleaved at random, so that each benchmark sees the same load, only
// the aggregates printed, and the median time per iteration of each kept.
class BenchRun : public benchmark::ConsoleReporter {
public:
  // Parses the command line, first thing in main: a usage request or a
  // flag it cannot take ends the program in there, before the benchmark
  // makes a folder or starts a process. Options given on the command line
  // come after the defaults and win.
  BenchRun(int argc, char** argv, int p_nRepetitions);

  // Runs the benchmarks registered by then.
  void run();
  // The median real time per iteration, in the benchmark's time unit
  // (nanoseconds unless it sets another); false when the benchmark did not
  // run or failed.
  bool median(const std::string& p_stringName, double& p_dTime) const;

  // A soak's command line, parsed as the constructor does, without
  // defaults.
  static void parseOnce(int argc, char** argv);
  // Runs each benchmark once, in real time and milliseconds, with the
  // default reporter: a soak's one run is its measurement.
  typedef void (*Function)(benchmark::State&);
  static void runOnce(const std::vector<std::pair<const char*, Function>>& p_benchmarks);

  void ReportRuns(const std::vector<Run>& p_runs) override;

private:
  std::map<std::string, double> m_medians;
};

#endif
