// The CAPE-OPEN unit in kirven-host restoring a case of thirty parameters
// 200 times after a warm-up of 20: the host's resident set size before and
// after. Each Restore drops the ports and parameters of the one before,
// specifications included; whatever a dropped item left behind would show
// here as growth per Restore.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <omniORB4/CORBA.h>

#include "BenchFolder.h"
#include "BenchOrb.h"
#include "BenchProcess.h"
#include "BenchRun.h"
#include "CAPEOPEN100.hh"
#include "UnitCase.h"

namespace {

using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnit;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnit_var;
using CAPEOPEN100::Common::Collection::ICapeCollection_var;

// The warm-up runs before RestoreSoak200 reads the first resident size, so any growth from the
// first Restores is not counted as growth per Restore.
const int kWarmUpRestores = 20;
const int kRestores = 200;
const int kExtraParameters = 29;  // with "converged", thirty

// State shared between soak, which fills it, and RestoreSoak200, which the benchmark library calls
// with nothing but its State; host points at a local of soak and is valid only while that scope
// runs.
struct Soak {
  BenchProcess* host = nullptr;
  ICapeUnit_var unit;
  long parameters = 0;
};
Soak g_soak;

// Every Restore names the same case file; a CORBA exception from any of them ends the loop and
// reaches soak's handler.
void restore(int p_iTimes) {
  for (int i = 0; i < p_iTimes; ++i) g_soak.unit->Restore("pipe.cas");
}

// Growth per Restore is the difference over kRestores: 400 KiB more after 200 Restores prints
// +2.00 KiB per Restore; with several iterations the counters keep the last one.
void RestoreSoak200(benchmark::State& state) {
  for (auto _ : state) {
    const long before = g_soak.host->residentKiB();
    restore(kRestores);
    const long after = g_soak.host->residentKiB();
    state.counters["rss_before_KiB"] = static_cast<double>(before);
    state.counters["rss_after_KiB"] = static_cast<double>(after);
    std::printf("restore soak: %d Restores of a case the unit serves %ld parameters for; host RSS "
                "%ld KiB before, %ld KiB after (%+ld KiB, %+.2f KiB per Restore); load average %s\n",
                kRestores, g_soak.parameters, before, after, after - before,
                static_cast<double>(after - before) / kRestores, BenchProcess::loadAverage().c_str());
  }
}

std::string caseFixture() {
  UnitCase pipe;
  for (int i = 0; i < kExtraParameters; ++i) {
    // Types alternate with the index: 0 is "integer", 1 "real", 2 "integer", and so on.
    pipe.addParameter("pipe-setting-" + std::to_string(i), i % 2 ? "real" : "integer", "1");
  }
  return pipe.fixture();
}

int soak(const char* p_szProgram, const BenchOutFile::Setting& p_outFile, BenchFolder& p_folder) {
  const std::string dir = p_folder.path();
  // Each stream is a temporary, so its file is flushed and closed at the end of its statement,
  // before the host starts.
  std::ofstream(dir + "/quellmont") << caseFixture();
  std::ofstream(dir + "/pipe.cas") << "case on disk";
  std::ofstream(dir + "/pipe.dat") << "data on disk";

  CORBA::ORB_var orb = BenchOrb::init(p_szProgram);
  int status = 0;
  try {
    // The stand-in solver keeps no record of the commands: its memory would
    // grow with them and hide the library's.
    BenchProcess host(p_folder,
                      {TORVA_KIRVEN_HOST, "--dump-vars", "host-variables.txt", "--no-records",
                       "--time-limit", "3600", "--", "-multithreaded"},
                      dir, {"TORVA_SERVER_TYPE=ICapeUnit"});
    g_soak.host = &host;
    try {
      const std::string ior =
          BenchProcess::waitForReference(dir + "/host-variables.txt", "co-simulation/ior_ICapeUnit");
      // An empty reference is turned into a CORBA exception so that the handler below reports it
      // by name.
      if (ior.empty()) throw CORBA::TRANSIENT();
      CORBA::Object_var object = orb->string_to_object(ior.c_str());
      g_soak.unit = ICapeUnit::_narrow(object.in());
      g_soak.unit->Initialize();
      restore(kWarmUpRestores);
      // Counted after the warm-up, so the figure printed is what the restored case leaves the unit
      // serving.
      ICapeCollection_var parameters = g_soak.unit->GetParameters();
      g_soak.parameters = parameters->Count();

      if (!BenchRun::runOnce(p_outFile, {{"RestoreSoak200", RestoreSoak200}})) {
        std::fprintf(stderr, "restore soak: the benchmark failed, did not run, or its output file was "
                             "not written whole\n");
        status = 1;
      }

      g_soak.unit->Terminate();
      // The reference is dropped here, while the ORB still exists.
      g_soak.unit = ICapeUnit::_nil();
      if (!host.waitForExit()) status = 1;
    } catch (const CORBA::Exception& e) {
      std::fprintf(stderr, "restore soak: %s; the unit did not answer\n", e._name());
      status = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "restore soak: %s\n", e.what());
    status = 1;
  }
  // The reset drops the pointer to the finished host and any unit reference left by an exception,
  // before the ORB is destroyed.
  g_soak = Soak();
  orb->destroy();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const BenchOutFile::Setting outFile = BenchRun::parseOnce(argc, argv);
  return BenchFolder::runIn("torva-restore-soak", "restore soak",
                            [&](BenchFolder& p_folder) { return soak(argv[0], outFile, p_folder); });
}
