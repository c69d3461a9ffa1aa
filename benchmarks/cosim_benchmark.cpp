// The co-simulation server as a client sees it, against a bare omniORB
// servant answering the same things from memory, both in processes of their
// own on loopback: a short operation (getComponentName) and a download of
// 64 MiB. Prints the ratios of the medians. The short operation takes a few
// tens of microseconds, in which the load of the machine weighs heavily: it
// runs in many short repetitions, interleaved with the bare servant's, so
// that its median holds steady from run to run.
//
// The bare servant serves from a main-thread POA, as the library does, so
// that the ratio shows the library's own work. A second bare servant, in a
// process of its own too, serves getComponentName from the root POA, on the
// ORB's thread that took the request: the ratio against it adds what the
// hand-off to the ORB loop's thread costs every request. The last line reads
// "getComponentName: library/same-model servant = R1, library/root-POA
// servant = R2".
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <omniORB4/CORBA.h>

#include "BenchFolder.h"
#include "BenchOrb.h"
#include "BenchProcess.h"
#include "BenchRun.h"
#include "TORVA.hh"


namespace {

const CORBA::ULong kDownloadSize = 64u * 1024u * 1024u;
const char kDownloadFile[] = "download.bin";
const int kShortRepetitions = 31;

struct Servers {
  TORVA::ICoKirvenUnit_var library;
  TORVA::ICoKirvenSchemeController_var libraryController;
  TORVA::ICoKirvenUnit_var bare;
  TORVA::ICoKirvenSchemeController_var bareController;
  TORVA::ICoKirvenUnit_var rootBare;
};
Servers g_servers;

void GetComponentName(benchmark::State& state, TORVA::ICoKirvenUnit_ptr p_unit) {
  for (auto _ : state) {
    CORBA::String_var name = p_unit->getComponentName();
    benchmark::DoNotOptimize(name.in());
  }
}

void Download64MiB(benchmark::State& state, TORVA::ICoKirvenSchemeController_ptr p_controller) {
  for (auto _ : state) {
    TORVA::CoOctetBuffer_var bytes = p_controller->downloadFile(kDownloadFile);
    if (bytes->length() != kDownloadSize) state.SkipWithError("short download");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDownloadSize);
}

// The ratio of the two medians; false when either did not run.
bool ratioOf(const BenchRun& p_bench, const std::string& p_stringOurs,
             const std::string& p_stringBare, double& p_dRatio) {
  double ours = 0;
  double bare = 0;
  if (!p_bench.median(p_stringOurs, ours) || !p_bench.median(p_stringBare, bare) || bare <= 0)
    return false;
  p_dRatio = ours / bare;
  return true;
}

void printRatio(const BenchRun& p_bench, const std::string& p_stringOurs,
                const std::string& p_stringBare, double p_dGoal) {
  double ratio = 0;
  if (!ratioOf(p_bench, p_stringOurs, p_stringBare, ratio)) return;
  std::printf("%s / %s = %.2f (goal: at most %.1f) %s\n", p_stringOurs.c_str(),
              p_stringBare.c_str(), ratio, p_dGoal, ratio <= p_dGoal ? "met" : "NOT met");
}

// The figures of a run, against the load before it; 1 when getComponentName
// gave none.
int printFigures(const BenchRun& p_bench, const std::string& p_stringLoadBefore) {
  std::printf("\nload average (1, 5, 15 minutes) before %s, after %s\n",
              p_stringLoadBefore.c_str(), BenchProcess::loadAverage().c_str());
  printRatio(p_bench, "LibraryGetComponentName", "BareGetComponentName", 1.3);
  printRatio(p_bench, "LibraryDownload64MiB", "BareDownload64MiB", 1.5);
  double sameModel = 0;
  double rootPoa = 0;
  if (!ratioOf(p_bench, "LibraryGetComponentName", "BareGetComponentName", sameModel) ||
      !ratioOf(p_bench, "LibraryGetComponentName", "RootPoaBareGetComponentName", rootPoa)) {
    std::fprintf(stderr, "cosim benchmark: getComponentName gave no result\n");
    return 1;
  }
  std::printf("getComponentName: library/same-model servant = %.2f, "
              "library/root-POA servant = %.2f\n",
              sameModel, rootPoa);
  return 0;
}

int measure(const char* p_szProgram, BenchRun& p_bench, BenchFolder& p_folder) {
  const std::string dir = p_folder.path();
  {
    std::ofstream(dir + "/quellmont") << "";
    std::string bytes(kDownloadSize, '\0');
    for (CORBA::ULong i = 0; i < kDownloadSize; ++i) bytes[i] = static_cast<char>(i * 31);
    std::ofstream(dir + "/" + kDownloadFile, std::ios::binary) << bytes;
  }

  CORBA::ORB_var orb = BenchOrb::init(p_szProgram);
  int status = 0;
  try {
    BenchProcess library(p_folder,
                         {TORVA_KIRVEN_HOST, "--dump-vars", "host-variables.txt", "--time-limit",
                          "3600", "--", "-multithreaded"},
                         dir, {"TORVA_SERVER_TYPE=ICoKirvenUnit"});
    BenchProcess bare(p_folder,
                      {TORVA_BARE_SERVANT, "bare-reference.txt", std::to_string(kDownloadSize)},
                      dir, {});
    BenchProcess rootBare(p_folder, {TORVA_BARE_SERVANT, "root-bare-reference.txt", "0", "root"},
                          dir, {});
    const std::string libraryIor = BenchProcess::waitForReference(dir + "/host-variables.txt");
    const std::string bareIor = BenchProcess::waitForReference(dir + "/bare-reference.txt");
    const std::string rootBareIor =
        BenchProcess::waitForReference(dir + "/root-bare-reference.txt");
    try {
      if (libraryIor.empty() || bareIor.empty() || rootBareIor.empty())
        throw CORBA::TRANSIENT();
      CORBA::Object_var object = orb->string_to_object(libraryIor.c_str());
      g_servers.library = TORVA::ICoKirvenUnit::_narrow(object.in());
      object = orb->string_to_object(bareIor.c_str());
      g_servers.bare = TORVA::ICoKirvenUnit::_narrow(object.in());
      object = orb->string_to_object(rootBareIor.c_str());
      g_servers.rootBare = TORVA::ICoKirvenUnit::_narrow(object.in());
      object = g_servers.library->getSchemeControllerInstance();
      g_servers.libraryController = TORVA::ICoKirvenSchemeController::_narrow(object.in());
      object = g_servers.bare->getSchemeControllerInstance();
      g_servers.bareController = TORVA::ICoKirvenSchemeController::_narrow(object.in());

      for (const auto& server : {std::make_pair("LibraryGetComponentName", g_servers.library.in()),
                                 std::make_pair("BareGetComponentName", g_servers.bare.in()),
                                 std::make_pair("RootPoaBareGetComponentName",
                                                g_servers.rootBare.in())}) {
        benchmark::RegisterBenchmark(server.first, GetComponentName, server.second)
            ->UseRealTime()
            ->Repetitions(kShortRepetitions)
            ->MinWarmUpTime(0.05)
            ->MinTime(0.3);
      }
      benchmark::RegisterBenchmark("LibraryDownload64MiB", Download64MiB,
                                   g_servers.libraryController.in())->UseRealTime();
      benchmark::RegisterBenchmark("BareDownload64MiB", Download64MiB,
                                   g_servers.bareController.in())->UseRealTime();

      const std::string loadBefore = BenchProcess::loadAverage();
      status = p_bench.run() ? printFigures(p_bench, loadBefore) : 1;

      g_servers.library->terminate();
      g_servers.bare->terminate();
      g_servers.rootBare->terminate();
    } catch (const CORBA::Exception& e) {
      std::fprintf(stderr, "cosim benchmark: %s; the servers did not answer\n", e._name());
      status = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cosim benchmark: %s\n", e.what());
    status = 1;
  }
  g_servers = Servers();
  orb->destroy();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  BenchRun bench(argc, argv, 7);
  return BenchFolder::runIn("torva-cosim-bench", "cosim benchmark",
                            [&](BenchFolder& p_folder) { return measure(argv[0], bench, p_folder); });
}
