/*
 * Gives the generic port the model-port flag it asks for, false from construction until
 * setModelPort changes it.
 */
#include "ICapeUnitPortImpl.h"

ICapeUnitPortImpl::ICapeUnitPortImpl(const char* p_szName, CapePortDirection p_ePortDirection)
    : ICapeUnitPortImplGeneric(p_szName, p_ePortDirection), m_bModelPort(false) {
  log(3, "Entering ICapeUnitPortImpl Constructor");
}

bool ICapeUnitPortImpl::isModelPort() { return m_bModelPort; }

void ICapeUnitPortImpl::setModelPort(bool p_bModelPort) { m_bModelPort = p_bModelPort; }
