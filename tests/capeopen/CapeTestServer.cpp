// The CAPE-OPEN collections served over the scripted solver, for tests in
// another process.
// Usage: capeopen_test_server <reference file> <folder> [seconds]
//   <reference file>       written once serving: "unit", "parameters" and
//                          "ports", each with its object reference
//   <folder>/case.fixture  the scripted solver's fixture (the case)
//   <folder>/trace.txt     the trace file, debug lines on
// The standard output is the solver console: the echo of every command and
// answer. The process ends after the given time (120 s) whatever happens,
// and with 0 once the unit is terminated.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "CTorvaCorbaManager.h"
#include "CapeTestUnit.h"
#include "Mirvak.h"
#include "ScriptedSolver.h"
#include "TraceLog.h"

namespace {

bool writeReferences(const std::string& p_stringPath, const std::string& p_stringText) {
  // Written aside and renamed, so that a reader never sees half a file.
  const std::string partial = p_stringPath + ".partial";
  {
    std::ofstream out(partial);
    out << p_stringText;
    if (!out.flush()) return false;
  }
  return std::rename(partial.c_str(), p_stringPath.c_str()) == 0;
}

std::string toString(CORBA::ORB_ptr p_pOrb, CORBA::Object_ptr p_pObject) {
  CORBA::String_var text = p_pOrb->object_to_string(p_pObject);
  return text.in();
}

int serve(const std::string& p_stringReferenceFile, const std::string& p_stringFolder) {
  ScriptedSolver& solver = ScriptedSolver::instance();
  std::string error;
  if (!solver.loadFixture(p_stringFolder + "/case.fixture", &error)) {
    std::fprintf(stderr, "fixture: %s\n", error.c_str());
    return 2;
  }
  solver.setConsoleEcho(true);
  // Set by the tests' launcher, which reads the file when the server ends.
  if (const char* strays = std::getenv("TORVA_TEST_STRAY_FILE")) solver.setStrayFile(strays);
  if (!Mirvak::loadMirvakProcs()) return 2;
  Mirvak::setSchemeEcho(1);
  TraceLog::getInstance()->setFileName((p_stringFolder + "/trace.txt").c_str());
  TraceLog::getInstance()->setDebug(true);

  CTorvaCorbaManager* manager = CTorvaCorbaManager::getInstance();
  CapeTestUnit* unit = new CapeTestUnit();
  {
    CORBA::ORB_ptr orb = manager->getOrb().in();
    CORBA::Object_var unitReference = unit->_this();
    CORBA::Object_var parameters = unit->GetParameters();
    CORBA::Object_var ports = unit->getPorts();
    const std::string text = "unit " + toString(orb, unitReference.in()) + "\nparameters " +
                             toString(orb, parameters.in()) + "\nports " +
                             toString(orb, ports.in()) + "\n";
    if (!writeReferences(p_stringReferenceFile, text)) return 2;
  }
  manager->runOrb();
  unit->_remove_ref();
  CTorvaCorbaManager::releaseInstance();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <reference file> <folder> [seconds]\n", argv[0]);
    return 2;
  }
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 120;
  std::thread([seconds]() {
    std::this_thread::sleep_for(std::chrono::seconds(seconds > 0 ? seconds : 120));
    std::fprintf(stderr, "time limit reached\n");
    std::_Exit(3);
  }).detach();
  try {
    return serve(argv[1], argv[2]);
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "CORBA exception %s\n", e._name());
  }
  return 1;
}
