#ifndef TORVA_TESTS_PIPE_FIXTURE_H
#define TORVA_TESTS_PIPE_FIXTURE_H

#include <string>

#include "UnitCase.h"
#include "SimulatorMaterialObject.h"
#include "UnitServantTest.h"

// The pipe case restored in a unit of this process, with a feed of 25 mol/s
// of air at 2 bar and 300 K on "feed" and an empty stream on "product". The
// working directory holds the case's files, plain and compressed.
class PipeFixture : public UnitServantTest {
protected:
  void SetUp() override;

  // Loads the case and restores a new unit from "pipe.cas".
  void restore(const UnitCase& p_case);
  // Connects the two streams to their ports.
  void connect();
  void restoreAndConnect(const UnitCase& p_case) {
    restore(p_case);
    connect();
  }
  // The case variable cape-open/param/<name>.
  std::string caseParameter(const std::string& p_stringName);

  TestableUnit* m_pUnit = nullptr;
  PortableServer::Servant_var<SimulatorMaterialObject> m_feed;
  PortableServer::Servant_var<SimulatorMaterialObject> m_product;
};

#endif
