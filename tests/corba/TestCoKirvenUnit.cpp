/*
 * Implements a co-simulation unit servant. Every operation opens an UpcallProbe::Scope before
 * anything else, so the probe counts each upcall, notes the thread it ran on and tracks how many
 * overlap. Names, the iteration count, one float input, verbosity, the logger and the scheme
 * controller are stored in members. Counts and names are fixed: one input, one output and no
 * reports. terminate shuts the ORB down without waiting.
 */
#include "TestCoKirvenUnit.h"

// The probe may be null, because Scope skips a null probe, so the unit also works without one.
TestCoKirvenUnit::TestCoKirvenUnit(UpcallProbe* p_pProbe)
    : m_pProbe(p_pProbe),
      m_stringName("No Name"),
      m_stringDescription("No Description"),
      m_iIterations(0),
      m_fInput(0.0f),
      m_iVerbosity(0) {}

// The duplicate gives the _var member its own reference and releases any earlier one.
void TestCoKirvenUnit::setSchemeController(CORBA::Object_ptr p_pController) {
  m_pController = CORBA::Object::_duplicate(p_pController);
}

char* TestCoKirvenUnit::getComponentName() {
  // The scope's destructor calls leave on every exit path, so the active count drops even when the
  // operation throws.
  UpcallProbe::Scope scope(m_pProbe);
  return CORBA::string_dup(m_stringName.c_str());
}

void TestCoKirvenUnit::setComponentName(const char* componentName) {
  UpcallProbe::Scope scope(m_pProbe);
  m_stringName = componentName;
}

char* TestCoKirvenUnit::getComponentDescription() {
  UpcallProbe::Scope scope(m_pProbe);
  return CORBA::string_dup(m_stringDescription.c_str());
}

void TestCoKirvenUnit::setComponentDescription(const char* componentDescription) {
  UpcallProbe::Scope scope(m_pProbe);
  m_stringDescription = componentDescription;
}

// Does no work, but still counts as an upcall, so it can be used to time or count round trips.
void TestCoKirvenUnit::calculate() { UpcallProbe::Scope scope(m_pProbe); }

void TestCoKirvenUnit::setNrIterations(CORBA::Long nrIterations) {
  UpcallProbe::Scope scope(m_pProbe);
  m_iIterations = nrIterations;
}

void TestCoKirvenUnit::loadCase(const char*) { UpcallProbe::Scope scope(m_pProbe); }
void TestCoKirvenUnit::loadData(const char*) { UpcallProbe::Scope scope(m_pProbe); }
void TestCoKirvenUnit::saveCase(const char*) { UpcallProbe::Scope scope(m_pProbe); }
void TestCoKirvenUnit::saveData(const char*) { UpcallProbe::Scope scope(m_pProbe); }

CORBA::Long TestCoKirvenUnit::getNrInputParameters() {
  UpcallProbe::Scope scope(m_pProbe);
  return 1;
}

// Every index answers "input", because the unit has only that one parameter.
char* TestCoKirvenUnit::getInputParameterNameByIndex(CORBA::Long) {
  UpcallProbe::Scope scope(m_pProbe);
  return CORBA::string_dup("input");
}

// The index setter and the name setter both write the same float, whatever index or name is given.
void TestCoKirvenUnit::setInputParameterValueByIndex(CORBA::Long, CORBA::Float value) {
  UpcallProbe::Scope scope(m_pProbe);
  m_fInput = value;
}

void TestCoKirvenUnit::setInputParameterValueByName(const char*, CORBA::Float value) {
  UpcallProbe::Scope scope(m_pProbe);
  m_fInput = value;
}

CORBA::Long TestCoKirvenUnit::getNrOutputParameters() {
  UpcallProbe::Scope scope(m_pProbe);
  return 1;
}

char* TestCoKirvenUnit::getOutputParameterNameByIndex(CORBA::Long) {
  UpcallProbe::Scope scope(m_pProbe);
  return CORBA::string_dup("output");
}

// The output echoes the input, so a float can be seen to cross both ways.
CORBA::Float TestCoKirvenUnit::getOutputParameterValueByIndex(CORBA::Long) {
  UpcallProbe::Scope scope(m_pProbe);
  return m_fInput;
}

CORBA::Float TestCoKirvenUnit::getOutputParameterValueByName(const char*) {
  UpcallProbe::Scope scope(m_pProbe);
  return m_fInput;
}

CORBA::Long TestCoKirvenUnit::getNrReports() {
  UpcallProbe::Scope scope(m_pProbe);
  return 0;
}

char* TestCoKirvenUnit::getReportNameByIndex(CORBA::Long) {
  UpcallProbe::Scope scope(m_pProbe);
  return CORBA::string_dup("");
}

char* TestCoKirvenUnit::getReportDescription(const char*) {
  UpcallProbe::Scope scope(m_pProbe);
  return CORBA::string_dup("");
}

// The caller owns the returned buffer, which is empty.
TORVA::CoOctetBuffer* TestCoKirvenUnit::getReportBuffer(const char*, const char*) {
  UpcallProbe::Scope scope(m_pProbe);
  return new TORVA::CoOctetBuffer();
}

// With false, shutdown does not wait for this call to end, so a call made from inside the loop
// does not block itself.
void TestCoKirvenUnit::terminate() {
  UpcallProbe::Scope scope(m_pProbe);
  manager->getOrb()->shutdown(false);
}

// The caller releases the result, so it is duplicated; it is nil until setSchemeController is
// called.
CORBA::Object_ptr TestCoKirvenUnit::getSchemeControllerInstance() {
  UpcallProbe::Scope scope(m_pProbe);
  return CORBA::Object::_duplicate(m_pController.in());
}

CORBA::Object_ptr TestCoKirvenUnit::getCapeUnitControllerInstance() {
  UpcallProbe::Scope scope(m_pProbe);
  return CORBA::Object::_nil();
}

void TestCoKirvenUnit::setMaximumVerbosity(CORBA::Long verbosity) {
  UpcallProbe::Scope scope(m_pProbe);
  m_iVerbosity = verbosity;
}

// Keeps the caller's logger alive by giving the member its own reference.
void TestCoKirvenUnit::setLoggingObject(TORVA::ICoLogger_ptr logger) {
  UpcallProbe::Scope scope(m_pProbe);
  m_pLogger = TORVA::ICoLogger::_duplicate(logger);
}
