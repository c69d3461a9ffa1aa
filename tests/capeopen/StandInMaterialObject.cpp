/*
 * Implements a material object that answers only GetNumComponents. Each call is counted first;
 * then it returns the count given at construction, or throws the shared kFailure when that count
 * is negative. Every other operation calls notImplemented, which throws ECapeNoImpl carrying the
 * operation's name, so none of them ever returns.
 */
#include "StandInMaterialObject.h"

using namespace CAPEOPEN100::Common::Types;

// A single static instance, so a caught error's fields can be compared with exactly what was
// thrown.
const CAPEOPEN100::Common::Error::ECapeComputation StandInMaterialObject::kFailure(
    5, "No components are defined yet.", "flowsheet", "ICapeThermoMaterialObject",
    "GetNumComponents", "Define the components first.");

CapeLong StandInMaterialObject::GetNumComponents() {
  // Counted before the check, so a call that throws still counts. A count of 0 is returned, not
  // treated as a failure.
  ++m_iCalls;
  if (m_iComponents < 0) throw kFailure;
  return m_iComponents;
}

void StandInMaterialObject::notImplemented(const char* p_szOperation) {
  throw CAPEOPEN100::Common::Error::ECapeNoImpl(1, "not in the stand-in", "",
                                                "ICapeThermoMaterialObject", p_szOperation, "");
}

// notImplemented is declared noreturn, so these value-returning bodies need no return statement.
CapeArrayString* StandInMaterialObject::GetComponentIds() { notImplemented("GetComponentIds"); }
CapeArrayString* StandInMaterialObject::GetPhaseIds() { notImplemented("GetPhaseIds"); }
CapeArrayVariant* StandInMaterialObject::GetUniversalConstant(const CapeArrayString&) {
  notImplemented("GetUniversalConstant");
}
CapeArrayVariant* StandInMaterialObject::GetComponentConstant(const CapeArrayString&,
                                                              const CapeArrayString&) {
  notImplemented("GetComponentConstant");
}
void StandInMaterialObject::CalcProp(const CapeArrayString&, const CapeArrayString&, const char*) {
  notImplemented("CalcProp");
}
CapeArrayDouble* StandInMaterialObject::GetProp(const char*, const char*, const CapeArrayString&,
                                                const char*, const char*) {
  notImplemented("GetProp");
}
void StandInMaterialObject::SetProp(const char*, const char*, const CapeArrayString&, const char*,
                                    const char*, const CapeArrayDouble&) {
  notImplemented("SetProp");
}
void StandInMaterialObject::CalcEquilibrium(const char*, const CapeArrayString&) {
  notImplemented("CalcEquilibrium");
}
