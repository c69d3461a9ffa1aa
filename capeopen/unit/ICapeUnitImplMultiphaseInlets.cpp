// Eulerian multiphase inlets: one material object's stream set phase by
// phase on the solver's inlet zone.
#include <cmath>
#include <memory>
#include <string>
#include <utility>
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
const char* const kMagnitude[] = {"vel-mag-dir"};

[[noreturn]] void failMultiphaseInlet(ICapeUnitImpl& p_unit, const std::string& p_stringText) {
  p_unit.log(0, p_stringText.c_str());
  throw CapeErrors::make<ECapeSolvingError>(13, p_stringText.c_str(), kInterface, kOperation);
}

// The values of one phase at the port, added to the trace text.
void appendInletReport(std::string& p_stringText, const char* p_szPort, int p_iPhase,
                       std::size_t p_nSpecies) {
  p_stringText +=
      Mirvak::format("\tInlet Temperature:  %f\n",
                     static_cast<double>(Mirvak::getInletTemperature(p_szPort, p_iPhase)));
  p_stringText += Mirvak::format("\tInlet Pressure:  %f\n",
                                 static_cast<double>(Mirvak::getInletPressure(p_szPort, p_iPhase)));
  const std::string type = CHostAnswer::takeText(Mirvak::getBoundaryCondType(p_szPort));
  if (type == "mass-flow-inlet") {
    p_stringText +=
        Mirvak::format("\tInlet Flow Rate:  %f\n",
                       static_cast<double>(Mirvak::getInletFlowRate(p_szPort, p_iPhase)));
  } else if (type == "velocity-inlet") {
    p_stringText +=
        Mirvak::format("\tInlet Velocity Magnitude:  %f\n",
                       static_cast<double>(Mirvak::getInletVelocityMagnitude(p_szPort, p_iPhase)));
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
}

// What one phase of the port is given, worked out in full before anything
// is written, so that a value that cannot be written leaves the port as it
// was.
struct PhasePlan {
  int m_iPhase = 0;
  bool m_bPresent = false;  // the material object holds the phase
  std::string m_stringType;
  float m_fTemperature = 0.0f;
  float m_fGauge = 0.0f;
  float m_fFlow = 0.0f;
  // Velocity conditions written in this order, or the normal velocity
  // magnitude.
  std::vector<std::pair<const char*, float>> m_aVelocities;
  bool m_bMagnitude = false;
  float m_fMagnitude = 0.0f;
  bool m_bFractions = false;
  std::vector<float> m_afFractions;
  bool m_bParticle = false;  // shown, never read or set
  bool m_bSelected = false;  // set by this port
  std::string m_stringText;  // the phase's trace text up to its values after the change
  std::size_t m_nSpecies = 0;
};

// One call of the multiphase inlet operation: the port, its material object
// and what the phase steps share.
struct MultiphaseInlet {
  explicit MultiphaseInlet(ICapeUnitImpl& p_unit) : m_unit(p_unit) {}

  [[noreturn]] void fail(const std::string& p_stringText) const {
    failMultiphaseInlet(m_unit, p_stringText);
  }
  // A value of the material object the solver can take: a finite number
  // within single precision, as the solver holds it.
  void requireFinite(double p_dValue, const std::string& p_stringWhat,
                     const std::string& p_stringPhase) const {
    if (CMaterialProps::isSinglePrecision(p_dValue)) return;
    fail("ERROR:  The material object connected to " + m_stringName + " gave " + p_stringWhat +
         " for the phase " + p_stringPhase + " that is not a finite single-precision number.");
  }

  ICapeUnitImpl& m_unit;
  std::string m_stringName;                    // the CAPE-OPEN port
  std::string m_stringPort;                    // the zone the solver calls are made on
  std::unique_ptr<CUniquePortName> m_pUnique;  // null for an ordinary port
  std::string m_stringDomain;
  ICapeThermoMaterialObject_var m_pMaterial;
  bool m_bHasPressure = false;
  double m_dAbsolutePressure = 0.0;
  bool m_bToMassFlowInlet = false;  // a phase planned so far changes the zone's type
  std::string m_stringText;
};

// The zone's type as the phases find it once the earlier ones are written.
std::string zoneType(MultiphaseInlet& p_inlet) {
  const std::string type =
      CHostAnswer::takeText(Mirvak::getBoundaryCondType(p_inlet.m_stringPort.c_str()));
  return p_inlet.m_bToMassFlowInlet ? "mass-flow-inlet" : type;
}

void requireNoProfile(MultiphaseInlet& p_inlet, int p_iPhase) {
  const char* port = p_inlet.m_stringPort.c_str();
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
}

// The velocities that carry the phase's flow F. Specifications 0 and 1 keep
// the direction of the current velocity and scale it by F over the flow of
// the phase the solver has through the face now. Without such a flow (or
// without a current velocity to scale) the velocity F / (density x area)
// goes into what the zone's specification reads: the magnitude of a
// magnitude-and-direction inlet, whose direction stays; the components of a
// components inlet, along the face normal the case gives; the normal
// magnitude of specification 2.
void planVelocity(MultiphaseInlet& p_inlet, PhasePlan& p_plan, const std::string& p_stringPhase) {
  const char* port = p_inlet.m_stringPort.c_str();
  const int i = p_plan.m_iPhase;
  const float area = Mirvak::getPortSurfaceArea(port);
  const float density = Mirvak::getPortCondition(port, "density", i);
  const int spec = Mirvak::getVelocitySpec(port);
  if (spec != 0 && spec != 1 && spec != 2) return;
  if (spec == 1) requireNoProfile(p_inlet, i);
  const float flow = p_plan.m_fFlow;
  const float reference = spec == 2 ? 0.0f : Mirvak::getOutletFlowRate(port, i);
  if (reference > 0.0f) {
    const float scale = flow / reference;
    bool moving = false;
    const char* const* quantities = spec == 0 ? kMagnitude : kCylindrical;
    const int count = spec == 0 ? 1 : 3;
    for (int q = 0; q < count; ++q) {
      const char* quantity = quantities[q];
      const float current = Mirvak::getPortCondition(port, quantity, i);
      moving = moving || current != 0.0f;
      p_plan.m_aVelocities.emplace_back(quantity, current * scale);
    }
    if (!moving) p_plan.m_aVelocities.clear();
  }
  if (p_plan.m_aVelocities.empty()) {
    if (!(area * density > 0.0f)) {
      p_inlet.fail(
          Mirvak::format("ERROR:  KIRVEN reports no surface area or density of "
                         "phase %d at %s; the inlet velocity cannot be set from "
                         "the stream's flow.",
                         i, p_inlet.m_stringName.c_str()));
    }
    const float speed = flow / area / density;
    if (spec == 2) {
      p_plan.m_bMagnitude = true;
      p_plan.m_fMagnitude = speed;
    } else if (spec == 0) {
      p_plan.m_aVelocities.emplace_back("vel-mag-dir", speed);
    } else {
      // A flow of 0 needs no direction.
      float normal[3] = {0.0f, 0.0f, 0.0f};
      if (flow != 0.0f && !Mirvak::getPortFaceNormal(port, normal)) {
        p_inlet.fail("ERROR:  KIRVEN gives no face normal at " + p_inlet.m_stringName +
                     " for the velocity components of the phase " + p_stringPhase +
                     ", which has no flow through the face to take their direction from.");
      }
      for (int c = 0; c < 3; ++c) {
        p_plan.m_aVelocities.emplace_back(kCylindrical[c], speed * normal[c]);
      }
    }
  }
  bool finite = std::isfinite(p_plan.m_fMagnitude);
  for (const auto& velocity : p_plan.m_aVelocities)
    finite = finite && std::isfinite(velocity.second);
  if (!finite) {
    p_inlet.fail(
        Mirvak::format("ERROR:  The flow of the phase %s at %s gives a velocity that is "
                       "not a finite number.",
                       p_stringPhase.c_str(), p_inlet.m_stringName.c_str()));
  }
}

// The phase's share of the stream, for a phase the material object holds.
void planPresentPhase(MultiphaseInlet& p_inlet, PhasePlan& p_plan,
                      const std::string& p_stringPMEPhase,
                      const CMultiphaseText::PhaseSpecies& p_species,
                      const CMultiphaseText::PhaseRoles& p_roles) {
  const std::string& name = p_inlet.m_stringName;
  const std::string phase = CSimulatorPhase::propertyPhase(p_stringPMEPhase);
  const std::vector<std::string>& components = p_species.m_astringPMEComponents;
  CapeArrayString componentIds;
  componentIds.length(static_cast<CORBA::ULong>(components.size()));
  for (CORBA::ULong c = 0; c < componentIds.length(); ++c) componentIds[c] = components[c].c_str();

  CapeArrayDouble_var temperatures =
      CMaterialProps::get(p_inlet.m_pMaterial.in(), "temperature", "Overall", nullptr);
  if (temperatures->length() == 0) {
    p_inlet.fail("ERROR:  The material object connected to " + name + " gave no temperature.");
  }
  p_inlet.requireFinite(temperatures[0], "a temperature", phase);
  p_plan.m_fTemperature = static_cast<float>(temperatures[0]);

  // The material object's pressure is absolute, the solver's a gauge pressure.
  if (!p_inlet.m_bHasPressure) {
    p_inlet.fail("ERROR:  The material object connected to " + name +
                 " gave no pressure for the phase " + phase + ".");
  }
  p_inlet.requireFinite(p_inlet.m_dAbsolutePressure, "a pressure", phase);
  p_plan.m_fGauge =
      static_cast<float>(p_inlet.m_dAbsolutePressure) - Mirvak::getOperatingPressure();
  if (!std::isfinite(p_plan.m_fGauge)) {
    p_inlet.fail("ERROR:  The gauge pressure of the phase " + phase + " at " + name +
                 " is not a finite single-precision number.");
  }

  CapeArrayDouble_var flows =
      CMaterialProps::get(p_inlet.m_pMaterial.in(), "totalFlow", phase.c_str(), "mass");
  if (flows->length() == 0) {
    p_inlet.fail("ERROR:  The material object connected to " + name +
                 " gave no total flow for the phase " + phase + ".");
  }
  p_inlet.requireFinite(flows[0], "a total flow", phase);
  p_plan.m_fFlow = static_cast<float>(flows[0]);

  p_plan.m_stringType = zoneType(p_inlet);
  if (p_plan.m_stringType == "velocity-inlet") {
    planVelocity(p_inlet, p_plan, phase);
  } else if (p_plan.m_stringType == "pressure-inlet") {
    p_inlet.m_bToMassFlowInlet = true;
  }

  if (p_roles.m_bFrozen) return;
  CapeArrayDouble_var fractions = CMaterialProps::get(p_inlet.m_pMaterial.in(), "fraction",
                                                      phase.c_str(), componentIds, "mass");
  const std::size_t count = components.size();
  if (fractions->length() < count) {
    p_inlet.fail(Mirvak::format(
        "ERROR:  The material object connected to %s gave %u "
        "fractions for the %zu components of the phase %s.",
        name.c_str(), static_cast<unsigned>(fractions->length()), count, phase.c_str()));
  }
  p_plan.m_bFractions = true;
  for (std::size_t c = 0; c < count; ++c) {
    const double fraction = fractions[static_cast<CORBA::ULong>(c)];
    p_inlet.requireFinite(fraction, "a mass fraction", phase);
    p_plan.m_afFractions.push_back(static_cast<float>(fraction));
  }
}

// A phase the stream does not hold carries no flow; its other values stay.
void planAbsentPhase(MultiphaseInlet& p_inlet, PhasePlan& p_plan) {
  p_plan.m_stringType = zoneType(p_inlet);
  if (p_plan.m_stringType == "velocity-inlet") {
    const int spec = Mirvak::getVelocitySpec(p_inlet.m_stringPort.c_str());
    if (spec == 0) {
      p_plan.m_aVelocities.emplace_back("vel-mag-dir", 0.0f);
    } else if (spec == 1) {
      for (const char* component : kCylindrical) p_plan.m_aVelocities.emplace_back(component, 0.0f);
    } else if (spec == 2) {
      p_plan.m_bMagnitude = true;
    }
  } else if (p_plan.m_stringType == "pressure-inlet") {
    p_inlet.m_bToMassFlowInlet = true;
  }
}

// Writes what the phase was planned to get and records its inflow.
void applyPhase(MultiphaseInlet& p_inlet, const PhasePlan& p_plan, FlowBalanceList& p_flowBalance,
                const std::string& p_stringDomain) {
  ICapeUnitImpl& unit = p_inlet.m_unit;
  const char* port = p_inlet.m_stringPort.c_str();
  const int i = p_plan.m_iPhase;
  if (p_plan.m_bPresent) {
    Mirvak::setInletTemperature(port, i, p_plan.m_fTemperature);
    Mirvak::setInletPressure(port, i, p_plan.m_fGauge);
  }
  const std::string& type = p_plan.m_stringType;
  if (type == "mass-flow-inlet") {
    unit.log(3, p_plan.m_bPresent || p_inlet.m_pUnique
                    ? "Setting the inlet mass flow rate."
                    : "Setting the inlet mass flow rate to zero.");
    Mirvak::setInletFlowRate(port, i, p_plan.m_fFlow);
  } else if (type == "velocity-inlet") {
    unit.log(3, "Setting the inlet velocity.");
    for (const auto& velocity : p_plan.m_aVelocities) {
      Mirvak::setPortCondition(port, velocity.first, i, velocity.second);
    }
    if (p_plan.m_bMagnitude) Mirvak::setInletVelocityMagnitude(port, i, p_plan.m_fMagnitude);
  } else if (type == "pressure-inlet") {
    if (p_plan.m_bPresent && p_inlet.m_pUnique) {
      unit.logDetail(0,
                     "WARNING: Pressure inlets are not supported.  Changing inlet to mass flow "
                     "inlet.  Port:  ",
                     p_inlet.m_stringName.c_str());
    } else {
      unit.log(0,
               "WARNING: Pressure inlets are not supported.  Changing inlet type to mass flow "
               "inlet.");
    }
    Mirvak::changeMultiphaseInletToMassFlowInlet(port);
    Mirvak::setInletFlowRate(port, i, p_plan.m_fFlow);
  } else {
    unit.log(0, "ERROR:  Unidentified inlet type.");
  }
  p_flowBalance.addInflow(p_stringDomain, p_plan.m_fFlow);

  if (!p_plan.m_bFractions) return;
  if (!p_inlet.m_pUnique) unit.log(3, "Setting Inlet Mass Fractions");
  Mirvak::setInletMassFractions(port, i, p_plan.m_afFractions.data(),
                                static_cast<int>(p_plan.m_afFractions.size()));
}

}  // namespace

