// The PDF combustion look-up table kept in step with the inlet streams:
// which inlet carries the fuel, the oxidizer and the secondary stream, what
// each is made of, and the rebuild of the table with those compositions.
#include "ICapeUnitImpl.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CHostAnswer.h"
#include "ICapeCollectionImpl.h"
#include "Mirvak.h"

using CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_var;
using CAPEOPEN100::Business::UnitOp::Unit::CAPE_INLET;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_ptr;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var;
using CAPEOPEN100::Common::Error::ECapeOutOfResources;
using CAPEOPEN100::Common::Error::ECapeSolvingError;
using CAPEOPEN100::Common::Error::ECapeUnknown;
using CAPEOPEN100::Common::Types::CapeArrayDouble;
using CAPEOPEN100::Common::Types::CapeArrayDouble_var;
using CAPEOPEN100::Common::Types::CapeArrayString;

namespace {

// Mixture fractions above this carry a stream; below the other bound, none.
const float kFuelBound = 0.999f;
const float kOxidizerBound = 0.001f;

// Raised, once logged, for an answer the operation cannot use; the
// operation's handler reports it as its general failure.
struct UnusableAnswer : std::runtime_error {
  UnusableAnswer() : std::runtime_error("unusable answer") {}
};

// What one call finds out about a stream.
struct Stream {
  bool m_bDetermined = false;
  bool m_bFromInjection = false;
  std::string m_stringPort;
  std::vector<double> m_adFractions;  // as the material object answered
};

// The streams of one call and what every part of the search needs.
struct PDFStreams {
  PDFStreams(ICapeUnitImpl& p_unit, bool p_bWithSecondary, const char* p_szOperation,
             const char* p_szPortOperation, const char* p_szBasis,
             const CapeArrayString& p_astringComponents)
      : m_unit(p_unit),
        m_bWithSecondary(p_bWithSecondary),
        m_szOperation(p_szOperation),
        m_szPortOperation(p_szPortOperation),
        m_szBasis(p_szBasis),
        m_astringComponents(p_astringComponents) {}

  ICapeUnitImpl& m_unit;
  bool m_bWithSecondary;          // createPDFLookUpTableSecondaryStream
  const char* m_szOperation;      // operation of E1, E5/E7, E8
  const char* m_szPortOperation;  // operation of E4 and of a refused rebuild
  const char* m_szBasis;          // "mole" or "mass"
  const CapeArrayString& m_astringComponents;
  Stream m_fuel;
  Stream m_oxidizer;
  Stream m_secondary;

