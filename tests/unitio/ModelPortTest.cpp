// Model-port inlets and flow splitters.
#include <cmath>
#include <string>
#include <vector>

#include "UnitStreamTest.h"

namespace {

// Prefix that sent() filters on, so that only the model-port condition commands are compared and
// sub-inlet and species commands are left out.
const char kModelCommands[] = "(co-exec co-set-model-port-condition ";

std::string modelRules(const std::string& p_stringPort, const std::string& p_stringType) {
  return "command exact (co-exec co-get-port-domain '" + p_stringPort +
         ")\nanswer fluid\n"
         "command exact (co-exec co-get-public-species-count)\nanswer 2\n"
         "command exact (co-exec co-get-private-species-count)\nanswer 0\n"
         "command exact (co-exec co-get-pollutant-count)\nanswer 0\n"
         "command exact (co-exec co-get-model-port-type '" +
         p_stringPort + ")\nanswer " + p_stringType +
         "\n"
         "command regex ^\\(co-exec co-set-model-port-condition \n"
         "command regex ^\\(co-exec co-set-port-condition \n"
         "command regex ^\\(co-exec co-set-port-mass-fracs \n"
         "command regex ^\\(co-exec co-set-sub-inlet \n"
         "var operating-pressure 101325\n";
}

// The case has one model inlet and, with p_stringSplitters, the parameter
// "flow-splitters" with that option list.
CapeCase modelCase(const std::string& p_stringPort, const std::string& p_stringSplitters) {
  // The case has no ordinary inlets, so every stream the unit receives comes through the model
  // port.
  CapeCase c;
  c.m_stringLabel = "model ports";
  c.m_stringInlets = "()";
  c.m_stringOutlets = "(product)";
  c.m_stringModelInlets = "(" + p_stringPort + ")";
  if (!p_stringSplitters.empty()) {
    // The option parameter defaults to "none"; isAFlowSplitter looks for the port name in the
    // option list.
    c.m_aParameters = {{"flow-splitters", "option", "none", {{"option-list", p_stringSplitters}}}};
  }
  return c;
}

class ModelPortTest : public UnitStreamTest {
protected:
  // The stream fed to every test: 2 components, 101825 Pa, 350 K, 0.3 of mass flow and mass
  // fractions 0.25/0.75. The expected flows, pressures and fractions below are derived from these
  // values.
  SimulatorMaterialObject& feed(const std::string& p_stringPort) {
    SimulatorMaterialObject& material = connect(p_stringPort);
    material.setNumComponents(2);
    material.setMolecularWeights({0.5, 0.4});
    material.setProp("pressure", "Overall", "", {101825.0});
    material.setProp("temperature", "Overall", "", {350.0});
    material.setProp("totalFlow", "Overall", "mass", {0.3});
    material.setProp("fraction", "Overall", "mass", {0.25, 0.75});
    return material;
  }

