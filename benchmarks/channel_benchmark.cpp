// The multi-threaded command channel's round trip (post a short command,
// the host's main thread runs it and answers at once, the poster reads the
// answer) against the least such a hand-off can cost: two threads passing a
// token back and forth over the same kind of semaphores, doing no work.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <ace/Thread_Semaphore.h>
#include <benchmark/benchmark.h>

#include "BareChannel.h"
#include "BenchProcess.h"
#include "BenchRun.h"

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

}  // namespace

int main(int argc, char** argv) {
  BenchRun bench(argc, argv, 9);
  const std::string loadBefore = BenchProcess::loadAverage();
  if (!bench.run()) return 1;
  std::printf("\nload average (1, 5, 15 minutes) before %s, after %s\n", loadBefore.c_str(),
              BenchProcess::loadAverage().c_str());
  double channel = 0, baseline = 0;
  if (bench.median(kChannel, channel) && bench.median(kBaseline, baseline) && baseline > 0) {
    const double ratio = channel / baseline;
    std::printf("\nmedian channel round trip %.0f ns / median semaphore hand-off %.0f ns = %.2f "
                "(goal: at most 1.5) %s\n",
                channel, baseline, ratio, ratio <= 1.5 ? "met" : "NOT met");
    return 0;
  }
  std::fprintf(stderr, "channel benchmark: no medians to compare\n");
  return 1;
}
