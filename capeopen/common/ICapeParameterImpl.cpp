/*
 * Serves the unit's parameters and treats each one by its name. Names with the private prefix keep
 * their value and mode in the servant. The two computed names get an option specification whose
 * lines and first value are worked out once, from a report catalogue. Every other name asks the
 * case, through CHostAnswer and Mirvak, on each GetValue and GetMode. A constructor first adopts a
 * specification, and only an option one is handed back so its lists can be filled. SetValue checks
 * the type, turns the value into host text, stores it and then writes it. Reset writes the
 * specification's default through the same writeToHost.
 */
#include "ICapeParameterImpl.h"

#include <cmath>
#include <map>

#include "CAvailableReports.h"
#include "CHostAnswer.h"
#include "CInvalidArgument.h"
#include "CNumberText.h"
#include "CParameterNames.h"
#include "CParameterValue.h"
#include "CPhaseNames.h"
#include "CVelocityComponentLines.h"
#include "CapeErrors.h"
#include "ICapeArrayParameterSpecImpl.h"
#include "ICapeBooleanParameterSpecImpl.h"
#include "ICapeIntegerParameterSpecImpl.h"
#include "ICapeOptionParameterSpecImpl.h"
#include "ICapeRealParameterSpecImpl.h"
#include "Mirvak.h"

using namespace CAPEOPEN100::Common::Parameter;

// For names the case lists. A private name that reaches this constructor is only logged as an
// error: it still gets a specification from creatParameterSpec. The description changes only when
// the case answers a "description" property.
ICapeParameterImpl::ICapeParameterImpl(const char* p_szName) : ICapeParameterImplGeneric(p_szName) {
  log(3, "Entering ICapeParameterImpl Constructor");
  if (isPrivate()) log(0, "ERROR:  This is not the correct constructor for private parameters");
  std::string description;
  if (CHostAnswer::property(m_szComponentName.in(), "description", description)) {
    ICapeIdentificationImplGeneric::SetComponentDescription(description.c_str());
  }
  creatParameterSpec();
}

ICapeParameterImpl::ICapeParameterImpl(const char* p_szName, CapeParamType p_eType,
                                       const char* p_szDescription)
    : ICapeParameterImplGeneric(p_szName, p_eType, p_szDescription) {
  log(3, "Entering ICapeParameterImpl Constructor");
  ICapeIdentificationImplGeneric::SetComponentDescription(p_szDescription);
  logDetail(3, "Creating parameter spec for ", m_szComponentName.in());
  // The private branch fills the report lists of the report parameters. The public branch fills
  // the computed values.
  if (isPrivate()) {
    createPrivateParameterSpec(p_eType);
  } else {
    createParameterSpec(p_eType);
  }
}

// A computed name always gets an option specification, whatever the case's spec-type says. Its
// lines are not built here: only createParameterSpec builds the velocity lines.
void ICapeParameterImpl::creatParameterSpec() {
  log(3, "Entering ICapeParameterImpl::creatParameterSpec");
  if (isPrivate())
    log(0, "ERROR:  This is not the correct function to call for private parameters");
  if (isComputed()) {
    adoptSpecification(new ICapeOptionParameterSpecImpl(m_szComponentName.in()));
    return;
  }
  // The comparison is exact, so "Real" or an empty answer falls to the last branch. An array
  // specification can never come from here.
  const std::string specType = CHostAnswer::property(m_szComponentName.in(), "spec-type");
  if (specType == "real") {
    adoptSpecificationOfType(CAPE_REAL);
  } else if (specType == "integer") {
    adoptSpecificationOfType(CAPE_INT);
  } else if (specType == "option") {
    adoptSpecificationOfType(CAPE_OPTION);
  } else if (specType == "boolean") {
    adoptSpecificationOfType(CAPE_BOOLEAN);
  } else {
    // Without a specification the parameter's type is unknown: it answers
    // its stored value, refuses new ones and never validates.
    logDetail(0, "ERROR:  The KIRVEN case gives the parameter no known spec-type:  ",
              m_szComponentName.in());
  }
}

