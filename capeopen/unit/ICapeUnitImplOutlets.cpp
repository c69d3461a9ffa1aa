// Outlet streams: the solved case back into the outlet material objects,
// the outflows of the flow balance, and the convergence verdict.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CHostAnswer.h"
#include "CMaterialProps.h"
#include "CPortList.h"
#include "CPressureDrop.h"
#include "ICapeUnitImpl.h"
#include "Mirvak.h"

using namespace CAPEOPEN100::Common::Error;
using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var;
using CAPEOPEN100::Business::UnitOp::Unit::CAPE_INLET;
using CAPEOPEN100::Business::UnitOp::Unit::CAPE_OUTLET;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var;
using CAPEOPEN100::Common::Types::CapeArrayString;

namespace {

const char kInterface[] = "ICapeUnit";
const char kOperation[] = "Calculate - setOutletBoundaryConds";
// A flow below this is no flow.
const double kNoFlow = 1e-20;

[[noreturn]] void failOutlet(ICapeUnitImpl& p_unit, const std::string& p_stringText) {
  p_unit.log(0, p_stringText.c_str());
  throw CapeErrors::make<ECapeSolvingError>(13, p_stringText.c_str(), kInterface, kOperation);
}

// A store value that is missing reads as 0.
double valueAt(const std::vector<double>& p_adValues, std::size_t p_nIndex) {
  return p_nIndex < p_adValues.size() ? p_adValues[p_nIndex] : 0.0;
}

std::vector<float> takeFloats(float* p_pfValues, int p_nCount) {
  std::unique_ptr<float[]> owner(p_pfValues);
  if (!p_pfValues || p_nCount <= 0) return {};
  return std::vector<float>(p_pfValues, p_pfValues + p_nCount);
}

// The flow the solver has out of a domain outlet now.
double solverOutflow(const std::string& p_stringOutlet, bool p_bModelPort) {
  const char* outlet = p_stringOutlet.c_str();
  // The port's direction says which way it flows; the balance takes the
  // magnitude the stream is written with.
  if (p_bModelPort) return std::fabs(Mirvak::getModelPortCondition(outlet, "flow-rate"));
  const int phases = Mirvak::countMultiphasePhases();
  if (phases < 2) return std::fabs(Mirvak::getPortVariable(outlet, "massFlow"));
  // A unique port's phase is counted with its case port.
  if (Mirvak::uniqueMultiphasePort(outlet)) return 0.0;
  double flow = 0.0;
  for (int k = 0; k < phases; ++k) flow += Mirvak::getOutletFlowRate(outlet, k);
  return flow;
}

std::string valueText(const char* p_szText, double p_dValue) {
  return p_szText + Mirvak::format("%f", p_dValue);
}

}  // namespace

// ---- The outlet dispatcher ------------------------------------------------------------

void ICapeUnitImpl::setOutletBoundaryConds() {
  log(3, "Entering ICapeUnitImpl::setOutletBoundaryConds");
  // The outflows are gathered first, because the per-port writer below divides by the domain's
  // summed outflows and fails when that sum is zero.
  updateMassFlowOutletsFromKirven();

  // Inlet pressures are collected fresh on each call, in port order, because the pressure-drop
  // step on every outlet reads this list.
  if (m_bCalculatePressureDrop) {
    m_afKirvenInletPressures.clear();
    const CPortList ports(m_pCapeCollectionPorts);
    for (CORBA::Long index = 0; index < ports.count(); ++index) {
      ICapeUnitPort_var port = ports.at(index);
      if (CORBA::is_nil(port.in())) continue;
      CORBA::String_var name = port->GetComponentName();
      // A flow-splitter port anywhere in the collection turns the pressure drop off for the rest
      // of this call. From then on, the test on the next line skips every remaining port.
      if (isAFlowSplitter(name.in())) {
        log(3,
            "Pressure drop calculations are not compatible with flow-splitter ports - setting "
            "m_bCalculatePressureDrop to FALSE");
        m_bCalculatePressureDrop = false;
      }
      if (!m_bCalculatePressureDrop || port->GetDirection() != CAPE_INLET) continue;
      // Model ports add no pressure, so a case whose inlets are all model ports leaves the list
      // empty.
      if (isAModelPort(name.in())) {
        logDetail(3,
                  "Pressure drop calculations are not compatible with Model Ports - skipping this "
                  "inlet port:  ",
                  name.in());
      } else {
        // An Eulerian multiphase case takes the solver's predicted inlet pressure instead of the
        // port's pressure variable.
        m_afKirvenInletPressures.push_back(m_bEulerianMultiphase
                                               ? Mirvak::getPredictedInletPressure(name.in())
                                               : Mirvak::getPortVariable(name.in(), "pressure"));
      }
    }
  }
  // An empty list would give the pressure drop nothing to work from, so it is switched off before
  // any outlet is written.
  if (m_bCalculatePressureDrop && m_afKirvenInletPressures.empty()) {
    log(0,
        "ERROR:  m_afKirvenInletPressures.size() = 0  -  Are all inlet ports Model Ports?  "
        "Setting m_bCalculatePressureDrop to FALSE");
    m_bCalculatePressureDrop = false;
  }

  // Only outlet ports are written. Each goes either to the multiphase writer or to the
  // single-phase writer, chosen by the unit's multiphase flag.
  const CPortList ports(m_pCapeCollectionPorts);
  for (CORBA::Long index = 0; index < ports.count(); ++index) {
    ICapeUnitPort_var port = ports.at(index);
    if (CORBA::is_nil(port.in()) || port->GetDirection() != CAPE_OUTLET) continue;
    if (m_bEulerianMultiphase) {
      setMultiphaseOutletBoundaryConds(port.in());
    } else {
      setOutletBoundaryConds(port.in());
    }
  }
}

