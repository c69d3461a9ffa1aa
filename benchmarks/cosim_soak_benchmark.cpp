// The co-simulation server in kirven-host under four clients at once, with
// a logger served here: 10,000 mixed operations after a warm-up of 1,000.
// Reports the server's resident set size before and after the 10,000 and
// checks that every log line arrived once and in order (CoSimSoak).
//
// Then long texts with no logger attached, in three rounds: a name and a
// description of 10 MiB, read 40 times, then of 64 KiB, read 2,000 times,
// so that every read queues a line longer than a line may be, and more of
// them than may wait. Reports the server's resident set size before and
// after each round, against the bound of the waiting lines, and checks what
// the next logger gets: how many lines went, then cut lines within the
// bound.
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <omniORB4/CORBA.h>

#include "BenchFolder.h"
#include "BenchOrb.h"
#include "BenchProcess.h"
#include "BenchRun.h"
#include "CCoLogQueue.h"
#include "CoSimFixtures.h"
#include "CoSimSoak.h"
#include "SimulatorCoLogger.h"
#include "TORVA.hh"

namespace {

const int kClients = 4;
const int kWarmUpOperations = 1000;
const int kOperations = 10000;
const std::size_t kHugeTextBytes = 10 * 1024 * 1024;
const int kHugeTextReads = 40;
const std::size_t kLongTextBytes = 64 * 1024;
const int kLongTextReads = 2000;
const int kLongTextRounds = 3;

struct Soak {
  BenchProcess* host = nullptr;  // while it runs
  TORVA::ICoKirvenUnit_var unit;
  SimulatorCoLogger* logger = nullptr;
  TORVA::ICoLogger_var loggerReference;
};
Soak g_soak;

void CoSimSoak10000(benchmark::State& state) {
  for (auto _ : state) {
    const CoSimSoak soak(kClients, kOperations);
    const std::size_t before = g_soak.logger->lines().size();
    const long rssBefore = g_soak.host->residentKiB();
    std::string error;
    if (!soak.run(g_soak.unit.in(), &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const long rssAfter = g_soak.host->residentKiB();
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
                BenchProcess::loadAverage().c_str());
  }
}

// What is wrong with the lines a logger took after the long texts had
// waited: the count of the lines that went first, then lines no longer
// than a line may be and no more bytes of them than may wait, the last
// line the logger's own. Empty when nothing is.
std::string checkLongTextLines(const std::vector<CoSimSoak::Line>& p_lines) {
  const std::string dropped = " log lines were dropped while no logger took them";
  if (p_lines.size() < 3 || p_lines.front().second.find(dropped) == std::string::npos) {
    return "the logger was not told how many lines went";
  }
  std::size_t bytes = 0;
  for (std::size_t i = 1; i + 1 < p_lines.size(); ++i) {
    if (p_lines[i].second.size() > CCoLogQueue::kMaxLineBytes) {
      return "line " + std::to_string(i) + " holds " + std::to_string(p_lines[i].second.size()) +
             " bytes";
    }
    bytes += p_lines[i].second.size();
  }
  if (bytes > CCoLogQueue::kMaxWaitingBytes) {
    return std::to_string(bytes) + " bytes of lines waited";
  }
  if (p_lines.back().second.find("Logging Object has been retrieved") == std::string::npos) {
    return "the logger's own line did not come last";
  }
  return "";
}

// Reads the name or the description the times given; false when a text did
// not come back whole.
bool readTexts(int p_iReads, std::size_t p_nBytes) {
  for (int i = 0; i < p_iReads; ++i) {
    CORBA::String_var text =
        i % 2 ? g_soak.unit->getComponentDescription() : g_soak.unit->getComponentName();
    if (std::strlen(text.in()) != p_nBytes) return false;
  }
  return true;
}

// One round: the huge texts, then the long ones. False when a text did not
// come back whole.
bool readLongTextRound() {
  bool whole = true;
  for (const std::size_t bytes : {kHugeTextBytes, kLongTextBytes}) {
    const std::string name(bytes, 'n');
    const std::string description(bytes, 'd');
    g_soak.unit->setComponentName(name.c_str());
    g_soak.unit->setComponentDescription(description.c_str());
    whole = whole && readTexts(bytes == kHugeTextBytes ? kHugeTextReads : kLongTextReads, bytes);
  }
  return whole;
}

void CoSimLongTexts(benchmark::State& state) {
  for (auto _ : state) {
    g_soak.unit->setLoggingObject(TORVA::ICoLogger::_nil());
    // Before and after each round: once the waiting lines are at their
    // bound and the server's buffers at the size of the texts, a round adds
    // nothing.
    long rss[kLongTextRounds + 1] = {g_soak.host->residentKiB()};
    for (int round = 1; round <= kLongTextRounds; ++round) {
      if (!readLongTextRound()) {
        state.SkipWithError("a long text did not come back whole");
        return;
      }
      rss[round] = g_soak.host->residentKiB();
    }
    g_soak.unit->setComponentName("soak");
    g_soak.unit->setComponentDescription("");
    const std::size_t before = g_soak.logger->lines().size();
    g_soak.unit->setLoggingObject(g_soak.loggerReference.in());
    const std::vector<CoSimSoak::Line> all = g_soak.logger->lines();
    const std::vector<CoSimSoak::Line> lines(all.begin() + before, all.end());
    const std::string fault = checkLongTextLines(lines);
    if (!fault.empty()) {
      state.SkipWithError(("long texts: " + fault).c_str());
      return;
    }
    const long boundKiB = static_cast<long>(CCoLogQueue::kMaxWaitingBytes / 1024);
    std::string rounds;
    for (int round = 1; round <= kLongTextRounds; ++round) {
      state.counters["rss_round" + std::to_string(round) + "_KiB"] = static_cast<double>(rss[round]);
      char figure[96];
      std::snprintf(figure, sizeof figure, ", %ld KiB after round %d (%+ld KiB)", rss[round], round,
                    rss[round] - rss[round - 1]);
      rounds += figure;
    }
    state.counters["rss_before_KiB"] = static_cast<double>(rss[0]);
    state.counters["bound_KiB"] = static_cast<double>(boundKiB);
    std::printf("long texts: with no logger, rounds of %d reads of a %zu MiB name or description "
                "and %d of a %zu KiB one; server RSS %ld KiB before%s; the waiting lines are bound "
                "to %ld KiB, a line to %zu bytes; the next logger was told how many went and took "
                "%zu lines; load average %s\n",
                kHugeTextReads, kHugeTextBytes / (1024 * 1024), kLongTextReads,
                kLongTextBytes / 1024, rss[0], rounds.c_str(), boundKiB,
                CCoLogQueue::kMaxLineBytes, lines.size() - 2, BenchProcess::loadAverage().c_str());
  }
}

int soak(const char* p_szProgram, const BenchOutFile::Setting& p_outFile, BenchFolder& p_folder) {
  const std::string dir = p_folder.path();
  std::ofstream(dir + "/quellmont") << CoSimFixtures::kPipeCase;

  CORBA::ORB_var orb = BenchOrb::init(p_szProgram);
  int status = 0;
  std::unique_ptr<BenchProcess> host;
  try {
    // The stand-in solver keeps no record of the commands: its memory would
    // grow with them and hide the library's.
    host.reset(new BenchProcess(p_folder,
                                {TORVA_KIRVEN_HOST, "--dump-vars", "host-variables.txt",
                                 "--no-records", "--time-limit", "3600", "--", "-multithreaded"},
                                dir, {"TORVA_SERVER_TYPE=ICoKirvenUnit"}));
    g_soak.host = host.get();
    CORBA::Object_var object = orb->resolve_initial_references("RootPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(object.in());
    PortableServer::POAManager_var poaManager = poa->the_POAManager();
    poaManager->activate();
    g_soak.logger = new SimulatorCoLogger("logger");
    PortableServer::ObjectId_var id = poa->activate_object(g_soak.logger);
    object = poa->id_to_reference(id.in());
    g_soak.loggerReference = TORVA::ICoLogger::_narrow(object.in());

    const std::string ior = BenchProcess::waitForReference(dir + "/host-variables.txt");
    if (ior.empty()) throw CORBA::TRANSIENT();
    object = orb->string_to_object(ior.c_str());
    g_soak.unit = TORVA::ICoKirvenUnit::_narrow(object.in());
    g_soak.unit->setLoggingObject(g_soak.loggerReference.in());
    std::printf("soak: server RSS %ld KiB after start-up\n", g_soak.host->residentKiB());
    std::string error;
    if (!CoSimSoak(kClients, kWarmUpOperations).run(g_soak.unit.in(), &error)) {
      std::fprintf(stderr, "soak warm-up: %s\n", error.c_str());
      throw CORBA::TRANSIENT();
    }

    if (!BenchRun::runOnce(p_outFile, {{"CoSimSoak10000", CoSimSoak10000},
                                       {"CoSimLongTexts", CoSimLongTexts}})) {
      std::fprintf(stderr, "soak benchmark: a benchmark failed, none ran, or the output file was not "
                           "written whole\n");
      status = 1;
    }

    g_soak.unit->terminate();
    g_soak.unit = TORVA::ICoKirvenUnit::_nil();
    g_soak.loggerReference = TORVA::ICoLogger::_nil();
    poa->deactivate_object(id.in());
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "soak benchmark: %s; the server did not answer\n", e._name());
    status = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soak benchmark: %s\n", e.what());
    status = 1;
  }
  host.reset();
  g_soak.host = nullptr;
  if (g_soak.logger) g_soak.logger->_remove_ref();
  orb->destroy();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const BenchOutFile::Setting outFile = BenchRun::parseOnce(argc, argv);
  return BenchFolder::runIn("torva-soak-bench", "soak benchmark",
                            [&](BenchFolder& p_folder) { return soak(argv[0], outFile, p_folder); });
}
