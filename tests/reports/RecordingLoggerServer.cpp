// A remote logger in a process of its own, so that the catalogue's log calls
// travel over loopback CORBA. Usage:
//   reports_logger_server <record file> [--raise]
// Prints its object reference on the first line of standard output, then
// appends "<type>\t<message>" to the record file for every logMessage (line
// breaks in the message written as "\n"), or, with --raise, answers every
// call with ETorvaUnknown. Ends when standard input closes or after two
// minutes, whichever comes first.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "TORVA.hh"

namespace {

class RecordingLogger : public POA_TORVA::ILogger {
public:
  RecordingLogger(const std::string& p_stringFile, bool p_bRaise)
      : m_stringFile(p_stringFile), m_bRaise(p_bRaise) {}

  void logMessage(TORVA::LogType p_eType, const char* p_szMessage) override {
    raiseWhenAsked();
    std::string message;
    for (const char* c = p_szMessage; *c; ++c) message += *c == '\n' ? std::string("\\n") : std::string(1, *c);
    std::ofstream file(m_stringFile, std::ios::app);
    file << static_cast<int>(p_eType) << "\t" << message << "\n";
  }
  void popUpMessage(const char*) override { raiseWhenAsked(); }
  TORVA::AnswerType popUpYesNoQuestion(const char*) override {
    raiseWhenAsked();
    return TORVA::ANSWER_YES;
  }
  TORVA::AnswerType popUpOkCancelQuestion(const char*) override {
    raiseWhenAsked();
    return TORVA::ANSWER_OK;
  }

private:
  void raiseWhenAsked() const {
    if (m_bRaise) throw TORVA::ETorvaUnknown(1, "refused", "", "ILogger", "logMessage", "");
  }
  std::string m_stringFile;
  bool m_bRaise;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  alarm(120);
  const std::string file = argv[1];
  const bool raise = argc > 2 && std::strcmp(argv[2], "--raise") == 0;
  int orbArgc = 1;
  CORBA::ORB_var orb = CORBA::ORB_init(orbArgc, argv);
  CORBA::Object_var object = orb->resolve_initial_references("RootPOA");
  PortableServer::POA_var poa = PortableServer::POA::_narrow(object);
  PortableServer::POAManager_var manager = poa->the_POAManager();
  manager->activate();

  RecordingLogger* servant = new RecordingLogger(file, raise);
  PortableServer::ObjectId_var id = poa->activate_object(servant);
  servant->_remove_ref();
  CORBA::Object_var reference = poa->id_to_reference(id);
  CORBA::String_var ior = orb->object_to_string(reference);
  std::printf("%s\n", ior.in());
  std::fflush(stdout);

  std::thread watcher([&orb]() {
    char c;
    while (read(0, &c, 1) > 0) {
    }
    orb->shutdown(false);
  });
  orb->run();
  watcher.join();
  orb->destroy();
  return 0;
}
