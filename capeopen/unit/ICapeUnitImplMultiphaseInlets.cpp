// Eulerian multiphase inlets: one material object's stream set phase by
// phase on the solver's inlet zone.
#include <memory>
#include <string>
#include <vector>

#include "CHostAnswer.h"
#include "CMaterialProps.h"
#include "CMultiphaseText.h"
#include "CPortList.h"
#include "CSimulatorPhase.h"
#include "CUniquePortName.h"
#include "ICapeUnitImpl.h"
#include "Mirvak.h"

using namespace CAPEOPEN100::Common::Error;
using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var;
using CAPEOPEN100::Common::Types::CapeArrayDouble_var;
using CAPEOPEN100::Common::Types::CapeArrayString;
using CAPEOPEN100::Common::Types::CapeArrayString_var;

namespace {

const char kInterface[] = "ICapeUnit";
const char kOperation[] = "Calculate - setMultiphaseInletBoundaryConds";
const char* const kCylindrical[] = {"vel-cyl-radial", "vel-cyl-tangential", "vel-cyl-axial"};

[[noreturn]] void failMultiphaseInlet(ICapeUnitImpl& p_unit, const std::string& p_stringText) {
  p_unit.log(0, p_stringText.c_str());
  throw CapeErrors::make<ECapeSolvingError>(13, p_stringText.c_str(), kInterface, kOperation);
}

// What the solver holds for one phase at the inlet before it is changed.
struct InletValues {
  float m_fMassFlow = 0.0f;
  float m_fVelocityMagnitude = 0.0f;
};

// The values of one phase at the port, added to the trace text.
InletValues appendInletReport(std::string& p_stringText, const char* p_szPort, int p_iPhase,
                              std::size_t p_nSpecies) {
  InletValues values;
  p_stringText +=
      Mirvak::format("\tInlet Temperature:  %f\n",
                     static_cast<double>(Mirvak::getInletTemperature(p_szPort, p_iPhase)));
  p_stringText += Mirvak::format("\tInlet Pressure:  %f\n",
                                 static_cast<double>(Mirvak::getInletPressure(p_szPort, p_iPhase)));
  const std::string type = CHostAnswer::takeText(Mirvak::getBoundaryCondType(p_szPort));
  if (type == "mass-flow-inlet") {
    values.m_fMassFlow = Mirvak::getInletFlowRate(p_szPort, p_iPhase);
    p_stringText +=
        Mirvak::format("\tInlet Flow Rate:  %f\n", static_cast<double>(values.m_fMassFlow));
  } else if (type == "velocity-inlet") {
    values.m_fVelocityMagnitude = Mirvak::getInletVelocityMagnitude(p_szPort, p_iPhase);
    p_stringText += Mirvak::format("\tInlet Velocity Magnitude:  %f\n",
                                   static_cast<double>(values.m_fVelocityMagnitude));
  }
  p_stringText += "\tInlet Mass Fractions:  ";
  // A phase without species has no fractions to show (and the bridge
  // refuses to list them).
  if (p_nSpecies > 0) {
    std::unique_ptr<float[]> fractions(Mirvak::getInletMassFractions(p_szPort, p_iPhase));
    for (std::size_t i = 0; i < p_nSpecies; ++i) {
      p_stringText += Mirvak::format("%f   ", static_cast<double>(fractions[i]));
    }
  }
  return values;
}

// One call of the multiphase inlet operation: the port, its material object
// and what the phase steps share.
struct MultiphaseInlet {
  MultiphaseInlet(ICapeUnitImpl& p_unit, FlowBalanceList& p_flowBalance)
      : m_unit(p_unit), m_flowBalance(p_flowBalance) {}

