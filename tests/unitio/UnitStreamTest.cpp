/*
 * Fixture helpers that run the unit in this process. SetUp takes the CORBA manager. buildUnit
 * loads solver rules and a case, then creates the ProbeUnit with its ports. connect and
 * connectRemote attach material objects to ports, and endUnit tears it all down. m_nCommandsBefore
 * marks where the solver's command log stood at the last build or connect, so sent returns only
 * later commands. The free functions build expected MaterialCall records, and expectCalls compares
 * them with recorded ones, value lists within a tolerance.
 */
#include "UnitStreamTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CTorvaCorbaManager.h"
#include "ICapeUnitPortImpl.h"
#include "Mirvak.h"

using namespace CAPEOPEN100::Common::Error;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort;

namespace {

// What the unit's frame sends while it is built and destroyed.
const char kFrameRules[] =
    "menu exact (rp-host?)\n"
    "answer #f\n"
    "menu prefix exit\\n\n"
    "answer \n";

// Fills p_failure only when the exception downcasts to E, copying its string members so the
// failure outlives the exception; on false p_failure is untouched, so failureOf can try the next
// type.
template <class E>
bool take(CORBA::UserException& p_exception, CapeFailure& p_failure) {
  E* e = E::_downcast(&p_exception);
  if (e == nullptr) return false;
  p_failure.raised = true;
  p_failure.type = e->_name();
  p_failure.code = e->code;
  p_failure.description = static_cast<const char*>(e->description);
  p_failure.scope = static_cast<const char*>(e->scope);
  p_failure.interfaceName = static_cast<const char*>(e->interfaceName);
  p_failure.operation = static_cast<const char*>(e->operation);
  p_failure.moreInfo = static_cast<const char*>(e->moreInfo);
  return true;
}

}  // namespace

void UnitStreamTest::SetUp() {
  CapeServantTest::SetUp();
  m_pManager = CTorvaCorbaManager::getInstance();
}

void UnitStreamTest::TearDown() {
  // The unit and the ORB end before the base fixture's own teardown.
  endUnit();
  CapeServantTest::TearDown();
}

// A second call skips the unit and manager releases, since both pointers were reset to null, but
// still ends the communication environment.
void UnitStreamTest::endUnit() {
  if (m_pUnit != nullptr) {
    m_pUnit->releaseCollections();
    m_pUnit->_remove_ref();
    m_pUnit = nullptr;
  }
  // Ending the ORB ends the unit, its ports and the stand-ins.
  CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment();
  m_materials.clear();
  if (m_pManager != nullptr) CTorvaCorbaManager::releaseInstance();
  m_pManager = nullptr;
}

void UnitStreamTest::restart() {
  endUnit();
  // Google Test evaluates the streamed message only on failure, so front() is only reached when
  // unhandled commands exist; the check runs before reset() clears them.
  EXPECT_TRUE(solver().unhandled().empty()) << "unhandled: " << solver().unhandled().front();
  solver().reset();
  // A temporary ofstream opened with trunc empties the trace file, so the next case's trace checks
  // see only its own lines.
  std::ofstream(m_directory.file("trace.txt"), std::ios::trunc);
  Mirvak::resetCaseCaches();
  Mirvak::resetSpeciesCaches();
  m_pManager = CTorvaCorbaManager::getInstance();
}

void UnitStreamTest::buildUnit(const CapeCase& p_case, const std::string& p_stringRules,
                               bool p_bParameters) {
  loadFixture(p_stringRules);
  // The test's rules load before the frame rules, and the earlier rules win.
  loadFixture(kFrameRules);
  install(p_case);
  m_pUnit = new ProbeUnit("KIRVEN Corba Solver");
  m_pUnit->m_pCapeCollectionPorts->createPorts();
  if (p_bParameters) m_pUnit->m_pCapeCollectionParameters->createParameters();
  // Commands sent while the unit was built are left out of sent().
  m_nCommandsBefore = solver().commands().size();
}

SimulatorMaterialObject& UnitStreamTest::connect(const std::string& p_stringPort) {
  SimulatorMaterialObject* material = new SimulatorMaterialObject(p_stringPort);
  // The ServantBase_var takes the reference from new and keeps the servant alive until endUnit
  // clears m_materials.
  m_materials.emplace_back(material);
  CORBA::Object_var reference = material->activate(m_pManager->getRootPoa());
  CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var object =
      CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject::_narrow(
          reference.in());
  ICapeUnitPortImpl* port = m_pUnit->m_pCapeCollectionPorts->getPortImpl(p_stringPort.c_str());
  EXPECT_NE(nullptr, port) << p_stringPort;
  if (port != nullptr) port->Connect(object.in());
  // Calls and commands made during Connect are dropped, so the test sees only what follows.
  material->clearCalls();
  m_nCommandsBefore = solver().commands().size();
  return *material;
}

