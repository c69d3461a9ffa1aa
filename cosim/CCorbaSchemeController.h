#ifndef TORVA_CCORBA_SCHEME_CONTROLLER_H
#define TORVA_CCORBA_SCHEME_CONTROLLER_H

#include "CCoLogQueue.h"
#include "CTorvaCorbaServer.h"
#include "TORVA.hh"

// Raw access to the solver for a co-simulation client: Scheme and
// text-interface commands, one case variable, whole files of the working
// directory. The co-simulation unit sends its own commands through it too,
// as plain member calls. Client texts are sent as whole commands, never as
// a format.
class CCorbaSchemeController : public CTorvaCorbaServer<POA_TORVA::ICoKirvenSchemeController> {
public:
  CCorbaSchemeController();
  ~CCorbaSchemeController() override;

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

  // For the unit: a logger that failed there is dropped here too, and one
  // that fails here is reported back through the hook.
  void dropLoggerIfSame(TORVA::ICoLogger_ptr p_pFailed);
  void setLoggerFailureHook(CCoLogQueue::FailureHook p_hook);
  // At the server's stop: the waiting lines get the time until the
  // deadline, and what is left is counted (CCoLogQueue::finish).
  void finishLogging(CCoLogSender::Clock::time_point p_deadline);

private:
  CCorbaSchemeController(const CCorbaSchemeController&) = delete;
  CCorbaSchemeController& operator=(const CCorbaSchemeController&) = delete;

  void log(CORBA::Long p_lLevel, const char* p_szText);

  CCoLogQueue m_logQueue;
};

#endif
