// A simulator's reaction object in a process of its own, for the tests
// where marshalling matters. Serves one stand-in reaction object holding
// StandInReaction::combustion("R1") and writes "reaction <reference>" to the
// file named by its first argument; with "--raise OPERATION" that operation
// raises ECapeSolvingError. Runs until it is stopped.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "CTorvaCorbaManager.h"
#include "StandInReactionObject.h"

namespace {

bool writeReference(const std::string& p_stringPath, const std::string& p_stringText) {
  // Written aside and renamed, so that a reader never sees half a file.
  const std::string partial = p_stringPath + ".partial";
  {
    std::ofstream out(partial);
    out << p_stringText;
    if (!out.flush()) return false;
  }
  return std::rename(partial.c_str(), p_stringPath.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <reference file> [--raise <operation>]\n", argv[0]);
    return 2;
  }
  const std::string raised = argc >= 4 && std::strcmp(argv[2], "--raise") == 0 ? argv[3] : "";
  try {
    CTorvaCorbaManager* manager = CTorvaCorbaManager::getInstance();
    StandInReactionObject* object = new StandInReactionObject();
    object->addReaction(StandInReaction::combustion("R1"));
    if (!raised.empty()) {
      object->raiseOn(raised, [raised] {
        throw CAPEOPEN100::Common::Error::ECapeSolvingError(
            21, "no coefficients", "stoichiometry", "ICapeReactionChemistry", raised.c_str(),
            "check the reaction set");
      });
    }
    CORBA::Object_var reference = object->_this();
    object->_remove_ref();
    CORBA::String_var ior = manager->getOrb()->object_to_string(reference.in());
    if (!writeReference(argv[1], std::string("reaction ") + ior.in() + "\n")) {
      std::fprintf(stderr, "cannot write %s\n", argv[1]);
      return 2;
    }
    manager->runOrb();
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "CORBA exception %s\n", e._name());
    return 1;
  }
  return 0;
}
