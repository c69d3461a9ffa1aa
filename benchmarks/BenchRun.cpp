#include "BenchRun.h"

#include <unistd.h>

BenchRun::BenchRun(int argc, char** argv, int p_nRepetitions)
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {
  std::string repetitions = "--benchmark_repetitions=" + std::to_string(p_nRepetitions);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  std::vector<char*> args = {argv[0], &repetitions[0], &interleave[0], &aggregates[0]};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
}

void BenchRun::run() {
  benchmark::RunSpecifiedBenchmarks(this);
  benchmark::Shutdown();
}

void BenchRun::parseOnce(int argc, char** argv) { benchmark::Initialize(&argc, argv); }

void BenchRun::runOnce(const std::vector<std::pair<const char*, Function>>& p_benchmarks) {
  for (const auto& entry : p_benchmarks) {
    benchmark::RegisterBenchmark(entry.first, entry.second)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

bool BenchRun::median(const std::string& p_stringName, double& p_dTime) const {
  const auto found = m_medians.find(p_stringName);
  if (found == m_medians.end()) return false;
  p_dTime = found->second;
  return true;
}

void BenchRun::ReportRuns(const std::vector<Run>& p_runs) {
  ConsoleReporter::ReportRuns(p_runs);
  for (const Run& run : p_runs) {
    if (!run.error_occurred && run.aggregate_name == "median")
      m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
}
