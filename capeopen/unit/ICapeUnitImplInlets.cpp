// Inlet streams: from the process simulator's material objects into the
// solver's boundary conditions, model ports and flow splitters.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "CHostAnswer.h"
#include "CMaterialProps.h"
#include "CPortList.h"
#include "ICapeCollectionImpl.h"
#include "ICapeUnitImpl.h"
#include "Mirvak.h"

using namespace CAPEOPEN100::Common::Error;
using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var;
using CAPEOPEN100::Business::UnitOp::Unit::CAPE_INLET;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var;
using CAPEOPEN100::Common::Parameter::ICapeOptionParameterSpec;
using CAPEOPEN100::Common::Parameter::ICapeOptionParameterSpec_var;
using CAPEOPEN100::Common::Parameter::ICapeParameter;
using CAPEOPEN100::Common::Parameter::ICapeParameter_var;
using CAPEOPEN100::Common::Parameter::ICapeParameterSpec_var;
using CAPEOPEN100::Common::Types::CapeArrayDouble_var;
using CAPEOPEN100::Common::Types::CapeArrayString;
using CAPEOPEN100::Common::Types::CapeArrayString_var;
using CAPEOPEN100::Common::Types::CapeArrayVariant_var;

namespace {

// Interface name given as the source of every error this pass raises.
const char kInterface[] = "ICapeUnit";
const char kInletOperation[] = "Calculate - setInletBoundaryConds";
// Below this a stream's mass flow is taken for no flow at all; between it
// and kLeastMassFlow it is refused.
const float kNoMassFlow = 1e-8f;
// Example: a mass flow of 2e-6 kg/s is used as given; 5e-7 is refused; 5e-9, or -5e-9, is replaced
// by kNoMassFlow.
const float kLeastMassFlow = 1e-6f;

// The inlet's failure: logged, then raised.
[[noreturn]] void failInlet(ICapeUnitImpl& p_unit, const std::string& p_stringText) {
  p_unit.log(0, p_stringText.c_str());
  // Every inlet failure raised here is an ECapeSolvingError with code 13, which the pass over the
  // inlets lets through unchanged.
  throw CapeErrors::make<ECapeSolvingError>(13, p_stringText.c_str(), kInterface, kInletOperation);
}

// Raised inside a handler that logs and raises the operation's own error.
struct Refused {};

// Every value of an inlet is checked before the first of them is written:
// a value the solver cannot take would leave the inlet half set.
void requireSinglePrecision(ICapeUnitImpl& p_unit, const std::string& p_stringPort,
                            double p_dValue, const char* p_szWhat) {
  // Example: a pressure too large for a float fails here and names both the port and "a pressure".
  if (CMaterialProps::isSinglePrecision(p_dValue)) return;
  failInlet(p_unit, "ERROR:  The material object connected to " + p_stringPort + " gave " +
                        p_szWhat + " that is not a finite single-precision number.");
}

// A condition the unit derived from the stream, checked the same way.
void requireCondition(ICapeUnitImpl& p_unit, const std::string& p_stringZone, float p_fValue,
                      const char* p_szWhat) {
  // A float condition that overflowed to infinity or became NaN fails here before it is written.
  if (std::isfinite(p_fValue)) return;
  failInlet(p_unit, std::string("ERROR:  The ") + p_szWhat + " for " + p_stringZone +
                        " is not a finite single-precision number.");
}

// Extraction is tried as double, float, long, then short. Any other type, a string for instance,
// returns false and leaves p_dValue unchanged.
bool numberOf(const CORBA::Any& p_any, double& p_dValue) {
  CORBA::Double d;
  CORBA::Float f;
  CORBA::Long l;
  CORBA::Short s;
  if (p_any >>= d)
    p_dValue = d;
  else if (p_any >>= f)
    p_dValue = f;
  else if (p_any >>= l)
    p_dValue = l;
  else if (p_any >>= s)
    p_dValue = s;
  else
    return false;
  return true;
}

}  // namespace

// ---- The pass over the inlets -----------------------------------------------

