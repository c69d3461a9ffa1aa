// A small co-simulation client: it finds the unit that the stand-in host
// published, drives the sample pipe case through the TORVA interface and
// prints what it does. Exit status 0 only when every step worked.
//
//   torva_cosim_demo <variable dump of the host> <folder for the reports>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <omniORB4/CORBA.h>

#include "DemoClient.h"
#include "TORVA.hh"

namespace {

// The client waits for this variable in the dump; its value must be an IOR string.
const char kIorVariable[] = "co-simulation/ior_ICoKirvenUnit";

// Failures go into DemoClient's shared counter.
void check(bool p_bOk, const std::string& p_stringWhat) { DemoClient::check(p_bOk, p_stringWhat); }

// Prints every line the server logs, as it arrives.
class PrintingLogger : public POA_TORVA::ICoLogger {
public:
  // Each line also raises lines(), which run checks right after attaching the logger.
  void logMessage(CORBA::Long level, const char* message) override {
    std::cout << "  [log " << level << "] " << message << '\n';
    ++m_nLines;
  }
  void popupMessage(const char* message) override {
    std::cout << "  [popup] " << message << '\n';
  }
  int lines() const { return m_nLines; }

private:
  int m_nLines = 0;
};

// Every text between <p_szTag> and </p_szTag>, in order.
std::vector<std::string> elements(const std::string& p_stringXml, const std::string& p_stringTag) {
  // Scans left to right, and each match resumes at its closing tag. An opening tag with no close
  // ends the scan, e.g. "<a>x</a><a>y" yields only "x".
  std::vector<std::string> values;
  const std::string open = "<" + p_stringTag + ">", close = "</" + p_stringTag + ">";
  std::size_t at = 0;
  while ((at = p_stringXml.find(open, at)) != std::string::npos) {
    const std::size_t start = at + open.size();
    const std::size_t end = p_stringXml.find(close, start);
    if (end == std::string::npos) break;
    values.push_back(p_stringXml.substr(start, end - start));
    at = end;
  }
  return values;
}

// Appends the part of the format after its slash, then turns slashes and spaces into dashes. For
// example, format "image/jpeg" with report "Residual plot" gives "Residual-plot-jpeg". A format
// without a slash leaves the report name as it is.
std::string fileNameFor(const std::string& p_stringFormat, const std::string& p_stringReport) {
  std::string name = p_stringReport;
  const std::size_t slash = p_stringFormat.find('/');
  if (slash != std::string::npos) name += "-" + p_stringFormat.substr(slash + 1);
  for (char& c : name) {
    if (c == '/' || c == ' ') c = '-';
  }
  return name;
}

// Looks each output up by the name at its index and appends values in index order, which the
// before/after check in run relies on.
void printOutputs(TORVA::ICoKirvenUnit_ptr p_unit, std::vector<float>* p_pValues) {
  const CORBA::Long count = p_unit->getNrOutputParameters();
  for (CORBA::Long i = 0; i < count; ++i) {
    CORBA::String_var name = p_unit->getOutputParameterNameByIndex(i);
    const float value = p_unit->getOutputParameterValueByName(name.in());
    std::printf("    %-20s %14.6g\n", name.in(), value);
    if (p_pValues) p_pValues->push_back(value);
  }
}

void run(CORBA::ORB_ptr p_orb, PortableServer::POA_ptr p_poa, const std::string& p_stringReference,
         const std::string& p_stringOutFolder) {
  CORBA::Object_var object = p_orb->string_to_object(p_stringReference.c_str());
  TORVA::ICoKirvenUnit_var unit = TORVA::ICoKirvenUnit::_narrow(object.in());
  // A reference to another interface narrows to nil; that is counted and the walk stops.
  check(!CORBA::is_nil(unit.in()), "the reference names a co-simulation unit");
  if (CORBA::is_nil(unit.in())) return;

  std::cout << "\n== Attaching a logger: the lines that waited arrive first\n";
  // new leaves one reference held here, and the POA takes its own on activation. The one from new
  // is dropped at the end of run.
  PrintingLogger* logger = new PrintingLogger();
  PortableServer::ObjectId_var loggerId = p_poa->activate_object(logger);
  CORBA::Object_var loggerObject = p_poa->id_to_reference(loggerId.in());
  TORVA::ICoLogger_var loggerReference = TORVA::ICoLogger::_narrow(loggerObject.in());
  unit->setLoggingObject(loggerReference.in());
  // This check runs straight after setLoggingObject, so it passes only if at least two queued
  // lines arrived before that call returned.
  check(logger->lines() >= 2, "the logger received the queued lines");
  unit->setComponentName("Sample pipe");

  std::cout << "\n== Loading the case pipe.cas\n";
  unit->loadCase("pipe.cas");

  std::cout << "\n== Input parameters\n";
  const CORBA::Long inputs = unit->getNrInputParameters();
  for (CORBA::Long i = 0; i < inputs; ++i) {
    CORBA::String_var name = unit->getInputParameterNameByIndex(i);
    std::cout << "    " << name.in() << '\n';
  }
  check(inputs == 4, "four input parameters");
  std::cout << "== Output parameters before iterating\n";
  std::vector<float> before;
  printOutputs(unit.in(), &before);

  std::cout << "\n== Setting inlet-velocity to 1.2 m/s and iterating 20 times\n";
  unit->setInputParameterValueByName("inlet-velocity", 1.2f);
  unit->setNrIterations(20);
  unit->calculate();
  std::cout << "== Output parameters after iterating\n";
  std::vector<float> after;
  printOutputs(unit.in(), &after);
  // The size tests come first so that the indexing stays in range. The first output must change,
  // and the second must be positive.
  check(after.size() == 4 && before.size() == 4 && after[0] != before[0] && after[1] > 0.0f,
        "the outputs responded to the input and the iterations");

  std::cout << "\n== Scheme and text commands through the scheme controller\n";
  CORBA::Object_var controllerObject = unit->getSchemeControllerInstance();
  TORVA::ICoKirvenSchemeController_var controller =
      TORVA::ICoKirvenSchemeController::_narrow(controllerObject.in());
  check(!CORBA::is_nil(controller.in()), "the unit hands out its scheme controller");
  if (CORBA::is_nil(controller.in())) return;
  // The variable is set through the controller, then read back with Scheme to prove the round
  // trip.
  controller->setRpVar("co-simulation/run", "1");
  CORBA::String_var answer = controller->execSchemeToString("(rpgetvar 'co-simulation/run)");
  std::cout << "    (rpgetvar 'co-simulation/run) -> " << answer.in() << '\n';
  check(std::string(answer.in()) == "1", "the case variable was set");
  answer = controller->doMenuCommandToString("solve iterate 3");
  std::cout << "    solve iterate 3 ->\n" << answer.in();

  std::cout << "\n== Moving a file both ways\n";
  // The explicit length keeps the zero byte and the 0xFF byte, which a plain C-string constructor
  // would cut off at the zero. The transfer is thus tested on binary data.
  const std::string sent = std::string("co-simulation input\r\n\0\xff end", 26);
  TORVA::CoOctetBuffer content;
  content.length(static_cast<CORBA::ULong>(sent.size()));
  for (CORBA::ULong i = 0; i < content.length(); ++i) content[i] = static_cast<CORBA::Octet>(sent[i]);
  controller->uploadFile("demo-upload.bin", content);
  TORVA::CoOctetBuffer_var back = controller->downloadFile("demo-upload.bin");
  const std::string received(reinterpret_cast<const char*>(back->get_buffer()), back->length());
  std::cout << "    uploaded " << sent.size() << " bytes, downloaded " << received.size()
            << " bytes, " << (received == sent ? "identical" : "DIFFERENT") << '\n';
  check(received == sent, "the file came back unchanged");

  std::cout << "\n== Reports\n";
  // The result is ignored, so a folder that already exists is fine.
  mkdir(p_stringOutFolder.c_str(), 0755);
  const CORBA::Long reports = unit->getNrReports();
  // Each description must list Report_Format and FileExtension elements that pair up one to one.
  check(reports == 5, "five reports");
  for (CORBA::Long i = 0; i < reports; ++i) {
    CORBA::String_var name = unit->getReportNameByIndex(i);
    CORBA::String_var description = unit->getReportDescription(name.in());
    const std::vector<std::string> formats = elements(description.in(), "Report_Format");
    const std::vector<std::string> extensions = elements(description.in(), "FileExtension");
    check(!formats.empty() && formats.size() == extensions.size(), std::string("a header for ") + name.in());
    // Only the pairs both lists have are written.
    for (std::size_t k = 0; k < formats.size() && k < extensions.size(); ++k) {
      TORVA::CoOctetBuffer_var bytes = unit->getReportBuffer(name.in(), formats[k].c_str());
      const std::string file =
          p_stringOutFolder + "/" + fileNameFor(formats[k], name.in()) + "." + extensions[k];
      std::ofstream out(file, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes->get_buffer()), bytes->length());
      std::printf("    %-22s %-45s %7u bytes -> %s\n", name.in(), formats[k].c_str(),
                  static_cast<unsigned>(bytes->length()), file.c_str());
      // A JPEG starts with the bytes FF D8. Reports with extension jpg must start that way; others
      // only need to be nonempty.
      const bool jpeg = bytes->length() > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
      check(extensions[k] == "jpg" ? jpeg : bytes->length() > 0, "report " + file);
    }
  }

  std::cout << "\n== Terminating the server\n";
  // The logger stays active through Terminate. After that it is deactivated and the reference from
  // new is dropped.
  unit->terminate();
  p_poa->deactivate_object(loggerId.in());
  logger->_remove_ref();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: torva_cosim_demo HOST_VARIABLE_DUMP REPORT_FOLDER\n";
    return 2;
  }
  const std::string folder = argv[2];
  // The walk captures folder by reference; folder outlives the walk because run returns only after
  // the walk has finished.
  return DemoClient::run(
      argv[0], argv[1], kIorVariable,
      [&folder](CORBA::ORB_ptr p_orb, PortableServer::POA_ptr p_poa,
                const std::string& p_stringReference) { run(p_orb, p_poa, p_stringReference, folder); },
      "Demo");
}