  void log(int p_iLevel, const char* p_szText) { m_unit.log(p_iLevel, p_szText); }
};

[[noreturn]] void raiseUnknown(PDFStreams& p_streams, int p_iLevel, const char* p_szDescription,
                               const char* p_szOperation) {
  p_streams.log(p_iLevel, p_szDescription);
  throw ECapeUnknown(13, p_szDescription, "", "ICapeUnit", p_szOperation, "");
}

// A port the search cannot use: logged as an error, described without the
// prefix.
[[noreturn]] void raisePortError(PDFStreams& p_streams, const char* p_szDescription) {
  p_streams.log(0, (std::string("ERROR:  ") + p_szDescription).c_str());
  throw ECapeUnknown(13, p_szDescription, "", "ICapeUnit", "Calculate", "");
}

// A stream whose composition cannot be handed to the rebuild.
[[noreturn]] void raiseStreamError(PDFStreams& p_streams, const std::string& p_stringMessage) {
  p_streams.log(0, p_stringMessage.c_str());
  throw ECapeSolvingError(13, p_stringMessage.c_str(), "", "ICapeUnit", p_streams.m_szPortOperation,
                          "");
}

// The stream's composition from the material object at the port.
void readStream(PDFStreams& p_streams, ICapeUnitPort_ptr p_pPort, const std::string& p_stringPort,
                Stream& p_stream, const char* p_szFlowTrace) {
  p_streams.log(3, "Getting the TMO");
  ICapeThermoMaterialObject_var material = p_pPort->GetConnectedObject();
  if (CORBA::is_nil(material.in())) {
    const std::string message =
        "ERROR:  The material connection to " + p_stringPort + " is invalid.";
    p_streams.log(0, message.c_str());
    throw ECapeSolvingError(13, message.c_str(), "", "ICapeUnit", p_streams.m_szPortOperation, "");
  }
  p_streams.log(3, p_szFlowTrace);
  CapeArrayDouble_var flow =
      material->GetProp("totalFlow", "Overall", CapeArrayString(), "", p_streams.m_szBasis);
  // Without it the table would keep compositions other than the streams'.
  if (flow->length() == 0) {
    raiseStreamError(p_streams, "ERROR:  The material object connected to " + p_stringPort +
                                    " gave no total flow: the PDF look-up table cannot be "
                                    "rebuilt with the compositions of the inlet streams.\n");
  }
  const bool molar = std::string(p_streams.m_szBasis) == "mole";
  p_streams.log(3, molar ? "Getting the mole fractions" : "Getting the mass fractions");
  CapeArrayDouble_var fractions = material->GetProp(
      "fraction", "Overall", p_streams.m_astringComponents, "", p_streams.m_szBasis);
  p_stream.m_adFractions.assign(fractions->get_buffer(),
                                fractions->get_buffer() + fractions->length());
  p_stream.m_bDetermined = true;
  p_stream.m_stringPort = p_stringPort;
}

// Visits the inlet ports and gives each stream the first port that carries it.
void scanPorts(PDFStreams& p_streams, ICapeCollectionImpl* p_pPorts,
               const std::function<bool(const char*)>& p_isModelPort) {
  p_streams.log(3, "Looping over ports");
  for (CORBA::Long index = 0; p_pPorts != nullptr && index < p_pPorts->Count(); ++index) {
    p_streams.log(
        3, "Calling ICapeUnitPort::_narrow( m_pCapeCollectionPorts->ItemByIndex(clIndexPort))");
    CORBA::Object_var item;
    try {
      item = p_pPorts->ItemByIndex(index);
    } catch (...) {
      item = CORBA::Object::_nil();
    }
    if (CORBA::is_nil(item.in())) raisePortError(p_streams, "An error occurred in ItemByIndex");
    ICapeUnitPort_var port;
    try {
      port = ICapeUnitPort::_narrow(item.in());
    } catch (...) {
      port = ICapeUnitPort::_nil();
    }
    if (CORBA::is_nil(port.in())) {
      raisePortError(p_streams, "Error narrowing CORBA Object to port");
    }

    p_streams.log(3, "Checking the direction of the port");
    if (port->GetDirection() != CAPE_INLET) continue;
    p_streams.log(3, "This is an inlet port");
    CORBA::String_var nameText = port->GetComponentName();
    const std::string name = nameText.in();
    p_streams.m_unit.logDetail(3, "The port name is ", name.c_str());
    if (p_isModelPort(name.c_str())) continue;
    p_streams.log(3, "The port is not a model port");

    // Compared at the answer's own precision, so that an answer of exactly
    // 0.999 or 0.001 stays on the bound instead of rounding past it.
    const float fmean = Mirvak::getPortCondition(name.c_str(), "fmean");
    const float fmean2 =
        p_streams.m_bWithSecondary ? Mirvak::getPortCondition(name.c_str(), "fmean2") : 0.0f;
    if (fmean > kFuelBound) {
      p_streams.log(3, "This is a fuel stream");
      if (!p_streams.m_fuel.m_bDetermined) {
        readStream(p_streams, port.in(), name, p_streams.m_fuel, "Getting the molar flow rate");
      }
    } else if (p_streams.m_bWithSecondary && fmean2 > kFuelBound) {
      p_streams.log(3, "This is a secondary stream");
      if (!p_streams.m_secondary.m_bDetermined) {
        readStream(p_streams, port.in(), name, p_streams.m_secondary,
                   "Getting the molar flow rate");
      }
    } else if (fmean < kOxidizerBound && (!p_streams.m_bWithSecondary || fmean2 < kOxidizerBound)) {
      p_streams.log(3, "This is an oxidizer stream");
      if (!p_streams.m_oxidizer.m_bDetermined) {
        p_streams.log(3, "Get composition of stream");
        readStream(p_streams, port.in(), name, p_streams.m_oxidizer, "Getting the total flow rate");
      }
    }
  }
}

// A fuel or secondary stream that no inlet carries may enter as a particle
// injection; its composition then stays as the case defines it.
void scanInjections(PDFStreams& p_streams) {
  const std::vector<std::string> injections = CHostAnswer::takeList(Mirvak::getInjectionList());
  const auto searching = [&p_streams]() {
    return p_streams.m_bWithSecondary
               ? !(p_streams.m_fuel.m_bDetermined && p_streams.m_secondary.m_bDetermined)
               : !p_streams.m_fuel.m_bDetermined;
  };
  for (std::size_t i = 0; i < injections.size() && searching(); ++i) {
    const int index = static_cast<int>(i);
    const std::string name = CHostAnswer::takeText(Mirvak::getInjectionName(index));
    const std::string type = CHostAnswer::takeText(Mirvak::getInjectionType(index));
    p_streams.m_unit.logDetail(3, "Querying Injection ", name.c_str());
    p_streams.m_unit.logDetail(3, "Injection Type:  ", type.c_str());
    if (type == "droplet" || type == "combusting") {
      if (p_streams.m_bWithSecondary && Mirvak::injectionIsSecondaryStream(name.c_str())) {
        p_streams.m_secondary.m_bDetermined = true;
        p_streams.m_secondary.m_bFromInjection = true;
        p_streams.log(3, "Secondary stream for pdf combustion model identified as DPM injection");
        p_streams.log(3, "Setting bSecondaryCompDetermined to TRUE");
      } else {
        p_streams.m_fuel.m_bDetermined = true;
        p_streams.m_fuel.m_bFromInjection = true;
        if (type == "droplet") {
          // Only the secondary-stream search keeps this warning among the traces.
          p_streams.log(p_streams.m_bWithSecondary ? 3 : 0,
                        "WARNING:  droplet injection found;  assuming fuel stream for pdf "
                        "combustion model");
        } else {
          p_streams.log(0,
                        "WARNING:  combusting particle injection found;  assuming fuel stream "
                        "for pdf combustion model");
        }
        p_streams.log(3, "Setting bFuelCompDetermined to TRUE");
      }
    } else if (type == "multicomponent") {
      p_streams.log(0,
                    "WARNING:  Multicomponent droplets are not compatible with the "
                    "non-premixed combustion model.  Ensure that the particles do not "
                    "evaporate\n");
      p_streams.log(0, "Assuming that this is NOT the fuel stream.  Continuing the search.");
    }
  }
}

// The stream's first n fractions as floats; left at 0 for a stream from an
// injection. A material object that answered fewer fractions than the case
// has public species cannot be used.
std::vector<float> composition(PDFStreams& p_streams, const Stream& p_stream, int p_iSpecies) {
  std::vector<float> values(static_cast<std::size_t>(p_iSpecies), 0.0f);
  if (p_stream.m_bFromInjection) return values;
  const std::size_t held = p_stream.m_adFractions.size();
  if (held < static_cast<std::size_t>(p_iSpecies)) {
    const std::string message =
        Mirvak::format(
            "ERROR:  The material object gave %zu fractions for the %d public species "
            "of the KIRVEN case at the port ",
            held, p_iSpecies) +
        p_stream.m_stringPort;
    p_streams.log(0, message.c_str());
    throw UnusableAnswer();
  }
  for (int i = 0; i < p_iSpecies; ++i) {
    const float value = static_cast<float>(p_stream.m_adFractions[static_cast<std::size_t>(i)]);
    if (!std::isfinite(value)) {
      raiseStreamError(p_streams, "ERROR:  The material object connected to " +
                                      p_stream.m_stringPort +
                                      " gave a fraction that is not a finite number.\n");
    }
    values[static_cast<std::size_t>(i)] = value;
  }
  return values;
}

int publicSpeciesCount(PDFStreams& p_streams) {
  const int n = Mirvak::getNumberOfPublicSpecies();
  if (n < 0) {
    p_streams.log(0,
                  Mirvak::format("ERROR:  The KIRVEN case reports %d public species", n).c_str());
    throw UnusableAnswer();
  }
  return n;
}

// Before a rebuild: the bridge declines to rebuild a table for an empirical
// stream that an inlet supplies.
void announceRebuild(PDFStreams& p_streams, bool p_bEmpirical) {
  if (p_bEmpirical) {
    p_streams.log(0,
                  "ERROR:  Empirical fuel and secondary streams are only compitible with DPM "
                  "injections");
  } else {
    p_streams.log(3, "Rebuilding PDF Lookup Table");
  }
}

// A rebuild the bridge declined leaves the table of other compositions in
// place: the calculation would not reflect the inlet streams.
void requireRebuilt(PDFStreams& p_streams, bool p_bRebuilt) {
  if (p_bRebuilt) return;
  const char message[] =
      "ERROR:  KIRVEN did not rebuild the PDF look-up table with the compositions of the inlet "
      "streams.\n";
  p_streams.log(0, message);
  throw ECapeSolvingError(13, message, "", "ICapeUnit", p_streams.m_szPortOperation, "");
}

// The handler around both operations: the CAPE-OPEN errors of the unit and
// the bridge pass unchanged, anything else becomes the operation's general
// failure.
void withPDFHandler(PDFStreams& p_streams, const std::function<void()>& p_body) {
  try {
    p_body();
  } catch (const ECapeUnknown&) {
    throw;
  } catch (const ECapeSolvingError&) {
    throw;
  } catch (const ECapeOutOfResources&) {
    throw;
  } catch (...) {
    p_streams.log(0, "ERROR:  An error occurred in creating the PDF look-up table\n");
    throw ECapeUnknown(13, "An error occurred in creating the PDF look-up table\n", "", "ICapeUnit",
                       p_streams.m_szOperation, "");
  }
}

}  // namespace

