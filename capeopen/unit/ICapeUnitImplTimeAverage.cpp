// Time averaging of the outlet results and real parameters of an unsteady run.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CHostAnswer.h"
#include "CMassWeightedTemperature.h"
#include "CapeErrors.h"
#include "ICapeCollectionImpl.h"
#include "ICapeUnitImpl.h"
#include "ICapeUnitPortImpl.h"
#include "Mirvak.h"

using namespace CAPEOPEN100::Common::Error;
using CAPEOPEN100::Business::UnitOp::Unit::CAPE_OUTLET;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var;

namespace {

// Below this a total mass flow counts as none.
const double kNoFlow = 1e-20;
// Divides the case port from the phase in a unique port's name; rfind below takes its last
// occurrence.
const std::string kUniquePortSeparator = "-port-for-";
// The number of leading characters skipped before the case port. A name of this length or shorter
// leaves nothing to split.
const std::string::size_type kUniquePortPrefix = 7;

// Frees, with delete[], the float arrays that the Mirvak calls below return, on every return path,
// including early ones.
struct FloatArray {
  void operator()(float* p_pfValues) const { delete[] p_pfValues; }
};
typedef std::unique_ptr<float, FloatArray> Floats;

// A unique port's name: a prefix, the case port, the separator, the phase.
void splitUniquePort(const std::string& p_stringName, std::string& p_stringCasePort,
                     std::string& p_stringPhase) {
  // Example: "abcdefgout-1-port-for-liquid" leaves the rest "out-1-port-for-liquid", which gives
  // the case port "out-1" and the phase "liquid".
  const std::string rest = p_stringName.size() > kUniquePortPrefix ? p_stringName.substr(kUniquePortPrefix) : "";
  const std::string::size_type separator = rest.rfind(kUniquePortSeparator);
  // With no separator the whole rest is the case port and the phase is empty, so sampleOutletPort
  // compares each phase name against "".
  if (separator == std::string::npos) {
    p_stringCasePort = rest;
    p_stringPhase.clear();
    return;
  }
  p_stringCasePort = rest.substr(0, separator);
  p_stringPhase = rest.substr(separator + kUniquePortSeparator.size());
}

// Adds a phase's species flows at a port to the public species they stand for.
void addPhaseSpeciesFlows(const std::string& p_stringPort, int p_iPhase,
                          const std::vector<std::string>& p_astringSpecies, PortOutputRecord& p_record) {
  // Particle phases reach here with no species, and they skip the host call altogether.
  if (p_astringSpecies.empty()) return;
  // flows[i] belongs to p_astringSpecies[i]. A null array leaves the record's flows as they were.
  const Floats flows(Mirvak::getOutletMassFlowRates(p_stringPort.c_str(), p_iPhase));
  if (!flows) return;
  for (std::size_t i = 0; i < p_astringSpecies.size(); ++i) {
    // Only the first public species with a matching name gets the flow. A component missing from
    // the public list adds nothing.
    const std::string component =
        CHostAnswer::takeText(Mirvak::getCorrespondingPMEComponent(p_iPhase, p_astringSpecies[i].c_str()));
    for (std::size_t k = 0; k < p_record.speciesNames.size(); ++k) {
      if (p_record.speciesNames[k] == component) {
        p_record.speciesMassFlows[k] += flows.get()[i];
        break;
      }
    }
  }
}

// The mean of p_iSamples earlier values and one new value. Example: stored 10 over 2 samples and
// sampled 16 give (20 + 16) / 3 = 12. With 0 samples the result is the sampled value.
double runningAverage(double p_dStored, double p_dSampled, int p_iSamples) {
  const double samples = static_cast<double>(p_iSamples);
  return (p_dStored * samples + p_dSampled) / (samples + 1.0);
}

// Every averaging failure reaches the caller as this same unknown CAPE-OPEN error and differs only
// in its description.
CAPEOPEN100::Common::Error::ECapeUnknown averagingFailure(const char* p_szDescription) {
  return CapeErrors::make<ECapeUnknown>(1, p_szDescription, "ICapeUnit", "Calculate.");
}

}  // namespace