  ICapeUnitImpl& m_unit;
  FlowBalanceList& m_flowBalance;
  std::string m_stringName;  // the CAPE-OPEN port
  std::string m_stringPort;  // the zone the solver calls are made on
  std::string m_stringDomain;
  std::unique_ptr<CUniquePortName> m_pUnique;  // null for an ordinary port
  ICapeThermoMaterialObject_var m_pMaterial;
  double m_dAbsolutePressure = 0.0;
  bool m_bPressureRecorded = false;
  std::string m_stringText;
};

// Specifications 0 and 1 keep the direction of the current velocity and
// scale it by the phase's new flow over the flow it carries now: density x
// area x the velocity magnitude read before the change.
void setPhaseVelocity(MultiphaseInlet& p_inlet, int p_iPhase, float p_fFlow,
                      const InletValues& p_before) {
  const char* port = p_inlet.m_stringPort.c_str();
  const float area = Mirvak::getPortSurfaceArea(port);
  const float density = Mirvak::getPortCondition(port, "density", p_iPhase);
  const int spec = Mirvak::getVelocitySpec(port);
  const float reference = density * area * p_before.m_fVelocityMagnitude;
  if ((spec == 0 || spec == 1) && !(reference > 0.0f)) {
    failMultiphaseInlet(p_inlet.m_unit, Mirvak::format("ERROR:  KIRVEN reports no flow of phase %d "
                                                       "through %s; the inlet velocity cannot be "
                                                       "scaled to the stream's flow.",
                                                       p_iPhase, p_inlet.m_stringName.c_str()));
  }
  if (spec == 0) {
    const float velocity =
        Mirvak::getPortCondition(port, "vel-mag-dir", p_iPhase) * p_fFlow / reference;
    Mirvak::setPortCondition(port, "vel-mag-dir", p_iPhase, velocity);
  } else if (spec == 1) {
    for (const char* component : kCylindrical) {
      if (Mirvak::checkForBoundaryProfile(port, component, p_iPhase)) {
        const std::string detail =
            Mirvak::format("Improper Use of Boundary Profile:  %s", p_inlet.m_stringName.c_str());
        p_inlet.m_unit.logDetail(0, "ERROR:  ", detail.c_str());
        throw ECapeSolvingError(1, detail.c_str(), "Setting the velocity inlet BCs", kInterface,
                                "Calculate",
                                "Boundary profiles can not be used for velocity components");
      }
    }
    float velocities[3];
    for (int c = 0; c < 3; ++c) {
      velocities[c] =
          Mirvak::getPortCondition(port, kCylindrical[c], p_iPhase) * p_fFlow / reference;
    }
    for (int c = 0; c < 3; ++c)
      Mirvak::setPortCondition(port, kCylindrical[c], p_iPhase, velocities[c]);
  } else if (spec == 2) {
    if (!(area * density > 0.0f)) {
      failMultiphaseInlet(p_inlet.m_unit,
                          Mirvak::format("ERROR:  KIRVEN reports no surface area or density of "
                                         "phase %d at %s; the inlet velocity cannot be set from "
                                         "the stream's flow.",
                                         p_iPhase, p_inlet.m_stringName.c_str()));
    }
    Mirvak::setInletVelocityMagnitude(port, p_iPhase, p_fFlow / area / density);
  }
}

// The phase's share of the stream, for a phase the material object holds.
void setPresentPhase(MultiphaseInlet& p_inlet, std::vector<float>& p_afTMOInletPressures,
                     bool p_bModelPort, int p_iPhase, const std::string& p_stringPMEPhase,
                     const CMultiphaseText::PhaseSpecies& p_species,
                     const CMultiphaseText::PhaseRoles& p_roles, const InletValues& p_before) {
  ICapeUnitImpl& unit = p_inlet.m_unit;
  const char* port = p_inlet.m_stringPort.c_str();
  const std::string& name = p_inlet.m_stringName;
  const std::string phase = CSimulatorPhase::propertyPhase(p_stringPMEPhase);
  const std::vector<std::string>& components = p_species.m_astringPMEComponents;
  CapeArrayString componentIds;
  componentIds.length(static_cast<CORBA::ULong>(components.size()));
  for (CORBA::ULong c = 0; c < componentIds.length(); ++c) componentIds[c] = components[c].c_str();

  CapeArrayDouble_var temperatures =
      CMaterialProps::get(p_inlet.m_pMaterial.in(), "temperature", "Overall", nullptr);
  if (temperatures->length() == 0) {
    failMultiphaseInlet(
        unit, "ERROR:  The material object connected to " + name + " gave no temperature.");
  }
  Mirvak::setInletTemperature(port, p_iPhase, static_cast<float>(temperatures[0]));

  // The material object's pressure is absolute, the solver's a gauge pressure.
  const float gauge =
      static_cast<float>(p_inlet.m_dAbsolutePressure) - Mirvak::getOperatingPressure();
  if (!p_inlet.m_bPressureRecorded && !p_bModelPort) {
    p_afTMOInletPressures.push_back(static_cast<float>(p_inlet.m_dAbsolutePressure));
    p_inlet.m_bPressureRecorded = true;
  }
  Mirvak::setInletPressure(port, p_iPhase, gauge);

  CapeArrayDouble_var flows =
      CMaterialProps::get(p_inlet.m_pMaterial.in(), "totalFlow", phase.c_str(), "mass");
  if (flows->length() == 0) {
    failMultiphaseInlet(unit, "ERROR:  The material object connected to " + name +
                                  " gave no total flow for the phase " + phase + ".");
  }
  const float flow = static_cast<float>(flows[0]);

  const std::string type = CHostAnswer::takeText(Mirvak::getBoundaryCondType(port));
  if (type == "mass-flow-inlet") {
    unit.log(3, "Setting the inlet mass flow rate.");
    Mirvak::setInletFlowRate(port, p_iPhase, flow);
  } else if (type == "velocity-inlet") {
    unit.log(3, "Setting the inlet velocity.");
    setPhaseVelocity(p_inlet, p_iPhase, flow, p_before);
  } else if (type == "pressure-inlet") {
    if (p_inlet.m_pUnique) {
      unit.logDetail(0,
                     "WARNING: Pressure inlets are not supported.  Changing inlet to mass flow "
                     "inlet.  Port:  ",
                     name.c_str());
    } else {
      unit.log(0,
               "WARNING: Pressure inlets are not supported.  Changing inlet type to mass flow "
               "inlet.");
    }
    Mirvak::changeMultiphaseInletToMassFlowInlet(port);
    Mirvak::setInletFlowRate(port, p_iPhase, flow);
  } else {
    unit.log(0, "ERROR:  Unidentified inlet type.");
  }
  p_inlet.m_flowBalance.addInflow(p_inlet.m_stringDomain, flow);

  if (p_roles.m_bFrozen) return;
  CapeArrayDouble_var fractions = CMaterialProps::get(p_inlet.m_pMaterial.in(), "fraction",
                                                      phase.c_str(), componentIds, "mass");
  const std::size_t count = components.size();
  if (fractions->length() < count) {
    failMultiphaseInlet(
        unit, Mirvak::format("ERROR:  The material object connected to %s gave %u "
                             "fractions for the %zu components of the phase %s.",
                             name.c_str(), static_cast<unsigned>(fractions->length()), count,
                             phase.c_str()));
  }
  std::vector<float> values(count);
  for (std::size_t c = 0; c < count; ++c)
    values[c] = static_cast<float>(fractions[static_cast<CORBA::ULong>(c)]);
  if (!p_inlet.m_pUnique) unit.log(3, "Setting Inlet Mass Fractions");
  Mirvak::setInletMassFractions(port, p_iPhase, values.data(), static_cast<int>(count));
}

// A phase the stream does not hold carries no flow; its other values stay.
void setAbsentPhase(MultiphaseInlet& p_inlet, int p_iPhase) {
  ICapeUnitImpl& unit = p_inlet.m_unit;
  const char* port = p_inlet.m_stringPort.c_str();
  const std::string type = CHostAnswer::takeText(Mirvak::getBoundaryCondType(port));
  if (type == "mass-flow-inlet") {
    unit.log(3, p_inlet.m_pUnique ? "Setting the inlet mass flow rate."
                                  : "Setting the inlet mass flow rate to zero.");
    Mirvak::setInletFlowRate(port, p_iPhase, 0.0f);
  } else if (type == "velocity-inlet") {
    unit.log(3, "Setting the inlet velocity.");
    const int spec = Mirvak::getVelocitySpec(port);
    if (spec == 0) {
      Mirvak::setPortCondition(port, "vel-mag-dir", p_iPhase, 0.0f);
    } else if (spec == 1) {
      for (const char* component : kCylindrical)
        Mirvak::setPortCondition(port, component, p_iPhase, 0.0f);
    } else if (spec == 2) {
      Mirvak::setInletVelocityMagnitude(port, p_iPhase, 0.0f);
    }
  } else if (type == "pressure-inlet") {
    unit.log(
        0, "WARNING: Pressure inlets are not supported.  Changing inlet type to mass flow inlet.");
    Mirvak::changeMultiphaseInletToMassFlowInlet(port);
    Mirvak::setInletFlowRate(port, p_iPhase, 0.0f);
  } else {
    unit.log(0, "ERROR:  Unidentified inlet type.");
  }
  p_inlet.m_flowBalance.addInflow(p_inlet.m_stringDomain, 0.0f);
}

}  // namespace