  void build(const std::string& p_stringRules, const CapeCase& p_case, bool p_bParameters) {
    buildUnit(p_case, p_stringRules, p_bParameters);
    setMaterialNames({"h2o", "co2"});
    initDomains({"fluid"});
  }
};

// Three mass-flow sub-inlets share the 0.3 flow, so each gets 0.3 / 3 = 0.1. After
// single-precision rounding that value prints as 0.1000000015. Each sub-inlet gets gauge pressure
// 500 and the unchanged fractions, but the flow balance still records the whole 0.3 once.
TEST_F(ModelPortTest, FlowSplitterSharesTheStreamEvenlyAmongItsMassFlowInlets) {
  build(
      "command exact (co-exec co-get-sub-inlets \"splitter\" \"mass-flow-inlet\")\n"
      "answer (s-1 s-2 s-3)\n"
      "command regex ^\\(co-exec co-get-boundary-type 's-\nanswer mass-flow-inlet\n" +
          modelRules("splitter", "none"),
      modelCase("splitter", "(none splitter)"), true);
  feed("splitter");

  m_pUnit->setInletBoundaryConds();

  std::vector<std::string> expected;
  // For each sub-inlet, five commands are sent in this order: select the sub-inlet, then mass
  // flow, temperature, pressure and mass fractions.
  for (const std::string inlet : {"s-1", "s-2", "s-3"}) {
    expected.push_back("(co-exec co-set-sub-inlet '" + inlet + ")");
    expected.push_back("(co-exec co-set-port-condition '" + inlet + " \"massFlow\" 0.1000000015)");
    expected.push_back("(co-exec co-set-port-condition '" + inlet + " \"temperature\" 350)");
    expected.push_back("(co-exec co-set-port-condition '" + inlet + " \"pressure\" 500)");
    expected.push_back("(co-exec co-set-port-mass-fracs '" + inlet + " '(0.25 0.75) 0)");
  }
  EXPECT_EQ(expected, sent({"(co-exec co-set-"}));
  EXPECT_NEAR(0.3, m_pUnit->m_flowBalance.sumInflows("fluid"), 1e-7);
  // A model port's pressure takes no part in the pressure drop.
  EXPECT_TRUE(m_pUnit->m_afTMOInletPressures.empty());
}

// One case has an empty sub-inlet list and one has a velocity inlet among the sub-inlets. Either
// way, the specific error is traced first, followed by the generic model-port error raised as
// ECapeUnknown with code 13.
TEST_F(ModelPortTest, FlowSplitterThatCannotBeSetFails) {
  const struct {
    const char* label;
    const char* rules;
    const char* error;
  } cases[] = {
      {"no sub-inlets",
       "command exact (co-exec co-get-sub-inlets \"splitter\" \"mass-flow-inlet\")\nanswer ()\n",
       "ERROR:  Inconsistent model configuration. \nThe flow-splitters list is undefined."},
      {"a velocity inlet among them",
       "command exact (co-exec co-get-sub-inlets \"splitter\" \"mass-flow-inlet\")\nanswer (s-1 "
       "s-2)\n"
       "command exact (co-exec co-get-boundary-type 's-1)\nanswer mass-flow-inlet\n"
       "command exact (co-exec co-get-boundary-type 's-2)\nanswer velocity-inlet\n",
       "ERROR:  Flow Splitter models must correspond to mass flow inlets."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case rebuilds the unit after restart(), so the commands checked by sent() come only
    // from that case.
    restart();
    build(c.rules + modelRules("splitter", "none"), modelCase("splitter", "(none splitter)"), true);
    feed("splitter");

    const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

    const std::string text =
        "ERROR:  An error occurred in setting the model port inlet boundary conditions for "
        "splitter.  ";
    EXPECT_EQ("ECapeUnknown", failure.type);
    EXPECT_EQ(13, failure.code);
    EXPECT_EQ(text, failure.description);
    EXPECT_EQ("ICapeUnit", failure.interfaceName);
    EXPECT_EQ("Calculate - setModelPortInletBoundaryConds", failure.operation);
    EXPECT_TRUE(inOrder(trace(), {c.error, text}));
    // No sub-inlet is set before every one is known to take the stream.
    EXPECT_TRUE(sent({"(co-exec co-set-"}).empty());
  }
}

// The match is a substring search. "feed-1" is found inside both "feed-1+feed-2" and "feed-12",
// but not in "(none)" or "(other-port)". Without the flow-splitters parameter, the port is never a
// splitter.
TEST_F(ModelPortTest, FlowSplitterListIsSearchedForThePortName) {
  const struct {
    const char* list;
    bool splitter;
  } cases[] = {
      {"(none feed-1+feed-2)", true},
      // A name within a longer one counts as well.
      {"(none feed-12)", true},
      {"(none)", false},
      {"(other-port)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    restart();
    build(modelRules("feed-1", "none"), modelCase("feed-1", c.list), true);
    EXPECT_EQ(c.splitter, m_pUnit->isAFlowSplitter("feed-1"));
  }
  restart();
  // An empty option list makes modelCase leave the parameter out entirely.
  build(modelRules("feed-1", "none"), modelCase("feed-1", ""), true);
  EXPECT_FALSE(m_pUnit->isAFlowSplitter("feed-1"));
}

// In these cases the vapour phase is found whether its id is written as "VAPOR", "vapor" or
// "Vapor". A negative fraction becomes quality 0. A heat exchanger with no vapour phase writes
// quality 0 without asking for the fraction. Any other model type writes no quality and asks for
// nothing.
TEST_F(ModelPortTest, ModelPortTakesTheStreamAndAHeatExchangerItsQuality) {
  const struct {
    const char* label;
    std::string type;
    std::vector<std::string> phases;
    std::vector<double> vapour;
    std::string quality;  // empty: none written
    bool asksVapour;
  } cases[] = {
      {"heat exchanger, vapour phase",
       "hxc",
       {"Liquid", "VAPOR"},
       {0.4},
       "0.400000005960464",
       true},
      {"heat exchanger, negative fraction", "hxc", {"vapor"}, {-0.2}, "0", true},
      {"heat exchanger without vapour", "hxc", {"Liquid"}, {0.4}, "0", false},
      {"other model", "burner", {"Vapor"}, {0.4}, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    // The mass-fracs variable starts as "(0 0)", so reading back "(0.25 0.75)" shows that the unit
    // wrote the stream's fractions into it.
    build(modelRules("hx", c.type) + "var cape-open/" + c.type + "/hx/mass-fracs (0 0)\n",
          modelCase("hx", ""), false);
    SimulatorMaterialObject& material = feed("hx");
    material.setPhaseIds(c.phases);
    material.setProp("phaseFraction", "Vapor", "mole", c.vapour);

    m_pUnit->setInletBoundaryConds();

    // A heat exchanger takes the material object's absolute pressure, any
    // other model the gauge pressure, as their outlets give them back.
    std::vector<std::string> expected = {
        "(co-exec co-set-model-port-condition 'hx \"flow-rate\" 0.300000011920929)",
        "(co-exec co-set-model-port-condition 'hx \"temperature\" 350)",
        std::string("(co-exec co-set-model-port-condition 'hx \"pressure\" ") +
            (c.type == "hxc" ? "101825" : "500") + ")"};
    if (!c.quality.empty()) {
      expected.push_back("(co-exec co-set-model-port-condition 'hx \"inlet-quality\" " + c.quality +
                         ")");
    }
    EXPECT_EQ(expected, sent({kModelCommands}));
    EXPECT_EQ("(0.25 0.75)", solver().getVariable("cape-open/" + c.type + "/hx/mass-fracs"));
    std::size_t vapourRequests = 0;
    // Only phaseFraction requests are counted here. Every one of them must ask for the Vapor
    // phase's mole fraction with no compound list.
    for (const MaterialCall& call : material.calls("GetProp")) {
      if (call.m_astringArguments.at(0) != "phaseFraction") continue;
      ++vapourRequests;
      EXPECT_EQ(getProp("phaseFraction", "Vapor", {}, "mole").text(), call.text());
    }
    EXPECT_EQ(c.asksVapour ? 1u : 0u, vapourRequests);
    // As with splitters, a model port's pressure is not added to the inlet pressures list.
    EXPECT_TRUE(m_pUnit->m_afTMOInletPressures.empty());
  }
}

// An empty value list and a NaN both fail before any condition is sent. The flow balance then has
// no inflow recorded in its first record.
TEST_F(ModelPortTest, HeatExchangerWithoutAUsableVapourFractionFailsBeforeAnythingIsSet) {
  const struct {
    const char* label;
    std::vector<double> vapour;
    const char* error;
  } cases[] = {
      {"no fraction", {},
       "ERROR:  An unknown exception was caught while getting the phase fraction for port: hx"},
      {"a fraction that is no number", {std::nan("")},
       "ERROR:  The material object connected to hx gave a vapour fraction that is not a finite "
       "single-precision number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    build(modelRules("hx", "hxc"), modelCase("hx", ""), false);
    SimulatorMaterialObject& material = feed("hx");
    material.setPhaseIds({"Vapor"});
    material.setProp("phaseFraction", "Vapor", "mole", c.vapour);

    const Failure failure = failureOf([this] { m_pUnit->setInletBoundaryConds(); });

    EXPECT_EQ("ECapeUnknown", failure.type);
    EXPECT_EQ(13, failure.code);
    EXPECT_EQ("Calculate - setModelPortInletBoundaryConds", failure.operation);
    // The specific cause must appear in the trace before the generic model-port error.
    EXPECT_TRUE(inOrder(trace(), {c.error,
                                  "ERROR:  An error occurred in setting the model port inlet "
                                  "boundary conditions for hx.  "}));
    EXPECT_TRUE(sent({kModelCommands}).empty());
    EXPECT_TRUE(m_pUnit->m_flowBalance.records().front().inflows.empty());
  }
}

}  // namespace
