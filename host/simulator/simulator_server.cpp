// torva-simulator: serves the simulator stand-ins a script describes
// (SimulatorObjectSet) in a process of their own, so that the unit's calls
// to them travel over the wire.
//
//   torva-simulator REFERENCE-FILE SCRIPT-FILE CALL-FILE [--lifetime SECONDS] [--no-records]
//                   [ORB options]
//
// Writes one "NAME REFERENCE" line per stand-in to the reference file once
// it serves (written aside and renamed, so that a reader never sees half of
// it), appends every call to the call file, and serves until it is killed.
// With --no-records the stand-ins record no call at all and the call file
// is left alone: a benchmark's timed peer does nothing but answer.
// It ends with the process that started it, and in any case after the
// lifetime (default 120 seconds). It listens on loopback unless an ORB
// option says otherwise. A bad script ends it with status 2 and the reason
// on standard error.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <omniORB4/CORBA.h>

#include "SimulatorObjectSet.h"

namespace {

bool writeAtomically(const std::string& p_stringPath, const std::string& p_stringText) {
  const std::string partial = p_stringPath + ".partial";
  {
    std::ofstream out(partial);
    out << p_stringText;
    if (!out.flush()) return false;
  }
  return std::rename(partial.c_str(), p_stringPath.c_str()) == 0;
}

bool readFile(const std::string& p_stringPath, std::string& p_stringText) {
  std::ifstream in(p_stringPath);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  p_stringText = text.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: %s <reference file> <script file> <call file> [--lifetime SECONDS] "
                 "[--no-records] [ORB options]\n",
                 argv[0]);
    return 2;
  }
  unsigned lifetime = 120;
  std::vector<char*> orbArguments{argv[0]};
  bool endpointGiven = false;
  bool keepRecords = true;
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--lifetime") == 0 && i + 1 < argc) {
      lifetime = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
      continue;
    }
    if (std::strcmp(argv[i], "--no-records") == 0) {
      keepRecords = false;
      continue;
    }
    if (std::strncmp(argv[i], "-ORBendPoint", 12) == 0) endpointGiven = true;
    orbArguments.push_back(argv[i]);
  }
  alarm(lifetime);
  static char endpointOption[] = "-ORBendPoint";
  static char loopback[] = "giop:tcp:127.0.0.1:";
  if (!endpointGiven) {
    orbArguments.push_back(endpointOption);
    orbArguments.push_back(loopback);
  }
  orbArguments.push_back(nullptr);

  std::string script;
  if (!readFile(argv[2], script)) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  try {
    int orbArgc = static_cast<int>(orbArguments.size()) - 1;
    CORBA::ORB_var orb = CORBA::ORB_init(orbArgc, orbArguments.data());
    CORBA::Object_var object = orb->resolve_initial_references("RootPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(object.in());
    PortableServer::POAManager_var manager = poa->the_POAManager();
    manager->activate();
    SimulatorObjectSet objects(script, argv[3], keepRecords);
    if (!writeAtomically(argv[1], objects.activate(poa.in(), orb.in()))) {
      std::fprintf(stderr, "cannot write %s\n", argv[1]);
      return 2;
    }
    orb->run();
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "CORBA exception %s\n", e._name());
    return 1;
  }
  return 0;
}
