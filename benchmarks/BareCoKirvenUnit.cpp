// The least a co-simulation server can do: a plain omniORB servant of the
// unit's interface, answering from memory. By default, like the library's,
// it serves from a POA of the main-thread model, so that every request is
// handed to the thread that runs the ORB loop; with "root" it serves from
// the root POA, on the ORB's own thread that took the request, to show what
// that hand-off costs. The benchmarks hold the library's server against it.
//
//   torva_bare_servant <file for the reference> <download size in bytes> [root]
#include <cstdio>
#include <fstream>
#include <string>

#include <omniORB4/CORBA.h>

#include "TORVA.hh"

namespace {

// Hands out the same bytes on every download, as a file would give them.
class BareController : public POA_TORVA::ICoKirvenSchemeController {
public:
  // The sequence gets room for p_nSize octets, then that length. Each octet is i*31 cut to 8 bits,
  // so octet 9 holds 279 mod 256 = 23; the content is fixed and is the same on every call.
  explicit BareController(CORBA::ULong p_nSize) : m_bytes(p_nSize) {
    m_bytes.length(p_nSize);
    for (CORBA::ULong i = 0; i < p_nSize; ++i) m_bytes[i] = static_cast<CORBA::Octet>(i * 31);
  }
  void execScheme(const char*) override {}
  char* execSchemeToString(const char*) override { return CORBA::string_dup(""); }
  void doMenuCommand(const char*) override {}
  char* doMenuCommandToString(const char*) override { return CORBA::string_dup(""); }
  void setRpVar(const char*, const char*) override {}
  char* getRpVar(const char*) override { return CORBA::string_dup(""); }
  void uploadFile(const char*, const TORVA::CoOctetBuffer&) override {}
  TORVA::CoOctetBuffer* downloadFile(const char*) override {
    // Each download returns a new sequence copied from the stored one, which the ORB frees once it
    // has sent it; m_bytes is never changed.
    return new TORVA::CoOctetBuffer(m_bytes);
  }
  void setMaximumVerbosity(CORBA::Long) override {}
  void setLoggingObject(TORVA::ICoLogger_ptr) override {}

private:
  TORVA::CoOctetBuffer m_bytes;
};

class BareUnit : public POA_TORVA::ICoKirvenUnit {
public:
  BareUnit(CORBA::ORB_ptr p_orb, CORBA::Object_ptr p_controller)
      : m_orb(CORBA::ORB::_duplicate(p_orb)), m_controller(CORBA::Object::_duplicate(p_controller)) {}
  char* getComponentName() override { return CORBA::string_dup("noname"); }
  void setComponentName(const char*) override {}
  char* getComponentDescription() override { return CORBA::string_dup(""); }
  void setComponentDescription(const char*) override {}
  void calculate() override {}
  void setNrIterations(CORBA::Long) override {}
  void loadCase(const char*) override {}
  void loadData(const char*) override {}
  void saveCase(const char*) override {}
  void saveData(const char*) override {}
  CORBA::Long getNrInputParameters() override { return 0; }
  char* getInputParameterNameByIndex(CORBA::Long) override { return CORBA::string_dup(""); }
  void setInputParameterValueByIndex(CORBA::Long, CORBA::Float) override {}
  void setInputParameterValueByName(const char*, CORBA::Float) override {}
  CORBA::Long getNrOutputParameters() override { return 0; }
  char* getOutputParameterNameByIndex(CORBA::Long) override { return CORBA::string_dup(""); }
  CORBA::Float getOutputParameterValueByIndex(CORBA::Long) override { return 0; }
  CORBA::Float getOutputParameterValueByName(const char*) override { return 0; }
  CORBA::Long getNrReports() override { return 0; }
  char* getReportNameByIndex(CORBA::Long) override { return CORBA::string_dup(""); }
  char* getReportDescription(const char*) override { return CORBA::string_dup(""); }
  TORVA::CoOctetBuffer* getReportBuffer(const char*, const char*) override {
    return new TORVA::CoOctetBuffer();
  }
  // shutdown(false) does not wait for requests in progress, so it may be called from inside this
  // request; orb->run() in main then returns.
  void terminate() override { m_orb->shutdown(false); }
  CORBA::Object_ptr getSchemeControllerInstance() override {
    // The caller takes ownership of the returned reference, so it is duplicated and m_controller
    // keeps its own.
    return CORBA::Object::_duplicate(m_controller.in());
  }
  CORBA::Object_ptr getCapeUnitControllerInstance() override { return CORBA::Object::_nil(); }
  void setMaximumVerbosity(CORBA::Long) override {}
  void setLoggingObject(TORVA::ICoLogger_ptr) override {}

private:
  CORBA::ORB_var m_orb;
  CORBA::Object_var m_controller;
};

}  // namespace

