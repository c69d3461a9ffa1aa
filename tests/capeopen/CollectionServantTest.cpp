// Collections over the scripted solver: how they fill, order, replace and
// hand out their items.
#include <string>
#include <vector>

#include "CapeServantTest.h"
#include "ICapeCollectionImpl.h"
#include "ICapeUnitPortImpl.h"

using namespace CAPEOPEN100::Common::Parameter;
using CAPEOPEN100::Business::UnitOp::Unit::CAPE_INLET;
using CAPEOPEN100::Business::UnitOp::Unit::CAPE_OUTLET;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var;
using CAPEOPEN100::Common::Error::ECapeFailedInitialisation;

namespace {

// Ten spaces, the separator between the fields of the option texts expected below.
const std::string kTen = "          ";

// Each test starts with a parameter collection holding only the logger reference parameter and an
// empty port collection, built the way CapeTestUnit's constructor builds them.
class CollectionServantTest : public CapeServantTest {
 protected:
  void SetUp() override {
    CapeServantTest::SetUp();
    // Servant_var takes over the new servant's reference and drops it when the fixture is
    // destroyed.
    m_parameters = new ICapeCollectionImpl("Parameter Collection");
    m_parameters->createTorvaSolverLoggerIorParameter();
    m_ports = new ICapeCollectionImpl("Port Collection");
  }

  // The items' names in index order.
  static std::vector<std::string> names(ICapeCollectionImpl& p_collection) {
    std::vector<std::string> out;
    // Walks indexes 0 to Count-1 through the CORBA interface, so the expected lists also check
    // that indexing starts at 0.
    const CORBA::Long count = p_collection.Count();
    for (CORBA::Long i = 0; i < count; ++i) {
      CORBA::Object_var item = p_collection.ItemByIndex(i);
      CAPEOPEN100::Common::Identification::ICapeIdentification_var identified =
          CAPEOPEN100::Common::Identification::ICapeIdentification::_narrow(item.in());
      CORBA::String_var name = identified->GetComponentName();
      out.emplace_back(name.in());
    }
    return out;
  }

  ICapeParameter_var parameter(const char* p_szName) {
    CORBA::Object_var item = m_parameters->ItemByName(p_szName);
    return ICapeParameter::_narrow(item.in());
  }

  std::string stringValue(const char* p_szName) {
    CORBA::Any_var value = parameter(p_szName)->GetValue();
    const char* text = nullptr;
    // A value that is not a string, or a null string, gives a marker text, so a mismatch fails the
    // comparison with a readable value.
    return (value.in() >>= text) && text ? text : "<not a string>";
  }

