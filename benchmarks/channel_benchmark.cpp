// The multi-threaded command channel's round trip (post a short command,
// the host's main thread runs it and answers at once, the poster reads the
// answer) against the least such a hand-off can cost: two threads passing a
// token back and forth over the same kind of semaphores, doing no work.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include <ace/Thread_Semaphore.h>
#include <benchmark/benchmark.h>

#include "HostEventLoop.h"
#include "Mirvak.h"
#include "ScriptedSolver.h"

extern "C" int NextEvent();

namespace {

const char kChannel[] = "ChannelRoundTrip";
const char kBaseline[] = "SemaphoreHandOff";

void ChannelRoundTrip(benchmark::State& state) {
  ScriptedSolver& solver = ScriptedSolver::instance();
  solver.reset();
  if (!Mirvak::loadMirvakProcs()) {
    state.SkipWithError("the host entry points are not linked in");
    return;
  }
  solver.setImmediateAnswer("#t");
  Mirvak::setMultithreaded(true);
  HostEventLoop loop(solver, &NextEvent);
  std::thread host([&loop] { loop.run(std::chrono::steady_clock::now() + std::chrono::hours(1)); });
  for (auto _ : state) {
    char* answer = Mirvak::execSchemeToString("(rp-host?)");
    benchmark::DoNotOptimize(answer);
  }
  loop.stop();
  host.join();
  Mirvak::setMultithreaded(false);
  solver.setImmediateAnswer(nullptr);
}

void SemaphoreHandOff(benchmark::State& state) {
  ACE_Thread_Semaphore there(0), back(0);
  std::atomic<bool> stop{false};
  std::thread partner([&] {
    for (;;) {
      there.acquire();
      if (stop.load()) break;
      back.release();
    }
  });
  for (auto _ : state) {
    there.release();
    back.acquire();
  }
  stop.store(true);
  there.release();
  partner.join();
}

BENCHMARK(ChannelRoundTrip)->UseRealTime();
BENCHMARK(SemaphoreHandOff)->UseRealTime();

// Prints the usual table and keeps each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (!run.error_occurred) m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  bool time(const char* name, double& out) const {
    const auto it = m_times.find(name);
    if (it == m_times.end()) return false;
    out = it->second;
    return true;
  }

private:
  std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                : benchmark::ConsoleReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  double channel = 0, baseline = 0;
  if (reporter.time(kChannel, channel) && reporter.time(kBaseline, baseline) && baseline > 0) {
    const double ratio = channel / baseline;
    std::printf("\nchannel round trip / semaphore hand-off = %.2f (goal: at most 1.5) %s\n", ratio,
                ratio <= 1.5 ? "met" : "NOT met");
  }
  return 0;
}