void UnitStreamTest::connectRemote(const SimulatorProcess& p_simulator,
                                   const std::string& p_stringPort,
                                   const std::string& p_stringName) {
  CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var material =
      p_simulator.narrow<CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject>(
          m_pManager->getOrb().in(), p_stringName);
  // A failing ASSERT returns from this void function early, leaving the port unconnected and the
  // command mark unchanged.
  ASSERT_FALSE(CORBA::is_nil(material.in())) << p_stringName;
  ICapeUnitPortImpl* port = m_pUnit->m_pCapeCollectionPorts->getPortImpl(p_stringPort.c_str());
  ASSERT_NE(nullptr, port) << p_stringPort;
  port->Connect(material.in());
  m_nCommandsBefore = solver().commands().size();
}

ICapeUnitPort::_ptr_type UnitStreamTest::port(const std::string& p_stringName) {
  CORBA::Object_var item = m_pUnit->m_pCapeCollectionPorts->ItemByName(p_stringName.c_str());
  return ICapeUnitPort::_narrow(item.in());
}

void UnitStreamTest::setMaterialNames(const std::vector<std::string>& p_astringNames) {
  m_pUnit->m_astringMaterialNames.length(static_cast<CORBA::ULong>(p_astringNames.size()));
  for (CORBA::ULong i = 0; i < p_astringNames.size(); ++i) {
    m_pUnit->m_astringMaterialNames[i] = p_astringNames[i].c_str();
  }
}

void UnitStreamTest::initDomains(const std::vector<std::string>& p_astringDomains) {
  // One extra slot holds nullptr, which marks the end of the list of copied names.
  char** names = new char*[p_astringDomains.size() + 1];
  for (std::size_t i = 0; i < p_astringDomains.size(); ++i) {
    names[i] = Mirvak::copyString(p_astringDomains[i].c_str());
  }
  names[p_astringDomains.size()] = nullptr;
  m_pUnit->m_flowBalance.init(names);
}

// Only CORBA user exceptions are caught; anything else propagates. With no exception the result
// has raised false and an empty type. A user exception of none of the five listed types is
// recorded by its name only.
UnitStreamTest::Failure UnitStreamTest::failureOf(const std::function<void()>& p_call) {
  Failure failure;
  try {
    p_call();
  } catch (CORBA::UserException& e) {
    if (!take<ECapeUnknown>(e, failure) && !take<ECapeSolvingError>(e, failure) &&
        !take<ECapeFailedInitialisation>(e, failure) && !take<ECapeInvalidArgument>(e, failure) &&
        !take<ECapeOutOfResources>(e, failure)) {
      failure.raised = true;
      failure.type = e._name();
    }
  }
  return failure;
}

void UnitStreamTest::expectLoggedSolvingError(const Failure& p_failure, long p_lCode,
                                              const std::string& p_stringDescription,
                                              const std::string& p_stringOperation) const {
  EXPECT_EQ("ECapeSolvingError", p_failure.type);
  EXPECT_EQ(p_lCode, p_failure.code);
  EXPECT_EQ(p_stringDescription, p_failure.description);
  EXPECT_EQ(p_stringOperation, p_failure.operation);
  // Also checks that the description reached the trace file, so the unit logged the error as well
  // as raising it.
  EXPECT_TRUE(traceHas(p_stringDescription)) << p_stringDescription;
}

std::vector<std::string> UnitStreamTest::sent() {
  const std::vector<std::string> all = solver().commands();
  // Guards against a log no longer than the mark, e.g. after the solver was reset, where begin()
  // plus the mark would run past end().
  if (m_nCommandsBefore >= all.size()) return {};
  return std::vector<std::string>(all.begin() + static_cast<long>(m_nCommandsBefore), all.end());
}

std::vector<std::string> UnitStreamTest::sent(const std::vector<std::string>& p_astringPrefixes) {
  std::vector<std::string> found;
  for (const std::string& command : sent()) {
    for (const std::string& prefix : p_astringPrefixes) {
      // compare(0, size, prefix) == 0 means the command starts with the prefix, so an empty prefix
      // matches every command; the break adds each command at most once.
      if (command.compare(0, prefix.size(), prefix) == 0) {
        found.push_back(command);
        break;
      }
    }
  }
  return found;
}

