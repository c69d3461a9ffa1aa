// A stand-in for the TOLVAR mesh generator, run by the library's generator
// script in tests and in the sample case.
//
//   tolvar.exe -device open -id <id> -inputfile <journal>
//
// It records how it was started, in the file named by TOLVAR_STANDIN_RECORD
// (default "tolvar-standin.rec" in the working folder), one line each:
//   cwd=<working folder>
//   arg=<argument>              (every argument after the program name)
//   env=<NAME>=<value>          (the variables the script sets, when set)
// It fails with status 4 when the input journal or the parameter journal
// "parameterization_inputs.jou" is missing from the working folder, and
// with status 2 on a usage error. Otherwise it writes what the generator
// leaves behind: the database "<id>.dbs" and the mesh "<model>.msh", the
// model named by $geometry_model_name in the parameter journal; the mesh
// holds every "$" line of that journal. TOLVAR_STANDIN_OUTPUT=none makes it
// write nothing. It exits with TOLVAR_STANDIN_EXIT (default 0).
// TOLVAR_STANDIN_HANG=1 makes it hang instead, once its outputs are written:
// it starts a helper process that ignores SIGTERM, appends "pid=<pid>" of
// itself and of the helper to the record, and both wait until killed. An
// interrupt, quit, hang-up or termination then ends the stand-in itself,
// which first appends "signal=<number>" to the record; so signals sent to
// its group one after another are noted in order, the first alone.
// TOLVAR_STANDIN_HANG=2 is the same, but the helper ends on a termination.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const kRecordedVariables[] = {
    "KIRVEN_ARCH",         "KIRVEN_HOME",     "KIRVEN_INC", "KIRVEN_LIB",
    "KIRVEN_PROD",         "KIRVEN_PROD_DIR", "TOLVAR",     "TOLVAR_BITMAP_PATH",
    "TOLVAR_INTEROP_ROOT", "TOLVAR_ROOT",     "PATH"};

const char kParameterJournal[] = "parameterization_inputs.jou";

// The record, open for the signal handler of the hanging stand-in.
int g_iRecordFd = -1;

void recordSignalAndEnd(int p_iSignal) {
  char text[] = "signal=00\n";
  std::size_t length = sizeof text - 1;
  if (p_iSignal < 10) {
    text[7] = static_cast<char>('0' + p_iSignal);
    text[8] = '\n';
    --length;
  } else {
    text[7] = static_cast<char>('0' + p_iSignal / 10 % 10);
    text[8] = static_cast<char>('0' + p_iSignal % 10);
  }
  if (::write(g_iRecordFd, text, length) < 0) ::_exit(3);
  ::_exit(128 + p_iSignal);
}

std::string workingFolder() {
  std::vector<char> buffer(4096);
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (buffer.size() > (1u << 20)) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string optionValue(int argc, char** argv, const std::string& option) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (option == argv[i]) return argv[i + 1];
  }
  return std::string();
}

bool record(int argc, char** argv) {
  const char* path = std::getenv("TOLVAR_STANDIN_RECORD");
  std::ofstream out(path ? path : "tolvar-standin.rec", std::ios::binary | std::ios::trunc);
  out << "cwd=" << workingFolder() << "\n";
  for (int i = 1; i < argc; ++i) out << "arg=" << argv[i] << "\n";
  for (const char* name : kRecordedVariables) {
    if (const char* value = std::getenv(name)) out << "env=" << name << "=" << value << "\n";
  }
  return static_cast<bool>(out.flush());
}

// The "$" lines of the parameter journal, and the model name among them.
std::vector<std::string> journalVariables(std::string& model) {
  std::vector<std::string> lines;
  std::ifstream in(kParameterJournal, std::ios::binary);
  std::string line;
  const std::string modelKey = "$geometry_model_name = \"";
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '$') continue;
    lines.push_back(line);
    if (line.compare(0, modelKey.size(), modelKey) == 0 && line.size() > modelKey.size() &&
        line.back() == '"') {
      model = line.substr(modelKey.size(), line.size() - modelKey.size() - 1);
    }
  }
  return lines;
}

bool writeOutputs(const std::string& id) {
  std::string model;
  const std::vector<std::string> variables = journalVariables(model);
  std::ofstream database(id + ".dbs", std::ios::binary | std::ios::trunc);
  database << "tolvar-standin database " << id << "\n";
  if (!database.flush()) return false;
  if (model.empty()) return true;
  std::ofstream mesh(model + ".msh", std::ios::binary | std::ios::trunc);
  mesh << "tolvar-standin mesh " << model << "\n";
  for (const std::string& variable : variables) mesh << variable << "\n";
  return static_cast<bool>(mesh.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (!record(argc, argv)) {
    std::cerr << "tolvar-standin: cannot write the record file\n";
    return 3;
  }
  const std::string id = optionValue(argc, argv, "-id");
  const std::string journal = optionValue(argc, argv, "-inputfile");
  if (id.empty() || journal.empty()) {
    std::cerr << "usage: tolvar.exe -device open -id <id> -inputfile <journal>\n";
    return 2;
  }
  for (const std::string& needed : {journal, std::string(kParameterJournal)}) {
    if (!exists(needed)) {
      std::cerr << "tolvar-standin: journal not found: " << needed << "\n";
      return 4;
    }
  }
  const char* output = std::getenv("TOLVAR_STANDIN_OUTPUT");
  if (!(output && std::string(output) == "none") && !writeOutputs(id)) {
    std::cerr << "tolvar-standin: cannot write the output files\n";
    return 3;
  }
  const char* hang = std::getenv("TOLVAR_STANDIN_HANG");
  if (hang && (std::string(hang) == "1" || std::string(hang) == "2")) {
    const bool helperIgnoresTermination = std::string(hang) == "1";
    const pid_t helper = ::fork();
    if (helper == 0) {
      if (helperIgnoresTermination) std::signal(SIGTERM, SIG_IGN);
      for (;;) ::pause();
    }
    const char* path = std::getenv("TOLVAR_STANDIN_RECORD");
    g_iRecordFd = ::open(path ? path : "tolvar-standin.rec", O_WRONLY | O_APPEND | O_CLOEXEC);
    // Nothing cuts the note short: a stop may follow at once.
    struct sigaction noting = {};
    noting.sa_handler = recordSignalAndEnd;
    sigfillset(&noting.sa_mask);
    for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) ::sigaction(signal, &noting, nullptr);
    const std::string pids =
        "pid=" + std::to_string(::getpid()) + "\npid=" + std::to_string(helper) + "\n";
    if (::write(g_iRecordFd, pids.data(), pids.size()) < 0) return 3;
    for (;;) ::pause();
  }
  const char* status = std::getenv("TOLVAR_STANDIN_EXIT");
  return status ? std::atoi(status) : 0;
}
