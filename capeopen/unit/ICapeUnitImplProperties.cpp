// Temperature-dependent material properties from the inlet's material
// object to the solver's species, for a case with a single phase.
#include "ICapeUnitImpl.h"

#include <string>
#include <vector>

#include "CHostAnswer.h"
#include "CPropertyFamily.h"
#include "CPropertySelection.h"
#include "ICapeCollectionImpl.h"
#include "Mirvak.h"

using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var;
using CAPEOPEN100::Business::UnitOp::Unit::CAPE_INLET;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var;
using CAPEOPEN100::Common::Error::ECapeSolvingError;
using CAPEOPEN100::Common::Types::CapeArrayDouble;
using CAPEOPEN100::Common::Types::CapeArrayDouble_var;
using CAPEOPEN100::Common::Types::CapeArrayString;
using CAPEOPEN100::Common::Types::CapeArrayString_var;

namespace {

// Old-case switch: a value of "temperature-dependent" or "constant" turns on the molecular weight
// and every property family, "none" ends the transfer at once, and any other value throws.
const char kLegacyParameter[] = "properties-transferred";
const char kMolecularWeightParameter[] = "molecular-weight-transferred";
const char kTransferScope[] = "Transferring material properties";

// Lists the names the selection reads: the two fixed parameters first, then each family's selector
// in the order CPropertyFamily::all() gives them.
std::vector<std::string> selectionNames() {
  std::vector<std::string> names{kLegacyParameter, kMolecularWeightParameter};
  for (const CPropertyFamily& family : CPropertyFamily::all()) names.push_back(family.m_szSelector);
  return names;
}

// Transfer failures carry code 1 and name Calculate as the operation; callers log the message
// before they throw this.
ECapeSolvingError transferError(const std::string& p_stringDescription, const char* p_szMoreInfo) {
  return ECapeSolvingError(1, p_stringDescription.c_str(), kTransferScope, "ICapeUnit", "Calculate",
                           p_szMoreInfo);
}

// A molecular weight the bridge refused to send fails the transfer.
void sendMolecularWeight(ICapeUnitImpl& p_unit, const char* p_szSpecies, double p_dWeight) {
  // The weight is narrowed to float for the call, and a successful call returns before any message
  // is built.
  if (Mirvak::setMaterialProperty(p_szSpecies, "molecularWeight", static_cast<float>(p_dWeight))) {
    return;
  }
  const std::string message = std::string("ERROR:  The molecular weight of the species ") +
                              (p_szSpecies ? p_szSpecies : "<NULL>") +
                              " could not be sent to KIRVEN.";
  p_unit.log(0, message.c_str());
  throw transferError(message, "");
}

// Every component's molecular weight can be given to the solver; checked
// before the first one, or the first value converted with them, is sent.
void requireUsableWeights(ICapeUnitImpl& p_unit, const CapeArrayString& p_astringNames,
                          const CapeArrayDouble& p_adWeights, int p_iSpecies) {
  // Lists every index from 0 to p_iSpecies - 1, so for three species indices 0, 1 and 2 are
  // checked; an empty message means every weight passed.
  std::vector<CORBA::ULong> components;
  for (int i = 0; i < p_iSpecies; ++i) components.push_back(static_cast<CORBA::ULong>(i));
  const std::string message =
      CPropertyFamily::unusableWeight(p_astringNames, p_adWeights, components);
  if (message.empty()) return;
  p_unit.log(0, message.c_str());
  throw transferError(message, "");
}

// The unit holds fewer component names or molecular weights than the case
// has public species: a column would have no species or no weight.
void requireCount(ICapeUnitImpl& p_unit, int p_iSpecies, CORBA::ULong p_nHeld,
                  const char* p_szWhat) {
  // Passes only when the species count is non-negative and the unit holds at least that many
  // entries. For example, 4 species with 3 names throws, a negative count always throws, and
  // entries beyond the count are ignored.
  if (p_iSpecies >= 0 && p_nHeld >= static_cast<CORBA::ULong>(p_iSpecies)) return;
  const std::string message =
      Mirvak::format("ERROR:  The KIRVEN case has %d public species, but the unit holds %u %s.",
                     p_iSpecies, static_cast<unsigned>(p_nHeld), p_szWhat);
  p_unit.log(0, message.c_str());
  throw transferError(message, "");
}

// The phase whose properties the material object is asked for, when the
// case does not name one: the vapour when it makes up half or more.
std::string phaseOfMaterial(
    ICapeUnitImpl& p_unit,
    CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_ptr p_pMaterial) {
  // With no phases listed, a warning is logged and "Liquid" is used rather than throwing.
  CapeArrayString_var phases = p_pMaterial->GetPhaseIds();
  if (phases->length() == 0) {
    p_unit.log(0,
               "WARNING:  iCapeThermoMaterialObjectIn_var->GetPhaseIds() returned a "
               "CapeArrayString of zero length.");
    return "Liquid";
  }
  bool hasVapor = false;
  // Matches "Vapor" without regard to case and stops at the first match.
  for (CORBA::ULong i = 0; i < phases->length() && !hasVapor; ++i) {
    hasVapor = Mirvak::isEqualNoCase(phases[i].in(), "Vapor");
  }
  if (!hasVapor) return "Liquid";
  // Asks for the vapour's mole fraction; an empty answer falls back to "Liquid" with a warning.
  CapeArrayDouble_var fraction =
      p_pMaterial->GetProp("phaseFraction", "Vapor", CapeArrayString(), "", "mole");
  if (fraction->length() == 0) {
    p_unit.log(0,
               "WARNING:  iCapeThermoMaterialObjectIn_var->GetProp(\"phaseFraction\", "
               "\"Vapor\", nullComponentIds, NULL, \"mole\" ) returned a CapeArrayDouble_var "
               "of zero length.");
    return "Liquid";
  }
  // A fraction of exactly 0.5 picks "Vapor"; 0.49 picks "Liquid".
  return fraction[0] < 0.5 ? "Liquid" : "Vapor";
}

}  // namespace

