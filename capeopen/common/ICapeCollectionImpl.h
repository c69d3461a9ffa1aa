#ifndef TORVA_ICAPE_COLLECTION_IMPL_H
#define TORVA_ICAPE_COLLECTION_IMPL_H

#include <string>
#include <vector>

#include "ICapeCollectionImplGeneric.h"

// The unit's port collection ("Port Collection") and parameter collection
// ("Parameter Collection"), filled from the case the solver has loaded. A
// second fill replaces the items of the first (the logger's reference
// parameter stays); an item of the same name replaces the old.
class ICapeCollectionImpl : public ICapeCollectionImplGeneric {
 public:
  explicit ICapeCollectionImpl(const char* p_szName);

  // Every inlet, outlet and unique multiphase port of the case, then the
  // model ports. A failure other than the bridge's ECapeFailedInitialisation
  // becomes ECapeFailedInitialisation code 1; ports added before it stay.
  void createPorts() override;
  // Every parameter of the case, then the library's own.
  void createParameters() override;
  void createModelPorts();

 private:
  void addPorts(const std::vector<std::string>& p_astringNames,
                CAPEOPEN100::Business::UnitOp::Unit::CapePortDirection p_eDirection,
                bool p_bModelPorts);
  // One of the library's own parameters, in mode CAPE_OUTPUT; the value,
  // when given, is set once the parameter is in the collection.
  void addOwnParameter(const char* p_szName, CAPEOPEN100::Common::Parameter::CapeParamType p_eType,
                       const char* p_szDescription, const CORBA::Any* p_pValue = nullptr);
  // The number of PCA zones the case lists (option list of
  // "zone-ids-for-pca"), 0 when it has no such option parameter.
  static int countPCAZones();
};

#endif