void ICapeUnitImpl::setInletBoundaryConds() {
  log(3, "Entering ICapeUnitImpl::setInletBoundaryConds");
  // Rebuilt on each pass, so it holds only the pressures of this pass's ordinary inlets, in port
  // order.
  m_afTMOInletPressures.clear();
  // The weights one stream gives stand in for those another lacks, within
  // this pass: the case read anew may list other compounds.
  m_adMolecularWeights.length(0);
  const CPortList ports(m_pCapeCollectionPorts);
  for (CORBA::Long index = 0; index < ports.count(); ++index) {
    ICapeUnitPort_var port = ports.at(index);
    // Nil entries and every port other than an inlet are skipped; the name is read before the
    // direction.
    if (CORBA::is_nil(port.in())) continue;
    CORBA::String_var name = port->GetComponentName();
    if (port->GetDirection() != CAPE_INLET) continue;
    try {
      // The solver's domain for the port is read once and passed on for the flow balance.
      const std::string domain = CHostAnswer::takeText(Mirvak::getPortDomain(name.in()));
      // Under the dense discrete phase model, model ports take the ordinary path and other ports
      // the multiphase one.
      if (m_bDenseDiscretePhaseModel) {
        if (isAModelPort(name.in())) {
          setInletBoundaryConds(port.in(), domain.c_str());
        } else {
          setMultiphaseInletBoundaryConds(port.in(), domain.c_str());
        }
      } else if (m_bEulerianMultiphase) {
        // The stream would carry nothing into the case: the calculation
        // stops, as it does for such a port among the outlets.
        if (isAModelPort(name.in())) {
          failInlet(*this, "ERROR:  Eulerain Multiphase models are not compatible with Model Ports");
        } else {
          setMultiphaseInletBoundaryConds(port.in(), domain.c_str());
        }
      } else {
        setInletBoundaryConds(port.in(), domain.c_str());
      }
    } catch (const ECapeUnknown&) {
      throw;
    } catch (const ECapeSolvingError&) {
      throw;
    } catch (const ECapeOutOfResources&) {
      throw;
    } catch (...) {
      const std::string text =
          std::string(
              "ERROR:  An error condition occurred in setting the inlet port boundary "
              "conditions for ") +
          name.in() + ".  ";
      log(0, text.c_str());
      throw CapeErrors::make<ECapeUnknown>(13, text.c_str(), kInterface,
                                           "Calculate - setInletBoundaryConds()");
    }
  }
}

// ---- One ordinary inlet -----------------------------------------------------------

