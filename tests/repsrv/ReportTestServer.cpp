// Serves one report object over the scripted solver, as the unit does after
// restoring a case: the solver's fixture is the "quellmont" file of the
// working folder, which the bridge loads when it starts. Arguments: the file
// to write the reference to ("report <reference>"), then the working folder.
// Runs until it is ended by a signal.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "CTorvaCorbaManager.h"
#include "ICapeUnitReportImpl.h"
#include "Mirvak.h"
#include "ScriptedSolver.h"
#include "StorageFileNames.h"
#include "TraceLog.h"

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

int serve(const std::string& p_stringReferenceFile) {
  // Set by the tests' launcher, which reads the file when the server ends.
  if (const char* strays = std::getenv("TORVA_TEST_STRAY_FILE")) {
    ScriptedSolver::instance().setStrayFile(strays);
  }
  TraceLog::getInstance()->setFileName("trace.txt");
  TraceLog::getInstance()->setDebug(true);
  if (!Mirvak::initialize()) return 3;

  CTorvaCorbaManager* manager = CTorvaCorbaManager::getInstance();
  static StorageFileNames storageFileNames;
  ICapeUnitReportImpl* report = new ICapeUnitReportImpl("Report Object");
  report->setStorageFileNames(&storageFileNames);
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_var reference = report->_this();
  // The ORB's reference counting owns the servant from here on.
  report->_remove_ref();

  CORBA::String_var text = manager->getOrb()->object_to_string(reference.in());
  if (!writeReference(p_stringReferenceFile, std::string("report ") + text.in() + "\n")) {
    std::fprintf(stderr, "cannot write %s\n", p_stringReferenceFile.c_str());
    return 2;
  }
  manager->runOrb();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <reference file> <working folder>\n", argv[0]);
    return 2;
  }
  if (::chdir(argv[2]) != 0) {
    std::perror(argv[2]);
    return 2;
  }
  try {
    return serve(argv[1]);
  } catch (const CORBA::UserException& e) {
    std::fprintf(stderr, "user exception %s\n", e._name());
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "CORBA exception %s\n", e._name());
  }
  return 1;
}
