/*
 * Implements a report servant that has one fixed report. It keeps the name, the description and
 * the selected report as plain strings. GetImageReport echoes the report name it is given as raw
 * bytes.
 */
#include "TestCapeUnitReport.h"

#include <cstring>

TestCapeUnitReport::TestCapeUnitReport()
    : m_stringName("Report Object"), m_stringDescription("No Description") {}

char* TestCapeUnitReport::GetComponentName() { return CORBA::string_dup(m_stringName.c_str()); }

void TestCapeUnitReport::SetComponentName(const char* name) { m_stringName = name; }

char* TestCapeUnitReport::GetComponentDescription() {
  return CORBA::string_dup(m_stringDescription.c_str());
}

void TestCapeUnitReport::SetComponentDescription(const char* desc) { m_stringDescription = desc; }

// The sequence is built with room for one element, and length(1) then makes that one slot hold the
// fixed report name.
CAPEOPEN100::Common::Types::CapeArrayString* TestCapeUnitReport::GetReports() {
  CAPEOPEN100::Common::Types::CapeArrayString* reports =
      new CAPEOPEN100::Common::Types::CapeArrayString(1);
  reports->length(1);
  (*reports)[0] = CORBA::string_dup("default report");
  return reports;
}

// This is an empty string until SetSelectedReport is called.
char* TestCapeUnitReport::GetSelectedReport() {
  return CORBA::string_dup(m_stringSelectedReport.c_str());
}

void TestCapeUnitReport::SetSelectedReport(const char* report) { m_stringSelectedReport = report; }

char* TestCapeUnitReport::ProduceReport() { return CORBA::string_dup("produced"); }

// The name "abc" gives three octets holding those characters, with no terminating zero because
// strlen leaves it out. An empty name gives an empty sequence.
CAPEOPEN100::Business::UnitOp::Unit::CapeArrayOctet* TestCapeUnitReport::GetImageReport(
    const char* reportName) {
  const CORBA::ULong length = static_cast<CORBA::ULong>(std::strlen(reportName));
  CAPEOPEN100::Business::UnitOp::Unit::CapeArrayOctet* bytes =
      new CAPEOPEN100::Business::UnitOp::Unit::CapeArrayOctet(length);
  bytes->length(length);
  std::memcpy(bytes->get_buffer(), reportName, length);
  return bytes;
}

CORBA::Boolean TestCapeUnitReport::Destroy() { return true; }
