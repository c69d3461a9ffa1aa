// torva_demo CASE_DIR: in CASE_DIR, plays the solver's main thread with the
// scripted solver and, from a second thread, drives the bridge through a
// short exchange in the multi-threaded mode, with the trace file
// "Quellmontsolver.txt" in debug mode. Writes what the host received to
// "exchange.txt". Exit code 1 when the host met a command it could not
// answer.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "HostEventLoop.h"
#include "Mirvak.h"
#include "ScriptedSolver.h"
#include "TraceLog.h"

extern "C" int NextEvent();

namespace {

std::string takeText(char* text) {
  const std::string copy = text ? text : "<null>";
  Mirvak::freeString(text);
  return copy;
}

bool exchange() {
  if (!Mirvak::initialize()) return false;
  std::printf("case name: %s\n", Mirvak::execSchemeToString("(co-exec co-case-name)"));
  std::printf("operating pressure: %s\n",
              takeText(Mirvak::doMenuCommandToString("(rpgetvar 'operating-pressure)")).c_str());
  for (int attempt = 1; attempt <= 2; ++attempt) {
    std::printf("solve, attempt %d: %s\n", attempt,
                takeText(Mirvak::doMenuCommandToString("solve iterate 10\n")).c_str());
  }
  Mirvak::execScheme("(rpsetvar 'co-simulation/run %d)", 1);
  std::printf("run: %s\n", Mirvak::execSchemeToString("(rpgetvar 'co-simulation/run)"));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: torva_demo CASE_DIR\n");
    return 2;
  }
  TraceLog* trace = TraceLog::getInstance();
  trace->setFileName("Quellmontsolver.txt");
  trace->removeLogFile();
  trace->setDebug(true);

  ScriptedSolver& solver = ScriptedSolver::instance();
  solver.setConsoleEcho(true);
  Mirvak::setMultithreaded(true);
  HostEventLoop loop(solver, &NextEvent);
  bool ok = false;
  std::thread server([&] {
    ok = exchange();
    loop.stop();
  });
  // The host's main thread, bounded in time.
  const bool stopped = loop.run(std::chrono::steady_clock::now() + std::chrono::seconds(30));
  if (!stopped) {
    std::fprintf(stderr, "torva_demo: the exchange did not end in time\n");
    std::_Exit(1);
  }
  server.join();
  Mirvak::setMultithreaded(false);

  std::ofstream records("exchange.txt");
  solver.writeRecords(records);
  if (!ok) std::fprintf(stderr, "torva_demo: the bridge did not start\n");
  for (const std::string& command : solver.unhandled()) {
    std::fprintf(stderr, "torva_demo: unhandled command %s\n", command.c_str());
  }
  return ok && solver.unhandled().empty() && solver.malformed().empty() ? 0 : 1;
}