// ---- One outlet port ---------------------------------------------------------------------

void ICapeUnitImpl::setOutletBoundaryConds(ICapeUnitPortPtr p_pPort) {
  log(3, "Entering ICapeUnitImpl::setOutletBoundaryConds");
  log(3, " ");
  std::string name;
  {
    CORBA::String_var text = p_pPort->GetComponentName();
    name = text.in();
  }
  logDetail(3, "Setting the outlet boundary conditions for port:  ", name.c_str());

  // The ratio of inflows to outflows for the port's domain is only logged. Checking for zero
  // outflows first keeps that division, and any later use of the sum, away from zero.
  const std::string domain = CHostAnswer::takeText(Mirvak::getPortDomain(name.c_str()));
  const double outflows = m_flowBalance.sumOutflows(domain);
  if (outflows == 0.0) {
    failOutlet(*this,
               "ERROR:  A divide by zero error occurred in calculating clfInflowOutflowRatio.");
  }
  if (logs(3)) {
    log(3, Mirvak::format("The inflow-outflow ratio is %f",
                          m_flowBalance.sumInflows(domain) / outflows)
               .c_str());
  }

  // A port with no connected material object has nowhere to write, so it fails the calculation.
  ICapeThermoMaterialObject_var material = p_pPort->GetConnectedObject();
  if (CORBA::is_nil(material.in())) {
    failOutlet(*this, "ERROR:  The material connection to " + name + " is invalid.");
  }
  // A port without averages of its own carries what the solver holds now,
  // never a stream of zeros.
  const PortOutputRecord* record = averagedRecord(name);

  // Pressure: the solver's gauge pressure made absolute.
  const float operatingPressure = Mirvak::getOperatingPressure();
  // The gauge pressure is chosen in this order. A time-averaged record is used first. Failing
  // that, a model port's condition is used, or else the port's pressure variable.
  float gauge = 0.0f;
  if (CPortList::isModelPort(m_pCapeCollectionPorts, name.c_str())) {
    if (record) {
      gauge = static_cast<float>(record->pressure);
    } else {
      gauge = Mirvak::getModelPortCondition(name.c_str(), "pressure");
      // A heat-exchanger model holds absolute pressures.
      if (CHostAnswer::takeText(Mirvak::getModelPortType(name.c_str())) == "hxc") {
        // Subtracting the operating pressure turns an absolute value into a gauge one, so it is
        // not counted twice below. For example, an operating pressure of 101325 and a model value
        // of 201325 give a gauge of 100000, and an outlet pressure of 201325.
        gauge -= operatingPressure;
      }
    }
  } else if (record) {
    gauge = static_cast<float>(record->pressure);
  } else {
    gauge = Mirvak::getPortVariable(name.c_str(), "pressure");
  }
  float pressure = operatingPressure + gauge;
  // When the pressure drop is active and usable, its result replaces the operating-plus-gauge
  // value. Lists of unequal length only produce warnings here.
  if (m_bCalculatePressureDrop) {
    const CPressureDrop drop(m_afKirvenInletPressures, m_afTMOInletPressures);
    if (!drop.haveSameLength()) {
      log(0,
          "WARNING:  m_afTMOInletPressures and m_afKirvenInletPressures are not the same length");
      log(0, Mirvak::format("m_afKirvenInletPressures.size() = %d",
                            static_cast<int>(m_afKirvenInletPressures.size()))
                 .c_str());
      log(0, Mirvak::format("m_afTMOInletPressures.size() = %d",
                            static_cast<int>(m_afTMOInletPressures.size()))
                 .c_str());
    }
    if (drop.isUsable()) {
      pressure = drop.outletPressure(gauge);
    } else {
      log(0,
          "ERROR:  m_afTMOInletPressures.size() = 0  -  No inlet pressure was taken from a "
          "material object.  The outlet pressure is the operating pressure plus the KIRVEN "
          "pressure");
    }
  }
  if (logs(3)) log(3, valueText("Setting the outlet pressure to ", pressure).c_str());
  // Pressure and temperature are both set on the material object before any flash, because the
  // closing "TP" flash reads them.
  CMaterialProps::set(material.in(), "pressure", "Overall", nullptr, pressure);

  // Temperature.
  float temperature = 0.0f;
  // A time-averaged record wins over the solver's current values, whether or not the port is a
  // model port.
  if (record) {
    temperature = static_cast<float>(record->temperature);
  } else if (CPortList::isModelPort(m_pCapeCollectionPorts, name.c_str())) {
    temperature = Mirvak::getModelPortCondition(name.c_str(), "temperature");
  } else {
    temperature = Mirvak::getPortVariable(name.c_str(), "temperature");
  }
  if (logs(3)) log(3, valueText("Setting the outlet temperature to ", temperature).c_str());
  CMaterialProps::set(material.in(), "temperature", "Overall", nullptr, temperature);

  // Composition and flow, one value per public species.
  const int publicSpecies = Mirvak::getNumberOfPublicSpecies();
  // A negative species count is treated as zero species. The case's material names must match the
  // count one for one, because the fractions are set against those names.
  const std::size_t n = publicSpecies > 0 ? static_cast<std::size_t>(publicSpecies) : 0;
  if (m_astringMaterialNames.length() != n) {
    failOutlet(*this, Mirvak::format("ERROR:  The KIRVEN case names %u materials for %zu public "
                                     "species.",
                                     static_cast<unsigned>(m_astringMaterialNames.length()), n));
  }
  // The molar basis divides by each molecular weight, so all n of them must exist and be above
  // zero before any division takes place.
  const bool molar = m_bMolecularWeightsSet;
  if (molar) {
    bool usable = m_adMolecularWeights.length() >= n;
    for (CORBA::ULong k = 0; usable && k < n; ++k) usable = m_adMolecularWeights[k] > 0.0;
    if (!usable) {
      failOutlet(*this,
                 Mirvak::format("ERROR:  No usable molecular weight is known for each of the "
                                "%zu public species.",
                                n));
    }
  }
  std::vector<double> moleFractions(n, 0.0);
  std::vector<double> massFractions(n, 0.0);
  double totalMoles = 0.0;
  double totalMass = 0.0;
  // A model port's flow is a single total with mass fractions, taken either from its time-averaged
  // record or from the solver's model-port condition.
  if (CPortList::isModelPort(m_pCapeCollectionPorts, name.c_str())) {
    float flow = 0.0f;
    std::vector<double> fractions;
    if (record) {
      flow = static_cast<float>(record->totalMassFlow);
      fractions = record->massFractions;
    } else {
      flow = std::fabs(Mirvak::getModelPortCondition(name.c_str(), "flow-rate"));
      float* raw = nullptr;
      const int count = Mirvak::getModelPortMassFracs(name.c_str(), &raw);
      const std::vector<float> values = takeFloats(raw, count);
      // The solver must give exactly one mass fraction per public species. Any other count fails
      // before a fraction is used.
      if (values.size() != n) {
        failOutlet(*this, Mirvak::format("ERROR:  KIRVEN gave %zu model port mass fractions at %s "
                                         "for %zu public species.",
                                         values.size(), name.c_str(), n));
      }
      fractions.assign(values.begin(), values.end());
    }
    totalMass = flow;
    // A flow under kNoFlow writes the first species as the whole mole composition, with a total of
    // 0. The mass fractions stay at 0.
    if (flow < kNoFlow) {
      if (n > 0) moleFractions[0] = 1.0;
    } else {
      std::vector<double> moles(n, 0.0);
      for (std::size_t k = 0; k < n; ++k) {
        const double fraction = valueAt(fractions, k);
        massFractions[k] = fraction;
        if (molar) {
          // Each species' moles come from its fraction times the flow, divided by the mass-flow
          // factor and by its molecular weight. For example, a fraction of 0.5, a flow of 2, a
          // factor of 1 and a weight of 2 give 0.5.
          moles[k] = fraction * flow / m_fMassFlowFactor /
                     m_adMolecularWeights[static_cast<CORBA::ULong>(k)];
          totalMoles += moles[k];
        }
      }
      // The moles are normalised by their sum. If that sum is below kNoFlow, the first species is
      // written as the whole stream, as for a stream with no flow.
      if (molar && totalMoles < kNoFlow) {
        // No component with a molar flow: as for a stream without flow.
        if (n > 0) moleFractions[0] = 1.0;
      } else if (molar) {
        for (std::size_t k = 0; k < n; ++k) moleFractions[k] = moles[k] / totalMoles;
      }
    }
  } else {
    float* raw = nullptr;
    // The species mass flows are read and their count checked even when a time-averaged record
    // supplies the flows, so a count mismatch still fails the calculation.
    const int count = Mirvak::getSpeciesMassFlow(name.c_str(), &raw);
    const std::vector<float> values = takeFloats(raw, count);
    if (values.size() != n) {
      failOutlet(*this, Mirvak::format("ERROR:  KIRVEN gave %zu species mass flows at %s for %zu "
                                       "public species.",
                                       values.size(), name.c_str(), n));
    }
    std::vector<double> flows(n, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
      if (record) {
        // A record's per-species flow is its fraction times its total mass flow. A missing
        // fraction counts as 0.
        flows[k] = valueAt(record->massFractions, k) * record->totalMassFlow;
      } else {
        flows[k] = std::fabs(values[k]);
        // This continue only skips the trace. The flow has already been stored.
        if (!logs(3)) continue;
        log(3, Mirvak::format(
                   "Mass flow rate of %s is %f kg/s",
                   static_cast<const char*>(m_astringMaterialNames[static_cast<CORBA::ULong>(k)]),
                   flows[k])
                   .c_str());
      }
    }
    // For example, flows of 1 and 3 with weights of 1 and 3, and both factors at 1, give 1 mole
    // each. That is a total of 2 and a mole fraction of 0.5 for each species.
    if (molar) {
      for (std::size_t k = 0; k < n; ++k) {
        totalMoles += flows[k] / m_fMolecularWeightFactor /
                      m_adMolecularWeights[static_cast<CORBA::ULong>(k)];
      }
      if (totalMoles < kNoFlow) {
        if (n > 0) moleFractions[0] = 1.0;
      } else {
        for (std::size_t k = 0; k < n; ++k) {
          const CORBA::ULong c = static_cast<CORBA::ULong>(k);
          moleFractions[k] = flows[k] / m_adMolecularWeights[c] / m_fMassFlowFactor / totalMoles;
          if (!logs(3)) continue;
          log(3,
              Mirvak::format("Outlet mole fraction of %s is %f",
                             static_cast<const char*>(m_astringMaterialNames[c]), moleFractions[k])
                  .c_str());
        }
      }
    } else {
      // On the mass basis the flows are normalised by their sum. For example, flows of 1 and 3
      // give mass fractions of 0.25 and 0.75.
      for (double flow : flows) totalMass += flow;
      // A stream without flow gets the first species alone, as its mole
      // fractions would.
      if (totalMass < kNoFlow) {
        if (n > 0) massFractions[0] = 1.0;
      } else {
        for (std::size_t k = 0; k < n; ++k) massFractions[k] = flows[k] / totalMass;
      }
    }
  }
  // The fractions and the total flow are written on the same basis, mole or mass, chosen by
  // whether molecular weights are set.
  if (molar) {
    CMaterialProps::set(material.in(), "fraction", "Overall", m_astringMaterialNames, "mole",
                        moleFractions);
    if (logs(3)) {
      log(3, ("Setting the mole fractions for the " + name + " stream...").c_str());
      log(3, valueText("Setting the outlet molar flow rate to ", totalMoles).c_str());
    }
    CMaterialProps::set(material.in(), "totalFlow", "Overall", "mole", totalMoles);
  } else {
    CMaterialProps::set(material.in(), "fraction", "Overall", m_astringMaterialNames, "mass",
                        massFractions);
    if (logs(3)) {
      log(3, ("Setting the mass fractions for the " + name + " stream...").c_str());
      log(3, valueText("Setting the outlet mass flow rate to ", totalMass).c_str());
    }
    CMaterialProps::set(material.in(), "totalFlow", "Overall", "mass", totalMass);
  }

  // Flash: a heat-exchanger model's two-phase outlet by its vapour fraction.
  if (CPortList::isModelPort(m_pCapeCollectionPorts, name.c_str()) &&
      CHostAnswer::takeText(Mirvak::getModelPortType(name.c_str())) == "hxc") {
    const float quality = Mirvak::getModelPortCondition(name.c_str(), "quality");
    // Only a heat-exchanger model port whose quality lies strictly between 0 and 1, with the PVF
    // flash enabled, is flashed on its vapour fraction. Returning here skips the "TP" flash.
    if (quality > 0.0f && quality < 1.0f && m_bUsePVFFlash) {
      log(3, "Setting the vapor fraction of the TMO");
      CMaterialProps::set(material.in(), "phaseFraction", "Vapor", "mole", quality);
      log(3, "Requesting a 'PVF' flash from the TMO");
      material->CalcEquilibrium("PVF", CapeArrayString());
      return;
    }
  }
  // Every other outlet is flashed from the pressure and temperature set above.
  log(3, "Requesting a 'TP' flash from the TMO");
  material->CalcEquilibrium("TP", CapeArrayString());
}

