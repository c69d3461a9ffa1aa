// Eulerian multiphase outlets: the solver's per-phase outlet values (or
// their time averages) combined into one stream for the outlet's material
// object.
#include <memory>
#include <string>
#include <vector>

#include "CHostAnswer.h"
#include "CMassWeightedTemperature.h"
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
  for (std::size_t k = 0; k < p_nCount; ++k)
    text += Mirvak::format("%f   ", valueAt(p_adValues, k));
  return text;
}

// How the solver's gauge pressures become the absolute pressure written.
struct PressureRule {
  bool m_bPressureDrop;
  const std::vector<float>& m_afKirvenInletPressures;
  const std::vector<float>& m_afTMOInletPressures;
};

// One outlet stream being put together from the phases: the state the
// phase steps share and the writes to the material object, in the order
// temperature, pressure, total flow, fractions.
class OutletStream {
public:
  OutletStream(ICapeUnitImpl& p_unit, CMaterialProps::MaterialObjectPtr p_pMaterial,
               const CapeArrayString& p_astringMaterialNames,
               const std::vector<std::string>& p_astringPublicSpecies, const PressureRule& p_rule,
               std::string& p_stringText)
      : m_unit(p_unit),
        m_pMaterial(p_pMaterial),
        m_astringMaterialNames(p_astringMaterialNames),
        m_astringPublicSpecies(p_astringPublicSpecies),
        m_rule(p_rule),
        m_stringText(p_stringText),
        m_adSpeciesFlows(p_astringPublicSpecies.size(), 0.0) {}

  // A unique port's phase from the averaged record: written at once. A
  // record of a phase that left in no sample has no temperature; the port
  // then takes the solver's, as it does when not averaged.
  void uniqueFromRecord(const PortOutputRecord& p_record, const std::string& p_stringPort,
                        const std::string& p_stringPhase) {
    m_stringText += "\n\tBoundary Conditions: \n";
    const double temperature =
        p_record.temperatureSamples > 0
            ? p_record.temperature
            : Mirvak::getOutletTemperature(p_stringPort.c_str(), p_stringPhase.c_str());
    m_stringText += Mirvak::format("\tOutlet Temperature:  %f\n", temperature);
    writeTemperature(temperature);
    m_stringText += Mirvak::format("\tOutlet Pressure:  %f\n", p_record.pressure);
    writePressure(averagedPressure(p_record.pressure));
    m_stringText += Mirvak::format("\tOutlet Flow Rate:  %f\n", p_record.totalMassFlow);
    writeTotalFlow(p_record.totalMassFlow);
    m_stringText +=
        "\tOutlet Mass Flow Rates:  " + valueList(p_record.speciesMassFlows, speciesCount()) + "\n";
    std::vector<double> fractions = recordFractions(p_record);
    CPhaseComposition::normalise(fractions, p_record.totalMassFlow);
    writeFractions(fractions);
  }

  // A unique port's phase from the solver: written at once.
  void uniqueFromSolver(const std::string& p_stringPort, int p_iPhase,
                        const std::string& p_stringPhase,
                        const std::vector<std::string>& p_astringSpecies) {
    const char* port = p_stringPort.c_str();
    m_stringText += "\n\tBoundary Conditions: \n";
    const float temperature = Mirvak::getOutletTemperature(port, p_stringPhase.c_str());
    m_stringText += Mirvak::format("\tOutlet Temperature:  %f\n", static_cast<double>(temperature));
    writeTemperature(temperature);
    const float gauge = Mirvak::getOutletPressure(port);
    m_stringText += Mirvak::format("\tOutlet Pressure:  %f\n", static_cast<double>(gauge));
    writePressure(pressure(gauge));
    const float flow = Mirvak::getOutletFlowRate(port, p_iPhase);
    m_stringText += Mirvak::format("\tOutlet Flow Rate:  %f\n", static_cast<double>(flow));
    writeTotalFlow(flow);
    const std::unique_ptr<float[]> flows = speciesFlows(port, p_iPhase, p_astringSpecies.size());
    m_stringText += "\n";
    std::vector<double> fractions(speciesCount(), 0.0);
    if (flow >= kNoFlow) {
      for (std::size_t c = 0; c < p_astringSpecies.size(); ++c) {
        const std::string component = pmeComponent(p_iPhase, p_astringSpecies[c]);
        // Species of the phase that stand for one component add up.
        for (std::size_t k = 0; k < speciesCount(); ++k) {
          if (component ==
              static_cast<const char*>(m_astringMaterialNames[static_cast<CORBA::ULong>(k)])) {
            fractions[k] += flows[c] / flow;
          }
        }
      }
    }
    CPhaseComposition::normalise(fractions, flow);
    writeFractions(fractions);
  }

