#ifndef TORVA_ICAPE_UNIT_IMPL_GENERIC_H
#define TORVA_ICAPE_UNIT_IMPL_GENERIC_H

#include <string>

#include "CAPEOPEN100.hh"
#include "ICapeIdentificationImplGeneric.h"
#include "StorageFileNames.h"

class ICapeCollectionImpl;

// The unit as the CAPE-OPEN 1.0 standard defines it for every unit: its
// port and parameter collections, report object, validation status, and
// the persistence and utility operations that need no solver. What needs
// the solver is left to ICapeUnitImpl.
class ICapeUnitImplGeneric
    : public ICapeIdentificationImplGeneric<POA_CAPEOPEN100::Business::UnitOp::Unit::ICapeUnit> {
public:
  typedef CAPEOPEN100::Common::Types::CapeValidationStatus CapeValidationStatus;
  typedef CAPEOPEN100::Common::Collection::ICapeCollection_ptr ICapeCollectionPtr;

  explicit ICapeUnitImplGeneric(const char* p_szName);
  ~ICapeUnitImplGeneric() override;

  ICapeUnitImplGeneric(const ICapeUnitImplGeneric&) = delete;
  ICapeUnitImplGeneric& operator=(const ICapeUnitImplGeneric&) = delete;

  // ICapePropertySetPersist: the unit keeps no property set.
  CORBA::Boolean InitProperties() override;
  void LoadProperties(CosPropertyService::PropertySet_ptr p_pPropertySet) override;
  void SaveProperties(CosPropertyService::PropertySet_ptr p_pPropertySet) override;

  // ICapeUtilities.
  ICapeCollectionPtr GetParameters() override;
  void SetSimulationContext(CORBA::Object_ptr p_pSimulationContext) override;
  void Terminate() override;
  // There is no editor: ECapeNoImpl.
  void Edit() override;

  // ICapeUnit.
  ICapeCollectionPtr GetPorts() override;
  CORBA::Boolean Validate(CAPEOPEN100::Common::Types::CapeString_out p_szMessage) override;
  CapeValidationStatus GetValStatus() override;
  CORBA::Boolean Destroy() override;

  // Attaches the remote logger named by "TorvaSolver_LoggerIOR" to the unit
  // and both collections; false while there is none to attach. A logger
  // that fails later is dropped and m_bLoggerConnected cleared, so that a
  // later attach step attaches the next value the simulator sets, even the
  // same reference; the dropped value itself is not attached again.
  bool attemptTorvaLoggerConnection();

protected:
  // Gives up the unit's references to both collections and forgets them.
  void releaseCollections();
  // Terminate ends the unit's service: the unit and every servant it handed
  // the simulator's logger to let go of it, so that no later line (the
  // servants' destructors' included) goes to a logger that may have gone
  // with the simulator. Not a failure of the logger: nothing is recorded.
  void letGoOfLogger() noexcept;

  ICapeCollectionImpl* m_pCapeCollectionParameters;
  ICapeCollectionImpl* m_pCapeCollectionPorts;
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_var m_pCapeUnitReport;
  CapeValidationStatus m_eValidationStatus;
  CAPEOPEN100::Common::Collection::ICapeCollection_var m_pCapeCollectionReactionParameters;
  CAPEOPEN100::Business::PhyProp::Reactions::ICapeReactionChemistry_var m_pCapeReactionChemistry;
  StorageFileNames m_storageFileNames;
  bool m_bLoggerConnected;

private:
  // A logger failed; the value count of "TorvaSolver_LoggerIOR" it was
  // attached from, which is not attached again.
  bool m_bLoggerDropped;
  unsigned long m_ulDroppedLoggerValue;
};

#endif