// Both lists are cleared first, so the sample holds only this call's values. Port records come in
// collection order, and timeAverageResults pairs them by that position.
void ICapeUnitImpl::getCurrentOutputs(TimeAverageStore& p_sample) {
  log(3, "Entering ICapeUnitImpl::getCurrentOutputs");
  p_sample.parameterValues.clear();
  p_sample.portOutputs.clear();

  // With no port collection there are no port records, but parameters are still sampled.
  const CORBA::Long count = m_pCapeCollectionPorts != nullptr ? m_pCapeCollectionPorts->Count() : 0;
  for (CORBA::Long index = 0; index < count; ++index) {
    CORBA::Object_var item = m_pCapeCollectionPorts->ItemByIndex(index);
    ICapeUnitPort_var port = ICapeUnitPort::_narrow(item.in());
    if (CORBA::is_nil(port)) continue;
    CORBA::String_var name = port->GetComponentName();
    // Inlet ports and non-port items add no record, so a record's position counts earlier outlet
    // ports only, not the collection index.
    if (port->GetDirection() != CAPE_OUTLET) continue;
    PortOutputRecord record;
    sampleOutletPort(name.in(), record);
    p_sample.portOutputs.push_back(record);
  }

  // std::atof gives 0.0 for text it cannot parse, and that 0.0 then enters the average without any
  // error.
  for (const std::string& name : CHostAnswer::takeList(Mirvak::getParameters(1))) {
    p_sample.parameterValues.push_back(
        std::atof(CHostAnswer::takeText(Mirvak::getParameterValue(name.c_str())).c_str()));
  }
  log(3, "Leaving ICapeUnitImpl::getCurrentOutputs");
}