// ---- Outflows and convergence ----------------------------------------------------------

void ICapeUnitImpl::updateMassFlowOutletsFromKirven() {
  log(3, "Entering ICapeUnitImpl::updateMassFlowOutletsFromKirven");
  // Every outlet of every domain adds one outflow to that domain's balance. These sums are what
  // the per-port writer and the convergence check read.
  for (const std::string& domain : CHostAnswer::takeList(Mirvak::getDomainNames())) {
    for (const std::string& outlet :
         CHostAnswer::takeList(Mirvak::getDomainOutlets(domain.c_str()))) {
      logDetail(3, "Retrieving outputs for port ", outlet.c_str());
      double flow = 0.0;
      const bool modelPort = CPortList::isModelPort(m_pCapeCollectionPorts, outlet.c_str());
      // A port without averages of its own is written from the solver's
      // current values, and counts the flow they hold.
      bool averaged = false;
      // The time-averaged store is searched only when time averaging is on. The first record whose
      // name matches gives the flow.
      if (m_bTimeAverageOutputs) {
        for (const PortOutputRecord& record : m_timeAverageStore.portOutputs) {
          logDetail(3, "Looping though time-averaged ports.  Port:  ", record.portName.c_str());
          if (record.portName == outlet) {
            log(3, "Match found.");
            flow = record.totalMassFlow;
            averaged = true;
            break;
          }
        }
      }
      // An outlet with no matching record counts the flow from the solver's current values, the
      // same values the port writer falls back on.
      if (!averaged) flow = solverOutflow(outlet, modelPort);
      m_flowBalance.addOutflow(domain, static_cast<float>(flow));
    }
  }
}

// Returns a copy of the solver's residual status when every domain's flow balance holds, and "#f"
// when any domain does not.
char* ICapeUnitImpl::getConvergenceStatus() {
  log(3, "Entering ICapeUnitImpl::getConvergenceStatus");
  const std::string residuals = CHostAnswer::takeText(Mirvak::getResidualStatus());
  bool balanced = true;
  for (const std::string& domain : CHostAnswer::takeList(Mirvak::getDomainNames())) {
    // The loop does not stop at the first unbalanced domain, so every domain's balance is queried.
    if (!m_flowBalance.isBalanced(domain)) balanced = false;
  }
  return Mirvak::copyString(balanced ? residuals.c_str() : "#f");
}