  // One fluid phase's share of an ordinary port's stream. The stream's
  // temperature is that of the phases that leave through the port, weighted
  // by their flows; the pressure is the port's.
  void accumulate(const std::string& p_stringPort, int p_iPhase, const std::string& p_stringPhase,
                  const std::vector<std::string>& p_astringSpecies) {
    const char* port = p_stringPort.c_str();
    m_stringText += "\n\tBoundary Conditions: \n";
    const float temperature = Mirvak::getOutletTemperature(port, p_stringPhase.c_str());
    m_stringText += Mirvak::format("\tOutlet Temperature:  %f\n", static_cast<double>(temperature));
    const float gauge = Mirvak::getOutletPressure(port);
    m_stringText += Mirvak::format("\tOutlet Pressure:  %f\n", static_cast<double>(gauge));
    m_dPressure = pressure(gauge);
    const float flow = Mirvak::getOutletFlowRate(port, p_iPhase);
    m_dTotalFlow += flow;
    m_temperature.add(temperature, flow);
    m_stringText += Mirvak::format("\tOutlet Flow Rate:  %f\n", static_cast<double>(flow));
    const std::unique_ptr<float[]> flows = speciesFlows(port, p_iPhase, p_astringSpecies.size());
    // A species counts for the first public species of its component; a
    // component that is no public species counts only in the flow.
    for (std::size_t c = 0; c < p_astringSpecies.size(); ++c) {
      const std::string component = pmeComponent(p_iPhase, p_astringSpecies[c]);
      for (std::size_t k = 0; k < speciesCount(); ++k) {
        if (component == m_astringPublicSpecies[k]) {
          m_adSpeciesFlows[k] += flows[c];
          break;
        }
      }
    }
    m_stringText += "\n";
  }

  // The averaged record of an ordinary port, shown after a phase step;
  // the stream is written from it once every phase has been seen.
  void showRecord(const PortOutputRecord& p_record) {
    m_stringText += "\n\tSetting Time-Averaged Outlet Boundary Conditions: \n";
    m_stringText += Mirvak::format("\tOutlet Temperature:  %f\n", p_record.temperature);
    m_stringText += Mirvak::format("\tOutlet Pressure:  %f\n", p_record.pressure);
    m_dPressure = averagedPressure(p_record.pressure);
    m_stringText += Mirvak::format("\tOutlet Flow Rate:  %f\n", p_record.totalMassFlow);
    m_stringText +=
        "\tOutlet Mass Flow Rates:  " + valueList(p_record.speciesMassFlows, speciesCount()) + "\n";
    m_stringText +=
        "\tOutlet Mass Fractions:  " + valueList(p_record.massFractions, speciesCount()) + "\n";
  }

  // Whether a phase accumulated so far leaves through the port.
  bool anyPhaseLeaves() const { return m_temperature.hasFlow(); }

  // An ordinary port's stream, from the averaged record when there is one,
  // else from the fluid phases.
  void writeTotals(const PortOutputRecord* p_pRecord) {
    if (p_pRecord != nullptr) {
      const PortOutputRecord& record = *p_pRecord;
      writeTemperature(record.temperature);
      writePressure(m_dPressure);
      writeTotalFlow(record.totalMassFlow);
      std::vector<double> fractions = recordFractions(record);
      CPhaseComposition::normalise(fractions, record.totalMassFlow);
      writeFractions(fractions);
      return;
    }
    std::vector<double> fractions(speciesCount(), 0.0);
    if (m_dTotalFlow >= kNoFlow) {
      for (std::size_t k = 0; k < speciesCount(); ++k)
        fractions[k] = m_adSpeciesFlows[k] / m_dTotalFlow;
    }
    CPhaseComposition::normalise(fractions, m_dTotalFlow);
    writeTemperature(m_temperature.mean());
    writePressure(m_dPressure);
    writeTotalFlow(m_dTotalFlow);
    writeFractions(fractions);
  }

private:
  std::size_t speciesCount() const { return m_astringPublicSpecies.size(); }

