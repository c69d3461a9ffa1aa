/*
 * Resolves the source and build trees from the environment, falling back to the compiled-in paths,
 * and places the host program and the solver library inside the build tree.
 */
#include "TestPaths.h"

#include <cstdlib>

namespace {
std::string fromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset.
  return value && *value ? value : fallback;
}
}  // namespace

std::string TestPaths::sourceDir() { return fromEnvironment("TORVA_SOURCE_DIR", TORVA_TEST_SOURCE_DIR); }
std::string TestPaths::binaryDir() { return fromEnvironment("TORVA_BINARY_DIR", TORVA_TEST_BINARY_DIR); }
std::string TestPaths::kirvenHost() { return binaryDir() + "/host/kirven-host"; }
std::string TestPaths::solverLibrary() { return binaryDir() + "/libtorvasolver.so"; }