// The steps run in a fixed order: read the selection, apply the old-case override, find the inlet,
// choose the phase, send molecular weights, set the temperature range, then handle each selected
// family. Any failure logs and throws partway through, and whatever was sent before the failure
// stays sent.
void ICapeUnitImpl::transferMaterialProperties() {
  log(3, "Entering ICapeUnitImpl::transferMaterialProperties");
  const std::vector<std::string> parameters = CHostAnswer::takeList(Mirvak::getParameters(4));
  const int n = Mirvak::getNumberOfPublicSpecies();

  // The selection must know every name before it reads the parameters.
  CPropertySelection selection(selectionNames());
  selection.read(parameters);

  // The old parameter overrides whatever was read, selecting the molecular weight and every family
  // with "1".
  if (selection.isPresent(kLegacyParameter)) {
    log(0, "WARNING:  This is an old KIRVEN case with the \"properties-transferred\" parameter.");
    const std::string legacy = selection.value(kLegacyParameter);
    if (legacy == "temperature-dependent" || legacy == "constant") {
      log(0, "Properties are being requested from the TMO.");
      selection.select(kMolecularWeightParameter, "1");
      for (const CPropertyFamily& family : CPropertyFamily::all()) {
        selection.select(family.m_szSelector, "1");
      }
    } else if (legacy == "none") {
      // Returns before the port lookup, so an old case set to "none" needs no inlet port.
      return;
    } else {
      const std::string message = "ERROR:  Unrecognized parameter value:  " + legacy;
      log(0, message.c_str());
      throw transferError(message,
                          "The value of the cape-open parameter "
                          "'properties-transferred' was not recognized");
    }
  }
  // The first inlet port in the collection's order supplies the properties.
  ICapeUnitPort_var port;
  // A missing port collection counts as zero ports, which leads to the no-inlet error below.
  const CORBA::Long portCount = m_pCapeCollectionPorts ? m_pCapeCollectionPorts->Count() : 0;
  // The loop stops once a port is held; _retn hands the candidate's reference to port, so it is
  // not released twice.
  for (CORBA::Long index = 0; index < portCount && CORBA::is_nil(port.in()); ++index) {
    CORBA::Object_var item = m_pCapeCollectionPorts->ItemByIndex(index);
    ICapeUnitPort_var candidate = ICapeUnitPort::_narrow(item.in());
    if (!CORBA::is_nil(candidate.in()) && candidate->GetDirection() == CAPE_INLET) {
      port = candidate._retn();
    }
  }
  // Port and connection problems use error code 13, unlike the transfer errors built by
  // transferError.
  if (CORBA::is_nil(port.in())) {
    const char message[] =
        "ERROR:  The unit has no inlet port to take the material properties from.";
    log(0, message);
    throw ECapeSolvingError(13, message, "", "ICapeUnit", "Calculate - transferMaterialProperties",
                            "");
  }
  CORBA::String_var portName = port->GetComponentName();
  logDetail(3, "Using the following port in transferMaterialProperties:  ", portName.in());

  ICapeThermoMaterialObject_var material = port->GetConnectedObject();
  if (CORBA::is_nil(material.in())) {
    const std::string message =
        std::string("ERROR:  The material connection to ") + portName.in() + " is invalid.";
    ECapeSolvingError error(13, message.c_str(), "", "ICapeUnit",
                            "Calculate - transferMaterialProperties", "");
    log(0, message.c_str());
    throw error;
  }

  std::string phase;
  // A phase given in the case is taken as it stands and is only checked later, inside each
  // family's request.
  if (Mirvak::isPropertyTransferPhaseSpecified()) {
    phase = CHostAnswer::takeText(Mirvak::getParameterValue("property-transfer-phase"));
  } else {
    phase = phaseOfMaterial(*this, material.in());
  }

  // Molecular weights are sent only when the parameter is present, equals "1" and the PDF model is
  // off.
  if (selection.isPresent(kMolecularWeightParameter) && !Mirvak::isPDFModelEnabled() &&
      selection.value(kMolecularWeightParameter) == "1") {
    log(3, "molecular-weight-transferred is TRUE");
    // Names are counted before the call because the weights are looked up for these names, and the
    // count also bounds every later index.
    requireCount(*this, n, m_astringMaterialNames.length(), "component names");
    setMolecularWeights(material.in(), CapeArrayString(m_astringMaterialNames));
    requireCount(*this, n, m_adMolecularWeights.length(), "molecular weights");
    // Every weight is checked before the first one is sent, so one bad weight means no weight
    // reaches the solver.
    requireUsableWeights(*this, m_astringMaterialNames, m_adMolecularWeights, n);
    for (int k = 0; k < n; ++k) {
      sendMolecularWeight(*this, m_astringMaterialNames[k].in(), m_adMolecularWeights[k]);
    }
  }

  // The temperature range is set once, before any family's table is requested.
  CPropertyFamily::setTemperatureRange(material.in());

  for (const CPropertyFamily& family : CPropertyFamily::all()) {
    if (!selection.isOne(family.m_szSelector)) continue;
    // Families marked m_bNotWithPDF are skipped while the PDF model is enabled.
    if (family.m_bNotWithPDF && Mirvak::isPDFModelEnabled()) continue;
    logDetail(3, family.m_szSelector, " is TRUE");

    // Maps the phase without regard to case. An unrecognised phase is logged as an error but is
    // requested as "Overall" rather than failing the transfer.
    const char* requestPhase = "Overall";
    if (Mirvak::isEqualNoCase(phase.c_str(), "Liquid")) {
      requestPhase = "Liquid";
    } else if (Mirvak::isEqualNoCase(phase.c_str(), "Vapor")) {
      requestPhase = "Vapor";
    } else if (!Mirvak::isEqualNoCase(phase.c_str(), "Overall")) {
      logDetail(0, "ERROR:  phase unidentified for property transfer - phase: ", phase.c_str());
      log(3, "Assuming phase should be \"Overall\"");
    }

    // n also bounds the table request, so the name count is checked again for each family.
    requireCount(*this, n, m_astringMaterialNames.length(), "component names");
    if (!family.requestTable(material.in(), requestPhase, m_astringMaterialNames, n,
                             m_propertyTable)) {
      log(0, family.m_szErrorText);
      throw transferError(family.m_szErrorText, family.m_szMoreInfo);
    }
    const std::vector<float> temperatures = CPropertyFamily::temperatures(m_propertyTable);

    // The host's method for this property decides both the mixing law and whether molecular
    // weights replace the table.
    const std::string method =
        CHostAnswer::takeText(Mirvak::getMixturePropertyMethod(family.m_szMethodProperty));
    const bool weightsInstead = family.takesMolecularWeightsInstead(method);
    // Every value is checked before the mixing law or anything else of the
    // property is sent: a table value the material object left undefined,
    // or a conversion by a molecular weight the solver cannot use, would
    // reach the solver as no number at all.
    if (!weightsInstead) {
      // Weights are checked only for families that convert values with them.
      if (family.needsMolecularWeights()) {
        requireCount(*this, n, m_adMolecularWeights.length(), "molecular weights");
        requireUsableWeights(*this, m_astringMaterialNames, m_adMolecularWeights, n);
      }
      // Temperatures are checked first, and the loop stops at the first species with a non-finite
      // value.
      bool sendable = CPropertyFamily::allFinite(temperatures);
      for (int i = 0; i < n && sendable; ++i) {
        // Families that do not use weights get 0.0, so m_adMolecularWeights is never indexed for
        // them.
        const double weight = family.needsMolecularWeights() ? m_adMolecularWeights[i] : 0.0;
        sendable = CPropertyFamily::allFinite(
            family.values(m_propertyTable, i, weight, m_fMolecularWeightFactor));
      }
      if (!sendable) {
        log(0, family.m_szErrorText);
        throw transferError(family.m_szErrorText, family.m_szMoreInfo);
      }
    }
    // The mixing law is sent only after every check has passed, and only when the method yields
    // one.
    if (const char* law = family.mixingLaw(method)) {
      Mirvak::setMixturePropertyMethod(family.m_szHostProperty, law);
    }

    // When weights replace the table, no values are sent: the family skips the table sends and
    // continues with the next family.
    if (weightsInstead) {
      // An ideal-gas density comes from the molecular weights; they are sent
      // here unless the weights' own transfer has sent them already.
      if (!selection.isPresent(kMolecularWeightParameter) ||
          selection.value(kMolecularWeightParameter) == "1") {
        continue;
      }
      setMolecularWeights(material.in(), CapeArrayString(m_astringMaterialNames));
      requireCount(*this, n, m_adMolecularWeights.length(), "molecular weights");
      requireUsableWeights(*this, m_astringMaterialNames, m_adMolecularWeights, n);
      for (int i = 0; i < n; ++i) {
        sendMolecularWeight(*this, m_astringMaterialNames[i].in(), m_adMolecularWeights[i]);
      }
      continue;
    }
    // Each species gets its own values against the shared temperature list, whose size is passed
    // as the point count.
    for (int i = 0; i < n; ++i) {
      const double weight = family.needsMolecularWeights() ? m_adMolecularWeights[i] : 0.0;
      const std::vector<float> values =
          family.values(m_propertyTable, i, weight, m_fMolecularWeightFactor);
      Mirvak::getPiecewiseLinearValues(m_astringMaterialNames[i].in(), family.m_szHostProperty,
                                       temperatures.data(), values.data(),
                                       static_cast<int>(temperatures.size()));
    }
  }
  // Not reached when the transfer throws or when an old case says "none".
  log(3, "Leaving ICapeUnitImpl::transferMaterialProperties");
}
