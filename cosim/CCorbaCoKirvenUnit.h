#ifndef TORVA_CCORBA_CO_KIRVEN_UNIT_H
#define TORVA_CCORBA_CO_KIRVEN_UNIT_H

#include <string>

#include "CCoKirvenReports.h"
#include "CCoLogQueue.h"
#include "CTorvaCorbaServer.h"
#include "TORVA.hh"

class CCorbaSchemeController;

// The co-simulation unit: the main service when the server type is
// "ICoKirvenUnit". It loads and saves cases and data, iterates, sets and
// reads the case's input and output parameters and serves reports; every
// solver command goes through its own scheme controller.
class CCorbaCoKirvenUnit : public CTorvaCorbaServer<POA_TORVA::ICoKirvenUnit> {
public:
  // Activates the servant and publishes its reference in the case variable
  // co-simulation/ior_ICoKirvenUnit.
  CCorbaCoKirvenUnit();
  ~CCorbaCoKirvenUnit() override;

  char* getComponentName() override;
  void setComponentName(const char* componentName) override;
  char* getComponentDescription() override;
  void setComponentDescription(const char* componentDescription) override;
  void calculate() override;
  void setNrIterations(CORBA::Long nrIterations) override;
  void loadCase(const char* fileName) override;
  void loadData(const char* fileName) override;
  void saveCase(const char* fileName) override;
  void saveData(const char* fileName) override;
  CORBA::Long getNrInputParameters() override;
  char* getInputParameterNameByIndex(CORBA::Long index) override;
  void setInputParameterValueByIndex(CORBA::Long index, CORBA::Float value) override;
  void setInputParameterValueByName(const char* parameterName, CORBA::Float value) override;
  CORBA::Long getNrOutputParameters() override;
  char* getOutputParameterNameByIndex(CORBA::Long index) override;
  CORBA::Float getOutputParameterValueByIndex(CORBA::Long index) override;
  CORBA::Float getOutputParameterValueByName(const char* parameterName) override;
  CORBA::Long getNrReports() override;
  char* getReportNameByIndex(CORBA::Long index) override;
  char* getReportDescription(const char* reportName) override;
  TORVA::CoOctetBuffer* getReportBuffer(const char* reportName, const char* reportPath) override;
  void terminate() override;
  CORBA::Object_ptr getSchemeControllerInstance() override;
  CORBA::Object_ptr getCapeUnitControllerInstance() override;
  void setMaximumVerbosity(CORBA::Long verbosity) override;
  void setLoggingObject(TORVA::ICoLogger_ptr logger) override;

private:
  CCorbaCoKirvenUnit(const CCorbaCoKirvenUnit&) = delete;
  CCorbaCoKirvenUnit& operator=(const CCorbaCoKirvenUnit&) = delete;

  void log(CORBA::Long p_lLevel, const std::string& p_stringText);
  // What begins each log line of a unit of that name.
  static std::string logPrefix(const std::string& p_stringName);
  void publishIOR();
  // Sends a case or data file command (rc, rd, wc, wd) for the file.
  void sendFileCommand(const char* p_szCommand, const char* p_szFileName);
  // The number in a text-interface answer after the echo of the command.
  CORBA::Long readCount(const char* p_szCommand);
  // The token at the index of the list that the command answers; "" when
  // there is none.
  std::string readNameByIndex(const char* p_szCommand, CORBA::Long p_lIndex);

  std::string m_stringComponentName;
  // Made once for each name, not for each line.
  std::string m_stringLogPrefix;
  std::string m_stringComponentDescription;
  std::string m_stringIOR;
  CCorbaSchemeController* m_pSchemeController;
  CCoLogQueue m_logQueue;
  CORBA::Long m_lNrIterations;
  CCoKirvenReports m_reports;
};

#endif