void ICapeParameterImpl::createParameterSpec(CapeParamType p_eType) {
  log(3, "Entering ICapeParameterImpl::createParameterSpec");
  if (isPrivate())
    log(0, "ERROR:  This is not the correct function to call for private parameters");
  // Only an option specification comes back non-null, so every other type stops here with the
  // default value the base left in place.
  ICapeOptionParameterSpecImpl* option = adoptSpecificationOfType(p_eType);
  if (option == nullptr) return;
  if (nameEquals(CParameterNames::kDefinedEulerianPhases)) {
    log(3, "Creating the public parameter \"defined-eulerian-phases\".");
    // The value is the text CPhaseNames::processSimulatorPhase answers for index 0.
    m_anyValue <<= CPhaseNames::processSimulatorPhase(0).c_str();
  } else if (nameEquals(CParameterNames::kVelocityComponents)) {
    buildVelocityComponentLines(option);
  }
}

void ICapeParameterImpl::createPrivateParameterSpec(CapeParamType p_eType) {
  log(3, "Entering ICapeParameterImpl::createPrivateParameterSpec");
  ICapeOptionParameterSpecImpl* option = adoptSpecificationOfType(p_eType);
  if (option == nullptr) return;
  if (nameEquals(CParameterNames::kAvailableReports)) {
    buildAvailableReportList(option);
  } else if (nameEquals(CParameterNames::kPCAAvailableReportsMap)) {
    buildPCAAvailableReportsMap(option);
  }
}

// Each case activates a new servant, and the new reference replaces any earlier specification
// reference. Only CAPE_OPTION returns its pointer, because only the option specification has the
// list setters the build helpers call. An unknown type adopts nothing.
ICapeOptionParameterSpecImpl* ICapeParameterImpl::adoptSpecificationOfType(CapeParamType p_eType) {
  const char* name = m_szComponentName.in();
  switch (p_eType) {
    case CAPE_REAL:
      adoptSpecification(new ICapeRealParameterSpecImpl(name));
      return nullptr;
    case CAPE_INT:
      adoptSpecification(new ICapeIntegerParameterSpecImpl(name));
      return nullptr;
    case CAPE_OPTION:
      return adoptSpecification(new ICapeOptionParameterSpecImpl(name));
    case CAPE_BOOLEAN:
      adoptSpecification(new ICapeBooleanParameterSpecImpl(name));
      return nullptr;
    case CAPE_ARRAY:
      adoptSpecification(new ICapeArrayParameterSpecImpl(name));
      return nullptr;
    default:
      return nullptr;
  }
}

void ICapeParameterImpl::buildVelocityComponentLines(
    ICapeOptionParameterSpecImpl* p_pSpecification) {
  CAvailableReports catalogue(m_pLogger.in());
  const std::map<std::string, std::string> components = catalogue.getVelocityComponentMap();
  // The catalogue's velocity map is regrouped for 3 components when Mirvak reports a 3D case, and
  // for 2 otherwise.
  const CVelocityComponentLines lines(components, Mirvak::isKirvenCase3D() ? 3 : 2);
  for (const std::string& entry : lines.regrouped()) log(3, entry.c_str());
  // The lines are kept on the parameter and also handed to the specification. Their first line
  // becomes the starting value.
  m_astringVelocityComponentsMap = lines.lines();
  std::string trace = "m_astringVelocityComponentsMap:\n\n";
  for (const std::string& line : m_astringVelocityComponentsMap) trace += line + "\n";
  log(3, trace.c_str());
  p_pSpecification->setVelocityComponentsMap(m_astringVelocityComponentsMap);
  m_anyValue <<= lines.firstLine().c_str();
}

void ICapeParameterImpl::buildAvailableReportList(ICapeOptionParameterSpecImpl* p_pSpecification) {
  CAvailableReports catalogue(m_pLogger.in());
  m_astringAvailableReportList = catalogue.getAvailableReports();
  p_pSpecification->setAvailableReportList(m_astringAvailableReportList);
  // The starting value is the catalogue's residual report, not the first entry of the list.
  m_anyValue <<= catalogue.getResidualReport().c_str();
}

