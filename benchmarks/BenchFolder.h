#ifndef TORVA_BENCHMARKS_BENCH_FOLDER_H
#define TORVA_BENCHMARKS_BENCH_FOLDER_H

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <string>

// A benchmark's folder, "<prefix>-XXXXXX" under $TMPDIR (when set and not
// empty; made absolute) or /tmp, and the processes started for it: however
// the benchmark ends, none of them outlives it and the folder goes.
//
// Made at the start of main, before any other thread (the ORB's included).
// The benchmark goes on in a child process; the process it started as
// keeps the folder: it waits for the benchmark to end, however it ends (a
// return, an exit from a library, an abort, a signal such as SIGPIPE), or
// for a signal whose default action would end it and that it can take
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, a realtime signal, a fault
// sent by kill, among others), on which it kills the benchmark. Then it
// kills and reaps every process left of the benchmark's, removes the
// folder and ends as the benchmark ended, or by the signal it took, so
// that its caller sees the usual status. The folder is removed only once
// nothing works in it. A signal ignored when the benchmark started (nohup)
// stays ignored.
class BenchFolder {
public:
  // Throws std::system_error when the folder or the benchmark's process
  // cannot be made.
  explicit BenchFolder(const std::string& p_stringPrefix);
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const std::string& path() const { return m_stringPath; }

  // A benchmark's main after its command line is parsed: the work in a
  // folder of that prefix, answering its exit status. An exception from
  // the folder or the work, of any type, is told on the standard error
  // stream after the benchmark's name, and answers 1; so does output that
  // could not be written.
  static int runIn(const std::string& p_stringPrefix, const char* p_szName,
                   const std::function<int(BenchFolder&)>& p_fnWork);

  // fork() for a child of the benchmark, to be called on the main thread:
  // the child dies with the benchmark (PR_SET_PDEATHSIG), even by SIGKILL,
  // and gets the signal mask the benchmark started with, so that a server
  // it executes takes SIGTERM and SIGINT as usual.
  pid_t fork();
  // waitpid() for a child of fork().
  pid_t reap(pid_t p_pid, int* p_pStatus, int p_iOptions);

private:
  [[noreturn]] void keep(pid_t p_benchmark, const sigset_t& p_waitFor);

  std::string m_stringPath;
  sigset_t m_previousMask;
};

#endif
