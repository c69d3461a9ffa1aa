/*
 * Answers an option specification by name. The two report lists and the velocity components come
 * from lists set on the object, and the defined Eulerian phases from the phase names. Every other
 * case parameter is answered by asking the solver for its properties on each call. Private names
 * never reach the solver.
 */
#include "ICapeOptionParameterSpecImpl.h"

#include "CHostAnswer.h"
#include "CNumberText.h"
#include "CParameterNames.h"
#include "CPhaseNames.h"
#include "CapeErrors.h"

namespace {

CAPEOPEN100::Common::Types::CapeArrayString* toCapeArray(
    const std::vector<std::string>& p_astring) {
  // The _var frees the array if a string copy throws before _retn hands it to the caller.
  CAPEOPEN100::Common::Types::CapeArrayString_var array =
      new CAPEOPEN100::Common::Types::CapeArrayString();
  array->length(static_cast<CORBA::ULong>(p_astring.size()));
  for (CORBA::ULong i = 0; i < array->length(); ++i)
    array[i] = CORBA::string_dup(p_astring[i].c_str());
  return array._retn();
}

}  // namespace

ICapeOptionParameterSpecImpl::ICapeOptionParameterSpecImpl(const char* p_szName)
    : ICapeOptionParameterSpecImplGeneric(p_szName) {}

char* ICapeOptionParameterSpecImpl::GetComponentDescription() {
  log(3, "Entering ICapeOptionParameterSpecImpl::GetComponentDescription");
  // These two names are tested first, so their fixed texts win over the private and solver
  // branches below.
  if (nameEquals(CParameterNames::kAvailableReports)) {
    return CORBA::string_dup("List of Available Image and Data Reports");
  }
  if (nameEquals(CParameterNames::kPCAAvailableReportsMap)) {
    return CORBA::string_dup(
        "Mapping between data reports and names to be exposed to the CFD Viewer by the "
        "Regression_Solver");
  }
  // The base answers the logger parameter's fixed text, and otherwise the description set on the
  // component.
  if (isPrivate() || nameEquals(CParameterNames::kVelocityComponents)) {
    return ICapeOptionParameterSpecImplGeneric::GetComponentDescription();
  }
  return CORBA::string_dup(CHostAnswer::property(m_szComponentName.in(), "description").c_str());
}

CORBA::Any* ICapeOptionParameterSpecImpl::GetDimensionality() {
  log(3, "Entering ICapeOptionParameterSpecImpl::GetDimensionality");
  if (isPrivate() || nameEquals(CParameterNames::kVelocityComponents)) {
    return answerDimensionality("none");
  }
  if (nameEquals(CParameterNames::kDefinedEulerianPhases)) {
    logDetail(3, "The Dimensionality is ", "none");
    return answerDimensionality("none");
  }
  // An empty answer from the solver falls back to "none" below.
  const std::string dimensionality =
      CHostAnswer::property(m_szComponentName.in(), "dimensionality");
  if (!dimensionality.empty()) {
    logDetail(3, "The Dimensionality is ", dimensionality.c_str());
    return answerDimensionality(dimensionality.c_str());
  }
  log(3, "Mirvak::getParameterProperty returned an empty string");
  logDetail(3, "The Dimensionality has been set to ", "none");
  return answerDimensionality("none");
}

char* ICapeOptionParameterSpecImpl::GetDefaultValue() {
  log(3, "Entering ICapeOptionParameterSpecImpl::GetDefaultValue");
  // Every private name answers "Residuals", whatever its list holds.
  if (isPrivate()) return CORBA::string_dup("Residuals");
  if (nameEquals(CParameterNames::kVelocityComponents)) {
    // The default kept by setVelocityComponentsMap, which is its first line; an unset default
    // answers "".
    return CORBA::string_dup(m_szDefaultValue.in() ? m_szDefaultValue.in() : "");
  }
  if (nameEquals(CParameterNames::kDefinedEulerianPhases)) {
    // Phase 0 of the process simulator is the default.
    return answerDefault(CPhaseNames::processSimulatorPhase(0));
  }
  return answerDefault(CHostAnswer::property(m_szComponentName.in(), "default-value"));
}

