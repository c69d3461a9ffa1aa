#ifndef TORVA_TEST_TEST_PATHS_H
#define TORVA_TEST_TEST_PATHS_H

#include <string>

// Where the source tree and the build tree are: the environment variables
// TORVA_SOURCE_DIR and TORVA_BINARY_DIR when set, else the trees the tests
// were built from.
class TestPaths {
public:
  static std::string sourceDir();
  static std::string binaryDir();
  static std::string kirvenHost();    // the stand-in host program
  static std::string solverLibrary(); // libtorvasolver.so
};

#endif
