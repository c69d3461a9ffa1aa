/*
 * Writes the script into a temp directory, starts torva-simulator on it through a ServerProcess,
 * and reads back the calls file the simulator writes. The directory outlives the server, so kill
 * ends the process while calls() still reads the file; after kill the other queries return empty
 * text or -1.
 */
#include "SimulatorProcess.h"

#include <fstream>

#include "SimulatorCall.h"
#include "TestPaths.h"

SimulatorProcess::SimulatorProcess(const std::string& p_stringScript,
                                   std::chrono::seconds p_timeout,
                                   std::chrono::seconds p_lifetime,
                                   const std::vector<std::string>& p_astringOptions) {
  const std::string script = m_directory.write("script", p_stringScript);
  // Created empty so calls() finds a readable file before the first call.
  m_directory.write("calls", "");
  // Example: with the default lifetime of 240 s the server gets <references> <script> <calls>
  // --lifetime 240, then the options.
  std::vector<std::string> arguments = {script, m_directory.file("calls"), "--lifetime",
                                        std::to_string(p_lifetime.count())};
  arguments.insert(arguments.end(), p_astringOptions.begin(), p_astringOptions.end());
  // No environment additions beyond the stray file ServerProcess sets.
  m_server.reset(new ServerProcess(executable(), arguments, {}, p_timeout));
}

std::string SimulatorProcess::executable() {
  return TestPaths::binaryDir() + "/host/simulator/torva-simulator";
}

bool SimulatorProcess::isReady() const { return m_server && m_server->isReady(); }

std::string SimulatorProcess::reference(const std::string& p_stringName) const {
  return m_server ? m_server->getReference(p_stringName) : std::string();
}

std::vector<std::string> SimulatorProcess::calls(const std::string& p_stringName) const {
  std::vector<std::string> texts;
  std::ifstream in(m_directory.file("calls"));
  std::string object;
  std::string text;
  for (std::string line; std::getline(in, line);) {
    // Lines readFileLine rejects, and calls to other objects, are skipped.
    if (SimulatorCall::readFileLine(line, object, text) && object == p_stringName)
      texts.push_back(text);
  }
  return texts;
}

// Destroying the ServerProcess stops and reaps the child and checks its strays; m_directory and
// its calls file stay.
void SimulatorProcess::kill() { m_server.reset(); }

int SimulatorProcess::waitForExit(std::chrono::seconds p_timeout) {
  return m_server ? m_server->waitForExit(p_timeout) : -1;
}

std::string SimulatorProcess::standardError() const {
  return m_server ? m_server->standardError() : std::string();
}
