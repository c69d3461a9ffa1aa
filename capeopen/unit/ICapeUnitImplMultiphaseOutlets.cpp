// Eulerian multiphase outlets: the solver's per-phase outlet values (or
// their time averages) combined into one stream for the outlet's material
// object.
#include <memory>
#include <string>
#include <vector>

#include "CHostAnswer.h"
#include "CMaterialProps.h"
#include "CMultiphaseText.h"
#include "CPhaseComposition.h"
#include "CPortList.h"
#include "CPressureDrop.h"
#include "CUniquePortName.h"
#include "ICapeUnitImpl.h"
#include "Mirvak.h"

using namespace CAPEOPEN100::Common::Error;
using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var;
using CAPEOPEN100::Common::Types::CapeArrayString;

namespace {

const char kInterface[] = "ICapeUnit";
const char kOperation[] = "Calculate - setMultiphaseOutletBoundaryConds";
const double kNoFlow = 1e-40;

[[noreturn]] void failMultiphaseOutlet(ICapeUnitImpl& p_unit, const std::string& p_stringText) {
  p_unit.log(0, p_stringText.c_str());
  throw CapeErrors::make<ECapeSolvingError>(13, p_stringText.c_str(), kInterface, kOperation);
}

double valueAt(const std::vector<double>& p_adValues, std::size_t p_nIndex) {
  return p_nIndex < p_adValues.size() ? p_adValues[p_nIndex] : 0.0;
}

std::string valueList(const std::vector<double>& p_adValues, std::size_t p_nCount) {
  std::string text;
  for (std::size_t k = 0; k < p_nCount; ++k) text += Mirvak::format("%f   ", valueAt(p_adValues, k));
  return text;
}

// What one call writes into the material object, in the order the
// properties are written.
class OutletWriter {
public:
  OutletWriter(CMaterialProps::MaterialObjectPtr p_pMaterial,
               const CAPEOPEN100::Common::Types::CapeArrayString& p_astringComponents)
      : m_pMaterial(p_pMaterial), m_astringComponents(p_astringComponents) {}

  void temperature(double p_dValue) { CMaterialProps::set(m_pMaterial, "temperature", "Overall", nullptr, p_dValue); }
  void pressure(double p_dValue) { CMaterialProps::set(m_pMaterial, "pressure", "Overall", nullptr, p_dValue); }
  void totalFlow(double p_dValue) { CMaterialProps::set(m_pMaterial, "totalFlow", "Overall", "mass", p_dValue); }
  void fractions(const std::vector<double>& p_adValues) {
    CMaterialProps::set(m_pMaterial, "fraction", "Overall", m_astringComponents, "mass", p_adValues);
  }

private:
  CMaterialProps::MaterialObjectPtr m_pMaterial;
  const CAPEOPEN100::Common::Types::CapeArrayString& m_astringComponents;
};

}  // namespace

