// Outlet streams of a single-phase case, the outflows and the convergence
// verdict.
#include <cmath>
#include <string>
#include <vector>

#include "Mirvak.h"
#include "UnitStreamTest.h"

namespace {

const std::vector<std::string> kNames = {"h2o", "co2"};

// Outlet "product" of domain "fluid": 5 Pa gauge, 320 K, 0.2 and 0.6 kg/s
// (the solver counts outflows negative).
std::string outletRules() {
  return "command exact (co-exec co-get-domain-names 'dummy)\nanswer (fluid)\n"
         "command exact (co-exec co-get-domain-outlets 'fluid)\nanswer (product)\n"
         "command exact (co-exec co-get-port-domain 'product)\nanswer fluid\n"
         "command exact (co-exec co-get-port-variable 'product \"massFlow\")\nanswer -0.8\n"
         "command exact (co-exec co-get-port-variable 'product \"pressure\")\nanswer 5\n"
         "command exact (co-exec co-get-port-variable 'product \"temperature\")\nanswer 320\n"
         "command exact (co-exec co-get-species-mass-flow 'product)\nanswer (-0.2 -0.6)\n"
         "command exact (co-exec co-get-public-species-count)\nanswer 2\n"
         "command exact (co-exec co-get-private-species-count)\nanswer 0\n"
         "command exact (co-exec co-get-pollutant-count)\nanswer 0\n"
         "command exact (co-exec co-get-convergence-status)\nanswer #t\n"
         "var operating-pressure 101325\n";
}

CapeCase outletCase() {
  CapeCase c;
  c.m_stringLabel = "single-phase outlets";
  c.m_stringInlets = "(feed)";
  c.m_stringOutlets = "(product)";
  return c;
}

class OutletTest : public UnitStreamTest {
protected:
  void build(const std::string& p_stringRules, const CapeCase& p_case = outletCase(),
             bool p_bParameters = false) {
    // The test's own rules come before the defaults so that, as the overriding tests expect, a
    // rule given here takes the place of the default for the same command, as the zero massFlow
    // reply does in the failure test.
    buildUnit(p_case, p_stringRules + outletRules(), p_bParameters);
    setMaterialNames(kNames);
    initDomains({"fluid"});
    // The 0.8 kg/s inflow matches the 0.8 kg/s that leaves at product, so the inflow-outflow ratio
    // the outlet works out is 1.
    m_pUnit->m_flowBalance.addInflow("fluid", 0.8f);
  }

