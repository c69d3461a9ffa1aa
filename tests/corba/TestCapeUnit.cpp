/*
 * Implements a CAPE-OPEN unit servant whose operations do no solving and exist to exercise the
 * transport. Name, description and validation status are held in members. The report reference
 * given to setReportObject is handed back by GetReportObject and carried inside the exception that
 * Calculate raises. Restore and Save raise the prebuilt static exceptions, so a test can compare
 * every member it receives against them.
 */
#include "TestCapeUnit.h"

#include <cstring>

using namespace CAPEOPEN100::Common;

// Its members mix quotes, a trailing newline, a blank field and a lone space, so text that has
// crossed the wire can be compared character for character.
const Error::ECapeSolvingError TestCapeUnit::kSolvingError(
    12, "ERROR:  The solver \"diverged\".\n", " ", "ICapeUnit", "Calculate", "see the transcript");
// Its numeric members are a negative value, a value near the double range and a fraction, so they
// test the exact transfer of floating-point values.
const Error::ECapeOutOfResources TestCapeUnit::kOutOfResources(
    9, "Memory allocation failure.", "", "ICapeUnit", "GetReportObject", "", -1.5, 2.5e300, 0.125,
    "bytes");
const Error::ECapeFailedInitialisation TestCapeUnit::kFailedInitialisation(
    1, "Unable to create ports collection.", " ", "ICapeCollection", "createPorts",
    "Solver unable to create ports collection.");
const Error::ECapeUnknown TestCapeUnit::kUnknown(1, "Unknown Error in KIRVEN solver.", "",
                                                 "ICapeUnit", "Restore", "");
const TORVA::ETorvaUnknown TestCapeUnit::kTorvaUnknown(3, "the logger is gone", "", "ILogger",
                                                       "logMessage", "");

TestCapeUnit::TestCapeUnit()
    : m_stringName("No Name"),
      m_stringDescription("No Description"),
      m_eValidationStatus(Types::CAPE_NOT_VALIDATED) {}

// Duplicating the reference lets the _var member own a reference of its own. Any reference it held
// before is released.
void TestCapeUnit::setReportObject(
    CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_ptr p_pReport) {
  m_pReport = CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport::_duplicate(p_pReport);
}

// The ORB frees the returned string, so a heap copy is handed out and never the member's own
// buffer.
char* TestCapeUnit::GetComponentName() { return CORBA::string_dup(m_stringName.c_str()); }

void TestCapeUnit::SetComponentName(const char* name) { m_stringName = name; }

char* TestCapeUnit::GetComponentDescription() {
  return CORBA::string_dup(m_stringDescription.c_str());
}

void TestCapeUnit::SetComponentDescription(const char* desc) { m_stringDescription = desc; }

CORBA::Boolean TestCapeUnit::InitProperties() { return true; }

void TestCapeUnit::LoadProperties(CosPropertyService::PropertySet_ptr) {}

void TestCapeUnit::SaveProperties(CosPropertyService::PropertySet_ptr) {}

Collection::ICapeCollection_ptr TestCapeUnit::GetParameters() {
  return Collection::ICapeCollection::_nil();
}

void TestCapeUnit::SetSimulationContext(CORBA::Object_ptr) {}

void TestCapeUnit::Initialize() {}

void TestCapeUnit::Edit() {}

// Passing false means the ORB does not wait for requests still in progress, so this upcall can
// shut the ORB down without blocking on itself.
void TestCapeUnit::Terminate() { manager->getOrb()->shutdown(false); }

void TestCapeUnit::SetReactionObject(CORBA::Object_ptr) {}

// If setReportObject was never called, the exception carries a nil reference.
void TestCapeUnit::Calculate() {
  throw Error::ECapeBadCOParameter(5, "Bad parameter", "", "ICapeUnit", "Calculate", "",
                                   "Report Object", m_pReport.in());
}

Collection::ICapeCollection_ptr TestCapeUnit::GetPorts() {
  return Collection::ICapeCollection::_nil();
}

// The status stays CAPE_NOT_VALIDATED until the first Validate call, and from then on it is
// CAPE_INVALID.
CORBA::Boolean TestCapeUnit::Validate(Types::CapeString_out message) {
  message = CORBA::string_dup("Unit has no inlet or outlet");
  m_eValidationStatus = Types::CAPE_INVALID;
  return false;
}

Types::CapeValidationStatus TestCapeUnit::GetValStatus() { return m_eValidationStatus; }

// The caller releases the returned reference, so it is duplicated; it is nil when no report was
// set.
CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_ptr TestCapeUnit::GetReportObject() {
  return CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport::_duplicate(m_pReport.in());
}

CORBA::Boolean TestCapeUnit::Destroy() {
  CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment();
  return true;
}

// A name that matches none of the five returns normally without raising anything.
void TestCapeUnit::Restore(const char* storage) {
  if (std::strcmp(storage, "ECapeSolvingError") == 0) throw kSolvingError;
  if (std::strcmp(storage, "ECapeOutOfResources") == 0) throw kOutOfResources;
  if (std::strcmp(storage, "ECapeFailedInitialisation") == 0) throw kFailedInitialisation;
  if (std::strcmp(storage, "ECapeUnknown") == 0) throw kUnknown;
  if (std::strcmp(storage, "ETorvaUnknown") == 0) throw kTorvaUnknown;
}

void TestCapeUnit::Save(const char*) { throw kSolvingError; }