void ICapeParameterImpl::buildPCAAvailableReportsMap(
    ICapeOptionParameterSpecImpl* p_pSpecification) {
  CAvailableReports catalogue(m_pLogger.in());
  for (const auto& entry : catalogue.getPCAAvailableReportsMap()) {
    // Each map entry becomes one line: the key, the separator, then the value. For example, key
    // "a" and value "b" give "a", the separator and "b". New lines are appended to the member
    // vector.
    m_astringPCAAvailableReportsMap.push_back(entry.first + CParameterNames::kLineSeparator +
                                              entry.second);
  }
  p_pSpecification->setPCAAvailableReportsMap(m_astringPCAAvailableReportsMap);
  // An empty map still leaves a string, the empty one, in the value, so an option Validate can
  // extract it.
  m_anyValue <<= m_astringPCAAvailableReportsMap.empty()
                     ? ""
                     : m_astringPCAAvailableReportsMap.front().c_str();
}

CORBA::Any* ICapeParameterImpl::GetValue() {
  log(3, "Entering ICapeParameterImpl::GetValue");
  // A public, non-computed value is read from the case on every call. The host text is converted
  // by the specification's type into m_anyValue. Without a specification the text is read but
  // dropped, and the stored value is answered. Private and computed parameters answer only what
  // was stored.
  if (!isPrivate() && !isComputed()) {
    const std::string text =
        CHostAnswer::takeText(Mirvak::getParameterValue(m_szComponentName.in()));
    logDetail(3, "The parameter is ", m_szComponentName.in());
    logDetail(3, "The value of the parameter is ", text.c_str());
    if (hasSpecification())
      CParameterValue::fromHostText(specificationType(), text.c_str(), m_anyValue);
  }
  return new CORBA::Any(m_anyValue);
}

void ICapeParameterImpl::SetValue(const CORBA::Any& p_anyValue) {
  log(3, "Entering ICapeParameterImpl::SetValue");
  // With no specification the type is unknown, so the value is neither stored nor written, and an
  // ECapeUnknown is thrown.
  if (!hasSpecification()) {
    const std::string message = std::string("ERROR:  The parameter ") + m_szComponentName.in() +
                                " has no specification: its value cannot be set.";
    log(0, message.c_str());
    throw CapeErrors::make<CAPEOPEN100::Common::Error::ECapeUnknown>(1, message.c_str(),
                                                                     "ICapeParameter", "SetValue");
  }
  const CapeParamType type = specificationType();
  std::string reason;
  // refuseValue throws a CInvalidArgument, so a value of the wrong type is never stored.
  if (!CParameterValue::holdsType(type, p_anyValue, reason)) refuseValue(reason);
  // Private and array values are only stored: they are never turned into text or written to the
  // case.
  const bool write = !isPrivate() && type != CAPE_ARRAY;
  std::string text;
  if (write && !CParameterValue::toHostText(type, p_anyValue, text, reason)) refuseValue(reason);
  // Kept before the case is asked, so that it survives a failing write.
  m_anyValue = p_anyValue;
  // A failed write throws after the store, so GetValue on a private or computed parameter still
  // answers the refused value.
  if (write && !writeToHost(text)) {
    refuseValue("KIRVEN cannot take the name or the value, nothing was written");
  }
}

CapeParamMode ICapeParameterImpl::GetMode() {
  log(3, "Entering ICapeParameterImpl::GetMode");
  if (isPrivate()) return m_eMode;
  // A computed parameter is always an output. A public one reads "access-mode" on every call:
  // "write-only" gives CAPE_INPUT, "read-only" gives CAPE_OUTPUT, and any other answer, including
  // none, gives CAPE_INPUT_OUTPUT. Only a private parameter answers the stored mode.
  if (isComputed()) {
    m_eMode = CAPE_OUTPUT;
    return m_eMode;
  }
  const std::string access = CHostAnswer::property(m_szComponentName.in(), "access-mode");
  if (access == "write-only") {
    m_eMode = CAPE_INPUT;
  } else if (access == "read-only") {
    m_eMode = CAPE_OUTPUT;
  } else {
    m_eMode = CAPE_INPUT_OUTPUT;
  }
  return m_eMode;
}