bool UnitStreamTest::inOrder(const std::vector<std::string>& p_astringLines,
                             const std::vector<std::string>& p_astringExpected) {
  // A greedy subsequence match, e.g. lines a, x, b against a, b gives true and against b, a gives
  // false; an empty expected list is always true.
  std::size_t next = 0;
  for (const std::string& line : p_astringLines) {
    if (next < p_astringExpected.size() && line == p_astringExpected[next]) ++next;
  }
  return next == p_astringExpected.size();
}

MaterialCall getProp(const std::string& p_stringProperty, const std::string& p_stringPhase,
                     const std::vector<std::string>& p_astringCompIds,
                     const std::string& p_stringBasis) {
  // Arguments in order: property, phase, component id list, an empty calc type, basis.
  return MaterialCall{"",
                      "GetProp",
                      {p_stringProperty, p_stringPhase, SimulatorCall::list(p_astringCompIds), "",
                       p_stringBasis}};
}

MaterialCall setProp(const std::string& p_stringProperty, const std::string& p_stringPhase,
                     const std::vector<std::string>& p_astringCompIds,
                     const std::string& p_stringBasis, const std::vector<double>& p_adValues) {
  return MaterialCall{"",
                      "SetProp",
                      {p_stringProperty, p_stringPhase, SimulatorCall::list(p_astringCompIds), "",
                       p_stringBasis, SimulatorCall::list(p_adValues)}};
}

MaterialCall flash(const std::string& p_stringType) {
  // The second argument is the text of an empty list.
  return MaterialCall{"", "CalcEquilibrium", {p_stringType, "[]"}};
}

MaterialCall plainCall(const std::string& p_stringOperation) {
  return MaterialCall{"", p_stringOperation, {}};
}

std::vector<std::string> texts(const std::vector<MaterialCall>& p_calls) {
  std::vector<std::string> out;
  for (const MaterialCall& call : p_calls) out.push_back(call.text());
  return out;
}

namespace {

// The numbers of a recorded value list such as "[0.25 0.75]"; false for any
// other argument.
bool numbers(const std::string& p_stringArgument, std::vector<double>& p_adValues) {
  // "[]" parses as an empty list and returns true; "[0.5 x]" returns false because strtod stops at
  // x.
  if (p_stringArgument.size() < 2 || p_stringArgument.front() != '[' ||
      p_stringArgument.back() != ']')
    return false;
  std::istringstream in(p_stringArgument.substr(1, p_stringArgument.size() - 2));
  p_adValues.clear();
  for (std::string word; in >> word;) {
    char* end = nullptr;
    p_adValues.push_back(std::strtod(word.c_str(), &end));
    if (*end != '\0') return false;
  }
  return true;
}

}  // namespace

void expectCalls(const std::vector<MaterialCall>& p_expected,
                 const std::vector<MaterialCall>& p_actual) {
  // On a count mismatch the recorded texts are printed and the comparison stops.
  ASSERT_EQ(p_expected.size(), p_actual.size()) << ::testing::PrintToString(texts(p_actual));
  for (std::size_t i = 0; i < p_expected.size(); ++i) {
    const MaterialCall& expected = p_expected[i];
    const MaterialCall& actual = p_actual[i];
    // Every failure in this iteration carries the actual call's text.
    SCOPED_TRACE(actual.text());
    EXPECT_EQ(expected.m_stringOperation, actual.m_stringOperation);
    ASSERT_EQ(expected.m_astringArguments.size(), actual.m_astringArguments.size());
    for (std::size_t a = 0; a < expected.m_astringArguments.size(); ++a) {
      std::vector<double> want;
      std::vector<double> got;
      // Compares numerically only when both sides parse as lists and the expected one is not
      // empty, e.g. want 2000 allows 0.002 and want 0.5 allows 1e-6; otherwise the texts must
      // match exactly.
      if (!numbers(expected.m_astringArguments[a], want) ||
          !numbers(actual.m_astringArguments[a], got) || want.empty()) {
        EXPECT_EQ(expected.m_astringArguments[a], actual.m_astringArguments[a]);
        continue;
      }
      ASSERT_EQ(want.size(), got.size()) << actual.m_astringArguments[a];
      for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_NEAR(want[k], got[k], 1e-6 * std::max(1.0, std::fabs(want[k])));
    }
  }
}