void ICapeUnitImpl::setInletBoundaryConds(ICapeUnitPortPtr p_pPort, const char* p_szDomain) {
  CORBA::String_var nameText = p_pPort->GetComponentName();
  const std::string name = nameText.in();
  log(3, "Entering ICapeUnitImpl::setInletBoundaryConds");
  log(3, " ");
  if (logs(3)) log(3, ("Setting the inlet boundary conditions for " + name + " ...").c_str());

  // A negative species count gives an empty fractions vector; that count can then only match a
  // negative count from the material object.
  const int count = Mirvak::getNumberOfPublicSpecies();
  std::vector<float> fractions(count > 0 ? static_cast<std::size_t>(count) : 0, 0.0f);

  log(3, "Getting the Connected Object in ICapeUnitImpl::setInletBoundaryConds");
  ICapeThermoMaterialObject_var material = p_pPort->GetConnectedObject();
  if (CORBA::is_nil(material.in())) {
    failInlet(*this, "ERROR:  The material connection to " + name + " is invalid.");
  }

  log(3, "Getting the number of components in ICapeUnitImpl::setInletBoundaryConds");
  // Kept on the unit because setMolecularWeights sizes its answer from it, so this assignment must
  // come before that call.
  m_clNrComponents = material->GetNumComponents();
  if (logs(3)) {
    log(3, Mirvak::format("The number of components is %d", static_cast<int>(m_clNrComponents))
               .c_str());
  }
  // Example: the material object reports 5 components while the case has 4 public species, so the
  // inlet fails before any value is read.
  if (m_clNrComponents != count) {
    failInlet(*this, std::string("ERROR:  There is an inconsistency in the number of species\n.") +
                         Mirvak::format("The PME reports %d species. \nThe KIRVEN case contains %d "
                                        "species.\n",
                                        static_cast<int>(m_clNrComponents), count));
  }
  log(3, "m_clNrComponents and iNrPublicSpecies are equal");
  const std::size_t components = fractions.size();

  log(3, "Setting molecular weights in ICapeUnitImpl::setInletBoundaryConds");
  // The held weights are copied first because setMolecularWeights empties m_adMolecularWeights
  // before refilling it. keepHeldWeights then receives both the new weights and the earlier ones.
  const CapeArrayDouble held = m_adMolecularWeights;
  setMolecularWeights(material.in(), m_astringMaterialNames);
  CMaterialProps::keepHeldWeights(m_adMolecularWeights, held);

  log(3, "Getting the pressure from the Controller in ICapeUnitImpl::setInletBoundaryConds");
  CapeArrayDouble_var pressures =
      CMaterialProps::get(material.in(), "pressure", "Overall", nullptr);
  if (pressures->length() == 0) {
    failInlet(*this, "ERROR:  The material object connected to " + name + " gave no pressure.");
  }
  // Only the first element of the answer is used.
  const double pressure = pressures[0];
  requireSinglePrecision(*this, name, pressure, "a pressure");

  log(3, "Getting the temperature from the Controller in ICapeUnitImpl::setInletBoundaryConds");
  CapeArrayDouble_var temperatures =
      CMaterialProps::get(material.in(), "temperature", "Overall", nullptr);
  if (temperatures->length() == 0) {
    failInlet(*this, "ERROR:  The material object connected to " + name + " gave no temperature.");
  }
  const double temperature = temperatures[0];
  requireSinglePrecision(*this, name, temperature, "a temperature");

  // Mass flow of each component (molar request) or mass fraction (mass request).
  std::vector<double> perComponent(components, 0.0);
  float massFlow = 0.0f;
  // The molar request is used only once setMolecularWeights has found weights that sum above 1.
  // Otherwise the stream is read on a mass basis, and its total flow and fractions are taken as
  // given.
  const bool molar = m_bMolecularWeightsSet;
  const char* basis = molar ? "mole" : "mass";
  if (molar) {
    log(3,
        "Getting the molar flow rate from the Controller in ICapeUnitImpl::setInletBoundaryConds");
  } else {
    log(3,
        "Getting the mass flow rate from the Controller in ICapeUnitImpl::setInletBoundaryConds");
  }
  CapeArrayDouble_var flows = CMaterialProps::get(material.in(), "totalFlow", "Overall", basis);
  if (flows->length() == 0) {
    failInlet(*this, "ERROR:  The material object connected to " + name + " gave no total flow.");
  }
  if (molar) {
    log(3,
        "Getting the mole fractions from the Controller in ICapeUnitImpl::setInletBoundaryConds");
  } else {
    log(3,
        "Getting the mass fractions from the Controller in ICapeUnitImpl::setInletBoundaryConds");
  }
  CapeArrayDouble_var answer =
      CMaterialProps::get(material.in(), "fraction", "Overall", m_astringMaterialNames, basis);
  // Fewer fractions than components fails; extra fractions are ignored.
  if (answer->length() < components) {
    failInlet(*this,
              Mirvak::format("ERROR:  The material object connected to %s gave %u fractions "
                             "for %zu components.",
                             name.c_str(), static_cast<unsigned>(answer->length()), components));
  }
  requireSinglePrecision(*this, name, flows[0], "a total flow");
  for (std::size_t i = 0; i < components; ++i) {
    requireSinglePrecision(*this, name, answer[static_cast<CORBA::ULong>(i)],
                           molar ? "a mole fraction" : "a mass fraction");
  }
  if (molar) {
    if (m_adMolecularWeights.length() < components) {
      failInlet(*this,
                Mirvak::format("ERROR:  %u molecular weights are known for %zu components.",
                               static_cast<unsigned>(m_adMolecularWeights.length()), components));
    }
    const double totalMoles = flows[0];
    // A compound the stream carries needs a weight: without one its mass
    // would vanish from the inlet.
    for (std::size_t i = 0; i < components; ++i) {
      const CORBA::ULong c = static_cast<CORBA::ULong>(i);
      // A compound with no flow, or with a zero fraction, may lack a weight, because it
      // contributes no mass.
      if (totalMoles != 0.0 && answer[c] != 0.0 &&
          !CMaterialProps::isMolecularWeight(m_adMolecularWeights[c])) {
        failInlet(*this, std::string("ERROR:  No molecular weight is known for the compound ") +
                             static_cast<const char*>(m_astringMaterialNames[c]) +
                             " of the stream at " + name + ".");
      }
    }
    for (std::size_t i = 0; i < components; ++i) {
      const CORBA::ULong c = static_cast<CORBA::ULong>(i);
      // Mass flow of one compound is moles × fraction × weight × m_fMassFlowFactor. Example with a
      // factor of 1: 2 mol/s at fraction 0.5 with weight 18 gives 18.
      perComponent[i] = totalMoles * answer[c] * m_adMolecularWeights[c] * m_fMassFlowFactor;
      if (!CMaterialProps::isSinglePrecision(perComponent[i])) {
        // An overflowing compound makes the total infinite, so the finiteness check below refuses
        // the stream.
        massFlow = std::numeric_limits<float>::infinity();
        break;
      }
      massFlow += static_cast<float>(perComponent[i]);
    }
    if (logs(3)) {
      log(3, Mirvak::format("Total Mass Flow = %f kg/s", static_cast<double>(massFlow)).c_str());
    }
  } else {
    // On a mass basis the total flow is the mass flow, and the fractions are already mass
    // fractions.
    massFlow = static_cast<float>(flows[0]);
    for (std::size_t i = 0; i < components; ++i)
      perComponent[i] = answer[static_cast<CORBA::ULong>(i)];
  }

  if (!std::isfinite(massFlow)) {
    failInlet(*this, "ERROR:  The mass flow of the stream at " + name +
                         " is not a finite single-precision number.");
  }
  const bool traced = massFlow >= kLeastMassFlow;
  if (!traced) {
    // Refuses flows between kNoMassFlow and kLeastMassFlow, and any negative flow beyond
    // -kNoMassFlow. A near-zero flow is replaced by kNoMassFlow so that the division below never
    // divides by zero.
    if (!(std::fabs(massFlow) < kNoMassFlow)) {
      failInlet(*this, "ERROR:  The mass flow for port " + name + " is not greater than zero.");
    }
    massFlow = kNoMassFlow;
  }
  for (std::size_t i = 0; i < components; ++i) {
    // Example, molar: compound flows of 18 and 12 give a total of 30, so the fractions are 0.6 and
    // 0.4.
    fractions[i] = molar ? static_cast<float>(perComponent[i] / massFlow)
                         : static_cast<float>(perComponent[i]);
    if (traced && logs(3)) {
      log(3, Mirvak::format("Mass Fraction for Component #%d = %f", static_cast<int>(i + 1),
                            static_cast<double>(fractions[i]))
                 .c_str());
    }
  }

  log(3, "Setting the KIRVEN boundary conditions in ICapeUnitImpl::setInletBoundaryConds");
  // The inflow counts once the solver has taken the inlet's conditions.
  const std::string domain = p_szDomain ? p_szDomain : "";
  const bool modelPort = isAModelPort(name.c_str());
  // Model ports add no pressure to this list.
  if (!modelPort) m_afTMOInletPressures.push_back(static_cast<float>(pressure));
  if (modelPort) {
    // A model port gets its own conditions and then returns, skipping both the boundary type below
    // and setPortMassFracs.
    setModelPortInletBoundaryConds(p_pPort, pressure, temperature, massFlow, fractions.data(),
                                   count);
    m_flowBalance.addInflow(domain, massFlow);
    return;
  }
  const std::string type = CHostAnswer::takeText(Mirvak::getBoundaryCondType(name.c_str()));
  // For any other boundary type no condition is set, but the mass fractions and the inflow are
  // still recorded.
  if (type == "velocity-inlet") {
    log(3, "Setting a velocity inlet in ICapeUnitImpl::setInletBoundaryConds");
    setVelocityInletBC(p_pPort, massFlow, temperature);
  } else if (type == "pressure-inlet") {
    log(3, "Setting a pressure inlet in ICapeUnitImpl::setInletBoundaryConds");
    setPressureInletBC(name.c_str(), temperature, pressure);
  } else if (type == "mass-flow-inlet") {
    log(3, "Setting a mass flow inlet in ICapeUnitImpl::setInletBoundaryConds");
    setMassFlowInletBC(name.c_str(), massFlow, temperature, pressure);
  }
  // Per-port mass fractions are not written while the PDF model is enabled.
  if (!Mirvak::isPDFModelEnabled()) Mirvak::setPortMassFracs(name.c_str(), fractions.data(), count);
  m_flowBalance.addInflow(domain, massFlow);
}

