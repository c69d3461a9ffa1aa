/*
 * Reads kirven-host's command line from index 1. Value options, --no-records and --time-limit fill
 * the fields until "--" or the first word that is not an option, and every word from there on
 * becomes a run argument. A repeated option keeps its last value.
 */
#include "KirvenHostOptions.h"

#include <cstdlib>
#include <cstring>

bool KirvenHostOptions::parse(int argc, char** argv, std::string& error) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string option = argv[i];
    // Skips the "--" itself, so the words after it pass to Run even when they look like options.
    if (option == "--") {
      ++i;
      break;
    }
    if (option == "--no-records") {
      m_bNoRecords = true;
      continue;
    }
    std::string* target = nullptr;
    if (option == "--library") target = &m_strLibrary;
    else if (option == "--fixture") target = &m_strFixture;
    else if (option == "--dump-vars") target = &m_strDumpFile;
    else if (option == "--records") target = &m_strRecordsFile;
    else if (option == "--strays") target = &m_strStraysFile;
    else if (option == "--commands") target = &m_strCommandsFile;
    else if (option != "--time-limit") break;
    if (i + 1 >= argc) {
      error = option + " needs a value";
      return false;
    }
    const char* value = argv[++i];
    if (target) {
      *target = value;
      continue;
    }
    char* end = nullptr;
    m_dTimeLimit = std::strtod(value, &end);
    // Always bounded: a host that is never stopped must still end.
    if (end == value || *end != '\0' || !(m_dTimeLimit > 0) || m_dTimeLimit > 86400) {
      error = std::string("--time-limit needs a number of seconds above 0 and at most 86400, not ") +
              value;
      return false;
    }
  }
  for (; i < argc; ++i) m_astrRunArguments.push_back(argv[i]);
  return true;
}

bool KirvenHostOptions::isMultithreaded() const {
  for (const std::string& argument : m_astrRunArguments) {
    // A substring test, so any argument that holds -multithreaded counts.
    if (argument.find("-multithreaded") != std::string::npos) return true;
  }
  return false;
}

const char* KirvenHostOptions::usage() {
  return "usage: kirven-host [--library PATH] [--fixture FILE] [--dump-vars FILE]\n"
         "                   [--records FILE] [--strays FILE] [--commands FILE] [--no-records]\n"
         "                   [--time-limit SECONDS] [--] [ARGUMENTS...]\n"
         "Loads the library, calls its Run with ARGUMENTS and, in the multi-threaded mode,\n"
         "runs the solver's main loop until SIGTERM, SIGINT or the time limit (default 60 s).\n"
         "--strays names a file to which every unhandled or malformed command and every\n"
         "solver error is appended as it happens; --commands one to which every command is\n"
         "appended as it arrives. --no-records keeps no record of what the solver receives,\n"
         "so that a long run's memory does not grow with it.\n";
}
