#ifndef TORVA_TESTS_MESH_GENERATOR_SET_UP_H
#define TORVA_TESTS_MESH_GENERATOR_SET_UP_H

#include <map>
#include <string>

#include "TempDir.h"

struct UnitCase;

// The mesh generator as a unit in kirven-host finds it: the solver's
// installation (KIRVEN_INC, version 6.3.26) with the generator's journal
// templates, and a generator home (KIRVEN6_HOME) whose generator 2.4.6 is
// the stand-in.
class MeshGeneratorSetUp {
public:
  MeshGeneratorSetUp();

  // The host's settings that name both folders.
  std::map<std::string, std::string> environment() const;
  // The solver's side of a remesh: its version, and the boundary files it
  // writes.
  static std::string rules();
  // The case asks for a new mesh of its model "pipe".
  static void requestRemesh(UnitCase& p_case);

private:
  TempDir m_dir;
};

#endif