// ---- Boundary kinds ------------------------------------------------------------------

void ICapeUnitImpl::setVelocityInletBC(ICapeUnitPortPtr p_pPort, double p_dMassFlow,
                                       double p_dTemperature) {
  log(3, "Entering ICapeUnitImpl::setVelocityInletBC");
  CORBA::String_var nameText = p_pPort->GetComponentName();
  const char* name = nameText.in();
  // Spec 0 scales the velocity magnitude, spec 1 the three cylindrical components, and spec 2 sets
  // the normal velocity from the flow. Any other spec sets only the temperature.
  const int spec = Mirvak::getVelocitySpec(name);
  const float area = Mirvak::getPortSurfaceArea(name);
  const float current = Mirvak::getPortMassFlowRate(name);
  const float density = Mirvak::getPortCondition(name, "density");
  const float massFlow = static_cast<float>(p_dMassFlow);
  static const char* const kCylindrical[] = {"vel-cyl-radial", "vel-cyl-tangential",
                                             "vel-cyl-axial"};
  try {
    // The velocities of the current solution are scaled to the stream's
    // flow, which needs a flow to scale from.
    if ((spec == 0 || spec == 1) && current == 0.0f) {
      log(0, (std::string("ERROR:  KIRVEN reports no mass flow through ") + name +
              "; the inlet velocity cannot be scaled to the stream's flow.")
                 .c_str());
      throw Refused();
    }
    if (spec == 0) {
      // Example: 3 kg/s from the stream, 2 kg/s in the current solution and a velocity of 4 give
      // 6.
      const float velocity = Mirvak::getPortCondition(name, "vel-mag-dir") * (massFlow / current);
      Mirvak::setPortCondition(name, "vel-mag-dir", velocity);
    } else if (spec == 1) {
      for (const char* component : kCylindrical) {
        // Any cylindrical component with a boundary profile refuses the inlet before a single
        // component is written.
        if (Mirvak::checkForBoundaryProfile(name, component)) {
          logDetail(
              0, "ERROR:  ", Mirvak::format("Improper Use of Boundary Profile:  %s", name).c_str());
          throw Refused();
        }
      }
      float velocities[3];
      // All three components are read before any is written, so every one is scaled from the old
      // solution.
      for (int i = 0; i < 3; ++i) {
        velocities[i] = Mirvak::getPortCondition(name, kCylindrical[i]) * (massFlow / current);
      }
      for (int i = 0; i < 3; ++i) Mirvak::setPortCondition(name, kCylindrical[i], velocities[i]);
    } else if (spec == 2) {
      // The negated test also refuses a product that is NaN. Example: 3 kg/s over an area of 0.5
      // with density 2 gives a normal velocity of 3.
      if (!(area * density > 0.0f)) {
        log(0, (std::string("ERROR:  KIRVEN reports no surface area or density at ") + name +
                "; the inlet velocity cannot be set from the stream's flow.")
                   .c_str());
        throw Refused();
      }
      Mirvak::setPortCondition(name, "vel-mag-normal", massFlow / (area * density));
    }
    Mirvak::setPortCondition(name, "temp", static_cast<float>(p_dTemperature));
  } catch (...) {
    static const char kText[] =
        "ERROR:  An unknown exception occured while setting inlet boundary conditions";
    log(0, kText);
    throw ECapeSolvingError(1, kText, "Setting the velocity inlet BCs", kInterface, "Calculate",
                            "Occured in ICapeUnitImpl::setVelocityInletBC");
  }
}