void ICapeUnitImpl::setMultiphaseInletBoundaryConds(ICapeUnitPortPtr p_pPort,
                                                    const char* p_szDomain) {
  log(3, "Entering ICapeUnitImpl::setMultiphaseInletBoundaryConds");
  MultiphaseInlet inlet(*this);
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
  const CapeArrayDouble held = m_adMolecularWeights;
  setMolecularWeights(inlet.m_pMaterial.in(), CapeArrayString(m_astringMaterialNames));
  CMaterialProps::keepHeldWeights(m_adMolecularWeights, held);

  const bool modelPort = CPortList::isModelPort(m_pCapeCollectionPorts, name.c_str());
  // A port without a pressure fails once a phase needs it.
  CapeArrayDouble_var pressures =
      CMaterialProps::get(inlet.m_pMaterial.in(), "pressure", "Overall", nullptr);
  inlet.m_bHasPressure = pressures->length() > 0;
  if (inlet.m_bHasPressure) inlet.m_dAbsolutePressure = pressures[0];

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

  // Every phase is worked out before the first value is written.
  std::vector<PhasePlan> plans;
  const std::vector<std::string> phases = CHostAnswer::takeList(Mirvak::getPhaseNames());
  for (std::size_t index = 0; index < phases.size(); ++index) {
    const int i = static_cast<int>(index);
    const std::string& phase = phases[index];
    PhasePlan plan;
    plan.m_iPhase = i;
    std::string& phaseText = plan.m_stringText;
    phaseText += Mirvak::format("Phase %d:  %s\n", i, phase.c_str());
    const std::string pme = CHostAnswer::takeText(Mirvak::getCorrespondingPMEPhase(i));
    phaseText += "The corresponding PME phase:  " + pme + "\n";
    if (Mirvak::isParticlePhase(phase.c_str())) {
      log(3, "This phase corresponds to the DDPM particle phase.");
      phaseText += "This phase corresponds to the DDPM particle phase.\n";
      plan.m_bParticle = true;
      plans.push_back(plan);
      continue;
    }
    const CMultiphaseText::PhaseSpecies species = CMultiphaseText::appendComponents(phaseText, i);
    const CMultiphaseText::PhaseRoles roles =
        CMultiphaseText::appendRoles(phaseText, i, phase, inlet.m_pUnique.get());
    plan.m_nSpecies = species.m_astringSpecies.size();
    phaseText += "\n\tBoundary Conditions Before: \n";
    appendInletReport(phaseText, port, i, plan.m_nSpecies);
    phaseText += "\n";

    // A unique port sets its own phase; an ordinary port every phase
    // without a port of its own.
    plan.m_bSelected = inlet.m_pUnique ? roles.m_bIsPortPhase : !roles.m_bHasUniquePort;
    if (plan.m_bSelected) {
      phaseText += "\nSetting boundary conditions for this phase/port\n";
      CapeArrayString_var phaseIds = inlet.m_pMaterial->GetPhaseIds();
      plan.m_bPresent = CSimulatorPhase::isPresent(pme, phaseIds.in());
      if (plan.m_bPresent) {
        planPresentPhase(inlet, plan, pme, species, roles);
      } else {
        planAbsentPhase(inlet, plan);
      }
    }
    plans.push_back(plan);
  }

  // One absolute pressure per port, for the outlets' pressure drop.
  bool pressureRecorded = false;
  for (const PhasePlan& plan : plans) {
    if (!plan.m_bSelected) continue;
    if (plan.m_bPresent && !pressureRecorded && !modelPort) {
      m_afTMOInletPressures.push_back(static_cast<float>(inlet.m_dAbsolutePressure));
      pressureRecorded = true;
    }
    applyPhase(inlet, plan, m_flowBalance, inlet.m_stringDomain);
  }
  for (const PhasePlan& plan : plans) {
    text += plan.m_stringText;
    if (plan.m_bParticle) continue;
    text += "\n\tBoundary Conditions After: \n";
    appendInletReport(text, port, plan.m_iPhase, plan.m_nSpecies);
    text += "\n\n";
  }
  log(3, text.c_str());
  log(3, "Leaving setMultiphaseInletBoundaryConds");
}
