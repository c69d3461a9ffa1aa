#ifndef TORVA_TESTS_UNIT_PROPS_TEST_H
#define TORVA_TESTS_UNIT_PROPS_TEST_H

#include <functional>
#include <string>
#include <vector>

#include "BridgeTest.h"
#include "CTorvaCorbaManager.h"
#include "SimulatorMaterialObject.h"
#include "SimulatorProcess.h"
#include "TempDir.h"
#include "TestableUnit.h"
#include "SimulatorLogger.h"

// The unit servant in this process over the scripted solver, its log lines
// recorded by a remote logger in the same process, and stand-in material
// objects connected to its ports. Servants are called as plain objects or
// through collocated references from this (the ORB's main) thread.
class UnitPropsTest : public BridgeTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Ends the unit and the ORB, and starts again with a fresh solver and
  // ORB, for the next case of a table.
  void restart();

  // The unit over a case with these inlet, outlet and model inlet ports
  // (Scheme lists); the commands sent until then are forgotten.
  void makeUnit(const std::string& p_stringInlets, const std::string& p_stringOutlets,
                const std::string& p_stringModelInlets = "()");
  // A new stand-in connected to the port; it lives as long as the ORB.
  SimulatorMaterialObject* connect(const std::string& p_stringPort);
  // Connects the port to the material object of that name that the
  // simulator process serves.
  void connectRemote(const SimulatorProcess& p_simulator, const std::string& p_stringPort,
                     const std::string& p_stringName);
  // A new simulator stand-in activated in the ORB's main-thread POA, which
  // keeps it alive; so are the parts it activates itself.
  template <class S>
  S* activate(S* p_pServant) {
    p_pServant->setDefaultPoa(m_pManager->getRootPoa());
    CORBA::Object_var reference = p_pServant->_this();
    p_pServant->_remove_ref();
    return p_pServant;
  }

  std::vector<std::string> commands() { return solver().commands(); }
  // The commands that begin with one of the prefixes, in order.
  std::vector<std::string> commandsStartingWith(const std::vector<std::string>& p_astringPrefixes);

  // Runs the call and checks every member of the CAPE-OPEN exception it
  // must raise.
  template <class E>
  static void expectCapeError(const std::function<void()>& p_call, long p_iCode,
                              const std::string& p_stringDescription,
                              const std::string& p_stringScope,
                              const std::string& p_stringInterface,
                              const std::string& p_stringOperation,
                              const std::string& p_stringMoreInfo) {
    try {
      p_call();
      ADD_FAILURE() << "no exception raised";
    } catch (const E& e) {
      EXPECT_EQ(p_iCode, e.code);
      EXPECT_EQ(p_stringDescription, std::string(e.description.in()));
      EXPECT_EQ(p_stringScope, std::string(e.scope.in()));
      EXPECT_EQ(p_stringInterface, std::string(e.interfaceName.in()));
      EXPECT_EQ(p_stringOperation, std::string(e.operation.in()));
      EXPECT_EQ(p_stringMoreInfo, std::string(e.moreInfo.in()));
    }
  }

  // The unit's log lines at one level (0 errors and warnings, 3 traces),
  // or all, in order, without the component name the unit puts before each.
  std::vector<std::string> logTexts(int p_iLevel) const;
  std::vector<std::string> logTexts() const;
  bool logHas(int p_iLevel, const std::string& p_stringText) const;

  // Molecular weights a material object may give that the solver cannot
  // take, and the refusal the unit gives for one of them.
  struct UnusableWeight {
    const char* m_szLabel;
    double m_dWeight;
    const char* m_szShown;
  };
  static const std::vector<UnusableWeight>& unusableWeights();
  static std::string unusableWeightMessage(const std::string& p_stringCompound,
                                           const UnusableWeight& p_weight);

  TestableUnit* m_pUnit = nullptr;
  // The unit's remote logger.
  SimulatorLogger* m_pLog = nullptr;
  TempDir m_directory;

private:
  // Gives the unit up and ends the ORB, which ends every servant.
  void endUnit();

  CTorvaCorbaManager* m_pManager = nullptr;
};

#endif
