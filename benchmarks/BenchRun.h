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
  BenchRun();

  // Options given on the command line come after the defaults and win.
  void run(int argc, char** argv, int p_nRepetitions);
  // The median real time per iteration, in the benchmark's time unit
  // (nanoseconds unless it sets another); false when the benchmark did not
  // run or failed.
  bool median(const std::string& p_stringName, double& p_dTime) const;

  // Runs each benchmark once, in real time and milliseconds, with the
  // default reporter: a soak's one run is its measurement.
  typedef void (*Function)(benchmark::State&);
  static void runOnce(int argc, char** argv,
                      const std::vector<std::pair<const char*, Function>>& p_benchmarks);

  void ReportRuns(const std::vector<Run>& p_runs) override;

private:
  std::map<std::string, double> m_medians;
};

#endif