  // Marks the weights as known, as an inlet would, which moves the outlet from a mass to a mole
  // basis; length() sizes the CORBA sequence before the copy.
  void molecularWeights(const std::vector<double>& p_adWeights) {
    m_pUnit->m_bMolecularWeightsSet = true;
    m_pUnit->m_adMolecularWeights.length(static_cast<CORBA::ULong>(p_adWeights.size()));
    for (CORBA::ULong i = 0; i < p_adWeights.size(); ++i)
      m_pUnit->m_adMolecularWeights[i] = p_adWeights[i];
  }
};

// Solver values come out as 101325 + 5 = 101330 Pa, 320 K, fractions 0.2/0.8 = 0.25 and 0.6/0.8 =
// 0.75, and the negative -0.8 kg/s written as a positive 0.8.
TEST_F(OutletTest, MassBasisOutletGetsTheSolversStateAndATPFlash) {
  build("");
  SimulatorMaterialObject& material = connect("product");

  m_pUnit->setOutletBoundaryConds();

  // Pressure and temperature come first, then composition and total flow on one basis, then the
  // flash; the failure tests below rely on that order when they count two calls.
  expectCalls({setProp("pressure", "Overall", {}, "", {101330.0}),
               setProp("temperature", "Overall", {}, "", {320.0}),
               setProp("fraction", "Overall", kNames, "mass", {0.25, 0.75}),
               setProp("totalFlow", "Overall", {}, "mass", {0.8}), flash("TP")},
              material.calls());
  // The outflow of every domain outlet is recorded first.
  EXPECT_EQ(std::vector<double>{static_cast<double>(0.8f)},
            m_pUnit->m_flowBalance.records().front().outflows);
  // The ratio 1.000000 is 0.8 kg/s in over 0.8 kg/s out, and the species flows show with their
  // solver sign dropped.
  EXPECT_TRUE(inOrder(
      trace(),
      {"Entering ICapeUnitImpl::setOutletBoundaryConds",
       "Entering ICapeUnitImpl::updateMassFlowOutletsFromKirven",
       "Retrieving outputs for port product", "Entering ICapeUnitImpl::setOutletBoundaryConds", " ",
       "Setting the outlet boundary conditions for port:  product",
       "The inflow-outflow ratio is 1.000000", "Setting the outlet pressure to 101330.000000",
       "Setting the outlet temperature to 320.000000", "Mass flow rate of h2o is 0.200000 kg/s",
       "Mass flow rate of co2 is 0.600000 kg/s",
       "Setting the mass fractions for the product stream...",
       "Setting the outlet mass flow rate to 0.800000", "Requesting a 'TP' flash from the TMO"}));
}

TEST_F(OutletTest, MolarBasisOnceTheInletGaveMolecularWeights) {
  build("");
  SimulatorMaterialObject& material = connect("product");
  molecularWeights({18.0, 44.0});

  m_pUnit->setOutletBoundaryConds();

  // 0.2 / 0.001 / 18 + 0.6 / 0.001 / 44 mol/s.
  const double h2o = 0.2 / 0.001 / 18.0;
  // 200 g/s over 18 g/mol is 11.111 mol/s of h2o and 600 g/s over 44 g/mol is 13.636 mol/s of co2,
  // 24.747 mol/s in all, giving fractions 0.448980 and 0.551020.
  const double co2 = 0.6 / 0.001 / 44.0;
  const double total = h2o + co2;
  expectCalls({setProp("pressure", "Overall", {}, "", {101330.0}),
               setProp("temperature", "Overall", {}, "", {320.0}),
               setProp("fraction", "Overall", kNames, "mole", {h2o / total, co2 / total}),
               setProp("totalFlow", "Overall", {}, "mole", {total}), flash("TP")},
              material.calls());
  // The trace prints the same numbers to six decimals.
  EXPECT_TRUE(inOrder(trace(), {"Outlet mole fraction of h2o is 0.448980",
                                "Outlet mole fraction of co2 is 0.551020",
                                "Setting the mole fractions for the product stream...",
                                "Setting the outlet molar flow rate to 24.747475"}));
}

// With every species flow zero there is nothing to divide into fractions, so on either basis the
// first species gets fraction 1, the rest 0, and the total flow is 0.
TEST_F(OutletTest, OutletWithoutFlowGetsTheFirstSpeciesAlone) {
  for (const bool molar : {true, false}) {
    SCOPED_TRACE(molar);
    // Clears what the previous pass left behind, so the molar and mass passes start from the same
    // unit.
    restart();
    build(
        "command exact (co-exec co-get-species-mass-flow 'product)\nanswer (0 0)\n"
        "command exact (co-exec co-get-port-variable 'product \"massFlow\")\nanswer 0\n");
    // A recorded outflow of 1.0 keeps the divisor of the inflow-outflow ratio nonzero; with the
    // outlet's 0 alone the call fails as in OutletOfADomainWithoutOutflowFails.
    m_pUnit->m_flowBalance.addOutflow("fluid", 1.0f);
    SimulatorMaterialObject& material = connect("product");
    if (molar) molecularWeights({18.0, 44.0});

    m_pUnit->setOutletBoundaryConds();

    const std::vector<MaterialCall> calls = material.calls();
    // Pressure, temperature, fraction, totalFlow and flash; only the two composition calls are
    // compared.
    ASSERT_EQ(5u, calls.size());
    expectCalls({setProp("fraction", "Overall", kNames, molar ? "mole" : "mass", {1.0, 0.0}),
                 setProp("totalFlow", "Overall", {}, molar ? "mole" : "mass", {0.0})},
                {calls[2], calls[3]});
  }
}

TEST_F(OutletTest, ModelPortOutletFromTheModelsConditions) {
  // A PVF flash is chosen only for a heat exchanger port with PVF turned on and a quality strictly
  // between 0 and 1; the saturated ends, a quality of -1, PVF turned off and any other model type
  // all give a TP flash.
  const struct {
    const char* label;
    std::string type;
    float quality;
    bool pvf;
    std::string flashType;
  } cases[] = {
      {"heat exchanger two-phase, PVF on", "hxc", 0.4f, true, "PVF"},
      {"heat exchanger two-phase, PVF off", "hxc", 0.4f, false, "TP"},
      {"heat exchanger saturated liquid", "hxc", 0.0f, true, "TP"},
      {"heat exchanger saturated vapour", "hxc", 1.0f, true, "TP"},
      {"heat exchanger without quality", "hxc", -1.0f, true, "TP"},
      {"other model", "burner", 0.4f, true, "TP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    CapeCase outlets = outletCase();
    // The outlet becomes a model port named hx, so no ordinary outlet is left.
    outlets.m_stringOutlets = "()";
    outlets.m_stringModelOutlets = "(hx)";
    // %g prints the float 0.4f as 0.4 since six significant digits hide its rounding, so the
    // scripted reply reads as the plain quality.
    build(
        "command exact (co-exec co-get-domain-outlets 'fluid)\nanswer (hx)\n"
        "command exact (co-exec co-get-port-domain 'hx)\nanswer fluid\n"
        "command exact (co-exec co-get-model-port-type 'hx)\nanswer " +
            c.type +
            "\n"
            "command exact (co-exec co-get-model-port-condition 'hx \"flow-rate\")\nanswer -0.8\n"
            "command exact (co-exec co-get-model-port-condition 'hx \"pressure\")\nanswer 200000\n"
            "command exact (co-exec co-get-model-port-condition 'hx \"temperature\")\nanswer 400\n"
            "command exact (co-exec co-get-model-port-condition 'hx \"quality\")\nanswer " +
            Mirvak::format("%g", static_cast<double>(c.quality)) +
            "\n"
            "command exact (co-exec co-get-model-port-mass-fracs 'hx)\nanswer (0.4 0.6)\n",
        outlets);
    m_pUnit->m_bUsePVFFlash = c.pvf;
    SimulatorMaterialObject& material = connect("hx");

    // For the burner the 200000 is gauge, so 200000 + 101325 = 301325 Pa is written, and the
    // model's -0.8 flow-rate is written as 0.8 kg/s.
    m_pUnit->setOutletBoundaryConds();

    // A heat exchanger's pressure is absolute already; other models' gauge.
    std::vector<MaterialCall> expected = {
        setProp("pressure", "Overall", {}, "", {c.type == "hxc" ? 200000.0 : 301325.0}),
        setProp("temperature", "Overall", {}, "", {400.0}),
        setProp("fraction", "Overall", kNames, "mass", {0.4, 0.6}),
        setProp("totalFlow", "Overall", {}, "mass", {0.8})};
    // The vapour mole fraction equals the quality of 0.4 and is set just before the flash.
    if (c.flashType == "PVF")
      expected.push_back(setProp("phaseFraction", "Vapor", {}, "mole", {0.4}));
    expected.push_back(flash(c.flashType));
    expectCalls(expected, material.calls());
    // The balance takes the flow the stream is written with, whatever sign
    // the model gives it: the 0.8 kg/s that came in balance it.
    EXPECT_EQ(std::vector<double>{static_cast<double>(0.8f)},
              m_pUnit->m_flowBalance.records().front().outflows);
    EXPECT_TRUE(m_pUnit->m_flowBalance.isBalanced("fluid"));
  }
}

TEST_F(OutletTest, CompositionThatCannotBeWorkedOutFails) {
  // Each case stops with code 13 once pressure and temperature are written: a zero or NaN
  // molecular weight on a mole basis, or a fraction list of the wrong length.
  const struct {
    const char* label;
    bool modelPort;
    std::vector<double> weights;  // none: mass basis
    const char* description;
  } cases[] = {
      {"a molecular weight of 0",
       false,
       {18.0, 0.0},
       "ERROR:  No usable molecular weight is known for each of the 2 public species."},
      {"a molecular weight that is no number",
       true,
       {std::nan(""), 44.0},
       "ERROR:  No usable molecular weight is known for each of the 2 public species."},
      // The case counts a third species once the outlet has asked.
      {"model port fractions of another count",
       true,
       {},
       "ERROR:  KIRVEN gave 3 model port mass fractions at hx for 2 public species."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    CapeCase outlets = outletCase();
    std::string port = "product";
    if (c.modelPort) {
      outlets.m_stringOutlets = "()";
      outlets.m_stringModelOutlets = "(hx)";
      port = "hx";
    }
    // The hx rules answer only when the port is hx; the ordinary-port case reads the product
    // defaults, and the burner pressure of 20 is gauge.
    build(
        "command exact (co-exec co-get-public-species-count)\nanswer 2\nanswer 3\n"
        "command exact (co-exec co-get-domain-outlets 'fluid)\nanswer (" +
            port +
            ")\n"
            "command exact (co-exec co-get-port-domain 'hx)\nanswer fluid\n"
            "command exact (co-exec co-get-model-port-type 'hx)\nanswer burner\n"
            "command exact (co-exec co-get-model-port-condition 'hx \"flow-rate\")\nanswer 0.8\n"
            "command exact (co-exec co-get-model-port-condition 'hx \"pressure\")\nanswer 20\n"
            "command exact (co-exec co-get-model-port-condition 'hx \"temperature\")\nanswer 400\n"
            "command exact (co-exec co-get-model-port-mass-fracs 'hx)\nanswer (0.2 0.3 0.5)\n",
        outlets);
    // Empty weights leave m_bMolecularWeightsSet false, so the third case stays on a mass basis
    // and only the count of model port fractions can fail.
    if (!c.weights.empty()) molecularWeights(c.weights);
    SimulatorMaterialObject& material = connect(port);

    const Failure failure = failureOf([this] { m_pUnit->setOutletBoundaryConds(); });

    EXPECT_EQ("ECapeSolvingError", failure.type);
    EXPECT_EQ(13, failure.code);
    EXPECT_EQ(c.description, failure.description);
    EXPECT_EQ("Calculate - setOutletBoundaryConds", failure.operation);
    EXPECT_TRUE(traceHas(c.description));
    // Pressure and temperature were written already; no composition, no flash.
    EXPECT_EQ(2u, material.calls().size()) << ::testing::PrintToString(texts(material.calls()));
  }
}

// The outlet pressure is the material objects' inlet pressure less the solver's drop from inlet to
// outlet.
TEST_F(OutletTest, PressureDropCarriesTheInletPressuresOfTheMaterialObjects) {
  CapeCase c = outletCase();
  c.m_stringInlets = "(in-a in-b)";
  build(
      "command exact (co-exec co-get-port-variable 'in-a \"pressure\")\nanswer 20\n"
      "command exact (co-exec co-get-port-variable 'in-b \"pressure\")\nanswer 10\n",
      c);
  SimulatorMaterialObject& material = connect("product");
  m_pUnit->m_bCalculatePressureDrop = true;
  // One pressure per inlet, in the order of the inlet list.
  m_pUnit->m_afTMOInletPressures = {500.0f, 500.0f};

  m_pUnit->setOutletBoundaryConds();

  // The solver's inlet pressures are read for both inlets, in port order.
  EXPECT_EQ((std::vector<float>{20.0f, 10.0f}), m_pUnit->m_afKirvenInletPressures);
  // 500 - (15 - 5).
  expectCalls({setProp("pressure", "Overall", {}, "", {490.0})}, {material.calls().front()});
  // The flag stays set when the drop could be worked out.
  EXPECT_TRUE(m_pUnit->m_bCalculatePressureDrop);
}

// Each case gives up the drop and writes 101325 + 5 = 101330 Pa, and the trace tells why.
TEST_F(OutletTest, PressureDropGivesWayWhereItCannotBeCalculated) {
  const struct {
    const char* label;
    CapeCase ports;
    std::vector<float> tmo;
    bool parameters;
    std::vector<std::string> lines;
    double pressure;
  } cases[] = {
      {"a flow splitter",
       [] {
         CapeCase c = outletCase();
         c.m_stringInlets = "(in-a)";
         // A flow-splitter parameter whose option list names in-a; build with parameters on loads
         // it into the unit.
         c.m_aParameters = {{"flow-splitters", "option", "none", {{"option-list", "(none in-a)"}}}};
         return c;
       }(),
       {500.0f},
       true,
       {"Pressure drop calculations are not compatible with flow-splitter ports - setting "
        "m_bCalculatePressureDrop to FALSE"},
       101330.0},
      {"model ports only",
       [] {
         CapeCase c = outletCase();
         c.m_stringInlets = "()";
         // Only a model inlet, which the drop calculation skips, leaving no solver inlet
         // pressures.
         c.m_stringModelInlets = "(in-m)";
         return c;
       }(),
       {},
       false,
       {"Pressure drop calculations are not compatible with Model Ports - skipping this inlet "
        "port:  in-m",
        "ERROR:  m_afKirvenInletPressures.size() = 0  -  Are all inlet ports Model Ports?  Setting "
        "m_bCalculatePressureDrop to FALSE"},
       101330.0},
      {"no inlet pressure of a material object",
       [] {
         // One solver inlet pressure but no material object pressures, so the two lists differ in
         // length.
         CapeCase c = outletCase();
         c.m_stringInlets = "(in-a)";
         return c;
       }(),
       {},
       false,
       {"WARNING:  m_afTMOInletPressures and m_afKirvenInletPressures are not the same length",
        "m_afKirvenInletPressures.size() = 1", "m_afTMOInletPressures.size() = 0",
        "ERROR:  m_afTMOInletPressures.size() = 0  -  No inlet pressure was taken from a material "
        "object.  The outlet pressure is the operating pressure plus the KIRVEN pressure"},
       101330.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    build("command exact (co-exec co-get-port-variable 'in-a \"pressure\")\nanswer 20\n", c.ports,
          c.parameters);
    SimulatorMaterialObject& material = connect("product");
    m_pUnit->m_bCalculatePressureDrop = true;
    m_pUnit->m_afTMOInletPressures = c.tmo;

    m_pUnit->setOutletBoundaryConds();

    expectCalls({setProp("pressure", "Overall", {}, "", {c.pressure})}, {material.calls().front()});
    EXPECT_TRUE(inOrder(trace(), c.lines));
  }
}

// A zero outflow makes the inflow-outflow ratio divide by zero before anything is written to the
// material object.
TEST_F(OutletTest, OutletOfADomainWithoutOutflowFails) {
  build("command exact (co-exec co-get-port-variable 'product \"massFlow\")\nanswer 0\n");
  SimulatorMaterialObject& material = connect("product");

  const Failure failure = failureOf([this] { m_pUnit->setOutletBoundaryConds(); });

  EXPECT_EQ("ECapeSolvingError", failure.type);
  EXPECT_EQ(13, failure.code);
  EXPECT_EQ("ERROR:  A divide by zero error occurred in calculating clfInflowOutflowRatio.",
            failure.description);
  EXPECT_EQ("ICapeUnit", failure.interfaceName);
  EXPECT_EQ("Calculate - setOutletBoundaryConds", failure.operation);
  EXPECT_TRUE(material.calls().empty());
}

TEST_F(OutletTest, MaterialNamesThatDisagreeWithTheSpeciesFailBeforeTheComposition) {
  build("");
  // One name against two public species, given after build so the outlet sees the mismatch.
  setMaterialNames({"h2o"});
  SimulatorMaterialObject& material = connect("product");

  const Failure failure = failureOf([this] { m_pUnit->setOutletBoundaryConds(); });

  EXPECT_EQ("ECapeSolvingError", failure.type);
  EXPECT_EQ(13, failure.code);
  EXPECT_EQ("ERROR:  The KIRVEN case names 1 materials for 2 public species.", failure.description);
  EXPECT_EQ("Calculate - setOutletBoundaryConds", failure.operation);
  // Pressure and temperature were written already; no composition, no flash.
  EXPECT_EQ(2u, material.calls().size());
}

TEST_F(OutletTest, TimeAveragedOutletTakesTheStoredAverages) {
  build("");
  SimulatorMaterialObject& material = connect("product");
  m_pUnit->m_bTimeAverageOutputs = true;
  PortOutputRecord other;
  other.portName = "elsewhere";
  other.totalMassFlow = 9.0;
  PortOutputRecord record;
  record.portName = "product";
  record.pressure = 7.0;
  record.temperature = 330.0;
  record.massFractions = {0.5, 0.5};
  record.totalMassFlow = 1.5;
  // The other port's record comes first and is passed over by name, so its 9.0 kg/s is never
  // written.
  m_pUnit->m_timeAverageStore.portOutputs = {other, record};
  // 0.7 kg/s added to the 0.8 from build makes 1.5 kg/s in, matching the record's 1.5 out, so the
  // ratio stays 1.
  m_pUnit->m_flowBalance.addInflow("fluid", 0.7f);

  m_pUnit->setOutletBoundaryConds();

  // The record's 7 Pa gauge gives 101325 + 7 = 101332 Pa.
  expectCalls({setProp("pressure", "Overall", {}, "", {101332.0}),
               setProp("temperature", "Overall", {}, "", {330.0}),
               setProp("fraction", "Overall", kNames, "mass", {0.5, 0.5}),
               setProp("totalFlow", "Overall", {}, "mass", {1.5}), flash("TP")},
              material.calls());
  EXPECT_EQ(std::vector<double>{1.5}, m_pUnit->m_flowBalance.records().front().outflows);
  EXPECT_TRUE(
      inOrder(trace(), {"Looping though time-averaged ports.  Port:  elsewhere",
                        "Looping though time-averaged ports.  Port:  product", "Match found."}));
  // The solver is not asked for pressure or temperature when the record gives them.
  EXPECT_TRUE(sent({"(co-exec co-get-port-variable 'product \"pressure\")",
                    "(co-exec co-get-port-variable 'product \"temperature\")"})
                  .empty());
}

TEST_F(OutletTest, TimeAveragedOutletWithoutItsOwnRecordTakesTheSolversValues) {
  // The store holds another port's averages only, or none at all: the port
  // is written from the solver, and the balance counts the flow written.
  PortOutputRecord other;
  other.portName = "elsewhere";
  other.pressure = 7.0;
  // A temperature of 999 K would show in the written calls if the other port's record were used.
  other.temperature = 999.0;
  other.massFractions = {0.5, 0.5};
  other.totalMassFlow = 9.0;
  const struct {
    const char* label;
    bool modelPort;
    std::vector<MaterialCall> written;
  } ports[] = {
      {"ordinary port",
       false,
       {setProp("pressure", "Overall", {}, "", {101330.0}),
        setProp("temperature", "Overall", {}, "", {320.0}),
        setProp("fraction", "Overall", kNames, "mass", {0.25, 0.75}),
        setProp("totalFlow", "Overall", {}, "mass", {0.8}), flash("TP")}},
      {"model port",
       true,
       {setProp("pressure", "Overall", {}, "", {301325.0}),
        setProp("temperature", "Overall", {}, "", {400.0}),
        setProp("fraction", "Overall", kNames, "mass", {0.4, 0.6}),
        setProp("totalFlow", "Overall", {}, "mass", {0.8}), flash("TP")}},
  };
  for (const auto& p : ports) {
    for (const bool withOther : {false, true}) {
      SCOPED_TRACE(std::string(p.label) + (withOther ? ", another port's record" : ", no record"));
      restart();
      CapeCase outlets = outletCase();
      const std::string name = p.modelPort ? "hx" : "product";
      if (p.modelPort) {
        outlets.m_stringOutlets = "()";
        outlets.m_stringModelOutlets = "(hx)";
      }
      build("command exact (co-exec co-get-domain-outlets 'fluid)\nanswer (" + name +
                ")\n"
                "command exact (co-exec co-get-port-domain 'hx)\nanswer fluid\n"
                "command exact (co-exec co-get-model-port-type 'hx)\nanswer burner\n"
                "command exact (co-exec co-get-model-port-condition 'hx \"flow-rate\")\n"
                "answer -0.8\n"
                "command exact (co-exec co-get-model-port-condition 'hx \"pressure\")\n"
                "answer 200000\n"
                "command exact (co-exec co-get-model-port-condition 'hx \"temperature\")\n"
                "answer 400\n"
                "command exact (co-exec co-get-model-port-mass-fracs 'hx)\nanswer (0.4 0.6)\n",
            outlets);
      SimulatorMaterialObject& material = connect(name);
      m_pUnit->m_bTimeAverageOutputs = true;
      // The store stays empty in the first pass and holds only the other port's record in the
      // second.
      if (withOther) m_pUnit->m_timeAverageStore.portOutputs = {other};

      m_pUnit->setOutletBoundaryConds();

      expectCalls(p.written, material.calls());
      EXPECT_EQ(std::vector<double>{static_cast<double>(0.8f)},
                m_pUnit->m_flowBalance.records().front().outflows);
      EXPECT_TRUE(m_pUnit->m_flowBalance.isBalanced("fluid"));
      EXPECT_TRUE(traceHas("WARNING:  No time-averaged outputs were recorded for port " + name +
                           "; it is written from the current KIRVEN solution"));
    }
  }
}

TEST_F(OutletTest, MultiphaseOutflowsSumThePhasesExceptAtUniquePorts) {
  CapeCase c = outletCase();
  c.m_iPhases = 2;
  // The unique outlet shares the domain with product but is not summed over phases.
  c.m_stringUniqueOutlets = "(out_uq_product-port-for-water)";
  build(
      "command exact (co-exec co-get-domain-outlets 'fluid)\n"
      "answer (product out_uq_product-port-for-water)\n"
      "command exact (co-exec get-mp-thread-integrals 'product 0 \"mass-flow\")\nanswer -0.25\n"
      "command exact (co-exec get-mp-thread-integrals 'product 1 \"mass-flow\")\nanswer 0.5\n",
      c);

  // Only the outflows are updated; no material object is connected.
  m_pUnit->updateMassFlowOutletsFromKirven();

  // 0.75 is 0.25 + 0.5, the two phase integrals taken by size whatever their signs, and the unique
  // port's outflow is recorded as 0.
  EXPECT_EQ((std::vector<double>{0.75, 0.0}), m_pUnit->m_flowBalance.records().front().outflows);
}

TEST_F(OutletTest, ConvergenceNeedsTheResidualsAndEveryDomainBalanced) {
  const struct {
    const char* residuals;
    std::vector<float> outflows;  // of the second domain; the first balances
    const char* verdict;
  } cases[] = {
      {"#t", {0.9995f}, "#t"},
      {"#t", {0.998f}, "#f"},
      {"#t", {1.0011f}, "#f"},
      {"#f", {1.0f}, "#f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outflows.front());
    restart();
    build(std::string("command exact (co-exec co-get-domain-names 'dummy)\nanswer (fluid gas)\n"
                      "command exact (co-exec co-get-convergence-status)\nanswer ") +
          c.residuals + "\n");
    initDomains({"fluid", "gas"});
    m_pUnit->m_flowBalance.addInflow("fluid", 1.0f);
    m_pUnit->m_flowBalance.addOutflow("fluid", 1.0f);
    m_pUnit->m_flowBalance.addInflow("gas", 1.0f);
    for (float outflow : c.outflows) m_pUnit->m_flowBalance.addOutflow("gas", outflow);

    // The verdict is returned as an allocated string, freed with Mirvak::freeString after the
    // check.
    char* verdict = m_pUnit->getConvergenceStatus();
    EXPECT_STREQ(c.verdict, verdict);
    Mirvak::freeString(verdict);
  }
}

}  // namespace