void ICapeUnitImpl::createPDFLookUpTableSecondaryStream() {
  log(3, "Entering ICapeUnitImpl::createPDFLookUpTableSecondaryStream");
  // The fractions are asked on the basis the table dialogue declares.
  Mirvak::setMolecularWeightStatus(m_bMolecularWeightsSet);
  PDFStreams streams(*this, true, "Calculate - createPDFLookUpTableSecondaryStream()",
                     "Calculate - createPDFLookUpTableSecondaryStream",
                     m_bMolecularWeightsSet ? "mole" : "mass", m_astringMaterialNames);
  withPDFHandler(streams, [this, &streams]() {
    if (!Mirvak::isPDFModelEnabled()) {
      raiseUnknown(streams, 0,
                   "ERROR:  Look-up tables should only be created if the non-premixed combuston "
                   "model is enabled.\n",
                   streams.m_szOperation);
    }
    scanPorts(streams, m_pCapeCollectionPorts,
              [this](const char* p_szName) { return isAModelPort(p_szName); });
    if (!streams.m_fuel.m_bDetermined || !streams.m_secondary.m_bDetermined) {
      log(3, "Fuel or Secondary Stream composition was not determined");
      log(3, "Checking if Fuel or Secondary Stream correspond to DPM Injections");
      scanInjections(streams);
    }
    if (!streams.m_fuel.m_bDetermined || !streams.m_oxidizer.m_bDetermined ||
        !streams.m_secondary.m_bDetermined) {
      raiseUnknown(streams, 3,
                   "An error condition occurred while creating the PDF look-up table.\n"
                   "Unable to identify inlet ports for fuel, oxidizer, and secondary streams.\n",
                   streams.m_szOperation);
    }
    const int n = publicSpeciesCount(streams);
    log(3, "Setting the composition of the fuel, oxidizer, and secondary streams");
    const std::vector<float> fuel = composition(streams, streams.m_fuel, n);
    const std::vector<float> secondary = composition(streams, streams.m_secondary, n);
    const std::vector<float> oxidizer = composition(streams, streams.m_oxidizer, n);
    const bool fuelFromInjection = streams.m_fuel.m_bFromInjection;
    const bool secondaryFromInjection = streams.m_secondary.m_bFromInjection;
    bool rebuilt = false;
    if (fuelFromInjection && secondaryFromInjection) {
      announceRebuild(streams, false);
      rebuilt = Mirvak::rebuildPDFLookUpTableSecondaryStream(
          oxidizer.data(), streams.m_oxidizer.m_stringPort.c_str(), n);
    } else if (fuelFromInjection) {
      announceRebuild(streams, Mirvak::isSecondaryStreamEmpirical());
      rebuilt = Mirvak::rebuildPDFLookUpTableSecondaryStream(
          secondary.data(), oxidizer.data(), streams.m_secondary.m_stringPort.c_str(), true, n);
    } else if (secondaryFromInjection) {
      announceRebuild(streams, Mirvak::isFuelStreamEmpirical());
      rebuilt = Mirvak::rebuildPDFLookUpTableSecondaryStream(
          fuel.data(), oxidizer.data(), streams.m_fuel.m_stringPort.c_str(), false, n);
    } else {
      announceRebuild(streams,
                      Mirvak::isFuelStreamEmpirical() || Mirvak::isSecondaryStreamEmpirical());
      rebuilt = Mirvak::rebuildPDFLookUpTableSecondaryStream(
          fuel.data(), oxidizer.data(), secondary.data(), streams.m_fuel.m_stringPort.c_str(), n);
    }
    requireRebuilt(streams, rebuilt);
  });
}

