#ifndef TORVA_HOST_KIRVEN_HOST_OPTIONS_H
#define TORVA_HOST_KIRVEN_HOST_OPTIONS_H

#include <string>
#include <vector>

// The command line of kirven-host:
//   kirven-host [--library PATH] [--fixture FILE] [--dump-vars FILE]
//               [--records FILE] [--strays FILE] [--commands FILE] [--no-records]
//               [--time-limit SECONDS] [--] [ARGUMENTS...]
// The first argument that is not one of these options, or everything after
// "--", is handed to the library's Run.
class KirvenHostOptions {
public:
  static const int kDefaultTimeLimit = 60;

  // False with a message on a bad command line.
  bool parse(int argc, char** argv, std::string& error);
  static const char* usage();

  std::string m_strLibrary;        // empty: the library of the build tree
  std::string m_strFixture;
  std::string m_strDumpFile;
  std::string m_strRecordsFile;
  // Unhandled and malformed commands and solver errors, as they happen.
  std::string m_strStraysFile;
  // Every command as it arrives (ScriptedSolver::setCommandFile).
  std::string m_strCommandsFile;
  // Keep no record of what the solver receives (long benchmark runs).
  bool m_bNoRecords = false;
  double m_dTimeLimit = kDefaultTimeLimit;
  std::vector<std::string> m_astrRunArguments;

  // Whether an argument for Run holds "-multithreaded", as Run reads it.
  bool isMultithreaded() const;
};

#endif