void ICapeUnitImpl::setMultiphaseOutletBoundaryConds(ICapeUnitPortPtr p_pPort) {
  log(3, "Entering ICapeUnitImpl::setMultiphaseOutletBoundaryConds");
  std::string name;
  {
    CORBA::String_var text = p_pPort->GetComponentName();
    name = text.in();
  }
  std::string text = "\nSetting the outlet boundary conditions for port:  " + name;

  if (CPortList::isModelPort(m_pCapeCollectionPorts, name.c_str())) {
    if (!m_bDenseDiscretePhaseModel) {
      failMultiphaseOutlet(*this, "ERROR:  This is a model port.  Model ports are not compatible with "
                                  "Eulerian multiphase models.");
    }
    log(3, "This is a model port.  Calling setOutletBoundaryConds");
    setOutletBoundaryConds(p_pPort);
    return;
  }
  if (m_bDenseDiscretePhaseModel) log(3, "This is not a model port.");

  const std::string domain = CHostAnswer::takeText(Mirvak::getPortDomain(name.c_str()));
  const double outflows = m_flowBalance.sumOutflows(domain);
  if (outflows == 0.0) {
    failMultiphaseOutlet(*this, "ERROR:  A divide by zero error occurred in calculating "
                                "clfInflowOutflowRatio.");
  }
  log(3, Mirvak::format("The inflow-outflow ratio is %f", m_flowBalance.sumInflows(domain) / outflows)
             .c_str());

  ICapeThermoMaterialObject_var material = p_pPort->GetConnectedObject();
  if (CORBA::is_nil(material.in())) {
    failMultiphaseOutlet(*this, "ERROR:  The material connection to " + name + " is invalid.");
  }

  CMultiphaseText::appendModelInformation(text, 1);
  std::unique_ptr<CUniquePortName> unique;
  std::string port = name;
  if (Mirvak::uniqueMultiphasePort(name.c_str())) {
    unique.reset(new CUniquePortName(name));
    CMultiphaseText::appendUniquePort(text, *unique);
    port = unique->casePort();
  }

  // Working state: the public species, the phase whose step writes an
  // ordinary port's stream (the last one that is no particle phase).
  const int publicSpecies = Mirvak::getNumberOfPublicSpecies();
  const std::size_t speciesCount = publicSpecies > 0 ? static_cast<std::size_t>(publicSpecies) : 0;
  const std::vector<std::string> publicNames = CHostAnswer::takeList(Mirvak::getPublicSpecies());
  if (publicNames.size() != speciesCount || m_astringMaterialNames.length() != speciesCount) {
    failMultiphaseOutlet(*this, Mirvak::format("ERROR:  The KIRVEN case lists %zu public species and "
                                               "%u materials for %zu public species.",
                                               publicNames.size(),
                                               static_cast<unsigned>(m_astringMaterialNames.length()),
                                               speciesCount));
  }
  const int phaseCount = Mirvak::countMultiphasePhases();
  int particlePhases = 0;
  if (m_bDenseDiscretePhaseModel) {
    for (int i = 0; i < phaseCount; ++i) {
      if (Mirvak::isParticlePhase(i)) ++particlePhases;
    }
  }
  const int lastPhase = phaseCount - particlePhases - 1;
  std::vector<double> speciesFlows(speciesCount, 0.0);
  std::vector<double> fractions(speciesCount, 0.0);
  double totalFlow = 0.0;

  OutletWriter writer(material.in(), m_astringMaterialNames);
  // The absolute pressure written for the solver's gauge pressure.
  auto pressureOf = [this](float p_fGauge) -> float {
    if (m_bCalculatePressureDrop) {
      const CPressureDrop drop(m_afKirvenInletPressures, m_afTMOInletPressures);
      if (!drop.haveSameLength()) {
        log(0, "WARNING:  m_afTMOInletPressures and m_afKirvenInletPressures are not the same length");
        log(0, Mirvak::format("m_afKirvenInletPressures.size() = %d",
                              static_cast<int>(m_afKirvenInletPressures.size()))
                   .c_str());
        log(0, Mirvak::format("m_afTMOInletPressures.size() = %d",
                              static_cast<int>(m_afTMOInletPressures.size()))
                   .c_str());
      }
      if (drop.isUsable()) return drop.outletPressure(p_fGauge);
      log(0, "ERROR:  m_afTMOInletPressures.size() = 0  -  No inlet pressure was taken from a "
             "material object.  The outlet pressure is the operating pressure plus the KIRVEN "
             "pressure");
    }
    return Mirvak::getOperatingPressure() + p_fGauge;
  };
  // The same for an averaged pressure, which the pressure drop does not use.
  auto averagedPressureOf = [this](double p_dGauge) -> double {
    if (m_bCalculatePressureDrop) log(0, "ERROR:  pressure drop calculations not implemented");
    return Mirvak::getOperatingPressure() + p_dGauge;
  };
  // The averaged record of the port: the last of its name, else the first.
  auto averagedRecord = [this, &name]() -> const PortOutputRecord& {
    const std::vector<PortOutputRecord>& records = m_timeAverageStore.portOutputs;
    if (records.empty()) {
      failMultiphaseOutlet(*this, "ERROR:  No time-averaged outputs were recorded for port " + name + ".");
    }
    const PortOutputRecord* found = &records.front();
    for (const PortOutputRecord& record : records) {
      if (record.portName == name) found = &record;
    }
    return *found;
  };

  const std::vector<std::string> phases = CHostAnswer::takeList(Mirvak::getPhaseNames());
  for (std::size_t index = 0; index < phases.size(); ++index) {
    const int i = static_cast<int>(index);
    const std::string& phase = phases[index];
    text += Mirvak::format("Phase %d:  %s\n", i, phase.c_str());
    text += "The corresponding PME phase:  " +
            CHostAnswer::takeText(Mirvak::getCorrespondingPMEPhase(i)) + "\n";

    if (Mirvak::isParticlePhase(phase.c_str())) {
      log(3, "This phase corresponds to the DDPM particle phase.  Outputs must be obtained via a UDF "
             "and model ports");
    } else {
      const CMultiphaseText::PhaseSpecies species = CMultiphaseText::appendComponents(text, i);
      const CMultiphaseText::PhaseRoles roles =
          CMultiphaseText::appendRoles(text, i, phase, unique.get());
      const std::vector<std::string>& phaseSpecies = species.m_astringSpecies;

      if (unique && roles.m_bIsPortPhase && m_bTimeAverageOutputs) {
        const PortOutputRecord& record = averagedRecord();
        text += "\n\tBoundary Conditions: \n";
        text += Mirvak::format("\tOutlet Temperature:  %f\n", record.temperature);
        writer.temperature(record.temperature);
        text += Mirvak::format("\tOutlet Pressure:  %f\n", record.pressure);
        writer.pressure(averagedPressureOf(record.pressure));
        text += Mirvak::format("\tOutlet Flow Rate:  %f\n", record.totalMassFlow);
        writer.totalFlow(record.totalMassFlow);
        text += "\tOutlet Mass Flow Rates:  " + valueList(record.speciesMassFlows, speciesCount) + "\n";
        for (std::size_t k = 0; k < speciesCount; ++k) fractions[k] = valueAt(record.massFractions, k);
        CPhaseComposition::normalise(fractions, record.totalMassFlow);
        writer.fractions(fractions);
      } else if (unique && roles.m_bIsPortPhase) {
        text += "\n\tBoundary Conditions: \n";
        const float temperature = Mirvak::getOutletTemperature(port.c_str(), phase.c_str());
        text += Mirvak::format("\tOutlet Temperature:  %f\n", static_cast<double>(temperature));
        writer.temperature(temperature);
        const float gauge = Mirvak::getOutletPressure(port.c_str());
        text += Mirvak::format("\tOutlet Pressure:  %f\n", static_cast<double>(gauge));
        writer.pressure(pressureOf(gauge));
        const float flow = Mirvak::getOutletFlowRate(port.c_str(), i);
        text += Mirvak::format("\tOutlet Flow Rate:  %f\n", static_cast<double>(flow));
        writer.totalFlow(flow);
        text += "\tOutlet Mass Flow Rates:  ";
        // A phase without species has no species flows (and the bridge
        // refuses to list them).
        std::unique_ptr<float[]> flows(
            phaseSpecies.empty() ? nullptr : Mirvak::getOutletMassFlowRates(port.c_str(), i));
        for (std::size_t c = 0; c < phaseSpecies.size(); ++c) {
          text += Mirvak::format("%f   ", static_cast<double>(flows[c]));
        }
        text += "\n";
        std::vector<double> phaseFractions(speciesCount, 0.0);
        if (flow >= kNoFlow) {
          for (std::size_t c = 0; c < phaseSpecies.size(); ++c) {
            const std::string component = CHostAnswer::takeText(
                Mirvak::getCorrespondingPMEComponent(i, phaseSpecies[c].c_str()));
            for (std::size_t k = 0; k < speciesCount; ++k) {
              if (component == static_cast<const char*>(m_astringMaterialNames[static_cast<CORBA::ULong>(k)])) {
                phaseFractions[k] = flows[c] / flow;
              }
            }
          }
        }
        CPhaseComposition::normalise(phaseFractions, flow);
        writer.fractions(phaseFractions);
      } else if (!unique && !roles.m_bHasUniquePort && !m_bTimeAverageOutputs) {
        // This phase's share of the ordinary port's stream.
        text += "\n\tBoundary Conditions: \n";
        const float temperature = Mirvak::getOutletTemperature(port.c_str(), phase.c_str());
        text += Mirvak::format("\tOutlet Temperature:  %f\n", static_cast<double>(temperature));
        if (i == lastPhase) writer.temperature(temperature);
        const float gauge = Mirvak::getOutletPressure(port.c_str());
        text += Mirvak::format("\tOutlet Pressure:  %f\n", static_cast<double>(gauge));
        const float pressure = pressureOf(gauge);
        if (i == lastPhase) writer.pressure(pressure);
        const float flow = Mirvak::getOutletFlowRate(port.c_str(), i);
        totalFlow += flow;
        text += Mirvak::format("\tOutlet Flow Rate:  %f\n", static_cast<double>(flow));
        text += "\tOutlet Mass Flow Rates:  ";
        std::unique_ptr<float[]> flows(
            phaseSpecies.empty() ? nullptr : Mirvak::getOutletMassFlowRates(port.c_str(), i));
        for (std::size_t c = 0; c < phaseSpecies.size(); ++c) {
          text += Mirvak::format("%f   ", static_cast<double>(flows[c]));
        }
        for (std::size_t c = 0; c < phaseSpecies.size(); ++c) {
          const std::string component = CHostAnswer::takeText(
              Mirvak::getCorrespondingPMEComponent(i, phaseSpecies[c].c_str()));
          for (std::size_t k = 0; k < speciesCount; ++k) {
            if (component == publicNames[k]) {
              speciesFlows[k] += flows[c];
              break;
            }
          }
        }
        text += "\n";
      }
      text += "\n";
    }

    if (unique) continue;
    // The ordinary port's totals, written in the step of the last phase.
    if (m_bTimeAverageOutputs) {
      const PortOutputRecord& record = averagedRecord();
      text += "\n\tSetting Time-Averaged Outlet Boundary Conditions: \n";
      text += Mirvak::format("\tOutlet Temperature:  %f\n", record.temperature);
      if (i == lastPhase) writer.temperature(record.temperature);
      text += Mirvak::format("\tOutlet Pressure:  %f\n", record.pressure);
      const double pressure = averagedPressureOf(record.pressure);
      if (i == lastPhase) writer.pressure(pressure);
      text += Mirvak::format("\tOutlet Flow Rate:  %f\n", record.totalMassFlow);
      if (i == lastPhase) writer.totalFlow(record.totalMassFlow);
      text += "\tOutlet Mass Flow Rates:  " + valueList(record.speciesMassFlows, speciesCount) + "\n";
      text += "\tOutlet Mass Fractions:  " + valueList(record.massFractions, speciesCount) + "\n";
      for (std::size_t k = 0; k < speciesCount; ++k) fractions[k] = valueAt(record.massFractions, k);
      CPhaseComposition::normalise(fractions, record.totalMassFlow);
      if (i == lastPhase) writer.fractions(fractions);
    } else {
      if (totalFlow >= kNoFlow) {
        for (std::size_t k = 0; k < speciesCount; ++k) fractions[k] = speciesFlows[k] / totalFlow;
      }
      CPhaseComposition::normalise(fractions, totalFlow);
      if (i == lastPhase) {
        writer.totalFlow(totalFlow);
        writer.fractions(fractions);
      }
    }
  }

  log(3, text.c_str());
  log(3, "Requesting a 'TP' flash from the TMO");
  material->CalcEquilibrium("TP", CapeArrayString());
}
