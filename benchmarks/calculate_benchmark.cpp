// One CAPE-OPEN Calculate of the sample pipe, served by the library in
// kirven-host, with the feed and product material objects in a process of
// their own (torva-simulator), all on loopback; against a baseline measured
// in the same run: as many bare omniORB calls to one of those material
// objects as a Calculate makes to them, plus as many bare round trips of
// the command channel (in this process, the host answering at once) as a
// Calculate sends commands to the solver. Both counts are measured first,
// from the simulator's call file and the host's records. The last line
// reads "calculate: library/baseline = R".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <omniORB4/CORBA.h>

#include "BareChannel.h"
#include "BenchOrb.h"
#include "BenchProcess.h"
#include "BenchRun.h"
#include "CAPEOPEN100.hh"

namespace {

namespace fs = std::filesystem;
using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject;
using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_ptr;
using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnit;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnit_ptr;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnit_var;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var;
using CAPEOPEN100::Common::Collection::ICapeCollection_var;

const char kLibrary[] = "LibraryCalculate";
const char kBaseline[] = "BareCallsAndRoundTrips";
const char kSimulatorScript[] =
    "material feed\ncomponents H2O\nweights 18.015\ntemperature 300\npressure 200000\n"
    "flow mole 55.5093\nfractions mole 1\n"
    "material product\ncomponents H2O\nweights 18.015\n";

// The sample pipe's CAPE-OPEN case, from the flowsheet demo.
void writeCase(const fs::path& p_folder) {
  const fs::path demo = fs::path(TORVA_SOURCE_DIR) / "demo";
  const fs::path instance =
      demo / "model-repository/Repository/torvadb/samples/pipes/heated/kirven/1";
  fs::create_directories(p_folder);
  fs::copy_file(demo / "flowsheet-case/quellmont", p_folder / "quellmont");
  fs::copy_file(instance / "pipe.cas", p_folder / "pipe.cas");
  fs::copy_file(instance / "pipe.dat", p_folder / "pipe.dat");
}

std::size_t countLines(const fs::path& p_file, const std::string& p_stringPart) {
  std::ifstream in(p_file);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find(p_stringPart) != std::string::npos) ++count;
  }
  return count;
}

// The unit of a kirven-host in the folder, restored from the pipe case and
// connected to the simulator's streams.
class Unit {
public:
  Unit(CORBA::ORB_ptr p_orb, const fs::path& p_folder, bool p_bRecords,
       ICapeThermoMaterialObject_ptr p_feed, ICapeThermoMaterialObject_ptr p_product) {
    writeCase(p_folder);
    std::vector<std::string> arguments = {TORVA_KIRVEN_HOST, "--dump-vars", "host-variables.txt",
                                          "--time-limit", "3600"};
    // The timed host keeps no record of what it receives, as the bare host
    // of the baseline keeps none: recording every command, wake-up and
    // NextEvent is the stand-in's bookkeeping, and its memory grows with the run.
    if (p_bRecords) {
      arguments.insert(arguments.end(), {"--records", "host-records.txt"});
    } else {
      arguments.push_back("--no-records");
    }
    arguments.insert(arguments.end(), {"--", "-multithreaded"});
    m_host.reset(new BenchProcess(arguments, p_folder.string(), {"TORVA_SERVER_TYPE=ICapeUnit"}));
    const std::string ior = BenchProcess::waitForReference(
        (p_folder / "host-variables.txt").string(), "co-simulation/ior_ICapeUnit");
    if (ior.empty()) throw CORBA::TRANSIENT();
    CORBA::Object_var object = p_orb->string_to_object(ior.c_str());
    m_unit = ICapeUnit::_narrow(object.in());
    m_unit->Initialize();
    m_unit->Restore("pipe.cas");
    ICapeCollection_var ports = m_unit->GetPorts();
    const auto connect = [&ports](const char* p_szPort, ICapeThermoMaterialObject_ptr p_material) {
      CORBA::Object_var item = ports->ItemByName(p_szPort);
      ICapeUnitPort_var port = ICapeUnitPort::_narrow(item.in());
      port->Connect(p_material);
    };
    connect("inlet", p_feed);
    connect("outlet", p_product);
  }

  ICapeUnit_ptr unit() { return m_unit.in(); }

  // Ends the unit and its host; true when the host ended cleanly.
  bool terminate() {
    m_unit->Terminate();
    return m_host->waitForExit();
  }

private:
  std::unique_ptr<BenchProcess> m_host;
  ICapeUnit_var m_unit;
};

struct Counts {
  std::size_t materialCalls = 0;
  std::size_t roundTrips = 0;
};

