// Temperature-dependent material properties for an Eulerian multiphase
// case: each phase's mixture takes its species' properties from an inlet
// whose material object holds the corresponding simulator phase.
#include "ICapeUnitImpl.h"

#include <string>
#include <utility>
#include <vector>

#include "CExceptionText.h"
#include "CHostAnswer.h"
#include "CPropertyFamily.h"
#include "CPropertySelection.h"
#include "ICapeCollectionImpl.h"
#include "Mirvak.h"

using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject;
using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var;
using CAPEOPEN100::Business::UnitOp::Unit::CAPE_INLET;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var;
using CAPEOPEN100::Common::Error::ECapeSolvingError;
using CAPEOPEN100::Common::Types::CapeArrayString;
using CAPEOPEN100::Common::Types::CapeArrayString_var;

namespace {

const char kMolecularWeightParameter[] = "molecular-weight-transferred";
const char kTransferScope[] = "Transferring material properties";

std::vector<std::string> selectionNames() {
  std::vector<std::string> names{kMolecularWeightParameter};
  for (const CPropertyFamily& family : CPropertyFamily::all()) names.push_back(family.m_szSelector);
  return names;
}

// Whether a phase the material object lists stands for the simulator
// phase: the solver's "gas" is the simulator's vapour.
bool phaseMatches(const std::string& p_stringSimulatorPhase, const char* p_szPhaseId) {
  if (Mirvak::isEqualNoCase(p_stringSimulatorPhase.c_str(), "gas")) {
    return Mirvak::isEqualNoCase(p_szPhaseId, "Vapor");
  }
  return Mirvak::isEqualNoCase(p_szPhaseId, p_stringSimulatorPhase.c_str());
}

// The phase name the material object is asked for.
std::string requestPhase(const std::string& p_stringSimulatorPhase) {
  const char* phase = p_stringSimulatorPhase.c_str();
  if (Mirvak::isEqualNoCase(phase, "Liquid")) return "Liquid";
  if (Mirvak::isEqualNoCase(phase, "Vapor") || Mirvak::isEqualNoCase(phase, "Gas")) return "Vapor";
  if (Mirvak::isEqualNoCase(phase, "Solid")) return "Solid";
  return p_stringSimulatorPhase;
}

// The species of one phase and the public species (components) they stand
// for; asked of the case once per phase.
class PhaseSpecies {
public:
  PhaseSpecies(int p_iPhase, std::vector<std::string> p_astringSpecies)
      : m_iPhase(p_iPhase), m_astringSpecies(std::move(p_astringSpecies)) {}

  const std::vector<std::string>& species() const { return m_astringSpecies; }

  const std::vector<std::string>& components() {
    if (!m_bAsked) {
      for (const std::string& species : m_astringSpecies) {
        m_astringComponents.push_back(
            CHostAnswer::takeText(Mirvak::getCorrespondingPMEComponent(m_iPhase, species.c_str())));
      }
      m_bAsked = true;
    }
    return m_astringComponents;
  }

  // The first species that stands for the component, null when none does.
  const std::string* speciesFor(const std::string& p_stringComponent) {
    const std::vector<std::string>& all = components();
    for (std::size_t s = 0; s < all.size(); ++s) {
      if (all[s] == p_stringComponent) return &m_astringSpecies[s];
    }
    return nullptr;
  }

private:
  int m_iPhase;
  std::vector<std::string> m_astringSpecies;
  std::vector<std::string> m_astringComponents;
  bool m_bAsked = false;
};

// The position of the component in the public species list, -1 when it
// is not there.
long indexOf(const std::vector<std::string>& p_astringList, const std::string& p_stringName) {
  for (std::size_t j = 0; j < p_astringList.size(); ++j) {
    if (p_astringList[j] == p_stringName) return static_cast<long>(j);
  }
  return -1;
}

}  // namespace