int main(int argc, char** argv) {
  // "root" counts only as the third argument with exactly four in all; any other fourth argument
  // gets the usage line.
  const bool onRootPoa = argc == 4 && std::string(argv[3]) == "root";
  if (argc != 3 && !onRootPoa) {
    std::fprintf(stderr, "usage: torva_bare_servant REFERENCE_FILE DOWNLOAD_SIZE [root]\n");
    return 2;
  }
  // The same 1 GiB message limit as the client's, and an endpoint on loopback with no port, so the
  // system picks one.
  const char* options[][2] = {{"giopMaxMsgSize", "1073741824"},
                              {"endPoint", "giop:tcp:127.0.0.1:"},
                              {nullptr, nullptr}};
  // The ORB sees only the program name, so the server's own arguments are never read as ORB
  // options.
  int orbArgc = 1;
  char* orbArgv[] = {argv[0], nullptr};
  CORBA::ORB_var orb = CORBA::ORB_init(orbArgc, orbArgv, "omniORB4", options);
  CORBA::Object_var object = orb->resolve_initial_references("RootPOA");
  PortableServer::POA_var rootPoa = PortableServer::POA::_narrow(object.in());
  PortableServer::POAManager_var manager = rootPoa->the_POAManager();
  // The servants go on the root POA unless they go on a child POA "bare" of the main-thread model,
  // which hands each request to the thread in orb->run().
  PortableServer::POA_var poa = PortableServer::POA::_duplicate(rootPoa.in());
  if (!onRootPoa) {
    CORBA::PolicyList policies;
    policies.length(1);
    policies[0] = rootPoa->create_thread_policy(PortableServer::MAIN_THREAD_MODEL);
    poa = rootPoa->create_POA("bare", manager.in(), policies);
    // create_POA copies the policies, so the policy object can be destroyed once the POA exists.
    policies[0]->destroy();
  }
  // Requests are held back until the manager is active.
  manager->activate();
  BareController* controller = new BareController(static_cast<CORBA::ULong>(std::stoul(argv[2])));
  PortableServer::ObjectId_var controllerId = poa->activate_object(controller);
  CORBA::Object_var controllerReference = poa->id_to_reference(controllerId.in());
  // The POA holds its own count on the servant after activate_object, so dropping the one from new
  // leaves the POA as its only owner.
  controller->_remove_ref();
  // The unit keeps the controller's reference and hands duplicates of it out from
  // getSchemeControllerInstance.
  BareUnit* unit = new BareUnit(orb.in(), controllerReference.in());
  PortableServer::ObjectId_var id = poa->activate_object(unit);
  CORBA::Object_var reference = poa->id_to_reference(id.in());
  CORBA::String_var ior = orb->object_to_string(reference.in());
  {
    // The reference is written to a ".partial" file and renamed into place, so a reader polling
    // the path finds either no file or the whole line.
    const std::string partial = std::string(argv[1]) + ".partial";
    std::ofstream(partial) << ior.in() << '\n';
    std::rename(partial.c_str(), argv[1]);
  }
  unit->_remove_ref();
  // Blocks until terminate shuts the ORB down, then the ORB is destroyed.
  orb->run();
  orb->destroy();
  return 0;
}