  PortableServer::Servant_var<ICapeCollectionImpl> m_parameters;
  PortableServer::Servant_var<ICapeCollectionImpl> m_ports;
};

TEST_F(CollectionServantTest, BeforeACaseIsRestoredOnlyTheLoggerReferenceIsThere) {
  EXPECT_EQ(1, m_parameters->Count());
  EXPECT_EQ(std::vector<std::string>{"TorvaSolver_LoggerIOR"}, names(*m_parameters));
  EXPECT_EQ("-1", stringValue("TorvaSolver_LoggerIOR"));
  EXPECT_EQ(CAPE_INPUT, parameter("TorvaSolver_LoggerIOR")->GetMode());
  // Index 1 is one past the single item, and -1 is below the range; both give nil.
  EXPECT_TRUE(CORBA::is_nil(CORBA::Object_var(m_parameters->ItemByIndex(1))));
  EXPECT_TRUE(CORBA::is_nil(CORBA::Object_var(m_parameters->ItemByIndex(-1))));
  // Name lookup is case-sensitive: the lower-cased name finds nothing.
  EXPECT_TRUE(CORBA::is_nil(CORBA::Object_var(m_parameters->ItemByName("torvasolver_loggerior"))));
  // A parameter is not reachable as a port implementation.
  EXPECT_EQ(nullptr, m_parameters->getPortImpl("TorvaSolver_LoggerIOR"));

  EXPECT_EQ(0, m_ports->Count());
  EXPECT_TRUE(CORBA::is_nil(CORBA::Object_var(m_ports->ItemByIndex(0))));
  EXPECT_TRUE(CORBA::is_nil(CORBA::Object_var(m_ports->ItemByName("feed-1"))));
  // The trace text has two spaces before the count, and traceHas needs the whole entry to match
  // exactly.
  EXPECT_TRUE(traceHas("Returning the number in the collection:  0"));
}

struct FillCase {
  CapeCase theCase;
  std::vector<std::string> names;
};

// Every expected list is in byte order, uppercase before lowercase, so each case also checks the
// collection's ordering. Tracing the table: the PCA reports map and velocity-components are
// present for the 2-D cases and the 3-D case answering "(3 4)", but not for "()" or "#f".
// zone-ids-for-pca appears whenever the last argument is non-empty, even "()" or "#f".
// defined-eulerian-phases appears only with two phases.
TEST_F(CollectionServantTest, TheLibrarysOwnParametersJoinTheCasesByDimensionPhasesAndZones) {
  const std::vector<std::string> common = {"TorvaSolver_AvailableReports", "TorvaSolver_Instance",
                                           "TorvaSolver_LoggerIOR"};
  const std::vector<std::string> caseNames = {"converged", "inlet-mode", "inlet-pressure",
                                              "iterations"};
  auto join = [&](std::vector<std::string> p_astringFront, std::vector<std::string> p_astringBack) {
    p_astringFront.insert(p_astringFront.end(), p_astringBack.begin(), p_astringBack.end());
    return p_astringFront;
  };
  const std::vector<FillCase> cases = {
      {CapeCase::standard("2-D, one phase", false, 1, ""),
       join(join(common, {"TorvaSolver_PCAAvailableReportsMap"}),
            join(caseNames, {"velocity-components"}))},
      {CapeCase::standard("2-D, two phases", false, 2, ""),
       join(join(common, {"TorvaSolver_PCAAvailableReportsMap"}),
            join({"converged", "defined-eulerian-phases"},
                 {"inlet-mode", "inlet-pressure", "iterations", "velocity-components"}))},
      {CapeCase::standard("3-D, two phases, PCA zones", true, 2, "(3 4)"),
       join(join(common, {"TorvaSolver_PCAAvailableReportsMap"}),
            join({"converged", "defined-eulerian-phases"},
                 {"inlet-mode", "inlet-pressure", "iterations", "velocity-components",
                  "zone-ids-for-pca"}))},
      {CapeCase::standard("3-D, two phases, no PCA zone", true, 2, "()"),
       join(common, join({"converged", "defined-eulerian-phases"},
                         {"inlet-mode", "inlet-pressure", "iterations", "zone-ids-for-pca"}))},
      {CapeCase::standard("3-D, one phase, PCA zones answered #f", true, 1, "#f"),
       join(common, join(caseNames, {"zone-ids-for-pca"}))},
      {CapeCase::standard("3-D, one phase, no PCA parameter", true, 1, ""),
       join(common, caseNames)},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.theCase.m_stringLabel);
    // The solver is reset and a new collection is built for each case, so neither answers nor
    // items carry over between rows.
    solver().reset();
    install(c.theCase);
    PortableServer::Servant_var<ICapeCollectionImpl> collection =
        new ICapeCollectionImpl("Parameter Collection");
    collection->createTorvaSolverLoggerIorParameter();
    collection->createParameters();
    EXPECT_EQ(c.names, names(*collection));
  }
}

