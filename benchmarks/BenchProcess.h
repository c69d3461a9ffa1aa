#ifndef TORVA_BENCHMARKS_BENCH_PROCESS_H
#define TORVA_BENCHMARKS_BENCH_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

class BenchFolder;

// A server of a benchmark in a child process, started in a folder of its
// own with the environment additions; its standard output goes to
// "server-output.txt" there. The benchmark's folder kills it should the
// benchmark end early. The destructor waits five seconds for it to end by
// itself, then kills it.
//
// TORVA_BENCH_SERVER_WRAPPER, when set and not empty, names a program run
// with the server's command line as its arguments, which executes the
// server in its place (taskset, numactl, a script): the process is the
// server's, as its memory and its signals are read. Whatever the program
// leaves running goes with the benchmark too.
class BenchProcess {
public:
  BenchProcess(BenchFolder& p_folder, const std::vector<std::string>& p_astringArguments,
               const std::string& p_stringDirectory,
               const std::vector<std::string>& p_astringEnvironment);
  ~BenchProcess();
  BenchProcess(const BenchProcess&) = delete;
  BenchProcess& operator=(const BenchProcess&) = delete;

  // Waits at most a minute for the process to end by itself; true when it
  // ended with status 0.
  bool waitForExit();
  // The child's process ID; -1 once it has been reaped or did not start.
  pid_t pid() const { return m_pid; }
  // The child's resident set size in KiB, 0 when unknown.
  long residentKiB() const;
  // The machine's load averages over 1, 5 and 15 minutes, as one text.
  static std::string loadAverage();

  // The first object reference that appears in the file (a "name value"
  // dump line, or a file that holds the reference alone), within a minute;
  // empty when none came. With a name, only a reference on a line that
  // begins with "name ".
  static std::string waitForReference(const std::string& p_stringFile,
                                      const std::string& p_stringName = "");

private:
  BenchFolder& m_folder;
  pid_t m_pid = -1;
};

#endif
