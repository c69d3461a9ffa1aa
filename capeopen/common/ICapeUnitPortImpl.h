#ifndef TORVA_ICAPE_UNIT_PORT_IMPL_H
#define TORVA_ICAPE_UNIT_PORT_IMPL_H

#include "ICapeUnitPortImplGeneric.h"

// A port of the unit: an inlet, outlet or unique multiphase port of the
// case, or a model port. The creating collection sets the model-port flag
// once, right after construction.
class ICapeUnitPortImpl : public ICapeUnitPortImplGeneric {
 public:
  ICapeUnitPortImpl(const char* p_szName, CapePortDirection p_ePortDirection);

  bool isModelPort() override;
  void setModelPort(bool p_bModelPort);

 private:
  bool m_bModelPort;
};

#endif
