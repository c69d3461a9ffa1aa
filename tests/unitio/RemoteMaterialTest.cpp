// The unit's calls to a material object in another process: what travels
// over the wire, and how the object's failures come back.
#include <memory>
#include <string>
#include <vector>

#include "CTorvaCorbaManager.h"
#include "ICapeUnitPortImpl.h"
#include "SimulatorProcess.h"
#include "UnitStreamTest.h"

namespace {

using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject;
using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var;

const std::vector<std::string> kNames = {"h2o", "co2"};

// The regex rules carry no answer and accept any set-port-condition or set-port-mass-fracs command
// the inlet sends; feed is a mass-flow-inlet in the fluid domain.
std::string portRules() {
  return "command exact (co-exec co-get-domain-names 'dummy)\nanswer (fluid)\n"
         "command exact (co-exec co-get-domain-outlets 'fluid)\nanswer (product)\n"
         "command exact (co-exec co-get-port-domain 'product)\nanswer fluid\n"
         "command exact (co-exec co-get-port-domain 'feed)\nanswer fluid\n"
         "command exact (co-exec co-get-port-variable 'product \"massFlow\")\nanswer -0.8\n"
         "command exact (co-exec co-get-port-variable 'product \"pressure\")\nanswer 5\n"
         "command exact (co-exec co-get-port-variable 'product \"temperature\")\nanswer 320\n"
         "command exact (co-exec co-get-species-mass-flow 'product)\nanswer (-0.2 -0.6)\n"
         "command exact (co-exec co-get-public-species-count)\nanswer 2\n"
         "command exact (co-exec co-get-private-species-count)\nanswer 0\n"
         "command exact (co-exec co-get-pollutant-count)\nanswer 0\n"
         "command exact (co-exec co-get-boundary-type 'feed)\nanswer mass-flow-inlet\n"
         "command regex ^\\(co-exec co-set-port-condition \n"
         "command regex ^\\(co-exec co-set-port-mass-fracs \n"
         "var operating-pressure 101325\n";
}

class RemoteMaterialTest : public UnitStreamTest {
protected:
  // Every test gets the same unit; each one starts its own material object with serve.
  void SetUp() override {
    UnitStreamTest::SetUp();
    CapeCase c;
    c.m_stringLabel = "remote material objects";
    c.m_stringInlets = "(feed)";
    c.m_stringOutlets = "(product)";
    buildUnit(c, portRules());
    setMaterialNames(kNames);
    initDomains({"fluid"});
  }

  // Starts a material object named "material" in its own process with
  // the script and connects it to the port.
  void serve(const std::string& p_stringPort, const std::string& p_stringScript) {
    // The script's first line names the object "material", the name narrow then looks up.
    m_server.reset(new SimulatorProcess("material material\n" + p_stringScript));
    ASSERT_TRUE(m_server->isReady()) << m_server->standardError();
    ICapeThermoMaterialObject_var material = m_server->narrow<ICapeThermoMaterialObject>(
        CTorvaCorbaManager::getInstance()->getOrb(), "material");
    // Pairs with the getInstance call just above.
    CTorvaCorbaManager::releaseInstance();
    ASSERT_FALSE(CORBA::is_nil(material.in()));
    // The ASSERTs above return from this helper when they fail, so Connect runs only with a live
    // object.
    m_pUnit->m_pCapeCollectionPorts->getPortImpl(p_stringPort.c_str())->Connect(material.in());
  }

  // The calls the remote object took.
  std::vector<std::string> remoteCalls() const { return m_server->calls("material"); }

  std::unique_ptr<SimulatorProcess> m_server;
};

TEST_F(RemoteMaterialTest, OutletStateArrivesWithEmptyTextsForWhatIsNotGiven) {
  // The object reports 2 components, which the unit asks for first with GetNumComponents.
  serve("product", "count 2\n");
  m_pUnit->m_flowBalance.addInflow("fluid", 0.8f);

  m_pUnit->setOutletBoundaryConds();

  const std::vector<std::string> calls = remoteCalls();
  ASSERT_EQ(6u, calls.size());
  EXPECT_EQ(plainCall("GetNumComponents").text(), calls[0]);
  EXPECT_EQ(setProp("pressure", "Overall", {}, "", {101330.0}).text(), calls[1]);
  EXPECT_EQ(setProp("temperature", "Overall", {}, "", {320.0}).text(), calls[2]);
  // Only a prefix is compared: the flows reach the object in float precision, so 0.2 over 0.8
  // arrives as 0.2499999 and a few more digits.
  EXPECT_EQ(0u, calls[3].find("SetProp(fraction, Overall, [h2o co2], , mass, [0.2499999"));
  // The total is the sum of the species flows taken as floats, so the expected value is built from
  // float literals.
  EXPECT_EQ(setProp("totalFlow", "Overall", {}, "mass", {0.2f + static_cast<double>(0.6f)}).text(),
            calls[4]);
  EXPECT_EQ(flash("TP").text(), calls[5]);
}

TEST_F(RemoteMaterialTest, OutletPassesTheMaterialObjectsErrorOnWhole) {
  serve("product",
        "count 2\nraise SetProp ECapeSolvingError code=42 description=\"the object refuses the "
        "pressure\" scope=stand-in moreinfo=\"raised on request\"\n");
  m_pUnit->m_flowBalance.addInflow("fluid", 0.8f);

  // The object's own exception comes back with its type, code 42, scope, interface, operation and
  // more-info, not replaced by the unit's code 13.
  const Failure failure = failureOf([this] { m_pUnit->setOutletBoundaryConds(); });

  EXPECT_EQ("ECapeSolvingError", failure.type);
  EXPECT_EQ(42, failure.code);
  EXPECT_EQ("the object refuses the pressure", failure.description);
  EXPECT_EQ("stand-in", failure.scope);
  EXPECT_EQ("ICapeThermoMaterialObject", failure.interfaceName);
  EXPECT_EQ("SetProp", failure.operation);
  EXPECT_EQ("raised on request", failure.moreInfo);
  // Nothing after the first refused property.
  EXPECT_EQ(2u, remoteCalls().size());
}

// The object gives its weights and pressure but refuses a GetProp with ECapeInvalidArgument.
TEST_F(RemoteMaterialTest, InletTurnsOtherFailuresOfTheMaterialObjectIntoItsOwn) {
  serve("feed",
        "count 2\nweights 0.5 0.4\nprop pressure Overall - 101825\n"
        "raise GetProp ECapeInvalidArgument code=3 description=\"no such property\"\n");
  const std::string text =
      "ERROR:  An error condition occurred in setting the inlet port boundary conditions for "
      "feed.  ";

  // The unit reports its own ECapeUnknown with code 13 and its inlet text in place of the object's
  // exception.
  Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });
  EXPECT_EQ("ECapeUnknown", failure.type);
  EXPECT_EQ(13, failure.code);
  EXPECT_EQ(text, failure.description);
  EXPECT_EQ("Calculate - setInletBoundaryConds()", failure.operation);

  // A material object that has gone: the ORB's system exception.
  m_server->kill();
  failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });
  EXPECT_EQ("ECapeUnknown", failure.type);
  EXPECT_EQ(13, failure.code);
  EXPECT_EQ(text, failure.description);
  // Neither failure lets a set-port command reach the solver.
  EXPECT_TRUE(sent({"(co-exec co-set-"}).empty());
}

}  // namespace