// Fills one record by one of three paths: model port, Eulerian multiphase port or plain port. Each
// sets pressure, temperature, mass fractions and total flow.
void ICapeUnitImpl::sampleOutletPort(const std::string& p_stringName, PortOutputRecord& p_record) {
  const char* name = p_stringName.c_str();
  p_record.portName = p_stringName;
  // Every public species starts at zero flow, so addPhaseSpeciesFlows can add each phase's share
  // into it.
  for (const std::string& species : CHostAnswer::takeList(Mirvak::getPublicSpecies())) {
    p_record.speciesNames.push_back(species);
    p_record.speciesMassFlows.push_back(0.0);
  }

  ICapeUnitPortImpl* servant = m_pCapeCollectionPorts->getPortImpl(name);
  const bool modelPort = servant != nullptr && servant->isModelPort();
  // Only a non-model port of an Eulerian multiphase run can be unique, and only when Mirvak
  // reports its name as one.
  const bool unique = !modelPort && m_bEulerianMultiphase && Mirvak::uniqueMultiphasePort(name);
  // Only unique names are split. A shared port's pressure, temperature and flows are read under
  // its own name.
  std::string casePort = p_stringName;
  std::string portPhase;
  if (unique) splitUniquePort(p_stringName, casePort, portPhase);
  // Phases are fetched only for non-model multiphase ports. Elsewhere the list is empty and the
  // phase loops do nothing.
  const std::vector<std::string> phases =
      !modelPort && m_bEulerianMultiphase ? CHostAnswer::takeList(Mirvak::getPhaseNames())
                                          : std::vector<std::string>();

  // Pressure.
  if (modelPort) {
    p_record.pressure = Mirvak::getModelPortCondition(name, "pressure");
    // A heat-exchanger model holds absolute pressures; the record a gauge one.
    if (CHostAnswer::takeText(Mirvak::getModelPortType(name)) == "hxc") {
      p_record.pressure -= Mirvak::getOperatingPressure();
    }
  } else if (m_bEulerianMultiphase) {
    p_record.pressure = Mirvak::getOutletPressure(casePort.c_str());
  } else {
    p_record.pressure = Mirvak::getPortVariable(name, "pressure");
  }

  // Temperature. At a multiphase port each phase's temperature counts by
  // its flow, known below.
  std::vector<float> phaseTemperatures(phases.size(), 0.0f);
  if (modelPort) {
    p_record.temperature = Mirvak::getModelPortCondition(name, "temperature");
  } else if (m_bEulerianMultiphase) {
    // The position j in the phase list is passed to Mirvak as the phase index.
    for (std::size_t j = 0; j < phases.size(); ++j) {
      const int phase = static_cast<int>(j);
      const bool particle = Mirvak::isParticlePhase(phases[j].c_str());
      if (particle) log(3, "This phase corresponds to the DDPM particle phase.");
      // At a unique port, only the phase named in the port, and only if that phase is itself
      // unique, gets a temperature. The others stay at 0.
      if (unique) {
        if (Mirvak::uniqueMultiphasePort(phase) && phases[j] == portPhase) {
          phaseTemperatures[j] = Mirvak::getOutletTemperature(casePort.c_str(), phases[j].c_str());
        }
      } else if (!Mirvak::uniqueMultiphasePort(phase) && !particle) {
        phaseTemperatures[j] = Mirvak::getOutletTemperature(name, phases[j].c_str());
      }
    }
  } else {
    p_record.temperature = Mirvak::getPortVariable(name, "temperature");
  }

  // Composition and flow.
  const int publicSpecies = Mirvak::getNumberOfPublicSpecies();
  // The model-port path returns early. temperatureSamples stays at its default of 1 and
  // speciesMassFlows stay at zero.
  if (modelPort) {
    float* fractions = nullptr;
    const int count = Mirvak::getModelPortMassFracs(name, &fractions);
    const Floats owned(fractions);
    // The sign of the model's flow rate is dropped. Fractions are taken up to the smaller of the
    // public-species count and the count returned.
    const float flow = std::fabs(Mirvak::getModelPortCondition(name, "flow-rate"));
    for (int k = 0; k < publicSpecies && k < count; ++k) p_record.massFractions.push_back(fractions[k]);
    p_record.totalMassFlow = flow;
    return;
  }

  double total = 0.0;
  if (m_bEulerianMultiphase) {
    // A phase without flow at the port has no temperature there, whether
    // the port is its own or shared.
    CMassWeightedTemperature temperature;
    // This loop repeats the phase filter of the temperature loop, so each phase's flow weighs the
    // temperature read for that same phase.
    for (std::size_t j = 0; j < phases.size(); ++j) {
      const int phase = static_cast<int>(j);
      const bool particle = Mirvak::isParticlePhase(phases[j].c_str());
      std::vector<std::string> species;
      if (particle) {
        log(3, "This phase corresponds to the DDPM particle phase.");
      } else {
        species = CHostAnswer::takeList(Mirvak::getMultiphaseSpeciesNames(phase));
      }
      if (unique) {
        if (Mirvak::uniqueMultiphasePort(phase) && phases[j] == portPhase) {
          // Assigned, not added: a unique port carries the one phase named in it.
          total = Mirvak::getOutletFlowRate(casePort.c_str(), phase);
          temperature.add(phaseTemperatures[j], total);
          addPhaseSpeciesFlows(casePort, phase, species, p_record);
        }
      } else if (!Mirvak::uniqueMultiphasePort(phase) && !particle) {
        // Each shared phase's flow is summed into the total, and its species flows are added to
        // the public species.
        const float flow = Mirvak::getOutletFlowRate(name, phase);
        total += flow;
        temperature.add(phaseTemperatures[j], flow);
        addPhaseSpeciesFlows(p_stringName, phase, species, p_record);
      }
    }
    p_record.temperature = temperature.mean();
    // A sample with no phase flow gets 0, so timeAverageResults leaves its temperature out of the
    // average.
    p_record.temperatureSamples = temperature.hasFlow() ? 1 : 0;
    // The failure is only logged: the fractions below become zeros when the total is exactly 0.
    if (total < kNoFlow) {
      log(0, "ERROR:  This is not a model port, yet the total mass flow rate is zero.  Mass fractions "
             "will not be calculated correctly when they are time-averaged");
    }
    // Example: a total of 2 kg/s and a species flow of 0.5 kg/s give a fraction of 0.25.
    for (int k = 0; k < publicSpecies && static_cast<std::size_t>(k) < p_record.speciesMassFlows.size(); ++k) {
      p_record.massFractions.push_back(total != 0.0 ? p_record.speciesMassFlows[k] / total : 0.0);
    }
    p_record.totalMassFlow = total;
    return;
  }

  // On a plain port the total is the sum of the absolute species flows, while each fraction keeps
  // the sign of its flow. Flows of 1 and 3 give 0.25 and 0.75.
  float* flows = nullptr;
  const int count = Mirvak::getSpeciesMassFlow(name, &flows);
  const Floats owned(flows);
  for (int k = 0; k < count; ++k) total += std::fabs(static_cast<double>(flows[k]));
  if (total < kNoFlow) {
    log(0, "ERROR:  This is not a model port yet, the total mass flow rate is zero.  Mass fractions will "
           "not be calculated correctly when they are time-averaged");
  }
  for (int k = 0; k < count; ++k) {
    p_record.massFractions.push_back(total != 0.0 ? flows[k] / total : 0.0);
  }
  p_record.totalMassFlow = total;
}