void ICapeUnitImpl::setPressureInletBC(const char* p_szZone, double p_dTemperature,
                                       double p_dPressure) {
  log(3, "Entering ICapeUnitImpl::setPressureInletBC");
  // The material object's pressure is absolute, the solver's a gauge pressure.
  const float gauge = static_cast<float>(p_dPressure) - Mirvak::getOperatingPressure();
  // Checked before the zone is changed, so a non-finite gauge pressure leaves the zone as it was.
  requireCondition(*this, p_szZone ? p_szZone : "", gauge, "gauge pressure");
  Mirvak::changePressInletToMassFlowInlet(p_szZone);
  // The stream's own flow is not used here: the converted zone gets the mass flow the solver
  // currently reports for it.
  Mirvak::setPortCondition(p_szZone, "massFlow", Mirvak::getPortMassFlowRate(p_szZone));
  Mirvak::setPortCondition(p_szZone, "temperature", static_cast<float>(p_dTemperature));
  Mirvak::setPortCondition(p_szZone, "pressure", gauge);
}

void ICapeUnitImpl::setMassFlowInletBC(const char* p_szZone, double p_dMassFlow,
                                       double p_dTemperature, double p_dPressure) {
  log(3, "Entering ICapeUnitImpl::setMassFlowInletBC");
  const std::string zone = p_szZone ? p_szZone : "";
  // The material object's pressure is absolute, the solver's a gauge pressure.
  const float gauge = static_cast<float>(p_dPressure) - Mirvak::getOperatingPressure();
  // Checked before any condition is written, so a failure leaves the zone untouched.
  requireCondition(*this, zone, gauge, "gauge pressure");
  Mirvak::setPortCondition(p_szZone, "massFlow", static_cast<float>(p_dMassFlow));
  if (logs(3)) log(3, ("Successfully set the inlet mass flow for " + zone).c_str());
  Mirvak::setPortCondition(p_szZone, "temperature", static_cast<float>(p_dTemperature));
  if (logs(3)) log(3, ("Successfully set the temperature for " + zone).c_str());
  Mirvak::setPortCondition(p_szZone, "pressure", gauge);
  if (logs(3)) log(3, ("Successfully set the pressure for " + zone).c_str());
}

