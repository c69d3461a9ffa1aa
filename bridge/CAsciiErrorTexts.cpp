/*
 * Turns the string members of CAPE-OPEN errors into ASCII before omniORB writes the reply. An
 * interceptor on sent exceptions hands the thrown exception to rewrite, which tries the error
 * types in turn by downcast; the first that matches rewrites its common texts and, for four types,
 * one extra text. Each text is escaped with a predicate that takes no non-ASCII character, so
 * every such character is escaped.
 */
#include "CAsciiErrorTexts.h"

#include <cstdint>
#include <string>

#include <omniORB4/omniInterceptors.h>

#include "CAPEOPEN100.hh"
#include "CCharacterEscape.h"

using namespace CAPEOPEN100::Common::Error;

namespace {

void toAscii(CORBA::String_member& p_text) {
  std::string escaped;
  if (CCharacterEscape::escape(p_text.in(), [](std::uint32_t) { return false; }, escaped)) {
    p_text = escaped.c_str();
  }
}

// Every CAPE-OPEN error has the common members; four have one more text.
template <class E>
void rewriteMembers(E& p_error) {
  toAscii(p_error.description);
  toAscii(p_error.scope);
  toAscii(p_error.interfaceName);
  toAscii(p_error.operation);
  toAscii(p_error.moreInfo);
}
// Plain overloads win over the template for these four types; the explicit template argument calls
// the common part rather than this overload again.
void rewriteMembers(ECapeOutOfResources& p_error) {
  rewriteMembers<ECapeOutOfResources>(p_error);
  toAscii(p_error.type);
}
void rewriteMembers(ECapeOutOfBounds& p_error) {
  rewriteMembers<ECapeOutOfBounds>(p_error);
  toAscii(p_error.type);
}
void rewriteMembers(ECapeBadCOParameter& p_error) {
  rewriteMembers<ECapeBadCOParameter>(p_error);
  toAscii(p_error.parameterName);
}
void rewriteMembers(ECapeBadInvOrder& p_error) {
  rewriteMembers<ECapeBadInvOrder>(p_error);
  toAscii(p_error.requestedOperation);
}

template <class E>
bool rewriteAs(CORBA::Exception& p_exception) {
  // A null result means the exception is of another type, and the next type is tried.
  E* error = E::_downcast(&p_exception);
  if (error == nullptr) return false;
  rewriteMembers(*error);
  return true;
}

template <class... E>
bool rewriteAny(CORBA::Exception& p_exception) {
  // The fold stops at the first type that matches, so each exception is rewritten at most once.
  return (rewriteAs<E>(p_exception) || ...);
}

CORBA::Boolean beforeErrorReply(omni::omniInterceptors::serverSendException_T::info_T& p_info) {
  // The exception is the one the servant threw, which nothing reads after
  // its reply.
  if (p_info.exception != nullptr) CAsciiErrorTexts::rewrite(*const_cast<CORBA::Exception*>(p_info.exception));
  // True lets omniORB go on and send the reply.
  return true;
}

}  // namespace

// Each call adds the interceptor again; there is no check for one already added.
void CAsciiErrorTexts::install() { omniORB::getInterceptors()->serverSendException.add(beforeErrorReply); }

void CAsciiErrorTexts::rewrite(CORBA::Exception& p_exception) {
  rewriteAny<ECapeUnknown, ECapeData, ECapeLicenceError, ECapeBadCOParameter, ECapeBadArgument,
             ECapeInvalidArgument, ECapeOutOfBounds, ECapeImplementation, ECapeNoImpl, ECapeLimitedImpl,
             ECapeComputation, ECapeOutOfResources, ECapeNoMemory, ECapeTimeOut, ECapeFailedInitialisation,
             ECapeSolvingError, ECapeBadInvOrder, ECapeInvalidOperation, ECapePersistence, ECapeIllegalAccess,
             ECapePersistenceNotFound, ECapePersistenceSystemError, ECapePersistenceOverflow>(p_exception);
}
