/*
 * Turns the exception in flight into one line of text by rethrowing it and catching it by kind,
 * most specific kind first.
 */
#include "CExceptionText.h"

#include <exception>

#include "CAPEOPEN100.hh"
#include "Mirvak.h"

using namespace CAPEOPEN100::Common::Error;

namespace {

template <class E>
bool describe(CORBA::UserException& p_exception, std::string& p_stringText) {
  // _downcast answers null when the exception is not an E, so the caller goes on to try the next
  // type.
  E* exception = E::_downcast(&p_exception);
  if (exception == nullptr) return false;
  p_stringText =
      std::string(exception->_name()) + ": " + static_cast<const char*>(exception->description);
  return true;
}

template <class... E>
bool describeAny(CORBA::UserException& p_exception, std::string& p_stringText) {
  // The fold stops at the first type whose downcast succeeds, leaving the text that type wrote.
  return (describe<E>(p_exception, p_stringText) || ...);
}

}  // namespace

std::string CExceptionText::ofCurrent() {
  try {
    // A bare throw rethrows the exception being handled; with none in flight it calls
    // std::terminate.
    throw;
  } catch (CORBA::UserException& e) {
    std::string text;
    if (describeAny<ECapeUnknown, ECapeData, ECapeLicenceError, ECapeBadCOParameter,
                    ECapeBadArgument, ECapeInvalidArgument, ECapeOutOfBounds, ECapeImplementation,
                    ECapeNoImpl, ECapeLimitedImpl, ECapeComputation, ECapeOutOfResources,
                    ECapeNoMemory, ECapeTimeOut, ECapeFailedInitialisation, ECapeSolvingError,
                    ECapeBadInvOrder, ECapeInvalidOperation, ECapePersistence, ECapeIllegalAccess,
                    ECapePersistenceNotFound, ECapePersistenceSystemError,
                    ECapePersistenceOverflow>(e, text)) {
      return text;
    }
    // A user exception of none of the listed kinds gives only its name.
    return e._name();
  } catch (const CORBA::SystemException& e) {
    return Mirvak::format("CORBA::%s (minor code 0x%lx)", e._name(),
                          static_cast<unsigned long>(e.minor()));
  } catch (const CORBA::Exception& e) {
    return e._name();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception of an unknown kind";
  }
}