// ---- Model ports and flow splitters ---------------------------------------------

namespace {

// The vapour fraction of a heat exchanger's stream; 0 without a vapour phase
// or for a fraction that is not positive.
float inletQuality(ICapeUnitImpl& p_unit, ICapeUnitImpl::ICapeUnitPortPtr p_pPort,
                   const std::string& p_stringName) {
  // The port's material object is fetched again here; a nil one is refused.
  ICapeThermoMaterialObject_var material = p_pPort->GetConnectedObject();
  if (CORBA::is_nil(material.in())) {
    p_unit.log(0, ("ERROR:  The material connection to " + p_stringName + " is invalid.").c_str());
    throw Refused();
  }
  CapeArrayString_var phases = material->GetPhaseIds();
  bool vapour = false;
  for (CORBA::ULong i = 0; i < phases->length(); ++i) {
    // The phase identifiers are compared without regard to case.
    if (Mirvak::isEqualNoCase(phases[i], "Vapor")) vapour = true;
  }
  // Without a vapour phase no fraction is requested.
  if (!vapour) return 0.0f;
  CapeArrayDouble_var fraction =
      CMaterialProps::get(material.in(), "phaseFraction", "Vapor", "mole");
  if (fraction->length() == 0) {
    p_unit.log(0, ("ERROR:  An unknown exception was caught while getting the phase fraction "
                   "for port: " +
                   p_stringName)
                      .c_str());
    throw Refused();
  }
  if (!CMaterialProps::isSinglePrecision(fraction[0])) {
    p_unit.log(0, ("ERROR:  The material object connected to " + p_stringName +
                   " gave a vapour fraction that is not a finite single-precision number.")
                      .c_str());
    throw Refused();
  }
  // A fraction of zero or below gives a quality of 0.
  return fraction[0] > 0.0 ? static_cast<float>(fraction[0]) : 0.0f;
}

}  // namespace

