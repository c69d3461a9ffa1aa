/*
 * Runs kirven-host in a fresh folder that holds the fixture as "quellmont", with the arguments the
 * server mode calls for, and gives the client the unit the host publishes. start must come first:
 * it waits for the stringified reference in a case variable and narrows it. controller is fetched
 * from the unit on first use and kept, terminate checks the ending the mode calls for, and
 * commands stops the host and reads its records. The static helpers build expected HostCommand
 * values in the same printable form the records use.
 */
#include "CoSimHost.h"

#include <chrono>
#include <ostream>
#include <sstream>
#include <thread>

#include "ClientOrb.h"

namespace {

using std::chrono::milliseconds;

// The host publishes the reference by setting this variable, and commands also uses the name to
// find that publishing command.
const char kIorVariable[] = "co-simulation/ior_ICoKirvenUnit";
const milliseconds kStartTimeout(60000);
const milliseconds kStopTimeout(30000);

}  // namespace

const char* serverModeName(ServerMode p_eMode) {
  switch (p_eMode) {
    case ServerMode::SINGLE_THREADED: return "SingleThreaded";
    case ServerMode::MULTITHREADED: return "Multithreaded";
    case ServerMode::MULTITHREADED_KEEP_ALIVE: return "MultithreadedKeepAlive";
  }
  return "?";
}

std::ostream& operator<<(std::ostream& p_stream, const HostCommand& p_command) {
  return p_stream << (p_command.wantAnswer ? "for answer: " : "") << p_command.text;
}

CoSimHost::CoSimHost(ServerMode p_eMode, const std::string& p_stringFixture,
                     const std::map<std::string, std::string>& p_environment,
                     const std::vector<std::string>& p_astringLauncher)
    : m_eMode(p_eMode) {
  m_dir.write("quellmont", p_stringFixture);
  HostProcess::Options options;
  options.workingDirectory = m_dir.path();
  options.timeLimitSeconds = 240;
  if (p_eMode == ServerMode::MULTITHREADED) options.runArguments = {"-multithreaded"};
  if (p_eMode == ServerMode::MULTITHREADED_KEEP_ALIVE) {
    options.runArguments = {"-multithreaded", "-keep-alive"};
  }
  options.environment = p_environment;
  options.launcher = p_astringLauncher;
  // A caller's environment may name another server type; the default applies only when the key is
  // absent.
  if (options.environment.count("TORVA_SERVER_TYPE") == 0) {
    options.environment["TORVA_SERVER_TYPE"] = "ICoKirvenUnit";
  }
  m_pProcess.reset(new HostProcess(options));
}

// The client references are released before the process is stopped.
CoSimHost::~CoSimHost() {
  m_controller = TORVA::ICoKirvenSchemeController::_nil();
  m_unit = TORVA::ICoKirvenUnit::_nil();
  m_pProcess->stop();
}

bool CoSimHost::start(std::string* p_pError) {
  if (!m_pProcess->start(p_pError)) return false;
  const auto ior = m_pProcess->waitForVariable(kIorVariable, kStartTimeout);
  if (!ior) {
    *p_pError = "no reference was published; host error output:\n" + m_pProcess->standardError();
    return false;
  }
  CORBA::Object_var object = ClientOrb::orb()->string_to_object(ior->c_str());
  m_unit = TORVA::ICoKirvenUnit::_narrow(object.in());
  if (CORBA::is_nil(m_unit.in())) {
    *p_pError = "the published reference is no ICoKirvenUnit";
    return false;
  }
  return true;
}

// Fetched once and cached; the pointer is borrowed from the _var, so a caller that keeps it past
// this object must duplicate it.
TORVA::ICoKirvenSchemeController_ptr CoSimHost::controller() {
  if (CORBA::is_nil(m_controller.in())) {
    CORBA::Object_var object = m_unit->getSchemeControllerInstance();
    m_controller = TORVA::ICoKirvenSchemeController::_narrow(object.in());
  }
  return m_controller.in();
}

bool CoSimHost::terminate(std::string* p_pError) {
  m_unit->terminate();
  if (m_eMode != ServerMode::MULTITHREADED_KEEP_ALIVE) {
    if (!m_pProcess->waitForExit(kStopTimeout)) {
      *p_pError = "the host did not end after terminate";
      return false;
    }
    if (m_pProcess->exitCode() != 0) {
      *p_pError = "the host ended with status " + std::to_string(m_pProcess->exitCode()) +
                  ", signal " + std::to_string(m_pProcess->terminatingSignal()) + ":\n" +
                  m_pProcess->standardError();
      return false;
    }
    return true;
  }
  // The server thread waits for ever and the host goes on; the ORB has
  // stopped, so the unit answers no more.
  const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
  // Polls every 50 ms for up to 30 s, about 600 probes. A system exception from a call means the
  // ORB has stopped; the host ending means the mode was not honoured.
  while (std::chrono::steady_clock::now() < deadline) {
    if (!m_pProcess->isRunning()) {
      *p_pError = "the host ended although -keep-alive was given";
      return false;
    }
    try {
      CORBA::String_var name = m_unit->getComponentName();
    } catch (const CORBA::SystemException&) {
      return true;
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  *p_pError = "the unit still answers after terminate";
  return false;
}

std::vector<HostCommand> CoSimHost::commands() {
  if (m_pProcess->isRunning()) m_pProcess->stop();
  std::vector<HostCommand> result;
  std::istringstream lines(m_pProcess->records());
  std::string line;
  bool published = false;
  const std::string publish =
      printable(std::string("(ti-menu-load-string \"(rpsetvar '") + kIorVariable + " '");
  // Record lines look like "[T...] command-for-answer  <text>": the kind sits between "] " and two
  // spaces, and the text follows them. A line with no two spaces gives the whole rest as the kind
  // and an empty text.
  while (std::getline(lines, line)) {
    if (line.compare(0, 2, "[T") != 0) continue;
    const std::size_t kindStart = line.find("] ");
    if (kindStart == std::string::npos) continue;
    const std::size_t textStart = line.find("  ", kindStart + 2);
    const std::string kind = line.substr(kindStart + 2, textStart == std::string::npos
                                                            ? std::string::npos
                                                            : textStart - kindStart - 2);
    if (kind != "command" && kind != "command-for-answer") continue;
    const std::string text = textStart == std::string::npos ? "" : line.substr(textStart + 2);
    // Every command up to and including the one that publishes the reference is skipped; the
    // prefix is compared in printable form.
    if (!published) {
      published = text.compare(0, publish.size(), publish) == 0;
      continue;
    }
    result.push_back(HostCommand{kind == "command-for-answer", text});
  }
  return result;
}

// Only line feed, tab and carriage return are escaped, and a backslash is kept as is, so "a\nb" of
// three characters becomes the four characters a, backslash, n, b.
std::string CoSimHost::printable(const std::string& p_stringText) {
  std::string out;
  for (const char c : p_stringText) {
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// Quotes in the text are not escaped here; callers pass them already preceded by a backslash.
HostCommand CoSimHost::menu(const std::string& p_stringText) {
  return HostCommand{false, printable("(ti-menu-load-string \"" + p_stringText + "\")")};
}

HostCommand CoSimHost::menuAnswer(const std::string& p_stringText) {
  return HostCommand{true, printable("(ti-menu-load-string \"" + p_stringText + "\")")};
}

HostCommand CoSimHost::scheme(const std::string& p_stringText) {
  return HostCommand{false, printable(p_stringText)};
}

HostCommand CoSimHost::schemeAnswer(const std::string& p_stringText) {
  return HostCommand{true, printable(p_stringText)};
}