void ICapeParameterImpl::Reset() {
  log(3, "Entering ICapeParameterImpl::Reset");
  // Reset never touches m_anyValue. A public parameter's default reaches the caller through the
  // next GetValue, which reads the case.
  if (!hasSpecification()) return;
  std::string text;
  // The checks run in order: no default text, or a private name, returns quietly with nothing
  // written. Only a write the case refuses reaches the throw below.
  if (!defaultValueText(specificationType(), text) || isPrivate() || writeToHost(text)) return;
  const std::string message = std::string("ERROR:  The default value of ") + m_szComponentName.in() +
                              " could not be written: KIRVEN cannot take the name or the value.";
  log(0, message.c_str());
  throw CapeErrors::make<CAPEOPEN100::Common::Error::ECapeUnknown>(1, message.c_str(),
                                                                   "ICapeParameter", "Reset");
}

// Narrows the specification to the interface of the type and renders its default as text. A failed
// narrow answers false. Booleans become "1" or "0", and a null option default becomes "". Arrays
// and unknown types answer false, so Reset writes nothing for them.
bool ICapeParameterImpl::defaultValueText(CapeParamType p_eType, std::string& p_stringText) {
  switch (p_eType) {
    case CAPE_REAL: {
      ICapeRealParameterSpec_var spec = ICapeRealParameterSpec::_narrow(m_specification.in());
      if (CORBA::is_nil(spec)) return false;
      const double value = spec->GetDefaultValue();
      // An infinite or NaN default is logged and not written. Reset then returns without an error.
      if (!std::isfinite(value)) {
        logDetail(0, "ERROR:  The default value is not a finite number and was not written:  ",
                  m_szComponentName.in());
        return false;
      }
      p_stringText = CNumberText::fromDouble(value);
      return true;
    }
    case CAPE_INT: {
      ICapeIntegerParameterSpec_var spec = ICapeIntegerParameterSpec::_narrow(m_specification.in());
      if (CORBA::is_nil(spec)) return false;
      p_stringText = CNumberText::fromLong(spec->GetDefaultValue());
      return true;
    }
    case CAPE_OPTION: {
      ICapeOptionParameterSpec_var spec = ICapeOptionParameterSpec::_narrow(m_specification.in());
      if (CORBA::is_nil(spec)) return false;
      CORBA::String_var value = spec->GetDefaultValue();
      p_stringText = value.in() ? value.in() : "";
      return true;
    }
    case CAPE_BOOLEAN: {
      ICapeBooleanParameterSpec_var spec = ICapeBooleanParameterSpec::_narrow(m_specification.in());
      if (CORBA::is_nil(spec)) return false;
      p_stringText = spec->GetDefaultValue() ? "1" : "0";
      return true;
    }
    default:
      return false;
  }
}

bool ICapeParameterImpl::writeToHost(const std::string& p_stringText) {
  if (isPrivate()) return true;
  // The bridge quotes the text only for a case option parameter; a
  // computed value the case does not define as one would be evaluated.
  // ("defined-eulerian-phases" the bridge never writes.)
  if (nameEquals(CParameterNames::kVelocityComponents) &&
      CHostAnswer::property(m_szComponentName.in(), "spec-type") != "option") {
    logDetail(0,
              "WARNING:  The KIRVEN case does not define this option parameter; its value "
              "was not written:  ",
              m_szComponentName.in());
    // Success is reported even though nothing was written, so that SetValue and Reset do not throw
    // for this parameter.
    return true;
  }
  // The bridge's answer decides the result. False makes SetValue and Reset throw.
  return Mirvak::setParameterValue(m_szComponentName.in(), p_stringText.c_str());
}

void ICapeParameterImpl::refuseValue(const std::string& p_stringReason) {
  // For example, name "x" and reason "r" give "ERROR:  The value given to x was refused: r." The
  // exception always names SetValue, its only caller.
  const std::string message = std::string("ERROR:  The value given to ") + m_szComponentName.in() +
                              " was refused: " + p_stringReason + ".";
  log(0, message.c_str());
  throw CInvalidArgument::make(message, "ICapeParameter", "SetValue");
}
