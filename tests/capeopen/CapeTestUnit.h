#ifndef TORVA_TESTS_CAPE_TEST_UNIT_H
#define TORVA_TESTS_CAPE_TEST_UNIT_H

#include "CAPEOPEN100.hh"
#include "CTorvaCorbaServer.h"

class ICapeCollectionImpl;

// Plays the unit's part around its two collections, over ICapeUtilities:
// built, it holds "Parameter Collection" with the logger reference parameter
// and an empty "Port Collection", as the unit's constructor leaves them.
// Initialize does what restoring a case does for them: attach the logger
// named by "TorvaSolver_LoggerIOR" (unless "-1"), then fill both from the
// case. Terminate ends the ORB loop.
class CapeTestUnit : public CTorvaCorbaServer<POA_CAPEOPEN100::Common::Utilities::ICapeUtilities> {
 public:
  CapeTestUnit();
  ~CapeTestUnit() override;

  CAPEOPEN100::Common::Collection::ICapeCollection_ptr GetParameters() override;
  CAPEOPEN100::Common::Collection::ICapeCollection_ptr getPorts();
  void SetSimulationContext(CORBA::Object_ptr p_pContext) override;
  void Initialize() override;
  void Terminate() override;
  void Edit() override;

 private:
  void attachLogger();

  ICapeCollectionImpl* m_pParameters;
  ICapeCollectionImpl* m_pPorts;
};

#endif
