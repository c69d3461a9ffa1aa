#ifndef TORVA_TESTS_TEST_SCHEME_CONTROLLER_H
#define TORVA_TESTS_TEST_SCHEME_CONTROLLER_H

#include <map>
#include <string>

#include "CTorvaCorbaServer.h"
#include "TORVA.hh"
#include "UpcallProbe.h"

// A scheme controller that stands in for the solver: it keeps uploaded
// files in memory and answers a few test commands.
//   execScheme("sleep N")              sleeps N milliseconds
//   execSchemeToString("probe")        the probe's summary
//   execSchemeToString("checksum F")   FNV-1a of the kept file F, in hex
//   execSchemeToString("call-logger R") logs through the ICoLogger of the
//                                      stringified reference R and answers
//                                      "ok" or the CORBA exception's name
class TestSchemeController : public CTorvaCorbaServer<POA_TORVA::ICoKirvenSchemeController> {
public:
  explicit TestSchemeController(UpcallProbe* p_pProbe);

  void execScheme(const char* command) override;
  char* execSchemeToString(const char* command) override;
  void doMenuCommand(const char* command) override;
  char* doMenuCommandToString(const char* command) override;
  void setRpVar(const char* variableName, const char* value) override;
  char* getRpVar(const char* variableName) override;
  void uploadFile(const char* fileName, const TORVA::CoOctetBuffer& content) override;
  TORVA::CoOctetBuffer* downloadFile(const char* fileName) override;
  void setMaximumVerbosity(CORBA::Long verbosity) override;
  void setLoggingObject(TORVA::ICoLogger_ptr logger) override;

private:
  std::string callLogger(const char* p_szReference);

  UpcallProbe* m_pProbe;
  std::map<std::string, TORVA::CoOctetBuffer> m_mapFiles;
  std::map<std::string, std::string> m_mapVariables;
  CORBA::Long m_iVerbosity;
  TORVA::ICoLogger_var m_pLogger;
};

#endif