CAPEOPEN100::Common::Types::CapeArrayString* ICapeOptionParameterSpecImpl::GetOptionList() {
  log(3, "Entering ICapeOptionParameterSpecImpl::GetOptionList");
  // Of the private names, only the two report parameters have a list; any other raises
  // ECapeUnknown with code 12.
  if (isPrivate()) {
    if (nameEquals(CParameterNames::kAvailableReports))
      return toCapeArray(m_astringAvailableReportList);
    if (nameEquals(CParameterNames::kPCAAvailableReportsMap)) {
      return toCapeArray(m_astringPCAAvailableReportsMap);
    }
    log(0, "ERROR:  Unidentified parameter");
    static const char kDescription[] =
        "ERROR:  An exception was caught in ICapeOptionParameterSpecImpl::GetOptionList().\n";
    log(0, kDescription);
    throw CapeErrors::make<CAPEOPEN100::Common::Error::ECapeUnknown>(
        12, kDescription, "ICapeOptionParameterSpec", "GetOptionList");
  }
  if (nameEquals(CParameterNames::kVelocityComponents))
    return toCapeArray(m_astringVelocityComponentsMap);
  if (nameEquals(CParameterNames::kDefinedEulerianPhases)) {
    std::vector<std::string> phases;
    // One entry per phase, in phase order: with three phases, indices 0, 1 and 2.
    const int count = CPhaseNames::countPhases();
    for (int i = 0; i < count; ++i) phases.push_back(CPhaseNames::processSimulatorPhase(i));
    return toCapeArray(phases);
  }
  return toCapeArray(CHostAnswer::listProperty(m_szComponentName.in(), "option-list"));
}

CORBA::Boolean ICapeOptionParameterSpecImpl::RestrictedToList() {
  log(3, "Entering ICapeOptionParameterSpecImpl::RestrictedToList");
  if (isPrivate() || nameEquals(CParameterNames::kDefinedEulerianPhases) ||
      nameEquals(CParameterNames::kVelocityComponents)) {
    return true;
  }
  // The solver's text is read as a number: "1" restricts the value to the list, and "0" does not.
  return CNumberText::toLong(
             CHostAnswer::property(m_szComponentName.in(), "restricted-to-list").c_str()) != 0;
}

void ICapeOptionParameterSpecImpl::setAvailableReportList(
    const std::vector<std::string>& p_astringList) {
  log(3, "Entering ICapeOptionParameterSpecImpl::setAvailableReportList");
  m_astringAvailableReportList = p_astringList;
}

void ICapeOptionParameterSpecImpl::setPCAAvailableReportsMap(
    const std::vector<std::string>& p_astringList) {
  log(3, "Entering ICapeOptionParameterSpecImpl::setPCAAvailableReportsMap");
  m_astringPCAAvailableReportsMap = p_astringList;
}

void ICapeOptionParameterSpecImpl::setVelocityComponentsMap(
    const std::vector<std::string>& p_astringList) {
  log(3, "Entering ICapeOptionParameterSpecImpl::setVelocityComponentsMap");
  m_astringVelocityComponentsMap = p_astringList;
  // The first line doubles as the default answered for "velocity-components"; an empty list leaves
  // the default "".
  m_szDefaultValue = CORBA::string_dup(p_astringList.empty() ? "" : p_astringList.front().c_str());
}

// Each default answered replaces the kept one; the caller gets its own copy to free.
char* ICapeOptionParameterSpecImpl::answerDefault(const std::string& p_stringDefault) {
  m_szDefaultValue = CORBA::string_dup(p_stringDefault.c_str());
  return CORBA::string_dup(m_szDefaultValue.in());
}
