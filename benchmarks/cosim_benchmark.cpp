// The co-simulation server as a client sees it, against a bare omniORB
// servant answering the same things from memory, both in processes of their
// own on loopback: a short operation (getComponentName) and a download of
// 64 MiB. Prints the ratios of the medians.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <omniORB4/CORBA.h>

#include "TORVA.hh"

extern char** environ;

namespace {

const CORBA::ULong kDownloadSize = 64u * 1024u * 1024u;
const char kDownloadFile[] = "download.bin";

// A server in a child process, stopped when the object goes.
class ServerProcess {
public:
  ServerProcess(const std::vector<std::string>& p_arguments, const std::string& p_stringDirectory,
                const std::vector<std::string>& p_environment) {
    std::vector<std::string> environment(p_environment);
    for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
    m_pid = fork();
    if (m_pid == 0) {
      if (chdir(p_stringDirectory.c_str()) != 0) _exit(127);
      std::freopen("server-output.txt", "w", stdout);
      std::vector<char*> argv, envp;
      for (const std::string& a : p_arguments) argv.push_back(const_cast<char*>(a.c_str()));
      for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
      argv.push_back(nullptr);
      envp.push_back(nullptr);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }
  ~ServerProcess() {
    if (m_pid <= 0) return;
    for (int i = 0; i < 100; ++i) {
      if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

private:
  pid_t m_pid = -1;
};

// The reference in a file (a "name value" dump line, or the file alone).
std::string waitForReference(const std::string& p_stringFile) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(p_stringFile);
    std::string word;
    while (in >> word) {
      if (word.compare(0, 4, "IOR:") == 0) return word;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "";
}

struct Servers {
  TORVA::ICoKirvenUnit_var library;
  TORVA::ICoKirvenSchemeController_var libraryController;
  TORVA::ICoKirvenUnit_var bare;
  TORVA::ICoKirvenSchemeController_var bareController;
};
Servers g_servers;

void GetComponentName(benchmark::State& state, TORVA::ICoKirvenUnit_ptr p_unit) {
  for (auto _ : state) {
    CORBA::String_var name = p_unit->getComponentName();
    benchmark::DoNotOptimize(name.in());
  }
}

void Download64MiB(benchmark::State& state, TORVA::ICoKirvenSchemeController_ptr p_controller) {
  for (auto _ : state) {
    TORVA::CoOctetBuffer_var bytes = p_controller->downloadFile(kDownloadFile);
    if (bytes->length() != kDownloadSize) state.SkipWithError("short download");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDownloadSize);
}

class MedianReporter : public benchmark::ConsoleReporter {
public:
  explicit MedianReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (!run.error_occurred && run.aggregate_name == "median") {
        m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }
  void printRatio(const std::string& p_stringOurs, const std::string& p_stringBare,
                  double p_dGoal) const {
    const auto ours = m_medians.find(p_stringOurs), bare = m_medians.find(p_stringBare);
    if (ours == m_medians.end() || bare == m_medians.end() || bare->second <= 0) return;
    const double ratio = ours->second / bare->second;
    std::printf("%s / %s = %.2f (goal: at most %.1f) %s\n", p_stringOurs.c_str(),
                p_stringBare.c_str(), ratio, p_dGoal, ratio <= p_dGoal ? "met" : "NOT met");
  }

private:
  std::map<std::string, double> m_medians;
};

}  // namespace

int main(int argc, char** argv) {
  char directory[] = "/tmp/torva-cosim-bench-XXXXXX";
  if (!mkdtemp(directory)) return 1;
  const std::string dir = directory;
  {
    std::ofstream(dir + "/quellmont") << "";
    std::string bytes(kDownloadSize, '\0');
    for (CORBA::ULong i = 0; i < kDownloadSize; ++i) bytes[i] = static_cast<char>(i * 31);
    std::ofstream(dir + "/" + kDownloadFile, std::ios::binary) << bytes;
  }

  const char* options[][2] = {{"giopMaxMsgSize", "1073741824"},
                              {"clientCallTimeOutPeriod", "120000"},
                              {nullptr, nullptr}};
  int orbArgc = 1;
  char* orbArgv[] = {argv[0], nullptr};
  CORBA::ORB_var orb = CORBA::ORB_init(orbArgc, orbArgv, "omniORB4", options);
  int status = 0;
  {
    ServerProcess library({TORVA_KIRVEN_HOST, "--dump-vars", "host-variables.txt", "--time-limit",
                           "3600", "--", "-multithreaded"},
                          dir, {"TORVA_SERVER_TYPE=ICoKirvenUnit"});
    ServerProcess bare({TORVA_BARE_SERVANT, "bare-reference.txt", std::to_string(kDownloadSize)}, dir,
                       {});
    const std::string libraryIor = waitForReference(dir + "/host-variables.txt");
    const std::string bareIor = waitForReference(dir + "/bare-reference.txt");
    try {
      if (libraryIor.empty() || bareIor.empty()) throw CORBA::TRANSIENT();
      CORBA::Object_var object = orb->string_to_object(libraryIor.c_str());
      g_servers.library = TORVA::ICoKirvenUnit::_narrow(object.in());
      object = orb->string_to_object(bareIor.c_str());
      g_servers.bare = TORVA::ICoKirvenUnit::_narrow(object.in());
      object = g_servers.library->getSchemeControllerInstance();
      g_servers.libraryController = TORVA::ICoKirvenSchemeController::_narrow(object.in());
      object = g_servers.bare->getSchemeControllerInstance();
      g_servers.bareController = TORVA::ICoKirvenSchemeController::_narrow(object.in());

      benchmark::RegisterBenchmark("LibraryGetComponentName", GetComponentName,
                                   g_servers.library.in())->UseRealTime();
      benchmark::RegisterBenchmark("BareGetComponentName", GetComponentName, g_servers.bare.in())
          ->UseRealTime();
      benchmark::RegisterBenchmark("LibraryDownload64MiB", Download64MiB,
                                   g_servers.libraryController.in())->UseRealTime();
      benchmark::RegisterBenchmark("BareDownload64MiB", Download64MiB,
                                   g_servers.bareController.in())->UseRealTime();

      std::vector<char*> args = {argv[0]};
      char repetitions[] = "--benchmark_repetitions=7";
      char interleave[] = "--benchmark_enable_random_interleaving=true";
      char aggregates[] = "--benchmark_report_aggregates_only=true";
      args.insert(args.end(), {repetitions, interleave, aggregates});
      args.insert(args.end(), argv + 1, argv + argc);
      int count = static_cast<int>(args.size());
      args.push_back(nullptr);
      benchmark::Initialize(&count, args.data());
      MedianReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                     : benchmark::ConsoleReporter::OO_None);
      benchmark::RunSpecifiedBenchmarks(&reporter);
      benchmark::Shutdown();
      std::printf("\n");
      reporter.printRatio("LibraryGetComponentName", "BareGetComponentName", 1.3);
      reporter.printRatio("LibraryDownload64MiB", "BareDownload64MiB", 1.5);

      g_servers.library->terminate();
      g_servers.bare->terminate();
    } catch (const CORBA::Exception& e) {
      std::fprintf(stderr, "cosim benchmark: %s; the servers did not answer\n", e._name());
      status = 1;
    }
    g_servers = Servers();
  }
  orb->destroy();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return status;
}
