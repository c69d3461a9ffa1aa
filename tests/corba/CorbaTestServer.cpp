// A server process for the transport's tests: serves one of each test
// servant and writes their references, one "name reference" line each, to
// the file named by its first argument. The ORB is initialised on the main
// thread and, unless "--same-thread" follows, runs on a second thread, as in
// the host's multi-threaded mode. Every other argument goes to the ORB.
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CTorvaCorbaManager.h"
#include "CTorvaCorbaManagerTestSeam.h"
#include "TestCapeUnit.h"
#include "TestCapeUnitReport.h"
#include "TestCoKirvenUnit.h"
#include "TestCoLogger.h"
#include "TestLogger.h"
#include "TestSchemeController.h"
#include "UpcallProbe.h"

namespace {

std::string toString(CORBA::ORB_ptr p_pOrb, CORBA::Object_ptr p_pObject) {
  CORBA::String_var text = p_pOrb->object_to_string(p_pObject);
  return text.in();
}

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

int serve(const std::string& p_stringPath, bool p_bSameThread) {
  CTorvaCorbaManager* manager = CTorvaCorbaManager::getInstance();
  CORBA::ORB_ptr orb = manager->getOrb().in();
  UpcallProbe probe;

  TestCapeUnit* unit = new TestCapeUnit();
  TestCapeUnitReport* report = new TestCapeUnitReport();
  TestSchemeController* controller = new TestSchemeController(&probe);
  TestCoKirvenUnit* coUnit = new TestCoKirvenUnit(&probe);
  TestLogger* logger = new TestLogger();
  TestCoLogger* coLogger = new TestCoLogger();

  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_var reportReference = report->_this();
  unit->setReportObject(reportReference.in());
  TORVA::ICoKirvenSchemeController_var controllerReference = controller->_this();
  coUnit->setSchemeController(controllerReference.in());
  unit->registerAsMainService();

  CORBA::String_var unitIor = unit->getIORString();
  CORBA::String_var unitIorAgain = unit->getIORString();
  CORBA::Object_var mainService = CTorvaCorbaManagerTestSeam::getMainService(manager);
  CORBA::Object_var coUnitReference = coUnit->_this();
  CORBA::Object_var loggerReference = logger->_this();
  CORBA::Object_var coLoggerReference = coLogger->_this();

  std::string text;
  text += "unit " + std::string(unitIor.in()) + "\n";
  text += "unit-again " + std::string(unitIorAgain.in()) + "\n";
  text += "main " + toString(orb, mainService.in()) + "\n";
  text += "report " + toString(orb, reportReference.in()) + "\n";
  text += "controller " + toString(orb, controllerReference.in()) + "\n";
  text += "co-unit " + toString(orb, coUnitReference.in()) + "\n";
  text += "logger " + toString(orb, loggerReference.in()) + "\n";
  text += "co-logger " + toString(orb, coLoggerReference.in()) + "\n";
  if (!writeReferences(p_stringPath, text)) {
    std::fprintf(stderr, "cannot write %s\n", p_stringPath.c_str());
    return 2;
  }

  auto loop = [&probe, manager]() {
    probe.setLoopThread(std::this_thread::get_id());
    manager->runOrb();
  };
  if (p_bSameThread) {
    loop();
  } else {
    std::exception_ptr failure;
    std::thread server([&loop, &failure]() {
      try {
        loop();
      } catch (...) {
        failure = std::current_exception();
      }
    });
    server.join();
    if (failure) std::rethrow_exception(failure);
  }

  // The loop has ended: give the servants and the manager back.
  for (PortableServer::ServantBase* servant :
       std::vector<PortableServer::ServantBase*>{unit, report, controller, coUnit, logger,
                                                 coLogger}) {
    servant->_remove_ref();
  }
  CTorvaCorbaManager::releaseInstance();
  CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <reference file> [--same-thread] [ORB arguments]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  bool sameThread = false;
  std::vector<char*> orbArguments{argv[0]};
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--same-thread") == 0) {
      sameThread = true;
    } else {
      orbArguments.push_back(argv[i]);
    }
  }
  CTorvaCorbaManager::setOrbArguments(static_cast<int>(orbArguments.size()), orbArguments.data());
  try {
    return serve(path, sameThread);
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "CORBA exception %s\n", e._name());
  }
  return 1;
}