void ICapeUnitImpl::setModelPortInletBoundaryConds(ICapeUnitPortPtr p_pPort, double p_dPressure,
                                                   double p_dTemperature, double p_dMassFlow,
                                                   float* p_pfMassFractions, int p_iCount) {
  log(3, "Entering ICapeUnitImpl::setModelPortInletBoundaryConds");
  CORBA::String_var nameText = p_pPort->GetComponentName();
  const std::string name = nameText.in();
  try {
    // Failures inside this try, the ECapeSolvingError from setMassFlowInletBC included, reach the
    // catch-all and leave as ECapeUnknown.
    if (isAFlowSplitter(name.c_str())) {
      const std::vector<std::string> inlets =
          CHostAnswer::takeList(Mirvak::getSubInlets(name.c_str(), 0));
      if (inlets.empty()) {
        log(0, "ERROR:  Inconsistent model configuration. \nThe flow-splitters list is undefined.");
        throw Refused();
      }
      // Every sub-inlet is checked before the first one is set.
      for (const std::string& inlet : inlets) {
        const std::string type = CHostAnswer::takeText(Mirvak::getBoundaryCondType(inlet.c_str()));
        if (type != "mass-flow-inlet") {
          log(0, "ERROR:  Flow Splitter models must correspond to mass flow inlets.");
          throw Refused();
        }
      }
      // The stream is split evenly over the sub-inlets.
      const double share = p_dMassFlow / static_cast<double>(inlets.size());
      for (const std::string& inlet : inlets) {
        // Each sub-inlet is selected before its conditions are set.
        Mirvak::setSubInletPort(inlet.c_str());
        setMassFlowInletBC(inlet.c_str(), share, p_dTemperature, p_dPressure);
        if (!Mirvak::isPDFModelEnabled()) {
          Mirvak::setPortMassFracs(inlet.c_str(), p_pfMassFractions, p_iCount);
        }
      }
      return;
    }
    // A heat-exchanger model holds absolute pressures, the others gauge
    // pressures, as their outlets are read.
    const std::string type = CHostAnswer::takeText(Mirvak::getModelPortType(name.c_str()));
    const bool heatExchanger = type == "hxc";
    // Example: an absolute 120000 stays 120000 for "hxc"; with an operating pressure of 101325,
    // any other type gets 18675.
    const float pressure = heatExchanger
                               ? static_cast<float>(p_dPressure)
                               : static_cast<float>(p_dPressure) - Mirvak::getOperatingPressure();
    if (!std::isfinite(pressure)) {
      log(0, ("ERROR:  The pressure for " + name + " is not a finite single-precision number.")
                 .c_str());
      throw Refused();
    }
    // The inlet quality is known before the first condition is written.
    const float quality = heatExchanger ? inletQuality(*this, p_pPort, name) : 0.0f;
    Mirvak::setModelPortCondition(name.c_str(), "flow-rate", static_cast<float>(p_dMassFlow));
    Mirvak::setModelPortCondition(name.c_str(), "temperature", static_cast<float>(p_dTemperature));
    Mirvak::setModelPortCondition(name.c_str(), "pressure", pressure);
    if (heatExchanger) Mirvak::setModelPortCondition(name.c_str(), "inlet-quality", quality);
    // These fractions are written whatever isPDFModelEnabled reports, unlike those of the
    // splitter's sub-inlets.
    Mirvak::setModelPortMassFracs(type.c_str(), name.c_str(), p_pfMassFractions, p_iCount);
  } catch (...) {
    const std::string text =
        "ERROR:  An error occurred in setting the model port inlet boundary conditions for " +
        name + ".  ";
    log(0, text.c_str());
    throw CapeErrors::make<ECapeUnknown>(13, text.c_str(), kInterface,
                                         "Calculate - setModelPortInletBoundaryConds");
  }
}

bool ICapeUnitImpl::isAModelPort(const char* p_szName) {
  log(3, "Entering ICapeUnitImpl::isAModelPort");
  return CPortList::isModelPort(m_pCapeCollectionPorts, p_szName);
}

