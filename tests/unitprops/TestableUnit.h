#ifndef TORVA_TESTS_TESTABLE_UNIT_H
#define TORVA_TESTS_TESTABLE_UNIT_H

#include <string>
#include <vector>

#include "ICapeCollectionImpl.h"
#include "ICapeUnitImpl.h"

// The unit with the state that Calculate's set-up and inlet pass would
// leave, set directly by the tests.
class TestableUnit : public ICapeUnitImpl {
public:
  TestableUnit() : ICapeUnitImpl("KIRVEN Corba Solver") {}

  // The unit's own destructor leaves the collections to Terminate.
  using ICapeUnitImplGeneric::releaseCollections;

  ICapeCollectionImpl* ports() { return m_pCapeCollectionPorts; }

  // The component list and its count, as setMaterialNames leaves them.
  void setComponents(const std::vector<std::string>& p_astringNames) {
    m_astringMaterialNames.length(static_cast<CORBA::ULong>(p_astringNames.size()));
    for (std::size_t i = 0; i < p_astringNames.size(); ++i) {
      m_astringMaterialNames[static_cast<CORBA::ULong>(i)] = p_astringNames[i].c_str();
    }
    m_clNrComponents = static_cast<CORBA::Long>(p_astringNames.size());
  }
  void setComponentCount(CORBA::Long p_iCount) { m_clNrComponents = p_iCount; }
  // The molecular weights, as the inlet pass leaves them.
  void setMolecularWeightValues(const std::vector<double>& p_adWeights) {
    m_adMolecularWeights.length(static_cast<CORBA::ULong>(p_adWeights.size()));
    for (std::size_t i = 0; i < p_adWeights.size(); ++i) {
      m_adMolecularWeights[static_cast<CORBA::ULong>(i)] = p_adWeights[i];
    }
  }
  void setMolecularWeightsKnown(bool p_bKnown) { m_bMolecularWeightsSet = p_bKnown; }

  std::vector<double> concentrationExponents() const {
    std::vector<double> values;
    for (CORBA::ULong i = 0; i < m_adConcentrationExponents.length(); ++i) {
      values.push_back(m_adConcentrationExponents[i]);
    }
    return values;
  }
  bool hasReactionObject() const { return !CORBA::is_nil(m_pCapeReactionChemistry.in()); }
  const PropertyTable2D& propertyTable() const { return m_propertyTable; }
};

#endif
