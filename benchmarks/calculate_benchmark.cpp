// One CAPE-OPEN Calculate of the sample pipe, served by the library in
// kirven-host, with the feed and product material objects in a process of
// their own (torva-simulator), all on loopback; against a baseline measured
// in the same run: the same work made bare, in the same order. A counted
// Calculate first gives that order, on a counting host and simulator of its
// own: the simulator's call file and the commands of the counting host
// (kirven-host --commands) go to one file, where each call and each command
// lands as it arrives. The timed runs of both sides then go to a host and a
// simulator that record nothing (kirven-host and torva-simulator
// --no-records), so that neither side pays for bookkeeping: the library's
// Calculates, and the baseline, which makes one bare request to the unit
// (for the Calculate request itself) and replays every step: the same
// material-object calls, with the same arguments, to the same objects, and
// each solver command, as it was sent, as one round trip of the command
// channel in this process, the host answering at once. The last line reads
// "calculate: library/baseline = R".

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <omniORB4/CORBA.h>

#include "BareChannel.h"
#include "BenchFolder.h"
#include "BenchOrb.h"
#include "BenchProcess.h"
#include "BenchRun.h"
#include "CalculateSteps.h"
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
const char kBaseline[] = "BareStepsInOrder";
const char kCallsAlone[] = "BareCallsAlone";
const char kRoundTripsAlone[] = "BareRoundTripsAlone";
// Liquid water at 2 bar, its phase named as a simulator names it (without
// one, every Calculate would also write a warning to the trace file).
const char kSimulatorScript[] =
    "material feed\ncomponents H2O\nweights 18.015\nphases Liquid\ntemperature 300\n"
    "pressure 200000\nflow mole 55.5093\nfractions mole 1\n"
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

