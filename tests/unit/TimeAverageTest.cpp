// Samples of the outlet results and real parameters, and their running averages.
#include <gtest/gtest.h>

#include <string>

#include "ICapeCollectionImpl.h"
#include "UnitServantTest.h"

using CAPEOPEN100::Common::Error::ECapeUnknown;

namespace {

// Two outlets and an inlet; the outlet "product" reports the next pressure
// and temperature of its queues at each sample, and two real parameters
// the next of theirs.
const char kCase[] = R"(# two outlets
var operating-pressure 101325
menu exact (rp-host?)
answer #f
command exact (co-exec co-get-ports 'inlet)
answer (feed)
command exact (co-exec co-get-ports 'outlet)
answer (product exhaust)
command exact (co-exec co-get-model-ports 'inlet)
answer ()
command exact (co-exec co-get-model-ports 'outlet)
answer ()
command exact (co-exec co-get-public-species)
answer (n2 o2)
command exact (co-exec co-get-public-species-count)
answer 2
command exact (co-exec co-get-private-species-count)
answer 0
command exact (co-exec co-get-pollutant-count)
answer 0
command exact (co-exec co-get-port-variable 'product "pressure")
answer 1
answer 2
answer 6
command exact (co-exec co-get-port-variable 'product "temperature")
answer 300
answer 310
answer 320
command exact (co-exec co-get-species-mass-flow 'product)
answer (-0.2 -0.6)
command exact (co-exec co-get-port-variable 'product "massFlow")
answer -0.8
command exact (co-exec co-get-port-variable 'exhaust "pressure")
answer 10
command exact (co-exec co-get-port-variable 'exhaust "temperature")
answer 400
command exact (co-exec co-get-species-mass-flow 'exhaust)
answer (-1.0 0)
command exact (co-exec co-get-port-variable 'exhaust "massFlow")
answer -1.0
var cape-open/param/inlet-speed 0.5
var cape-open/param-spec/inlet-speed ((spec-type . real))
var cape-open/param/wall-flux 1.5
var cape-open/param-spec/wall-flux ((spec-type . real))
var cape-open/param/iterations 20
var cape-open/param-spec/iterations ((spec-type . integer))
command exact (co-exec co-get-parameter-value 'inlet-speed)
answer 0.5
answer 1.5
answer 1.0
command exact (co-exec co-get-parameter-value 'wall-flux)
answer 1.5
answer 2.5
answer 2.0
)";

// Drives a unit's timeAverageResults against the scripted solver and reads back what its
// TimeAverageStore holds.
class TimeAverageTest : public UnitServantTest {
protected:
  // Loads the fixture into the scripted solver, builds a unit and creates its ports, so sampling
  // walks the ports the co-get-ports answers list. Rules placed before kCase answer their commands
  // in place of kCase's own, which is how each test below changes one query.
  TestableUnit* unitWithPorts(const std::string& p_stringFixture) {
    loadFixture(p_stringFixture);
    TestableUnit* unit = makeUnit();
    unit->portCollection()->createPorts();
    return unit;
  }
};

TEST_F(TimeAverageTest, EveryStoredValueIsTheMeanOfItsSamples) {
  TestableUnit* unit = unitWithPorts(kCase);
  const TimeAverageStore& store = unit->timeAverageStore();

  // First sample: every queue gives its first answer, so the store holds those values as they are.
  unit->timeAverageResults();
  EXPECT_TRUE(traceHas("First results \"sample\" in time-averaged collection"));
  EXPECT_FALSE(traceHas("Calculating running average:  Timestep #1"));
  ASSERT_EQ(1, store.sampleCount);
  // Port-collection order; the inlet adds no record.
  ASSERT_EQ(2u, store.portOutputs.size());
  EXPECT_EQ("exhaust", store.portOutputs[0].portName);
  const PortOutputRecord& product = store.portOutputs[1];
  EXPECT_EQ("product", product.portName);
  // Pressure 1 and temperature 300 are the first answers of product's queues.
  EXPECT_DOUBLE_EQ(1.0, product.pressure);
  EXPECT_DOUBLE_EQ(300.0, product.temperature);
  EXPECT_EQ((std::vector<std::string>{"n2", "o2"}), product.speciesNames);
  // The record's species mass flows stay zero here. The fractions come from the species flows
  // (-0.2 -0.6) over the total: 0.2 / 0.8 = 0.25 and 0.6 / 0.8 = 0.75.
  EXPECT_EQ((std::vector<double>{0.0, 0.0}), product.speciesMassFlows);
  // The total is the solver's outflow of -0.8 with its sign turned.
  EXPECT_NEAR(0.8, product.totalMassFlow, 1e-6);
  ASSERT_EQ(2u, product.massFractions.size());
  EXPECT_NEAR(0.25, product.massFractions[0], 1e-6);
  EXPECT_NEAR(0.75, product.massFractions[1], 1e-6);

  // The second sample takes pressure 2 from the queue, so the mean is (1 + 2) / 2 = 1.5.
  unit->timeAverageResults();
  EXPECT_TRUE(traceHas("Calculating running average:  Timestep #2"));
  EXPECT_DOUBLE_EQ(1.5, store.portOutputs[1].pressure);
  unit->timeAverageResults();
  EXPECT_TRUE(traceHas("Calculating running average:  Timestep #3"));
  // Over three calls the first-sample message appears once; later calls only trace the running
  // average with their step number.
  EXPECT_EQ(1, traceCount("First results \"sample\" in time-averaged collection"));
  EXPECT_EQ(3, store.sampleCount);
  // (1 + 2 + 6) / 3 = 3 and (300 + 310 + 320) / 3 = 310. Exhaust's one answer repeats, so its mean
  // stays 10.
  EXPECT_DOUBLE_EQ(3.0, store.portOutputs[1].pressure);
  EXPECT_DOUBLE_EQ(310.0, store.portOutputs[1].temperature);
  EXPECT_DOUBLE_EQ(10.0, store.portOutputs[0].pressure);
  // Exhaust's species flows (-1.0 0) over its total of 1.0 put all of its mass in n2.
  EXPECT_NEAR(1.0, store.portOutputs[0].massFractions[0], 1e-6);
  // The real parameters, in the case's order.
  ASSERT_EQ(2u, store.parameterValues.size());
  // 0.5, 1.5 and 1.0 average to 1.0, and 1.5, 2.5 and 2.0 to 2.0. The integer parameter iterations
  // adds no entry, so the list has two.
  EXPECT_DOUBLE_EQ(1.0, store.parameterValues[0]);
  EXPECT_DOUBLE_EQ(2.0, store.parameterValues[1]);
}

TEST_F(TimeAverageTest, AnOutletWithoutFlowIsSampledAndReported) {
  // These rules give exhaust zero species and total flows, replacing kCase's -1.0.
  TestableUnit* unit = unitWithPorts(std::string("command exact (co-exec co-get-species-mass-flow 'exhaust)\nanswer (0 0)\n"
                                                 "command exact (co-exec co-get-port-variable 'exhaust \"massFlow\")\nanswer 0\n") +
                                     kCase);
  // The sample is still taken: the zero total is traced as an error, and the record keeps zero
  // fractions.
  unit->timeAverageResults();
  EXPECT_TRUE(traceHas("ERROR:  This is not a model port yet, the total mass flow rate is zero.  Mass fractions "
                       "will not be calculated correctly when they are time-averaged"));
  const PortOutputRecord& exhaust = unit->timeAverageStore().portOutputs[0];
  EXPECT_EQ(0.0, exhaust.totalMassFlow);
  EXPECT_EQ((std::vector<double>{0.0, 0.0}), exhaust.massFractions);
}

TEST_F(TimeAverageTest, AFailingSolverQueryBecomesTheSamplingError) {
  // The pressure queue answers 1, then #f, so the first sample succeeds and the second one's
  // pressure query fails.
  TestableUnit* unit = unitWithPorts(std::string("command exact (co-exec co-get-port-variable 'product \"pressure\")\n"
                                                 "answer 1\nanswer #f\n") +
                                     kCase);
  unit->timeAverageResults();
  // The failure reaches the caller as ECapeUnknown with code 1, naming ICapeUnit and "Calculate.",
  // with empty scope and more-info.
  try {
    unit->timeAverageResults();
    // Reached only if the call returned without throwing.
    ADD_FAILURE() << "no exception";
  } catch (const ECapeUnknown& e) {
    EXPECT_EQ(1, e.code);
    EXPECT_STREQ("An exception occurred in ICapeUnitImpl::timeAverageResults when calling getCurrentOutputs.",
                 e.description.in());
    EXPECT_STREQ("", e.scope.in());
    EXPECT_STREQ("ICapeUnit", e.interfaceName.in());
    EXPECT_STREQ("Calculate.", e.operation.in());
    EXPECT_STREQ("", e.moreInfo.in());
  }
  // The same failure is traced as well, with "unknown" added to its wording.
  EXPECT_TRUE(traceHas("ERROR:  An unknown exception occurred in ICapeUnitImpl::timeAverageResults when calling "
                       "getCurrentOutputs."));
  // The failed sample changes nothing: the count and the pressure mean are still those of the
  // first sample.
  EXPECT_EQ(1, unit->timeAverageStore().sampleCount);
  EXPECT_DOUBLE_EQ(1.0, unit->timeAverageStore().portOutputs[1].pressure);
}

// Each case enlarges one part of the store after one sample, so that the second sample no longer
// matches it in size.
TEST_F(TimeAverageTest, SamplesThatDoNotMatchTheAveragesAreRefused) {
  const char kPorts[] =
      "An exception occurred in ICapeUnitImpl::timeAverageResults when time averaging port "
      "variables.";
  const char kParameters[] =
      "An exception occurred in ICapeUnitImpl::timeAverageResults when time averaging "
      "parameters.";
  // label names the case for SCOPED_TRACE, grow is a captureless lambda turned into a function
  // pointer, and description is the message expected.
  const struct {
    const char* label;
    void (*grow)(TimeAverageStore&);
    const char* description;
  } cases[] = {
      {"an outlet more than sampled",
       [](TimeAverageStore& p_store) { p_store.portOutputs.push_back(PortOutputRecord()); },
       kPorts},
      {"a species more than sampled",
       [](TimeAverageStore& p_store) { p_store.portOutputs[1].massFractions.push_back(0.0); },
       kPorts},
      {"a parameter more than sampled",
       [](TimeAverageStore& p_store) { p_store.parameterValues.push_back(0.0); }, kParameters},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Resetting the scripted solver restarts its answer queues, so every case samples the same
    // values as a fresh run.
    solver().reset();
    TestableUnit* unit = unitWithPorts(kCase);
    TimeAverageStore& store = unit->timeAverageStore();
    unit->timeAverageResults();
    // This adds one more outlet record, a third fraction on product's two species, or a third
    // parameter value.
    c.grow(store);
    try {
      unit->timeAverageResults();
      ADD_FAILURE() << "no exception";
    } catch (const ECapeUnknown& e) {
      EXPECT_EQ(1, e.code);
      EXPECT_STREQ(c.description, e.description.in());
      EXPECT_STREQ("Calculate.", e.operation.in());
    }
    // The log line says the same as the description, as an error.
    const std::string description = c.description;
    // The tail after "An exception occurred" is kept, so kPorts gives "ERROR:  An unknown
    // exception occurred in ICapeUnitImpl::timeAverageResults when time averaging port variables."
    EXPECT_TRUE(traceHas("ERROR:  An unknown exception occurred" +
                         description.substr(std::string("An exception occurred").size())));
    // The refused sample is not counted.
    EXPECT_EQ(1, store.sampleCount);
  }
}

TEST_F(TimeAverageTest, ModelPortsAreSampledWithGaugePressures) {
  // A heat exchanger holds absolute pressures, other models gauge ones.
  for (const char* type : {"hxc", "burner"}) {
    SCOPED_TRACE(type);
    solver().reset();
    // The model-ports query answers (hx), and co-get-ports 'outlet answers () ahead of kCase's
    // (product exhaust), so hx is the one outlet record, at index 0.
    TestableUnit* unit = unitWithPorts(
        std::string("command exact (co-exec co-get-model-ports 'outlet)\nanswer (hx)\n"
                    "command exact (co-exec co-get-ports 'outlet)\nanswer ()\n"
                    "command exact (co-exec co-get-model-port-type 'hx)\nanswer ") +
        type +
        "\n"
        "command exact (co-exec co-get-model-port-condition 'hx \"pressure\")\nanswer 200000\n"
        "command exact (co-exec co-get-model-port-condition 'hx \"temperature\")\nanswer 400\n"
        "command exact (co-exec co-get-model-port-condition 'hx \"flow-rate\")\nanswer -0.5\n"
        "command exact (co-exec co-get-model-port-mass-fracs 'hx)\nanswer (0.4 0.6)\n" +
        kCase);
    unit->timeAverageResults();
    const PortOutputRecord& hx = unit->timeAverageStore().portOutputs.at(0);
    EXPECT_EQ("hx", hx.portName);
    // For hxc the case's operating pressure is taken off: 200000 - 101325 = 98675. For burner the
    // condition is stored as it comes.
    EXPECT_DOUBLE_EQ(std::string(type) == "hxc" ? 200000.0 - 101325.0 : 200000.0, hx.pressure);
    // The flow rate of -0.5 is an outflow, stored as 0.5.
    EXPECT_DOUBLE_EQ(0.5, hx.totalMassFlow);
  }
}

// Two Eulerian phases, each with one species: a phase's species flows go to
// the public species its simulator component names.
const char kMultiphaseCase[] = R"(# two phases
var operating-pressure 101325
menu exact (rp-host?)
answer #f
command exact (co-exec get-mass-averaged 'product "pressure")
answer 5
menu exact (lagrangian-phase? "air")
answer #f
menu exact (lagrangian-phase? "water")
answer #f
command regex ^\(co-exec create-unique-port\? [01]\)$
answer #f
command exact (co-exec get-mass-averaged 'product "air-temperature")
answer 300
command exact (co-exec get-mass-averaged 'product "water-temperature")
answer 350
command exact (co-exec get-mp-phase-species 0)
answer (n2-gas)
command exact (co-exec get-mp-phase-species 1)
answer (h2o-l)
command exact (co-exec get-pme-specie 0 "n2-gas")
answer n2
command exact (co-exec get-pme-specie 1 "h2o-l")
answer h2o
command exact (co-exec get-mp-thread-integrals 'product 0 "mass-flow")
answer -0.3
command exact (co-exec get-mp-thread-integrals 'product 1 "mass-flow")
answer -0.7
command regex ^\(co-exec get-mp-thread-integrals 'product [01] "species-mass-flow"\)$
answer ()
command exact (co-exec co-get-ports 'inlet)
answer ()
command exact (co-exec co-get-ports 'outlet)
answer (product)
command exact (co-exec co-get-model-ports 'inlet)
answer ()
command exact (co-exec co-get-model-ports 'outlet)
answer ()
command exact (co-exec co-get-public-species)
answer (n2 h2o)
command exact (co-exec co-get-public-species-count)
answer 2
command exact (co-exec co-get-unique-ports 'inlet)
answer ()
command exact (co-exec co-get-unique-ports 'outlet)
answer ()
command exact (co-exec get-mp-phases-name)
answer (air water)
command exact (co-exec get-mp-active-model)
answer euler-euler
command exact (co-exec co-get-parameters 'real)
answer ()
)";

TEST_F(TimeAverageTest, MultiphaseOutletsSumTheirPhases) {
  TestableUnit* unit = unitWithPorts(kMultiphaseCase);
  // With Eulerian multiphase set, the outlet is sampled through kMultiphaseCase's mass-averaged
  // and per-phase thread-integral queries, which has no co-get-port-variable rules.
  unit->setEulerianMultiphase(true);
  unit->timeAverageResults();
  const PortOutputRecord& product = unit->timeAverageStore().portOutputs.at(0);
  // The pressure is the mass-averaged "pressure" answer of 5.
  EXPECT_DOUBLE_EQ(5.0, product.pressure);
  // The phases' temperatures weighted by their flows: 0.3 x 300 + 0.7 x 350.
  EXPECT_NEAR(335.0, product.temperature, 1e-4);
  // The total is the phases' outflows summed: 0.3 + 0.7 = 1.0.
  EXPECT_NEAR(1.0, product.totalMassFlow, 1e-6);
  ASSERT_EQ(2u, product.speciesMassFlows.size());
  // Each phase's flow goes to its one species: get-pme-specie maps n2-gas to n2 and h2o-l to h2o,
  // and both species-mass-flow lists are empty.
  EXPECT_NEAR(0.3, product.speciesMassFlows[0], 1e-6);
  EXPECT_NEAR(0.7, product.speciesMassFlows[1], 1e-6);
  ASSERT_EQ(2u, product.massFractions.size());
  // The fractions are those flows over the total of 1.0.
  EXPECT_NEAR(0.3, product.massFractions[0], 1e-6);
  EXPECT_NEAR(0.7, product.massFractions[1], 1e-6);
}

TEST_F(TimeAverageTest, MultiphaseTemperatureComesFromThePhasesThatLeave) {
  // A phase that is not at the port has no flow there, and the solver no
  // temperature of it ("#f", which the bridge reads as 300 K).
  const std::string integral = "command exact (co-exec get-mp-thread-integrals 'product ";
  const std::string averaged = "command exact (co-exec get-mass-averaged 'product \"";
  // Each case adds rules ahead of kMultiphaseCase that stop one phase's flow and give that phase
  // no temperature.
  const struct {
    const char* label;
    std::string rules;
    double temperature;
  } cases[] = {
      {"air leaves at 330 K, water listed last is not at the port",
       averaged + "air-temperature\")\nanswer 330\n" + integral + "1 \"mass-flow\")\nanswer 0\n" +
           averaged + "water-temperature\")\nanswer #f\n",
       330.0},
      {"water leaves at 350 K, air listed first is not at the port",
       integral + "0 \"mass-flow\")\nanswer 0\n" + averaged + "air-temperature\")\nanswer #f\n",
       350.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    solver().reset();
    TestableUnit* unit = unitWithPorts(c.rules + kMultiphaseCase);
    unit->setEulerianMultiphase(true);
    unit->timeAverageResults();
    // Only the phase with flow weights the temperature, so the 300 K read from #f does not move
    // the result off 330 or 350.
    EXPECT_NEAR(c.temperature, unit->timeAverageStore().portOutputs.at(0).temperature, 1e-4);
  }
}

TEST_F(TimeAverageTest, AStepThroughWhichNoPhaseLeavesAddsNoTemperatureToTheAverage) {
  // Air and water leave at 300 K and 350 K (335 K), then neither leaves,
  // then water alone at 350 K. Each step asks for a phase's flow twice
  // (the flow, then its one species' flow).
  const std::string integral = "command exact (co-exec get-mp-thread-integrals 'product ";
  // Phase 0 answers -0.3 twice in step one, then 0. Phase 1 answers -0.7 twice, 0 twice, then
  // -0.7, whose repeat serves step three's second query.
  TestableUnit* unit = unitWithPorts(
      integral + "0 \"mass-flow\")\nanswer -0.3\nanswer -0.3\nanswer 0\n" + integral +
      "1 \"mass-flow\")\nanswer -0.7\nanswer -0.7\nanswer 0\nanswer 0\nanswer -0.7\n" +
      kMultiphaseCase);
  unit->setEulerianMultiphase(true);
  unit->timeAverageResults();
  unit->timeAverageResults();
  const PortOutputRecord& product = unit->timeAverageStore().portOutputs.at(0);
  EXPECT_NEAR(335.0, product.temperature, 1e-4);
  // The second step, with nothing leaving, left the temperature at 335 and its sample count at 1.
  EXPECT_EQ(1, product.temperatureSamples);
  unit->timeAverageResults();
  // 335 and 350 are averaged over the two steps with flow, giving 342.5. The flow mean counts all
  // three steps: (1.0 + 0 + 0.7) / 3.
  EXPECT_NEAR((335.0 + 350.0) / 2.0, product.temperature, 1e-4);
  EXPECT_EQ(2, product.temperatureSamples);
  // The flow is averaged over every step.
  EXPECT_NEAR(1.7 / 3.0, product.totalMassFlow, 1e-6);
}

TEST_F(TimeAverageTest, AUniquePortCountsATemperatureOnlyFromStepsInWhichItsPhaseLeaves) {
  // Water has an outlet of its own; in a step it does not leave, the solver
  // has no temperature of it there ("#f", which the bridge reads as 300 K).
  // Each step asks for the phase's flow twice (the flow, then its one
  // species' flow).
  const std::string flow = "command exact (co-exec get-mp-thread-integrals 'product 1 \"mass-flow\")\n";
  const std::string temperature = "command exact (co-exec get-mass-averaged 'product \"water-temperature\")\n";
  // Water gets an outlet of its own: no ordinary outlets, the unique port's name, and #t for
  // create-unique-port? 1 in place of kMultiphaseCase's #f.
  const std::string uniquePort =
      "command exact (co-exec co-get-ports 'outlet)\nanswer ()\n"
      "var cape-open/unique-outlet-ports (out_uq_product-port-for-water)\n"
      "command exact (co-exec co-get-unique-ports 'outlet)\nanswer (out_uq_product-port-for-water)\n"
      "command exact (co-exec create-unique-port? 1)\nanswer #t\n";
  const struct {
    const char* label;
    std::string rules;
    // The count of steps in which water's flow was not zero.
    int temperatureSamples;
    double temperature;  // when there is a sample
    // Water's flow averaged over both steps, (0.3 + 0) / 2 = 0.15; air's -0.3 from kMultiphaseCase
    // does not reach this record.
    double totalMassFlow;
  } cases[] = {
      {"leaves at 350 K, then not",
       flow + "answer -0.3\nanswer -0.3\nanswer 0\n" + temperature + "answer 350\nanswer #f\n", 1, 350.0,
       0.15},
      {"does not leave, then leaves at 350 K",
       flow + "answer 0\nanswer 0\nanswer -0.3\n" + temperature + "answer #f\nanswer 350\n", 1, 350.0,
       0.15},
      {"never leaves", flow + "answer 0\n" + temperature + "answer #f\n", 0, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    solver().reset();
    // The case's rules come first, then the unique-port rules, each ahead of kMultiphaseCase.
    TestableUnit* unit = unitWithPorts(c.rules + uniquePort + kMultiphaseCase);
    unit->setEulerianMultiphase(true);
    // Each step asks for the flow twice, so the three-answer queues give step two's second query
    // the repeated last answer.
    unit->timeAverageResults();
    unit->timeAverageResults();
    // This record sits at index 0 because no ordinary outlet is listed.
    const PortOutputRecord& water = unit->timeAverageStore().portOutputs.at(0);
    EXPECT_EQ("out_uq_product-port-for-water", water.portName);
    EXPECT_EQ(c.temperatureSamples, water.temperatureSamples);
    // With no sample, the stored temperature is not checked.
    if (c.temperatureSamples > 0) EXPECT_NEAR(c.temperature, water.temperature, 1e-4);
    // The flow is averaged over every step, as at an ordinary port.
    EXPECT_NEAR(c.totalMassFlow, water.totalMassFlow, 1e-6);
  }
}

}  // namespace