void ICapeUnitImpl::transferMultiphaseMaterialProperties() {
  log(3, "Entering ICapeUnitImpl::transferMultiphaseMaterialProperties");
  CPropertySelection selection(selectionNames());
  selection.read(CHostAnswer::takeList(Mirvak::getParameters(4)));

  const std::vector<std::string> phases = CHostAnswer::takeList(Mirvak::getPhaseNames());
  const std::vector<std::string> publicSpecies = CHostAnswer::takeList(Mirvak::getPublicSpecies());
  const int n = Mirvak::getNumberOfPublicSpecies();

  // A column of a table, or a molecular weight, that the unit cannot place.
  auto fail = [this](const std::string& p_stringMessage) {
    log(0, p_stringMessage.c_str());
    throw ECapeSolvingError(1, p_stringMessage.c_str(), kTransferScope, "ICapeUnit", "Calculate",
                            "");
  };
  auto requireCount = [&](CORBA::ULong p_nHeld, const char* p_szWhat) {
    if (n >= 0 && p_nHeld >= static_cast<CORBA::ULong>(n)) return;
    fail(Mirvak::format("ERROR:  The KIRVEN case has %d public species, but the unit holds %u %s.",
                        n, static_cast<unsigned>(p_nHeld), p_szWhat));
  };
  // The molecular weights of the components are checked, all of them
  // before the first is sent or used in a conversion.
  auto requireUsableWeights = [&](const std::vector<CORBA::ULong>& p_anComponents) {
    const std::string message = CPropertyFamily::unusableWeight(
        m_astringMaterialNames, m_adMolecularWeights, p_anComponents);
    if (!message.empty()) fail(message);
  };
  // Sends each species the weight of its component, given as (species,
  // component) pairs.
  auto sendMolecularWeights =
      [&](const std::vector<std::pair<const std::string*, CORBA::ULong>>& p_aTargets,
          const char* p_szProperty, int p_iPhase) {
        std::vector<CORBA::ULong> components;
        for (const auto& target : p_aTargets) components.push_back(target.second);
        requireUsableWeights(components);
        for (const auto& target : p_aTargets) {
          if (!Mirvak::setMaterialProperty(target.first->c_str(), p_szProperty,
                                           static_cast<float>(m_adMolecularWeights[target.second]),
                                           p_iPhase)) {
            fail("ERROR:  The molecular weight of the species " + *target.first +
                 " could not be sent to KIRVEN.");
          }
        }
      };
  bool anySelected = selection.isOne(kMolecularWeightParameter);
  for (const CPropertyFamily& family : CPropertyFamily::all()) {
    anySelected = anySelected || selection.isOne(family.m_szSelector);
  }

  for (std::size_t g = 0; g < phases.size(); ++g) {
    const int phase = static_cast<int>(g);
    PhaseSpecies species(phase, CHostAnswer::takeList(Mirvak::getMultiphaseSpeciesNames(phase)));
    const std::string simulatorPhase =
        CHostAnswer::takeText(Mirvak::getCorrespondingPMEPhase(phase));

    // Nothing to transfer: no inlet needs to carry the phase.
    if (!anySelected) {
      logDetail(0,
                "WARNING:  No material property is selected for transfer; no inlet port is "
                "searched for the phase ",
                simulatorPhase.c_str());
      continue;
    }

    // Any failure of the search, a port's or a material object's included,
    // ends it as not finding the phase; what failed is logged with it.
    ICapeThermoMaterialObject_var material;
    std::string searchFailure;
    try {
      const CORBA::Long count = m_pCapeCollectionPorts ? m_pCapeCollectionPorts->Count() : 0;
      for (CORBA::Long index = 0; index < count && CORBA::is_nil(material.in()); ++index) {
        CORBA::Object_var item = m_pCapeCollectionPorts->ItemByIndex(index);
        ICapeUnitPort_var port = ICapeUnitPort::_narrow(item.in());
        if (CORBA::is_nil(port.in()) || port->GetDirection() != CAPE_INLET) continue;
        ICapeThermoMaterialObject_var candidate = port->GetConnectedObject();
        // A port left without a material object cannot serve the phase.
        if (CORBA::is_nil(candidate.in())) continue;
        CapeArrayString_var ids = candidate->GetPhaseIds();
        for (CORBA::ULong i = 0; i < ids->length(); ++i) {
          if (phaseMatches(simulatorPhase, ids[i].in())) {
            material = candidate._retn();
            break;
          }
        }
      }
    } catch (...) {
      searchFailure = CExceptionText::ofCurrent();
      material = ICapeThermoMaterialObject::_nil();
    }
    // A phase that no inlet carries brings nothing in; the properties of
    // its mixture stay those of the case.
    if (CORBA::is_nil(material.in()) && searchFailure.empty()) {
      log(0, ("WARNING:  No inlet port has \"" + simulatorPhase +
              "\" present; no material property is transferred for that phase")
                 .c_str());
      continue;
    }
    if (CORBA::is_nil(material.in())) {
      logDetail(0, "ERROR:  The search for an inlet port failed:  ", searchFailure.c_str());
      const std::string message =
          "ERROR:  An exception was thrown in ICapeUnitImpl::transferMultiphaseMaterialProperties "
          "trying to find an inlet port that has \"" +
          simulatorPhase + "\" present.";
      log(0, message.c_str());
      throw ECapeSolvingError(12, message.c_str(), "", "ICapeUnit", "Calculate", "");
    }

    if (selection.isOne(kMolecularWeightParameter)) {
      log(3, "molecular-weight-transferred is TRUE");
      setMolecularWeights(material.in(), CapeArrayString(m_astringMaterialNames));
      const std::vector<std::string>& components = species.components();
      std::vector<std::pair<const std::string*, CORBA::ULong>> targets;
      for (std::size_t s = 0; s < components.size(); ++s) {
        const long j = indexOf(publicSpecies, components[s]);
        if (j >= 0) targets.emplace_back(&species.species()[s], static_cast<CORBA::ULong>(j));
      }
      sendMolecularWeights(targets, "molecular-weight", phase);
    }

    CPropertyFamily::setTemperatureRange(material.in());

    const std::string askedPhase = requestPhase(simulatorPhase);
    for (const CPropertyFamily& family : CPropertyFamily::all()) {
      if (!selection.isOne(family.m_szSelector)) continue;
      logDetail(3, family.m_szSelector, " is TRUE");
      if (!family.requestTable(material.in(), askedPhase.c_str(), m_astringMaterialNames, n,
                               m_propertyTable)) {
        log(0, family.m_szMultiphaseErrorText);
        throw ECapeSolvingError(1, family.m_szMultiphaseErrorText, kTransferScope, "ICapeUnit",
                                "Calculate", family.m_szMultiphaseMoreInfo);
      }
      requireCount(static_cast<CORBA::ULong>(publicSpecies.size()), "public species names");
      const std::vector<float> temperatures = CPropertyFamily::temperatures(m_propertyTable);

      const std::string method =
          CHostAnswer::takeText(Mirvak::getMixturePropertyMethod(family.m_szMethodProperty, phase));
      const bool weightsInstead = family.takesMolecularWeightsInstead(method);
      // The columns that reach a species of the phase.
      std::vector<std::pair<const std::string*, CORBA::ULong>> targets;
      for (int i = 0; i < n; ++i) {
        const std::string* target = species.speciesFor(publicSpecies[static_cast<std::size_t>(i)]);
        if (target != nullptr) targets.emplace_back(target, static_cast<CORBA::ULong>(i));
      }
      // Every value is checked before the mixing law or anything else of
      // the property is sent: a table value the material object left
      // undefined, or a conversion by a molecular weight the solver cannot
      // use, would reach the solver as no number.
      if (!weightsInstead) {
        if (family.needsMolecularWeights()) {
          requireCount(m_adMolecularWeights.length(), "molecular weights");
          std::vector<CORBA::ULong> components;
          for (const auto& target : targets) components.push_back(target.second);
          requireUsableWeights(components);
        }
        bool sendable = CPropertyFamily::allFinite(temperatures);
        for (const auto& target : targets) {
          if (!sendable) break;
          const double weight =
              family.needsMolecularWeights() ? m_adMolecularWeights[target.second] : 0.0;
          sendable = CPropertyFamily::allFinite(
              family.values(m_propertyTable, static_cast<CORBA::Long>(target.second), weight,
                            m_fMolecularWeightFactor));
        }
        if (!sendable) {
          log(0, family.m_szMultiphaseErrorText);
          throw ECapeSolvingError(1, family.m_szMultiphaseErrorText, kTransferScope, "ICapeUnit",
                                  "Calculate", family.m_szMultiphaseMoreInfo);
        }
      }
      if (const char* law = family.mixingLaw(method)) {
        Mirvak::setMixturePropertyMethod(family.m_szHostProperty, law, phase);
      }

      if (weightsInstead) {
        if (selection.isPresent(kMolecularWeightParameter) &&
            selection.value(kMolecularWeightParameter) != "1" && !targets.empty()) {
          setMolecularWeights(material.in(), CapeArrayString(m_astringMaterialNames));
          sendMolecularWeights(targets, "molecularWeight", phase);
        }
        continue;
      }
      for (const auto& target : targets) {
        const double weight =
            family.needsMolecularWeights() ? m_adMolecularWeights[target.second] : 0.0;
        const std::vector<float> values =
            family.values(m_propertyTable, static_cast<CORBA::Long>(target.second), weight,
                          m_fMolecularWeightFactor);
        Mirvak::getPiecewiseLinearValues(target.first->c_str(), family.m_szHostProperty,
                                         temperatures.data(), values.data(),
                                         static_cast<int>(temperatures.size()), phase);
      }
    }
  }
}