  // The absolute pressure for the solver's gauge outlet pressure.
  float pressure(float p_fGauge) {
    if (m_rule.m_bPressureDrop) {
      const CPressureDrop drop(m_rule.m_afKirvenInletPressures, m_rule.m_afTMOInletPressures);
      if (!drop.haveSameLength()) {
        m_unit.log(0,
                   "WARNING:  m_afTMOInletPressures and m_afKirvenInletPressures are not the same "
                   "length");
        m_unit.log(0, Mirvak::format("m_afKirvenInletPressures.size() = %d",
                                     static_cast<int>(m_rule.m_afKirvenInletPressures.size()))
                          .c_str());
        m_unit.log(0, Mirvak::format("m_afTMOInletPressures.size() = %d",
                                     static_cast<int>(m_rule.m_afTMOInletPressures.size()))
                          .c_str());
      }
      if (drop.isUsable()) return drop.outletPressure(p_fGauge);
      m_unit.log(0,
                 "ERROR:  m_afTMOInletPressures.size() = 0  -  No inlet pressure was taken from a "
                 "material object.  The outlet pressure is the operating pressure plus the KIRVEN "
                 "pressure");
    }
    return Mirvak::getOperatingPressure() + p_fGauge;
  }

  // An averaged pressure, which the pressure drop does not use.
  double averagedPressure(double p_dGauge) {
    if (m_rule.m_bPressureDrop) m_unit.log(0, "ERROR:  pressure drop calculations not implemented");
    return Mirvak::getOperatingPressure() + p_dGauge;
  }

  std::vector<double> recordFractions(const PortOutputRecord& p_record) const {
    std::vector<double> fractions(speciesCount(), 0.0);
    for (std::size_t k = 0; k < speciesCount(); ++k)
      fractions[k] = valueAt(p_record.massFractions, k);
    return fractions;
  }

  // The phase's species flows, added to the text. A phase without species
  // has none (and the bridge refuses to list them).
  std::unique_ptr<float[]> speciesFlows(const char* p_szPort, int p_iPhase,
                                        std::size_t p_nSpecies) {
    m_stringText += "\tOutlet Mass Flow Rates:  ";
    std::unique_ptr<float[]> flows(
        p_nSpecies == 0 ? nullptr : Mirvak::getOutletMassFlowRates(p_szPort, p_iPhase));
    for (std::size_t c = 0; c < p_nSpecies; ++c) {
      m_stringText += Mirvak::format("%f   ", static_cast<double>(flows[c]));
    }
    return flows;
  }

  static std::string pmeComponent(int p_iPhase, const std::string& p_stringSpecies) {
    return CHostAnswer::takeText(
        Mirvak::getCorrespondingPMEComponent(p_iPhase, p_stringSpecies.c_str()));
  }

  void writeTemperature(double p_dValue) {
    CMaterialProps::set(m_pMaterial, "temperature", "Overall", nullptr, p_dValue);
  }
  void writePressure(double p_dValue) {
    CMaterialProps::set(m_pMaterial, "pressure", "Overall", nullptr, p_dValue);
  }
  void writeTotalFlow(double p_dValue) {
    CMaterialProps::set(m_pMaterial, "totalFlow", "Overall", "mass", p_dValue);
  }
  void writeFractions(const std::vector<double>& p_adValues) {
    CMaterialProps::set(m_pMaterial, "fraction", "Overall", m_astringMaterialNames, "mass",
                        p_adValues);
  }

