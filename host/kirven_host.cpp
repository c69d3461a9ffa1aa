// kirven-host: a stand-in for the solver's scripting process. It exports the
// four host entry points (linked into this program), loads the library,
// calls its Run and, in the multi-threaded mode, plays the solver's main
// loop: wait for a wake-up, call NextEvent.
//
// Exit codes: 0 stopped by SIGTERM or SIGINT, or Run returned in the
// single-threaded mode; 2 the library or a fixture could not be loaded, or
// the library has no Run; 3 the time limit ran out; 64 bad command line;
// otherwise the status with which the library ended the process.
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "HostEventLoop.h"
#include "KirvenHostOptions.h"
#include "ScriptedSolver.h"

#ifndef TORVA_DEFAULT_LIBRARY
#define TORVA_DEFAULT_LIBRARY "libtorvasolver.so"
#endif

namespace {

typedef int (*RunFunction)(int, char**);
typedef int (*NextEventFunction)();

const int kExitStopped = 0;
const int kExitCannotRun = 2;
const int kExitTimeLimit = 3;
const int kExitUsage = 64;
// How long a stop waits for the main thread before the process ends anyway
// (a single-threaded Run cannot be interrupted).
const std::chrono::seconds kStopGrace(2);

std::string g_recordsFile;
std::atomic<bool> g_bFinished{false};

// Ends the process without running static destructors: the library's server
// thread may still be running.
[[noreturn]] void finish(int code) {
  if (g_bFinished.exchange(true)) {
    // The other thread is finishing already.
    for (;;) pause();
  }
  if (!g_recordsFile.empty()) {
    std::ofstream out(g_recordsFile);
    ScriptedSolver::instance().writeRecords(out);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(code);
}

// The library may end the process itself with exit() (a multi-threaded
// server whose ORB has stopped); the records are written then too.
void writeRecordsAtExit() {
  if (g_bFinished.exchange(true) || g_recordsFile.empty()) return;
  std::ofstream out(g_recordsFile);
  ScriptedSolver::instance().writeRecords(out);
}

struct Watchdog {
  sigset_t signals;
  std::chrono::steady_clock::time_point deadline;
  HostEventLoop* loop = nullptr;
  std::atomic<int> exitCode{kExitStopped};

  // Waits for SIGTERM, SIGINT or the deadline, stops the loop, and ends the
  // process if the main thread does not do so within the grace period.
  void watch() {
    for (;;) {
      const auto left = deadline - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) {
        std::fprintf(stderr, "kirven-host: time limit reached\n");
        exitCode.store(kExitTimeLimit);
        break;
      }
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      timespec timeout;
      timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
      timeout.tv_nsec = static_cast<long>(ns % 1000000000);
      const int signal = sigtimedwait(&signals, nullptr, &timeout);
      if (signal == SIGTERM || signal == SIGINT) {
        exitCode.store(kExitStopped);
        break;
      }
    }
    if (loop) loop->stop();
    std::this_thread::sleep_for(kStopGrace);
    finish(exitCode.load());
  }
};

}  // namespace

int main(int argc, char** argv) {
  KirvenHostOptions options;
  std::string error;
  if (!options.parse(argc, argv, error)) {
    std::fprintf(stderr, "kirven-host: %s\n%s", error.c_str(), KirvenHostOptions::usage());
    return kExitUsage;
  }
  g_recordsFile = options.m_strRecordsFile;
  std::atexit(writeRecordsAtExit);

  // Every thread, the library's included, inherits the blocked signals; the
  // watchdog alone takes them.
  Watchdog watchdog;
  sigemptyset(&watchdog.signals);
  sigaddset(&watchdog.signals, SIGTERM);
  sigaddset(&watchdog.signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &watchdog.signals, nullptr);
  watchdog.deadline = std::chrono::steady_clock::now() +
                      std::chrono::milliseconds(static_cast<long long>(
                          std::ceil(options.m_dTimeLimit * 1000.0)));

  ScriptedSolver& solver = ScriptedSolver::instance();
  solver.setConsoleEcho(true);
  if (!options.m_strStraysFile.empty()) solver.setStrayFile(options.m_strStraysFile);
  if (!options.m_strCommandsFile.empty()) solver.setCommandFile(options.m_strCommandsFile);
  if (!options.m_strFixture.empty() && !solver.loadFixture(options.m_strFixture, &error)) {
    std::fprintf(stderr, "kirven-host: %s\n", error.c_str());
    return kExitCannotRun;
  }
  if (!options.m_strDumpFile.empty()) solver.setDumpFile(options.m_strDumpFile);
  if (options.m_bNoRecords) solver.setKeepRecords(false);

  const std::string library =
      options.m_strLibrary.empty() ? TORVA_DEFAULT_LIBRARY : options.m_strLibrary;
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "kirven-host: cannot load %s: %s\n", library.c_str(), dlerror());
    return kExitCannotRun;
  }
  RunFunction run = reinterpret_cast<RunFunction>(dlsym(handle, "Run"));
  NextEventFunction nextEvent = reinterpret_cast<NextEventFunction>(dlsym(handle, "NextEvent"));
  if (!run || !nextEvent) {
    std::fprintf(stderr, "kirven-host: %s exports no %s entry point; there is nothing to run\n",
                 library.c_str(), run ? "NextEvent" : "Run");
    return kExitCannotRun;
  }

  HostEventLoop loop(solver, nextEvent);
  watchdog.loop = &loop;
  std::thread(&Watchdog::watch, &watchdog).detach();

  std::vector<std::string> arguments = options.m_astrRunArguments;
  std::vector<char*> runArgv;
  for (std::string& argument : arguments) runArgv.push_back(&argument[0]);
  runArgv.push_back(nullptr);
  const int result = run(static_cast<int>(arguments.size()), runArgv.data());
  std::printf("kirven-host: Run returned %d\n", result);
  std::fflush(stdout);

  if (result == 0 && options.isMultithreaded()) {
    if (!loop.run(watchdog.deadline)) {
      std::fprintf(stderr, "kirven-host: time limit reached\n");
      finish(kExitTimeLimit);
    }
    finish(watchdog.exitCode.load());
  }
  finish(kExitStopped);
}
