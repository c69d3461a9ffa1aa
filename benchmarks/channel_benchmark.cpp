// The multi-threaded command channel's round trip (post a short command,
// the host's main thread runs it and answers at once, the poster reads the
// answer) against the least such a hand-off can cost: two threads passing a
// token back and forth over the same kind of semaphores, doing no work.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <ace/Thread_Semaphore.h>
#include <benchmark/benchmark.h>

#include "BareChannel.h"

namespace {

const char kChannel[] = "ChannelRoundTrip";
const char kBaseline[] = "SemaphoreHandOff";

void ChannelRoundTrip(benchmark::State& state) {
  BareChannel channel;
  if (!channel.ready()) {
    state.SkipWithError("the host entry points are not linked in");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(BareChannel::roundTrip());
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

// Prints the usual table and keeps the time per iteration of every
// repetition of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Iteration) {
        m_times[name].push_back(run.GetAdjustedRealTime());
      } else if (run.aggregate_name == "median") {
        m_medians[name] = run.GetAdjustedRealTime();
      }
    }
  }
  // The median over the repetitions: one slow repetition on a busy machine
  // does not decide the ratio.
  bool median(const char* name, double& out) const {
    const auto reported = m_medians.find(name);
    if (reported != m_medians.end()) {
      out = reported->second;
      return true;
    }
    const auto it = m_times.find(name);
    if (it == m_times.end() || it->second.empty()) return false;
    std::vector<double> times = it->second;
    std::sort(times.begin(), times.end());
    out = times[times.size() / 2];
    return true;
  }

private:
  std::map<std::string, std::vector<double>> m_times;
  std::map<std::string, double> m_medians;
};

}  // namespace

int main(int argc, char** argv) {
  // Repetitions of the two benchmarks run interleaved, so that both see the
  // same load; options given on the command line come later and win.
  std::vector<char*> args = {argv[0]};
  char repetitions[] = "--benchmark_repetitions=9";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.end(), {repetitions, interleave, aggregates});
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                : benchmark::ConsoleReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  double channel = 0, baseline = 0;
  if (reporter.median(kChannel, channel) && reporter.median(kBaseline, baseline) && baseline > 0) {
    const double ratio = channel / baseline;
    std::printf("\nmedian channel round trip %.0f ns / median semaphore hand-off %.0f ns = %.2f "
                "(goal: at most 1.5) %s\n",
                channel, baseline, ratio, ratio <= 1.5 ? "met" : "NOT met");
  }
  return 0;
}
