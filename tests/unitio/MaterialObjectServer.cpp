// Serves one stand-in material object in its own process, so that the
// unit's calls to it travel over the wire. Arguments: the reference file
// (one "material <reference>" line is written to it), the script file of
// the stand-in, the file its calls are appended to; then ORB arguments.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CTorvaCorbaManager.h"
#include "StandInMaterialObject.h"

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

int serve(const std::string& p_stringReferences, const std::string& p_stringScript,
          const std::string& p_stringCalls) {
  std::ifstream scriptFile(p_stringScript);
  std::stringstream script;
  script << scriptFile.rdbuf();

  CTorvaCorbaManager* manager = CTorvaCorbaManager::getInstance();
  StandInMaterialObject* material = new StandInMaterialObject();
  std::string error;
  if (!material->loadScript(script.str(), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  material->setCallFile(p_stringCalls);
  PortableServer::ObjectId_var id = manager->getRootPoa()->activate_object(material);
  CORBA::Object_var reference = manager->getRootPoa()->id_to_reference(id.in());
  CORBA::String_var text = manager->getOrb()->object_to_string(reference.in());
  if (!writeReference(p_stringReferences, std::string("material ") + text.in() + "\n")) {
    std::fprintf(stderr, "cannot write %s\n", p_stringReferences.c_str());
    return 2;
  }
  material->_remove_ref();
  // Until the test ends the process.
  manager->runOrb();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <reference file> <script> <call file> [ORB arguments]\n", argv[0]);
    return 2;
  }
  std::vector<char*> orbArguments{argv[0]};
  for (int i = 4; i < argc; ++i) orbArguments.push_back(argv[i]);
  CTorvaCorbaManager::setOrbArguments(static_cast<int>(orbArguments.size()), orbArguments.data());
  try {
    return serve(argv[1], argv[2], argv[3]);
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "CORBA exception %s\n", e._name());
  }
  return 1;
}
