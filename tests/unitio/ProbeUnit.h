#ifndef TORVA_TESTS_PROBE_UNIT_H
#define TORVA_TESTS_PROBE_UNIT_H

#include "ICapeCollectionImpl.h"
#include "ICapeUnitImpl.h"

// The unit with the state its stream operations read and write opened to
// the tests.
class ProbeUnit : public ICapeUnitImpl {
public:
  using ICapeUnitImpl::ICapeUnitImpl;

  using ICapeUnitImplGeneric::m_eValidationStatus;
  using ICapeUnitImplGeneric::m_pCapeCollectionParameters;
  using ICapeUnitImplGeneric::m_pCapeCollectionPorts;
  using ICapeUnitImplGeneric::releaseCollections;
  using ICapeUnitImpl::m_adMolecularWeights;
  using ICapeUnitImpl::m_afKirvenInletPressures;
  using ICapeUnitImpl::m_afTMOInletPressures;
  using ICapeUnitImpl::m_astringMaterialNames;
  using ICapeUnitImpl::m_bCalculatePressureDrop;
  using ICapeUnitImpl::m_bDenseDiscretePhaseModel;
  using ICapeUnitImpl::m_bEulerianMultiphase;
  using ICapeUnitImpl::m_bMolecularWeightsSet;
  using ICapeUnitImpl::m_bTimeAverageOutputs;
  using ICapeUnitImpl::m_bUsePVFFlash;
  using ICapeUnitImpl::m_clNrComponents;
  using ICapeUnitImpl::m_flowBalance;
  using ICapeUnitImpl::m_timeAverageStore;
};

#endif