  ICapeUnitImpl& m_unit;
  CMaterialProps::MaterialObjectPtr m_pMaterial;
  const CapeArrayString& m_astringMaterialNames;
  const std::vector<std::string>& m_astringPublicSpecies;
  const PressureRule& m_rule;
  std::string& m_stringText;
  std::vector<double> m_adSpeciesFlows;  // per public species, over the phases so far
  double m_dTotalFlow = 0.0;
  CMassWeightedTemperature m_temperature;  // of the phases that leave
  double m_dPressure = 0.0;                // absolute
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
      failMultiphaseOutlet(*this,
                           "ERROR:  This is a model port.  Model ports are not compatible with "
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
    failMultiphaseOutlet(*this,
                         "ERROR:  A divide by zero error occurred in calculating "
                         "clfInflowOutflowRatio.");
  }
  log(3,
      Mirvak::format("The inflow-outflow ratio is %f", m_flowBalance.sumInflows(domain) / outflows)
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

  const int publicSpecies = Mirvak::getNumberOfPublicSpecies();
  const std::size_t speciesCount = publicSpecies > 0 ? static_cast<std::size_t>(publicSpecies) : 0;
  const std::vector<std::string> publicNames = CHostAnswer::takeList(Mirvak::getPublicSpecies());
  if (publicNames.size() != speciesCount || m_astringMaterialNames.length() != speciesCount) {
    failMultiphaseOutlet(
        *this,
        Mirvak::format("ERROR:  The KIRVEN case lists %zu public species and "
                       "%u materials for %zu public species.",
                       publicNames.size(), static_cast<unsigned>(m_astringMaterialNames.length()),
                       speciesCount));
  }

  const PressureRule rule = {m_bCalculatePressureDrop, m_afKirvenInletPressures,
                             m_afTMOInletPressures};
  OutletStream stream(*this, material.in(), m_astringMaterialNames, publicNames, rule, text);
  const PortOutputRecord* record = averagedRecord(name);
  // The phases that leave through the port, known by their kind wherever
  // they stand in the case's list: not the particle phase, and, at an
  // ordinary port, no phase with a port of its own.
  int fluidPhases = 0;
  const std::vector<std::string> phases = CHostAnswer::takeList(Mirvak::getPhaseNames());
  for (std::size_t index = 0; index < phases.size(); ++index) {
    const int i = static_cast<int>(index);
    const std::string& phase = phases[index];
    text += Mirvak::format("Phase %d:  %s\n", i, phase.c_str());
    text += "The corresponding PME phase:  " +
            CHostAnswer::takeText(Mirvak::getCorrespondingPMEPhase(i)) + "\n";

    if (Mirvak::isParticlePhase(phase.c_str())) {
      log(3,
          "This phase corresponds to the DDPM particle phase.  Outputs must be obtained via a UDF "
          "and model ports");
    } else {
      const CMultiphaseText::PhaseSpecies species = CMultiphaseText::appendComponents(text, i);
      const CMultiphaseText::PhaseRoles roles =
          CMultiphaseText::appendRoles(text, i, phase, unique.get());
      if (unique && roles.m_bIsPortPhase) {
        ++fluidPhases;
        if (record != nullptr) {
          stream.uniqueFromRecord(*record, port, phase);
        } else {
          stream.uniqueFromSolver(port, i, phase, species.m_astringSpecies);
        }
      } else if (!unique && !roles.m_bHasUniquePort) {
        ++fluidPhases;
        if (record == nullptr) stream.accumulate(port, i, phase, species.m_astringSpecies);
      }
      text += "\n";
    }
    if (record != nullptr && !unique) stream.showRecord(*record);
  }
  // Without a phase that leaves (now, or in any sample averaged), the solver
  // has no outlet temperature: what it answers for a phase that is not at
  // the port is a placeholder.
  const bool noneLeaves =
      record == nullptr ? !stream.anyPhaseLeaves() : record->temperatureSamples == 0;
  if (fluidPhases == 0 || (!unique && noneLeaves)) {
    failMultiphaseOutlet(
        *this, "ERROR:  No fluid phase of the KIRVEN case leaves through the outlet port " + name +
                   ": the stream cannot be set.");
  }
  if (!unique) stream.writeTotals(record);

  log(3, text.c_str());
  log(3, "Requesting a 'TP' flash from the TMO");
  material->CalcEquilibrium("TP", CapeArrayString());
}