TEST_F(CollectionServantTest, TheLibrarysOwnParametersHaveTheirModesAndValues) {
  install(CapeCase::standard("2-D, two phases", false, 2, ""));
  m_parameters->createParameters();
  EXPECT_EQ(CAPE_OUTPUT, parameter("TorvaSolver_Instance")->GetMode());
  EXPECT_EQ(CAPE_OUTPUT, parameter("TorvaSolver_AvailableReports")->GetMode());
  EXPECT_EQ(CAPE_OUTPUT, parameter("TorvaSolver_PCAAvailableReportsMap")->GetMode());
  EXPECT_EQ(CAPE_OUTPUT, parameter("velocity-components")->GetMode());
  EXPECT_EQ(CAPE_INPUT, parameter("TorvaSolver_LoggerIOR")->GetMode());
  // TorvaSolver_Instance holds a long, which reads -1 here.
  CORBA::Any_var instance = parameter("TorvaSolver_Instance")->GetValue();
  CORBA::Long key = 0;
  EXPECT_TRUE(instance.in() >>= key);
  EXPECT_EQ(-1, key);
  EXPECT_EQ("Residuals", stringValue("TorvaSolver_AvailableReports"));
  EXPECT_EQ("vapor", stringValue("defined-eulerian-phases"));
  EXPECT_EQ("Mixture" + kTen + "Data/Node Data/X-Velocity" + kTen + "Data/Node Data/Y-Velocity",
            stringValue("velocity-components"));
  EXPECT_EQ("Absolute Pressure" + kTen + "Contour/Pressure.../Absolute Pressure",
            stringValue("TorvaSolver_PCAAvailableReportsMap"));

  ICapeOptionParameterSpec_var reports = ICapeOptionParameterSpec::_narrow(
      ICapeParameterSpec_var(parameter("TorvaSolver_AvailableReports")->GetSpecification()));
  CAPEOPEN100::Common::Types::CapeArrayString_var list = reports->GetOptionList();
  // Asserting the length first keeps list[0] from being read on an empty list.
  ASSERT_GT(list->length(), 1u);
  EXPECT_STREQ("Residuals", list[0].in());
  CORBA::String_var description = reports->GetComponentDescription();
  EXPECT_STREQ("List of Available Image and Data Reports", description.in());

  ICapeOptionParameterSpec_var velocity = ICapeOptionParameterSpec::_narrow(
      ICapeParameterSpec_var(parameter("velocity-components")->GetSpecification()));
  list = velocity->GetOptionList();
  // The velocity option list has three entries, and the asserted length guards the reads of
  // list[1] and list[2] below.
  ASSERT_EQ(3u, list->length());
  EXPECT_EQ(
      "air" + kTen + "Data/Node Data/X-Velocity of air" + kTen + "Data/Node Data/Y-Velocity of air",
      std::string(list[1].in()));
  CORBA::String_var first = velocity->GetDefaultValue();
  // The default value is the first option.
  EXPECT_STREQ(list[0].in(), first.in());
  // In C++ "\\n" is a backslash followed by n, so this matches one trace entry in which the list's
  // line breaks appear escaped, not a multi-line entry.
  EXPECT_TRUE(traceHas("m_astringVelocityComponentsMap:\\n\\n" + std::string(list[0].in()) + "\\n" +
                       list[1].in() + "\\n" + list[2].in() + "\\n"));
}

TEST_F(CollectionServantTest, AFailedParameterListAddsOnlyTheLibrarysOwn) {
  CapeCase theCase = CapeCase::standard("2-D", false, 1, "");
  // A "#f" answer to the full parameter list drops every case name, yet velocity-components still
  // comes from the library.
  theCase.m_stringAllParameters = "#f";
  install(theCase);
  m_parameters->createParameters();
  EXPECT_EQ((std::vector<std::string>{"TorvaSolver_AvailableReports", "TorvaSolver_Instance",
                                      "TorvaSolver_LoggerIOR", "TorvaSolver_PCAAvailableReportsMap",
                                      "velocity-components"}),
            names(*m_parameters));
}

TEST_F(CollectionServantTest, TheLibraryReplacesACaseListedComputedParameter) {
  CapeCase theCase = CapeCase::standard("2-D", false, 1, "");
  // The case also lists velocity-components, as an option with its own text; the library's
  // computed value ("Overall", with one phase) is expected in its place.
  theCase.m_aParameters.push_back({"velocity-components", "option", "host text", {}});
  install(theCase);
  m_parameters->createParameters();
  EXPECT_EQ("Overall" + kTen + "Data/Node Data/X-Velocity" + kTen + "Data/Node Data/Y-Velocity",
            stringValue("velocity-components"));

  // The case defines it as an option: the value goes to it quoted.
  solver().clearRecords();
  CORBA::Any value;
  value <<= "Overall x y";
  parameter("velocity-components")->SetValue(value);
  EXPECT_EQ(
      std::vector<std::string>{
          "(co-exec co-set-parameter-value 'velocity-components \"Overall x y\")"},
      commandsStartingWith("(co-exec co-set-parameter-value"));
}