bool ICapeUnitImpl::isAFlowSplitter(const char* p_szName) {
  log(3, "Entering ICapeUnitImpl::isAFlowSplitter");
  // Without a parameter collection or a name, no port is a splitter.
  if (!m_pCapeCollectionParameters || !p_szName) return false;
  ICapeParameter_var parameter;
  // The plural name is tried first; the singular one only if the plural is missing or is not a
  // parameter.
  for (const char* candidate : {"flow-splitters", "flow-splitter"}) {
    CORBA::Object_var item = m_pCapeCollectionParameters->ItemByName(candidate);
    parameter = ICapeParameter::_narrow(item.in());
    if (!CORBA::is_nil(parameter.in())) break;
  }
  if (CORBA::is_nil(parameter.in())) return false;
  ICapeParameterSpec_var specification = parameter->GetSpecification();
  ICapeOptionParameterSpec_var options = ICapeOptionParameterSpec::_narrow(specification.in());
  if (CORBA::is_nil(options.in())) return false;
  // Each entry other than "none" lists the ports of one splitter.
  CapeArrayString_var splitters = options->GetOptionList();
  for (CORBA::ULong i = 0; i < splitters->length(); ++i) {
    const char* entry = splitters[i];
    // The name matches any non-"none" option that contains it as a substring.
    if (std::strcmp(entry, "none") != 0 && std::strstr(entry, p_szName) != nullptr) return true;
  }
  return false;
}

// ---- Molecular weights -------------------------------------------------------------

void ICapeUnitImpl::setMolecularWeights(MaterialObjectPtr p_pMaterial,
                                        const CapeArrayString& p_astringComponentIds) {
  log(3, "Entering ICapeUnitImpl::setMolecularWeights");
  // Emptied first, so on any failure below the unit holds no weights.
  m_adMolecularWeights.length(0);
  CapeArrayString properties;
  properties.length(1);
  properties[0] = "molecularWeight";
  CapeArrayVariant_var answer =
      p_pMaterial->GetComponentConstant(properties, p_astringComponentIds);
  const CORBA::ULong components =
      m_clNrComponents > 0 ? static_cast<CORBA::ULong>(m_clNrComponents) : 0;
  // A negative component count, or a count of answers that differs from it, marks the unit
  // CAPE_INVALID, which GetValStatus then reports.
  if (m_clNrComponents < 0 || answer->length() != components) {
    m_eValidationStatus = CAPEOPEN100::Common::Types::CAPE_INVALID;
    throw CapeErrors::make<ECapeUnknown>(
        13,
        "The number of molecular weights reported by TMO is different that the number of species",
        kInterface, "setMolecularWeights");
  }
  // The trace names each component by its identifier.
  if (p_astringComponentIds.length() < components) {
    static const char kText[] =
        "The number of component identifiers is different than the number of species";
    log(0, (std::string("ERROR:  ") + kText).c_str());
    m_eValidationStatus = CAPEOPEN100::Common::Types::CAPE_INVALID;
    throw CapeErrors::make<ECapeUnknown>(13, kText, kInterface, "setMolecularWeights");
  }
  // All answers are converted into a local vector first, so an answer that is not a number leaves
  // m_adMolecularWeights empty.
  std::vector<double> weights(components, 0.0);
  for (CORBA::ULong i = 0; i < components; ++i) {
    if (!numberOf(answer[i], weights[i])) {
      static const char kText[] = "The molecular weights reported by TMO are not numbers";
      log(0, (std::string("ERROR:  ") + kText).c_str());
      m_eValidationStatus = CAPEOPEN100::Common::Types::CAPE_INVALID;
      throw CapeErrors::make<ECapeUnknown>(13, kText, kInterface, "setMolecularWeights");
    }
  }
  m_adMolecularWeights.length(components);
  double sum = 0.0;
  std::string trace = "Molecular Weights returned:  ";
  for (CORBA::ULong i = 0; i < components; ++i) {
    m_adMolecularWeights[i] = weights[i];
    sum += weights[i];
    // The trace is only built when level 3 is logged.
    if (!logs(3)) continue;
    trace += Mirvak::format("MW(%s) = %0.3f   ", static_cast<const char*>(p_astringComponentIds[i]),
                            static_cast<double>(static_cast<float>(weights[i])));
  }
  if (logs(3)) log(3, trace.c_str());
  // Weights of 18 and 44 sum to 62 and are taken as known. All-zero weights sum to 0 and give the
  // warning; m_bMolecularWeightsSet is left as it was.
  if (sum > 1.0) {
    m_bMolecularWeightsSet = true;
    Mirvak::setMolecularWeightStatus(true);
  } else {
    log(0, "WARNING:  Moleculare weights not available from the TMO ");
    Mirvak::setMolecularWeightStatus(false);
  }
}
