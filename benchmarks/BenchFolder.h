#ifndef TORVA_BENCHMARKS_BENCH_FOLDER_H
#define TORVA_BENCHMARKS_BENCH_FOLDER_H

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

// A benchmark's folder, "<prefix>-XXXXXX" under $TMPDIR (when set and not
// empty) or /tmp, and the child processes started for it: whatever way the
// benchmark ends, none of them outlives it and the folder goes.
//
// Made at the start of main, before any other thread (the ORB's included):
// it blocks SIGINT, SIGTERM and SIGHUP for every thread to come and takes
// them on a thread of its own, which kills and reaps the children, removes
// the folder and ends the benchmark by the same signal, so that its caller
// sees the usual status. A signal ignored when the benchmark started (nohup)
// stays ignored.
class BenchFolder {
public:
  // Throws std::system_error when the folder or the signal thread cannot be
  // made.
  explicit BenchFolder(const std::string& p_stringPrefix);
  // Kills and reaps the children still running, then removes the folder.
  ~BenchFolder();
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const std::string& path() const { return m_stringPath; }

  // A benchmark's main after its command line is parsed: the work in a
  // folder of that prefix, answering its exit status. A std::exception from
  // the folder or the work is told on the standard error stream after the
  // benchmark's name, and answers 1; what the work started stops and the
  // folder goes either way.
  static int runIn(const std::string& p_stringPrefix, const char* p_szName,
                   const std::function<int(BenchFolder&)>& p_fnWork);

  // fork() for a child of the benchmark, to be called on the main thread:
  // the child dies with the thread that forked it (PR_SET_PDEATHSIG), even
  // by SIGKILL, and gets the signal mask the benchmark started with, so
  // that a server it executes takes SIGTERM and SIGINT as usual.
  pid_t fork();
  // waitpid() for a child of fork(); once reaped, it is no longer killed.
  pid_t reap(pid_t p_pid, int* p_pStatus, int p_iOptions);

private:
  void takeSignals();
  void stopChildren();
  void closeDescriptors();

  std::string m_stringPath;
  sigset_t m_previousMask;
  int m_iSignals = -1;
  int m_aiStop[2] = {-1, -1};
  // Held from fork() to the child's registration and by every reap, so
  // that the signal thread neither misses a child nor kills a reused ID.
  std::mutex m_mutex;
  std::set<pid_t> m_children;
  std::thread m_thread;
};

#endif