// What one Calculate costs in calls: the material objects' calls during it,
// and the commands of a host that calculated once less those of one that
// did not.
bool countCalls(CORBA::ORB_ptr p_orb, const fs::path& p_folder, const fs::path& p_callFile,
                ICapeThermoMaterialObject_ptr p_feed, ICapeThermoMaterialObject_ptr p_product,
                Counts& p_counts) {
  std::size_t commands[2] = {0, 0};
  for (int calculations = 0; calculations < 2; ++calculations) {
    const fs::path folder = p_folder / ("count-" + std::to_string(calculations));
    Unit unit(p_orb, folder, true, p_feed, p_product);
    const std::size_t before = countLines(p_callFile, "");
    if (calculations) unit.unit()->Calculate();
    if (calculations) p_counts.materialCalls = countLines(p_callFile, "") - before;
    if (!unit.terminate()) return false;
    commands[calculations] = countLines(folder / "host-records.txt", "] command");
  }
  if (commands[1] <= commands[0]) return false;
  p_counts.roundTrips = commands[1] - commands[0];
  return true;
}

ICapeUnit_ptr g_unit = nullptr;
ICapeThermoMaterialObject_ptr g_feed = nullptr;
Counts g_counts;

void LibraryCalculate(benchmark::State& state) {
  for (auto _ : state) g_unit->Calculate();
}

void BareCallsAndRoundTrips(benchmark::State& state) {
  BareChannel channel;
  if (!channel.ready()) {
    state.SkipWithError("the host entry points are not linked in");
    return;
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < g_counts.materialCalls; ++i)
      benchmark::DoNotOptimize(g_feed->GetNumComponents());
    for (std::size_t i = 0; i < g_counts.roundTrips; ++i)
      benchmark::DoNotOptimize(BareChannel::roundTrip());
  }
}

int measure(int argc, char** argv, CORBA::ORB_ptr p_orb, const fs::path& p_folder) {
  std::ofstream(p_folder / "script.txt") << kSimulatorScript;
  BenchProcess simulator({TORVA_SIMULATOR, "references.txt", "script.txt", "calls.txt",
                          "--lifetime", "3600"},
                         p_folder.string(), {});
  const std::string feedIor = BenchProcess::waitForReference((p_folder / "references.txt").string(), "feed");
  const std::string productIor =
      BenchProcess::waitForReference((p_folder / "references.txt").string(), "product");
  if (feedIor.empty() || productIor.empty()) {
    std::fprintf(stderr, "calculate benchmark: the simulator does not serve\n");
    return 1;
  }
  CORBA::Object_var object = p_orb->string_to_object(feedIor.c_str());
  ICapeThermoMaterialObject_var feed = ICapeThermoMaterialObject::_narrow(object.in());
  object = p_orb->string_to_object(productIor.c_str());
  ICapeThermoMaterialObject_var product = ICapeThermoMaterialObject::_narrow(object.in());

  if (!countCalls(p_orb, p_folder, p_folder / "calls.txt", feed.in(), product.in(), g_counts)) {
    std::fprintf(stderr, "calculate benchmark: the calls of a Calculate could not be counted\n");
    return 1;
  }
  std::printf("One Calculate makes %zu calls to the material objects and %zu command-channel "
              "round trips.\n\n",
              g_counts.materialCalls, g_counts.roundTrips);

  Unit unit(p_orb, p_folder / "timed", false, feed.in(), product.in());
  g_unit = unit.unit();
  g_feed = feed.in();
  // The first Calculate solves; every later one finds the case converged.
  g_unit->Calculate();

  benchmark::RegisterBenchmark(kLibrary, LibraryCalculate)->UseRealTime();
  benchmark::RegisterBenchmark(kBaseline, BareCallsAndRoundTrips)->UseRealTime();
  BenchRun bench;
  bench.run(argc, argv, 11);
  g_unit = nullptr;
  g_feed = nullptr;
  unit.terminate();

  double library = 0;
  double baseline = 0;
  if (!bench.median(kLibrary, library) || !bench.median(kBaseline, baseline) ||
      baseline <= 0) {
    std::fprintf(stderr, "calculate benchmark: no medians to compare\n");
    return 1;
  }
  std::printf("\nmedian Calculate %.3f ms / median baseline %.3f ms (%zu material-object calls, "
              "%zu command-channel round trips); goal at most 1.5\n",
              library / 1e6, baseline / 1e6, g_counts.materialCalls, g_counts.roundTrips);
  std::printf("calculate: library/baseline = %.2f\n", library / baseline);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  char directory[] = "/tmp/torva-calculate-bench-XXXXXX";
  if (!mkdtemp(directory)) return 1;
  CORBA::ORB_var orb = BenchOrb::init(argv[0]);
  int status = 1;
  try {
    status = measure(argc, argv, orb.in(), directory);
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "calculate benchmark: %s\n", e._name());
  }
  orb->destroy();
  std::error_code ignored;
  fs::remove_all(directory, ignored);
  return status;
}