// Looks the record up by name rather than by position. Null when averaging is off or no record has
// that name. The pointer lasts only until m_timeAverageStore.portOutputs changes.
const PortOutputRecord* ICapeUnitImpl::averagedRecord(const std::string& p_stringPort) {
  if (!m_bTimeAverageOutputs) return nullptr;
  // Another port's record holds another stream.
  for (const PortOutputRecord& record : m_timeAverageStore.portOutputs) {
    if (record.portName == p_stringPort) return &record;
  }
  log(0, ("WARNING:  No time-averaged outputs were recorded for port " + p_stringPort +
          "; it is written from the current KIRVEN solution")
             .c_str());
  return nullptr;
}

void ICapeUnitImpl::timeAverageResults() {
  log(3, "Entering ICapeUnitImpl::timeAverageResults");
  TimeAverageStore& store = m_timeAverageStore;
  // samples counts the values already folded into the store; the log shows samples + 1, the count
  // including this one.
  const int samples = store.sampleCount;
  if (samples == 0) {
    log(3, "First results \"sample\" in time-averaged collection");
  } else {
    logDetail(3, "Calculating running average:  ", Mirvak::format("Timestep #%d", samples + 1).c_str());
  }

  // Sampling fills a separate store, so a failed sampling call leaves the averages untouched.
  TimeAverageStore sample;
  try {
    getCurrentOutputs(sample);
  } catch (...) {
    log(0, "ERROR:  An unknown exception occurred in ICapeUnitImpl::timeAverageResults when calling "
           "getCurrentOutputs.");
    throw averagingFailure(
        "An exception occurred in ICapeUnitImpl::timeAverageResults when calling getCurrentOutputs.");
  }
  // The first sample is kept as it is, along with each record's temperatureSamples of 0 or 1.
  if (samples == 0) {
    store.parameterValues = sample.parameterValues;
    store.portOutputs = sample.portOutputs;
    store.sampleCount = 1;
    return;
  }

  try {
    // Stored and sampled records pair by position.
    if (sample.portOutputs.size() < store.portOutputs.size()) {
      throw std::length_error("fewer outlet ports than averaged");
    }
    for (std::size_t i = 0; i < store.portOutputs.size(); ++i) {
      PortOutputRecord& stored = store.portOutputs[i];
      const PortOutputRecord& sampled = sample.portOutputs[i];
      // Each port's lengths are checked before it is updated. Extra sampled species are ignored.
      if (sampled.massFractions.size() < stored.massFractions.size() ||
          (m_bEulerianMultiphase && (sampled.speciesMassFlows.size() < stored.massFractions.size() ||
                                     stored.speciesMassFlows.size() < stored.massFractions.size()))) {
        throw std::length_error("fewer species than averaged");
      }
      stored.pressure = runningAverage(stored.pressure, sampled.pressure, samples);
      if (sampled.temperatureSamples > 0) {
        // Temperature uses its own count: 300 K over 1 sample plus a sampled 330 K gives 315 K
        // over 2.
        stored.temperature =
            runningAverage(stored.temperature, sampled.temperature, stored.temperatureSamples);
        ++stored.temperatureSamples;
      }
      stored.totalMassFlow = runningAverage(stored.totalMassFlow, sampled.totalMassFlow, samples);
      for (std::size_t k = 0; k < stored.massFractions.size(); ++k) {
        // Mass fractions are averaged step by step, each with the same weight, not weighted by the
        // flow of that step.
        stored.massFractions[k] = runningAverage(stored.massFractions[k], sampled.massFractions[k], samples);
        if (m_bEulerianMultiphase) {
          stored.speciesMassFlows[k] =
              runningAverage(stored.speciesMassFlows[k], sampled.speciesMassFlows[k], samples);
        }
      }
    }
  } catch (...) {
    log(0, "ERROR:  An unknown exception occurred in ICapeUnitImpl::timeAverageResults when time "
           "averaging port variables.");
    throw averagingFailure(
        "An exception occurred in ICapeUnitImpl::timeAverageResults when time averaging port variables.");
  }

  try {
    if (sample.parameterValues.size() < store.parameterValues.size()) {
      throw std::length_error("fewer parameters than averaged");
    }
    for (std::size_t k = 0; k < store.parameterValues.size(); ++k) {
      store.parameterValues[k] = runningAverage(store.parameterValues[k], sample.parameterValues[k], samples);
    }
  } catch (...) {
    log(0, "ERROR:  An unknown exception occurred in ICapeUnitImpl::timeAverageResults when time "
           "averaging parameters.");
    throw averagingFailure(
        "An exception occurred in ICapeUnitImpl::timeAverageResults when time averaging parameters.");
  }
  // The count advances only after ports and parameters have all been averaged. Any throw above
  // leaves it as it was.
  store.sampleCount = samples + 1;
}