void ICapeUnitImpl::setMultiphaseInletBoundaryConds(ICapeUnitPortPtr p_pPort,
                                                    const char* p_szDomain) {
  log(3, "Entering ICapeUnitImpl::setMultiphaseInletBoundaryConds");
  MultiphaseInlet inlet(*this, m_flowBalance);
  {
    CORBA::String_var name = p_pPort->GetComponentName();
    inlet.m_stringName = name.in();
  }
  const std::string& name = inlet.m_stringName;
  inlet.m_stringPort = name;
  inlet.m_stringDomain = p_szDomain ? p_szDomain : "";
  std::string& text = inlet.m_stringText;
  text = "Setting the inlet boundary conditions port:  " + name;
  log(3, text.c_str());

  log(3, "Getting the Connected Object in ICapeUnitImpl::setMultiphaseInletBoundaryConds");
  inlet.m_pMaterial = p_pPort->GetConnectedObject();
  if (CORBA::is_nil(inlet.m_pMaterial.in())) {
    failMultiphaseInlet(*this, "ERROR:  The material connection to " + name + " is invalid.");
  }
  m_clNrComponents = inlet.m_pMaterial->GetNumComponents();
  log(3,
      Mirvak::format("The number of components is %d", static_cast<int>(m_clNrComponents)).c_str());
  const int publicSpecies = Mirvak::getNumberOfPublicSpecies();
  if (m_clNrComponents != publicSpecies) {
    failMultiphaseInlet(
        *this, std::string("ERROR:  There is an inconsistency in the number of species\n.") +
                   Mirvak::format("The PME reports %d species. \nThe KIRVEN case contains "
                                  "%d species.\n",
                                  static_cast<int>(m_clNrComponents), publicSpecies));
  }
  log(3, "m_clNrComponents and iNrPublicSpecies are equal");
  setMolecularWeights(inlet.m_pMaterial.in(), CapeArrayString(m_astringMaterialNames));

  const bool modelPort = CPortList::isModelPort(m_pCapeCollectionPorts, name.c_str());
  CapeArrayDouble_var pressures =
      CMaterialProps::get(inlet.m_pMaterial.in(), "pressure", "Overall", nullptr);
  if (pressures->length() == 0) {
    if (!modelPort) m_afTMOInletPressures.push_back(0.0f);
    return;
  }
  inlet.m_dAbsolutePressure = pressures[0];

  CMultiphaseText::appendModelInformation(text, 0);
  if (Mirvak::uniqueMultiphasePort(name.c_str())) {
    inlet.m_pUnique.reset(new CUniquePortName(name));
    CMultiphaseText::appendUniquePort(text, *inlet.m_pUnique);
    if (Mirvak::isParticlePhase(inlet.m_pUnique->phase().c_str())) {
      failMultiphaseInlet(*this,
                          "ERROR:  A \"unique\" inlet port was found corresponding to the DDPM "
                          "particle phase.  Please check the KIRVEN case set-up.");
    }
    inlet.m_stringPort = inlet.m_pUnique->casePort();
  }
  const char* port = inlet.m_stringPort.c_str();

  const std::vector<std::string> phases = CHostAnswer::takeList(Mirvak::getPhaseNames());
  for (std::size_t index = 0; index < phases.size(); ++index) {
    const int i = static_cast<int>(index);
    const std::string& phase = phases[index];
    text += Mirvak::format("Phase %d:  %s\n", i, phase.c_str());
    const std::string pme = CHostAnswer::takeText(Mirvak::getCorrespondingPMEPhase(i));
    text += "The corresponding PME phase:  " + pme + "\n";
    if (Mirvak::isParticlePhase(phase.c_str())) {
      log(3, "This phase corresponds to the DDPM particle phase.");
      text += "This phase corresponds to the DDPM particle phase.\n";
      continue;
    }
    const CMultiphaseText::PhaseSpecies species = CMultiphaseText::appendComponents(text, i);
    const CMultiphaseText::PhaseRoles roles =
        CMultiphaseText::appendRoles(text, i, phase, inlet.m_pUnique.get());
    text += "\n\tBoundary Conditions Before: \n";
    const InletValues before = appendInletReport(text, port, i, species.m_astringSpecies.size());
    text += "\n";

    // A unique port sets its own phase; an ordinary port every phase
    // without a port of its own.
    const bool selected = inlet.m_pUnique ? roles.m_bIsPortPhase : !roles.m_bHasUniquePort;
    if (selected) {
      text += "\nSetting boundary conditions for this phase/port\n";
      CapeArrayString_var phaseIds = inlet.m_pMaterial->GetPhaseIds();
      if (CSimulatorPhase::isPresent(pme, phaseIds.in())) {
        setPresentPhase(inlet, m_afTMOInletPressures, modelPort, i, pme, species, roles, before);
      } else {
        setAbsentPhase(inlet, i);
      }
    }

    text += "\n\tBoundary Conditions After: \n";
    appendInletReport(text, port, i, species.m_astringSpecies.size());
    text += "\n\n";
  }
  log(3, text.c_str());
  log(3, "Leaving setMultiphaseInletBoundaryConds");
}
