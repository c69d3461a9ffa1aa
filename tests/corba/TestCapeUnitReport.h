/*
 * Declares the report servant that TestCapeUnit hands out. Its operations keep strings or answer
 * fixed values, and none of them raises an exception. The string it returns as its component name
 * is the same one a test finds named in the exception from TestCapeUnit's Calculate.
 */
#ifndef TORVA_TESTS_TEST_CAPE_UNIT_REPORT_H
#define TORVA_TESTS_TEST_CAPE_UNIT_REPORT_H

#include <string>

#include "CAPEOPEN100.hh"
#include "CTorvaCorbaServer.h"

// A unit report with no solver behind it: GetImageReport answers the
// report's name as bytes.
class TestCapeUnitReport
    : public CTorvaCorbaServer<POA_CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport> {
public:
  // Starts with the name "Report Object", the text also named in TestCapeUnit's Calculate
  // exception.
  TestCapeUnitReport();

  char* GetComponentName() override;
  void SetComponentName(const char* name) override;
  char* GetComponentDescription() override;
  void SetComponentDescription(const char* desc) override;

  CAPEOPEN100::Common::Types::CapeArrayString* GetReports() override;
  char* GetSelectedReport() override;
  void SetSelectedReport(const char* report) override;
  char* ProduceReport() override;
  CAPEOPEN100::Business::UnitOp::Unit::CapeArrayOctet* GetImageReport(
      const char* reportName) override;
  CORBA::Boolean Destroy() override;

private:
  std::string m_stringName;
  std::string m_stringDescription;
  // Empty until SetSelectedReport sets it.
  std::string m_stringSelectedReport;
};

#endif
