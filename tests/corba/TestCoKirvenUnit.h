/*
 * Declares the co-simulation unit servant that TestCoKirvenUnit.cpp implements. It depends on the
 * probe header because every operation is wrapped in an UpcallProbe::Scope. The members hold only
 * what the setters are given, and the fixed answers need no members.
 */
#ifndef TORVA_TESTS_TEST_CO_KIRVEN_UNIT_H
#define TORVA_TESTS_TEST_CO_KIRVEN_UNIT_H

#include <string>

#include "CTorvaCorbaServer.h"
#include "TORVA.hh"
#include "UpcallProbe.h"

// A co-simulation unit with no solver behind it: names and numbers are
// kept, everything else answers empty. terminate() shuts the ORB down.
class TestCoKirvenUnit : public CTorvaCorbaServer<POA_TORVA::ICoKirvenUnit> {
public:
  // The probe is neither owned nor deleted here and may be null. When it is not null, it must
  // outlive every upcall.
  explicit TestCoKirvenUnit(UpcallProbe* p_pProbe);

  // The reference getSchemeControllerInstance answers; nil by default.
  void setSchemeController(CORBA::Object_ptr p_pController);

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
  // Not owned by the unit. It is null when upcalls are not to be counted.
  UpcallProbe* m_pProbe;
  std::string m_stringName;
  std::string m_stringDescription;
  // Written by setNrIterations and read by none of the shown operations.
  CORBA::Long m_iIterations;
  // Shared by both input setters and both output getters, which is how the echo works.
  CORBA::Float m_fInput;
  CORBA::Long m_iVerbosity;
  // Released by the _var when the unit is destroyed; it starts nil.
  CORBA::Object_var m_pController;
  TORVA::ICoLogger_var m_pLogger;
};

#endif
