#ifndef TORVA_TESTS_TEST_CAPE_UNIT_H
#define TORVA_TESTS_TEST_CAPE_UNIT_H

#include <string>

#include "CAPEOPEN100.hh"
#include "CTorvaCorbaServer.h"

// A CAPE-OPEN unit with no solver behind it, for the transport's tests.
//   Restore(name)   raises the exception of that name ("ECapeSolvingError",
//                   "ECapeOutOfResources", "ECapeFailedInitialisation",
//                   "ECapeUnknown", "ETorvaUnknown") with the members below;
//                   no CAPE-OPEN operation declares the last
//   Save(any)       raises ECapeSolvingError, which Save does not declare
//   Calculate()     raises ECapeBadCOParameter naming the report object
//   Terminate()     shuts the ORB down
//   Destroy()       ends the communication environment
class TestCapeUnit : public CTorvaCorbaServer<POA_CAPEOPEN100::Business::UnitOp::Unit::ICapeUnit> {
public:
  static const CAPEOPEN100::Common::Error::ECapeSolvingError kSolvingError;
  static const CAPEOPEN100::Common::Error::ECapeOutOfResources kOutOfResources;
  static const CAPEOPEN100::Common::Error::ECapeFailedInitialisation kFailedInitialisation;
  static const CAPEOPEN100::Common::Error::ECapeUnknown kUnknown;
  static const TORVA::ETorvaUnknown kTorvaUnknown;

  TestCapeUnit();

  void setReportObject(CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_ptr p_pReport);

  char* GetComponentName() override;
  void SetComponentName(const char* name) override;
  char* GetComponentDescription() override;
  void SetComponentDescription(const char* desc) override;

  CORBA::Boolean InitProperties() override;
  void LoadProperties(CosPropertyService::PropertySet_ptr propertySet) override;
  void SaveProperties(CosPropertyService::PropertySet_ptr propertySet) override;

  CAPEOPEN100::Common::Collection::ICapeCollection_ptr GetParameters() override;
  void SetSimulationContext(CORBA::Object_ptr simContext) override;
  void Initialize() override;
  void Terminate() override;
  void Edit() override;

  void SetReactionObject(CORBA::Object_ptr reactionObject) override;

  void Calculate() override;
  CAPEOPEN100::Common::Collection::ICapeCollection_ptr GetPorts() override;
  CORBA::Boolean Validate(CAPEOPEN100::Common::Types::CapeString_out message) override;
  CAPEOPEN100::Common::Types::CapeValidationStatus GetValStatus() override;
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_ptr GetReportObject() override;
  CORBA::Boolean Destroy() override;
  void Restore(const char* storage) override;
  void Save(const char* storage) override;

private:
  std::string m_stringName;
  std::string m_stringDescription;
  CAPEOPEN100::Common::Types::CapeValidationStatus m_eValidationStatus;
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_var m_pReport;
};

#endif