// The unit of a kirven-host in the folder, restored from the pipe case and
// connected to the simulator's streams. A counting host appends every
// command to the command file as it arrives; a timed one keeps no record of
// what it receives, as the bare host of the baseline keeps none: recording
// every command, wake-up and NextEvent is the stand-in's bookkeeping, and
// its memory grows with the run.
class Unit {
public:
  Unit(BenchFolder& p_benchFolder, CORBA::ORB_ptr p_orb, const fs::path& p_folder,
       const std::string& p_stringCommandFile, ICapeThermoMaterialObject_ptr p_feed,
       ICapeThermoMaterialObject_ptr p_product) {
    writeCase(p_folder);
    std::vector<std::string> arguments = {TORVA_KIRVEN_HOST, "--dump-vars", "host-variables.txt",
                                          "--time-limit", "3600"};
    if (p_stringCommandFile.empty()) {
      arguments.push_back("--no-records");
    } else {
      arguments.insert(arguments.end(), {"--commands", p_stringCommandFile});
    }
    arguments.insert(arguments.end(), {"--", "-multithreaded"});
    m_host.reset(new BenchProcess(p_benchFolder, arguments, p_folder.string(),
                                  {"TORVA_SERVER_TYPE=ICapeUnit"}));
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

// The steps of one Calculate as the timed ones make them: the first
// Calculate of a unit solves, every later one finds the case converged, so
// the second one is counted.
bool countSteps(BenchFolder& p_benchFolder, CORBA::ORB_ptr p_orb, const fs::path& p_callFile,
                ICapeThermoMaterialObject_ptr p_feed, ICapeThermoMaterialObject_ptr p_product,
                CalculateSteps& p_steps) {
  Unit unit(p_benchFolder, p_orb, fs::path(p_benchFolder.path()) / "count", p_callFile.string(),
            p_feed, p_product);
  unit.unit()->Calculate();
  const std::size_t first = CalculateSteps::countLines(p_callFile.string());
  unit.unit()->Calculate();
  const std::size_t end = CalculateSteps::countLines(p_callFile.string());
  if (!unit.terminate()) return false;
  std::string reason;
  if (!p_steps.read(p_callFile.string(), first, end, reason)) {
    std::fprintf(stderr, "calculate benchmark: %s\n", reason.c_str());
    return false;
  }
  for (const CalculateSteps::Step& step : p_steps.steps()) {
    if (!step.m_bCommand && step.m_stringObject != "feed" && step.m_stringObject != "product") {
      std::fprintf(stderr, "calculate benchmark: a call to %s\n", step.m_stringObject.c_str());
      return false;
    }
  }
  return p_steps.commands() > 0;
}

ICapeUnit_ptr g_unit = nullptr;
ICapeThermoMaterialObject_ptr g_feed = nullptr;
ICapeThermoMaterialObject_ptr g_product = nullptr;
CalculateSteps g_steps;

void LibraryCalculate(benchmark::State& state) {
  for (auto _ : state) g_unit->Calculate();
}

// The steps of the Calculate; with p_bCalls the material-object calls, with
// p_bCommands the command round trips.
void replay(bool p_bCalls, bool p_bCommands) {
  for (const CalculateSteps::Step& step : g_steps.steps()) {
    if (step.m_bCommand) {
      if (p_bCommands) BareChannel::roundTrip(step.m_stringCommand.c_str(), step.m_bForAnswer);
    } else if (p_bCalls) {
      step.m_call.call(step.m_stringObject == "feed" ? g_feed : g_product);
    }
  }
}

void replayBenchmark(benchmark::State& p_state, bool p_bRequest, bool p_bCalls, bool p_bCommands) {
  BareChannel channel;
  if (!channel.ready()) {
    p_state.SkipWithError("the host entry points are not linked in");
    return;
  }
  for (auto _ : p_state) {
    if (p_bRequest) CORBA::String_var name = g_unit->GetComponentName();
    replay(p_bCalls, p_bCommands);
  }
}

// The baseline: the request and every step in Calculate order.
void BareStepsInOrder(benchmark::State& state) { replayBenchmark(state, true, true, true); }
// Its parts alone, to show what the alternation of the peers costs.
void BareCallsAlone(benchmark::State& state) { replayBenchmark(state, false, true, false); }
void BareRoundTripsAlone(benchmark::State& state) { replayBenchmark(state, false, false, true); }

// torva-simulator in a folder of its own, serving the feed and product of
// the script: with a call file it appends every call there, without one it
// records nothing. Ended at once when it goes: it serves until killed.
class Simulator {
public:
  Simulator(BenchFolder& p_benchFolder, CORBA::ORB_ptr p_orb, const fs::path& p_folder,
            const fs::path& p_callFile) {
    fs::create_directories(p_folder);
    std::ofstream(p_folder / "script.txt") << kSimulatorScript;
    std::vector<std::string> arguments = {TORVA_SIMULATOR, "references.txt", "script.txt",
                                          p_callFile.empty() ? (p_folder / "calls.txt").string()
                                                             : p_callFile.string(),
                                          "--lifetime", "3600"};
    if (p_callFile.empty()) arguments.push_back("--no-records");
    m_process.reset(new BenchProcess(p_benchFolder, arguments, p_folder.string(), {}));
    const std::string references = (p_folder / "references.txt").string();
    const std::string feed = BenchProcess::waitForReference(references, "feed");
    const std::string product = BenchProcess::waitForReference(references, "product");
    if (feed.empty() || product.empty()) return;
    CORBA::Object_var object = p_orb->string_to_object(feed.c_str());
    m_feed = ICapeThermoMaterialObject::_narrow(object.in());
    object = p_orb->string_to_object(product.c_str());
    m_product = ICapeThermoMaterialObject::_narrow(object.in());
  }
  ~Simulator() {
    if (m_process->pid() > 0) kill(m_process->pid(), SIGTERM);
  }
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  bool serves() const { return !CORBA::is_nil(m_feed.in()) && !CORBA::is_nil(m_product.in()); }
  ICapeThermoMaterialObject_ptr feed() { return m_feed.in(); }
  ICapeThermoMaterialObject_ptr product() { return m_product.in(); }

private:
  std::unique_ptr<BenchProcess> m_process;
  ICapeThermoMaterialObject_var m_feed;
  ICapeThermoMaterialObject_var m_product;
};

int measure(BenchRun& p_run, BenchFolder& p_benchFolder, CORBA::ORB_ptr p_orb) {
  const fs::path folder = p_benchFolder.path();
  {
    const fs::path callFile = folder / "calls.txt";
    Simulator counting(p_benchFolder, p_orb, folder / "count-simulator", callFile);
    if (!counting.serves()) {
      std::fprintf(stderr, "calculate benchmark: the simulator does not serve\n");
      return 1;
    }
    if (!countSteps(p_benchFolder, p_orb, callFile, counting.feed(), counting.product(),
                    g_steps)) {
      std::fprintf(stderr, "calculate benchmark: the steps of a Calculate could not be counted\n");
      return 1;
    }
  }
  std::printf("One Calculate makes %zu calls to the material objects and %zu solver commands, in "
              "this order: %s.\n\n",
              g_steps.materialCalls(), g_steps.commands(), g_steps.order().c_str());

  Simulator simulator(p_benchFolder, p_orb, folder / "timed-simulator", fs::path());
  if (!simulator.serves()) {
    std::fprintf(stderr, "calculate benchmark: the simulator does not serve\n");
    return 1;
  }
  Unit unit(p_benchFolder, p_orb, folder / "timed", "", simulator.feed(), simulator.product());
  g_unit = unit.unit();
  g_feed = simulator.feed();
  g_product = simulator.product();
  g_unit->Calculate();

  benchmark::RegisterBenchmark(kLibrary, LibraryCalculate)->UseRealTime();
  benchmark::RegisterBenchmark(kBaseline, BareStepsInOrder)->UseRealTime();
  benchmark::RegisterBenchmark(kCallsAlone, BareCallsAlone)->UseRealTime();
  benchmark::RegisterBenchmark(kRoundTripsAlone, BareRoundTripsAlone)->UseRealTime();
  const std::string loadBefore = BenchProcess::loadAverage();
  const bool written = p_run.run();
  const std::string loadAfter = BenchProcess::loadAverage();
  g_unit = nullptr;
  g_feed = nullptr;
  g_product = nullptr;
  unit.terminate();
  if (!written) return 1;

  double library = 0;
  double baseline = 0;
  if (!p_run.median(kLibrary, library) || !p_run.median(kBaseline, baseline) ||
      baseline <= 0) {
    std::fprintf(stderr, "calculate benchmark: no medians to compare\n");
    return 1;
  }
  double calls = 0;
  double roundTrips = 0;
  if (p_run.median(kCallsAlone, calls) && p_run.median(kRoundTripsAlone, roundTrips)) {
    std::printf("\nthe parts alone: %zu material-object calls %.3f ms (%.1f us each), %zu command "
                "round trips %.3f ms (%.1f us each)\n",
                g_steps.materialCalls(), calls / 1e6, calls / 1e3 / g_steps.materialCalls(),
                g_steps.commands(), roundTrips / 1e6, roundTrips / 1e3 / g_steps.commands());
  }
  std::printf("median Calculate %.3f ms / median baseline %.3f ms (the request, then %zu "
              "material-object calls and %zu command round trips in Calculate order); goal at "
              "most 1.3 on a quiet machine\n",
              library / 1e6, baseline / 1e6, g_steps.materialCalls(), g_steps.commands());
  std::printf("load average (1, 5, 15 minutes) before %s, after %s\n", loadBefore.c_str(),
              loadAfter.c_str());
  std::printf("calculate: library/baseline = %.2f\n", library / baseline);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  BenchRun run(argc, argv, 11);
  return BenchFolder::runIn("torva-calculate-bench", "calculate benchmark", [&](BenchFolder& p_folder) {
    CORBA::ORB_var orb = BenchOrb::init(argv[0]);
    int status = 1;
    try {
      status = measure(run, p_folder, orb.in());
    } catch (const CORBA::Exception& e) {
      std::fprintf(stderr, "calculate benchmark: %s\n", e._name());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "calculate benchmark: %s\n", e.what());
    }
    orb->destroy();
    return status;
  });
}