void ICapeUnitImpl::createPDFLookUpTable() {
  log(3, "Entering ICapeUnitImpl::createPDFLookUpTable");
  // The fractions are asked on the basis the table dialogue declares.
  Mirvak::setMolecularWeightStatus(m_bMolecularWeightsSet);
  PDFStreams streams(*this, false, "Calculate - createPDFLookUpTable()",
                     "Calculate - createPDFLookUpTable", m_bMolecularWeightsSet ? "mole" : "mass",
                     m_astringMaterialNames);
  withPDFHandler(streams, [this, &streams]() {
    if (!Mirvak::isPDFModelEnabled()) {
      raiseUnknown(streams, 0,
                   "ERROR:  Look-up tables should only be created if the non-premixed combuston "
                   "model is enabled.\n",
                   streams.m_szOperation);
    }
    if (Mirvak::isSecondaryStreamEnabled()) {
      raiseUnknown(streams, 0,
                   "ERROR:  An error occurred in creating the PDF look-up table\n"
                   "A secondary stream is enabled, but the wrong function was called to create "
                   "the PDF table.\n",
                   streams.m_szOperation);
    }
    scanPorts(streams, m_pCapeCollectionPorts,
              [this](const char* p_szName) { return isAModelPort(p_szName); });
    if (!streams.m_fuel.m_bDetermined) {
      log(3, "Fuel composition was not determined");
      log(3, "Checking if Fuel corresponds to a DPM Injection");
      scanInjections(streams);
    }
    if (!streams.m_fuel.m_bDetermined || !streams.m_oxidizer.m_bDetermined) {
      raiseUnknown(streams, 3,
                   "An error condition occurred while creating the PDF look-up table.\n"
                   "Unable to identify inlet ports with f=0 (oxidizer) or f=1 (fuel).\n",
                   streams.m_szOperation);
    }
    const int n = publicSpeciesCount(streams);
    log(3, "Setting the composition of the fuel and oxidizer streams");
    const std::vector<float> fuel = composition(streams, streams.m_fuel, n);
    const std::vector<float> oxidizer = composition(streams, streams.m_oxidizer, n);
    announceRebuild(streams, false);
    const bool rebuilt =
        streams.m_fuel.m_bFromInjection
            ? Mirvak::rebuildPDFLookUpTable(oxidizer.data(),
                                            streams.m_oxidizer.m_stringPort.c_str(), n)
            : Mirvak::rebuildPDFLookUpTable(fuel.data(), oxidizer.data(),
                                            streams.m_fuel.m_stringPort.c_str(), n);
    requireRebuilt(streams, rebuilt);
    log(3, "Leaving ICapeUnitImpl::createPDFLookUpTable");
  });
}
