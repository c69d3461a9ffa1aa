// The co-simulation server in kirven-host under four clients at once, with
// a logger served here: 10,000 mixed operations after a warm-up of 1,000.
// Reports the server's resident set size before and after the 10,000 and
// checks that every log line arrived once and in order (CoSimSoak).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <omniORB4/CORBA.h>

#include "BenchOrb.h"
#include "BenchProcess.h"
#include "CoSimFixtures.h"
#include "CoSimSoak.h"
#include "SimulatorCoLogger.h"
#include "TORVA.hh"

namespace {

const int kClients = 4;
const int kWarmUpOperations = 1000;
const int kOperations = 10000;

struct Soak {
  pid_t server = -1;  // the host's, while it runs
  TORVA::ICoKirvenUnit_var unit;
  SimulatorCoLogger* logger = nullptr;
};
Soak g_soak;

// The process's resident set size in KiB, 0 when unknown.
long residentKiB(pid_t p_pid) {
  std::ifstream in("/proc/" + std::to_string(p_pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void CoSimSoak10000(benchmark::State& state) {
  for (auto _ : state) {
    const CoSimSoak soak(kClients, kOperations);
    const std::size_t before = g_soak.logger->lines().size();
    const long rssBefore = residentKiB(g_soak.server);
    std::string error;
    if (!soak.run(g_soak.unit.in(), &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const long rssAfter = residentKiB(g_soak.server);
    const std::vector<CoSimSoak::Line> all = g_soak.logger->lines();
    const std::vector<std::string> faults =
        soak.check(std::vector<CoSimSoak::Line>(all.begin() + before, all.end()));
    if (!faults.empty()) {
      state.SkipWithError(("log lines: " + faults.front()).c_str());
      return;
    }
    state.counters["rss_before_KiB"] = static_cast<double>(rssBefore);
    state.counters["rss_after_KiB"] = static_cast<double>(rssAfter);
    state.counters["lines"] = static_cast<double>(all.size() - before);
    std::printf("soak: %d operations from %d clients, %zu log lines, each once and in order; "
                "server RSS %ld KiB before, %ld KiB after (%+ld KiB, %.3f); load average %s\n",
                soak.operations(), kClients, all.size() - before, rssBefore, rssAfter,
                rssAfter - rssBefore,
                rssBefore > 0 ? static_cast<double>(rssAfter) / static_cast<double>(rssBefore) : 0.0,
                loadAverage().c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  char directory[] = "/tmp/torva-soak-bench-XXXXXX";
  if (!mkdtemp(directory)) return 1;
  const std::string dir = directory;
  std::ofstream(dir + "/quellmont") << CoSimFixtures::kPipeCase;

  CORBA::ORB_var orb = BenchOrb::init(argv[0]);
  int status = 0;
  // The stand-in solver keeps no record of the commands: its memory would
  // grow with them and hide the library's.
  std::unique_ptr<BenchProcess> host(new BenchProcess(
      {TORVA_KIRVEN_HOST, "--dump-vars", "host-variables.txt", "--no-records", "--time-limit",
       "3600", "--", "-multithreaded"},
      dir, {"TORVA_SERVER_TYPE=ICoKirvenUnit"}));
  g_soak.server = host->pid();
  try {
    CORBA::Object_var object = orb->resolve_initial_references("RootPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(object.in());
    PortableServer::POAManager_var poaManager = poa->the_POAManager();
    poaManager->activate();
    g_soak.logger = new SimulatorCoLogger("logger");
    PortableServer::ObjectId_var id = poa->activate_object(g_soak.logger);
    object = poa->id_to_reference(id.in());
    TORVA::ICoLogger_var logger = TORVA::ICoLogger::_narrow(object.in());

    const std::string ior = BenchProcess::waitForReference(dir + "/host-variables.txt");
    if (ior.empty()) throw CORBA::TRANSIENT();
    object = orb->string_to_object(ior.c_str());
    g_soak.unit = TORVA::ICoKirvenUnit::_narrow(object.in());
    g_soak.unit->setLoggingObject(logger.in());
    std::printf("soak: server RSS %ld KiB after start-up\n", residentKiB(g_soak.server));
    std::string error;
    if (!CoSimSoak(kClients, kWarmUpOperations).run(g_soak.unit.in(), &error)) {
      std::fprintf(stderr, "soak warm-up: %s\n", error.c_str());
      throw CORBA::TRANSIENT();
    }

    benchmark::RegisterBenchmark("CoSimSoak10000", CoSimSoak10000)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    g_soak.unit->terminate();
    g_soak.unit = TORVA::ICoKirvenUnit::_nil();
    poa->deactivate_object(id.in());
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "soak benchmark: %s; the server did not answer\n", e._name());
    status = 1;
  }
  host.reset();
  g_soak.server = -1;
  if (g_soak.logger) g_soak.logger->_remove_ref();
  orb->destroy();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return status;
}
