#ifndef TORVA_TESTS_UNIT_STREAM_TEST_H
#define TORVA_TESTS_UNIT_STREAM_TEST_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CapeCase.h"
#include "CapeServantTest.h"
#include "ProbeUnit.h"
#include "SimulatorMaterialObject.h"
#include "SimulatorProcess.h"

// A CAPE-OPEN user exception by its members; type empty when none was raised.
struct CapeFailure {
  bool raised = false;
  std::string type;
  long code = 0;
  std::string description, scope, interfaceName, operation, moreInfo;
};

// The unit in this process over the scripted solver, with its ports made
// from a case and stand-in material objects connected to them. Each test
// ends the ORB, and with it the unit and every servant.
class UnitStreamTest : public CapeServantTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the rules (before the case's own, so they win), the case's
  // fixture, and builds the unit with the case's ports; with
  // p_bParameters also its parameters.
  void buildUnit(const CapeCase& p_case, const std::string& p_stringRules,
                 bool p_bParameters = false);
  // Ends the unit and forgets the solver's rules, for the next case of a
  // table; the commands so far must all have been handled.
  void restart();
  // A new stand-in connected to the port; it lives until the test ends.
  SimulatorMaterialObject& connect(const std::string& p_stringPort);
  // Connects the port to the material object of that name that the
  // simulator process serves.
  void connectRemote(const SimulatorProcess& p_simulator, const std::string& p_stringPort,
                     const std::string& p_stringName);
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_ptr port(const std::string& p_stringName);

  void setMaterialNames(const std::vector<std::string>& p_astringNames);
  void initDomains(const std::vector<std::string>& p_astringDomains);

  typedef CapeFailure Failure;
  // The CAPE-OPEN user exception the call raised, by its members.
  static Failure failureOf(const std::function<void()>& p_call);
  // The failure is an ECapeSolvingError of that code, description and
  // operation, and its description went to the trace file as well.
  void expectLoggedSolvingError(const Failure& p_failure, long p_lCode,
                                const std::string& p_stringDescription,
                                const std::string& p_stringOperation) const;

  // Commands sent since the unit was built, and those beginning with one
  // of the prefixes.
  std::vector<std::string> sent();
  std::vector<std::string> sent(const std::vector<std::string>& p_astringPrefixes);
  // The servants' log lines at level 0 (those the trace file takes with
  // debug tracing off) are not told apart: every line of the trace file.
  std::vector<std::string> trace() const { return traceLines(); }
  // True when the lines appear in this order (others may stand between).
  static bool inOrder(const std::vector<std::string>& p_astringLines,
                      const std::vector<std::string>& p_astringExpected);

  ProbeUnit* m_pUnit = nullptr;

private:
  void endUnit();

  std::size_t m_nCommandsBefore = 0;
  std::vector<PortableServer::ServantBase_var> m_materials;
  CTorvaCorbaManager* m_pManager = nullptr;
};

// The material-object stand-in's record of a call.
typedef SimulatorCall MaterialCall;
MaterialCall getProp(const std::string& p_stringProperty, const std::string& p_stringPhase,
                     const std::vector<std::string>& p_astringCompIds,
                     const std::string& p_stringBasis);
MaterialCall setProp(const std::string& p_stringProperty, const std::string& p_stringPhase,
                     const std::vector<std::string>& p_astringCompIds,
                     const std::string& p_stringBasis, const std::vector<double>& p_adValues);
MaterialCall flash(const std::string& p_stringType);
MaterialCall plainCall(const std::string& p_stringOperation);
std::vector<std::string> texts(const std::vector<MaterialCall>& p_calls);
// The calls match one for one; the numbers of value lists within a
// relative 1e-6, every other argument exactly.
void expectCalls(const std::vector<MaterialCall>& p_expected,
                 const std::vector<MaterialCall>& p_actual);

#endif
