/*
 * Wraps Google Benchmark's set-up and run, and serves as the console reporter. The constructor
 * puts repetition, random interleaving and aggregates-only flags before the user's, so the user's,
 * coming later, win; the out-file setting is read before Initialize removes the flags. Each median
 * real time reported is kept for median(). run() runs what is registered; runOnce registers
 * one-iteration benchmarks and counts those measured and those failed. Failed writes to the
 * standard streams or the out file turn the result false.
 */
#include "BenchRun.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Google Benchmark answers a flag value it refuses with its usage and
// status 0, as it answers --help: without --help, that is a refusal.
void refuse() {
  // The usage is printed as the library would, and the exit status is 1 rather than 0.
  benchmark::PrintDefaultHelp();
  std::fflush(stdout);
  std::fprintf(stderr, "%s: a --benchmark flag above was refused; nothing was measured\n",
               program_invocation_short_name);
  std::exit(1);
}

// As Google Benchmark reads --help.
bool asksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strncmp(argv[i], "--help=", 7) == 0) return true;
  }
  return false;
}

}  // namespace

// Colours only when standard output is a terminal.
BenchRun::BenchRun(int argc, char** argv, int p_nRepetitions)
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {
  std::string repetitions = "--benchmark_repetitions=" + std::to_string(p_nRepetitions);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  std::vector<char*> args = {argv[0], &repetitions[0], &interleave[0], &aggregates[0]};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  // Initialize lowers count as it takes off the flags it knows.
  m_outFile = initialize(&count, args.data());
}

BenchOutFile::Setting BenchRun::initialize(int* p_pArgc, char** argv) {
  // The out-file setting must be read first, since Initialize takes those flags off the command
  // line.
  const BenchOutFile::Setting outFile = BenchOutFile::setting(*p_pArgc, argv);
  benchmark::Initialize(p_pArgc, argv,
                        asksForHelp(*p_pArgc, argv) ? benchmark::PrintDefaultHelp : refuse);
  return outFile;
}

bool BenchRun::runSpecified(benchmark::BenchmarkReporter* p_pDisplay,
                            const BenchOutFile::Setting& p_outFile) {
  // Google Benchmark refuses a file reporter without an out file.
  if (p_outFile.m_stringPath.empty()) {
    benchmark::RunSpecifiedBenchmarks(p_pDisplay);
    return true;
  }
  BenchOutFile file(p_outFile);
  benchmark::RunSpecifiedBenchmarks(p_pDisplay, &file);
  const std::string failure = file.failure();
  if (failure.empty()) return true;
  // Standard output is flushed first, so the message comes after the console output.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, failure.c_str());
  return false;
}

bool BenchRun::run() {
  const bool written = runSpecified(this, m_outFile);
  benchmark::Shutdown();
  return written;
}

// argc is taken by value, so the caller's count stays as it was.
BenchOutFile::Setting BenchRun::parseOnce(int argc, char** argv) { return initialize(&argc, argv); }

bool BenchRun::runOnce(const BenchOutFile::Setting& p_outFile,
                       const std::vector<std::pair<const char*, Function>>& p_benchmarks) {
  int measured = 0;
  bool failed = false;
  for (const auto& entry : p_benchmarks) {
    const Function function = entry.second;
    // The lambda holds references to measured and failed, which live only while runOnce runs; so
    // the registrations are cleared before it returns.
    benchmark::RegisterBenchmark(entry.first,
                                 [function, &measured, &failed](benchmark::State& state) {
                                   // Once a standard stream has failed, each remaining benchmark
                                   // is skipped with an error and counts as failed.
                                   if (!outputWritten()) {
                                     state.SkipWithError("the output could not be written");
                                   } else {
                                     function(state);
                                   }
                                   if (state.error_occurred()) {
                                     failed = true;
                                   } else {
                                     ++measured;
                                   }
                                 })
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  const bool written = runSpecified(nullptr, p_outFile);
  // The registered runs refer to this call's counts.
  benchmark::ClearRegisteredBenchmarks();
  benchmark::Shutdown();
  // No benchmarks, or any that failed, gives false: e.g. three run and one skipped leaves measured
  // at 2 and failed set.
  return measured > 0 && !failed && written;
}

bool BenchRun::median(const std::string& p_stringName, double& p_dTime) const {
  const auto found = m_medians.find(p_stringName);
  if (found == m_medians.end()) return false;
  p_dTime = found->second;
  return true;
}

bool BenchRun::outputWritten() {
  // The flush comes first, so an error in output still buffered shows in the ferror checks.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) && !std::ferror(stderr);
}

bool BenchRun::ReportContext(const Context& p_context) {
  // Nothing is run when the context line could not be written out.
  return ConsoleReporter::ReportContext(p_context) && outputWritten();
}

void BenchRun::ReportRuns(const std::vector<Run>& p_runs) {
  ConsoleReporter::ReportRuns(p_runs);
  for (const Run& run : p_runs) {
    // Only medians of runs without errors are kept, in the run's time unit and keyed by function
    // name; a later median of the same name replaces an earlier one.
    if (!run.error_occurred && run.aggregate_name == "median")
      m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
}