// When the case does not define velocity-components, a parenthesised value is not sent by SetValue
// or Reset. A warning is traced, and the stored value stays "(system)" even after Reset.
TEST_F(CollectionServantTest, AComputedValueTheCaseWouldEvaluateIsNotWritten) {
  install(CapeCase::standard("2-D", false, 1, ""));
  m_parameters->createParameters();
  solver().clearRecords();
  CORBA::Any value;
  value <<= "(system)";
  parameter("velocity-components")->SetValue(value);
  parameter("velocity-components")->Reset();
  EXPECT_TRUE(commandsStartingWith("(co-exec co-set-parameter-value").empty());
  EXPECT_TRUE(
      traceHas("WARNING:  The KIRVEN case does not define this option parameter; its value was "
               "not written:  velocity-components"));
  EXPECT_EQ("(system)", stringValue("velocity-components"));
}

TEST_F(CollectionServantTest, PortsComeInByDirectionWithTheirModelFlag) {
  CapeCase theCase = CapeCase::standard("2-D", false, 1, "");
  theCase.m_stringUniqueOutlets = "(product unique-water)";
  theCase.m_stringModelInlets = "(hx-in)";
  // A "#f" answer for model outlets adds no port, and the getPortImpl("#f") check below confirms
  // it is not taken as a port name.
  theCase.m_stringModelOutlets = "#f";
  install(theCase);
  m_ports->createPorts();
  EXPECT_EQ((std::vector<std::string>{"feed-1", "feed-2", "hx-in", "product", "unique-water"}),
            names(*m_ports));
  struct Expected {
    const char* name;
    CAPEOPEN100::Business::UnitOp::Unit::CapePortDirection direction;
    bool model;
  };
  for (const Expected& e :
       {Expected{"feed-1", CAPE_INLET, false}, Expected{"hx-in", CAPE_INLET, true},
        Expected{"product", CAPE_OUTLET, false}, Expected{"unique-water", CAPE_OUTLET, false}}) {
    SCOPED_TRACE(e.name);
    ICapeUnitPortImpl* port = m_ports->getPortImpl(e.name);
    ASSERT_NE(nullptr, port);
    // Only hx-in, which came from the model inlet list, carries the model flag.
    EXPECT_EQ(e.model, port->isModelPort());
    ICapeUnitPort_var reference =
        ICapeUnitPort::_narrow(CORBA::Object_var(m_ports->ItemByName(e.name)));
    EXPECT_EQ(e.direction, reference->GetDirection());
  }
  EXPECT_EQ(nullptr, m_ports->getPortImpl("#f"));
}

// A second createPorts replaces each port. The count stays 3, a new servant answers under the
// name, and the old reference raises OBJECT_NOT_EXIST, so the old servant no longer receives
// calls.
TEST_F(CollectionServantTest, APortReplacedUnderItsNameCannotBeReachedAnyMore) {
  install(CapeCase::standard("2-D", false, 1, ""));
  m_ports->createPorts();
  ICapeUnitPort_var before =
      ICapeUnitPort::_narrow(CORBA::Object_var(m_ports->ItemByName("product")));
  ICapeUnitPortImpl* servantBefore = m_ports->getPortImpl("product");
  m_ports->createPorts();
  EXPECT_EQ(3, m_ports->Count());
  EXPECT_NE(servantBefore, m_ports->getPortImpl("product"));
  EXPECT_THROW(before->GetType(), CORBA::OBJECT_NOT_EXIST);
  ICapeUnitPort_var after =
      ICapeUnitPort::_narrow(CORBA::Object_var(m_ports->ItemByName("product")));
  EXPECT_EQ(CAPE_OUTLET, after->GetDirection());
}

// A "#f" inlet list makes createPorts throw ECapeFailedInitialisation with code 12. The
// description ends in a line break and must match exactly, and the collection is left empty.
TEST_F(CollectionServantTest, AFailedInletListPassesTheBridgesFailureUnchanged) {
  CapeCase theCase = CapeCase::standard("2-D", false, 1, "");
  theCase.m_stringInlets = "#f";
  install(theCase);
  try {
    m_ports->createPorts();
    ADD_FAILURE() << "no exception";
  } catch (const ECapeFailedInitialisation& e) {
    EXPECT_EQ(12, e.code);
    EXPECT_STREQ("ICapeCollection", e.interfaceName.in());
    EXPECT_STREQ("createPorts", e.operation.in());
    EXPECT_STREQ(
        "Unable to create the KIRVEN solver ports. The KIRVEN model is probably not CAPE-OPEN "
        "compliant.\n",
        e.description.in());
  }
  EXPECT_EQ(0, m_ports->Count());
}

}  // namespace
