/*
 * Serves the generic CAPE-OPEN unit: it hands out object references to its parameter and port
 * collection servants, checks the ports in Validate, and attaches a remote logger named by a
 * parameter. Both collection pointers must be set before GetParameters, GetPorts or Validate is
 * called, or those calls raise ECapeFailedInitialisation. The logger is one CSharedLogger given to
 * the unit and both collections; its drop notice records which value of the logger parameter
 * failed, so the same value is not attached again. Terminate lets go of the logger and then shuts
 * the ORB down, while the destructor clears the drop notice and releases the collections.
 */
#include "ICapeUnitImplGeneric.h"

#include <cstring>
#include <string>

#include "CParameterNames.h"
#include "CTorvaCorbaManager.h"
#include "CTorvaLoggerReference.h"
#include "CapeErrors.h"
#include "ICapeCollectionImpl.h"
#include "ICapeParameterImplGeneric.h"

using namespace CAPEOPEN100::Common::Error;
using CAPEOPEN100::Business::UnitOp::Unit::CAPE_INLET;
using CAPEOPEN100::Business::UnitOp::Unit::CAPE_OUTLET;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort;
using CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_var;
using CAPEOPEN100::Common::Collection::ICapeCollection_var;
using CAPEOPEN100::Common::Parameter::ICapeParameter;
using CAPEOPEN100::Common::Parameter::ICapeParameter_var;
using CAPEOPEN100::Common::Types::CAPE_INVALID;
using CAPEOPEN100::Common::Types::CAPE_NOT_VALIDATED;
using CAPEOPEN100::Common::Types::CAPE_VALID;

// The unit starts with no collections, no logger and a status of CAPE_NOT_VALIDATED, which
// GetValStatus reports until Validate runs.
ICapeUnitImplGeneric::ICapeUnitImplGeneric(const char* p_szName)
    : ICapeIdentificationImplGeneric(p_szName),
      m_pCapeCollectionParameters(nullptr),
      m_pCapeCollectionPorts(nullptr),
      m_eValidationStatus(CAPE_NOT_VALIDATED),
      m_bLoggerConnected(false),
      m_bLoggerDropped(false),
      m_ulDroppedLoggerValue(0) {
  log(3, "Entering ICapeUnitImplGeneric Constructor");
}

// The collections are given up by Terminate; whatever it did not give up
// goes here, so that a unit that never terminated leaves nothing behind.
ICapeUnitImplGeneric::~ICapeUnitImplGeneric() {
  // The collections may outlive the unit with the logger it shared.
  m_pLogger.setDropNotice(nullptr);
  releaseCollections();
}

// Each non-null collection loses one reference through _remove_ref and its pointer is nulled, so a
// second call finds nothing and does nothing.
void ICapeUnitImplGeneric::releaseCollections() {
  if (m_pCapeCollectionParameters != nullptr) m_pCapeCollectionParameters->_remove_ref();
  m_pCapeCollectionParameters = nullptr;
  if (m_pCapeCollectionPorts != nullptr) m_pCapeCollectionPorts->_remove_ref();
  m_pCapeCollectionPorts = nullptr;
}

// Only the connection flag is cleared, not m_bLoggerDropped, so letting go here never keeps a
// later attach from taking the same parameter value.
void ICapeUnitImplGeneric::letGoOfLogger() noexcept {
  m_pLogger.release();
  m_bLoggerConnected = false;
}

// ---- ICapePropertySetPersist ---------------------------------------------

CORBA::Boolean ICapeUnitImplGeneric::InitProperties() {
  log(3, "Entering ICapeUnitImplGeneric::InitProperties");
  // Nothing is initialised; success is reported unconditionally.
  return true;
}

void ICapeUnitImplGeneric::LoadProperties(CosPropertyService::PropertySet_ptr) {
  log(3, "Entering ICapeUnitImplGeneric::LoadProperties");
}

void ICapeUnitImplGeneric::SaveProperties(CosPropertyService::PropertySet_ptr) {
  log(3, "Entering ICapeUnitImplGeneric::SaveProperties");
}

// ---- ICapeUtilities ------------------------------------------------------

ICapeUnitImplGeneric::ICapeCollectionPtr ICapeUnitImplGeneric::GetParameters() {
  log(3, "Entering ICapeUnitImplGeneric::GetParameters");
  try {
    // _this yields a fresh object reference to the collection servant, which the caller owns.
    if (m_pCapeCollectionParameters == nullptr) {
      log(0, "ERROR: The parameter collection is NULL.");
      throw CapeErrors::make<ECapeFailedInitialisation>(1, "The parameter collection is NULL.",
                                                        "ICapeUnit", "GetParameters");
    }
    return m_pCapeCollectionParameters->_this();
  } catch (const ECapeFailedInitialisation&) {
    // Passes the initialisation error through unchanged; without this clause the catch-all below
    // would turn it into ECapeUnknown.
    throw;
  } catch (...) {
    log(0, "ERROR:  An exception was thrown.");
    throw CapeErrors::make<ECapeUnknown>(1, "An unknown exception was caught.", "ICapeUnit",
                                         "GetParameters");
  }
}

// The simulation context is ignored.
void ICapeUnitImplGeneric::SetSimulationContext(CORBA::Object_ptr) {}

void ICapeUnitImplGeneric::Terminate() {
  log(3, "Entering ICapeUnitImplGeneric::Terminate");
  // The logger goes first, so no line written during or after the ORB shutdown reaches a logger
  // that may already have gone with the simulator.
  letGoOfLogger();
  try {
    // shutdown(false) does not wait for requests in progress to finish; waiting from inside this
    // request would never return. The collections stay held until the destructor releases them.
    manager->getOrb()->shutdown(false);
  } catch (...) {
    log(0, "ERROR:  An unknown exception occurred in ICapeUnitImplGeneric::Terminate");
    throw CapeErrors::make<ECapeUnknown>(
        1, "\nAn unknown exception occurred in ICapeUnitImplGeneric::Terminate\n", "ICapeUnit",
        "Terminate.");
  }
}

void ICapeUnitImplGeneric::Edit() {
  log(3, "Entering ICapeUnitImplGeneric::Edit");
  // Always raises ECapeNoImpl; no state changes.
  throw CapeErrors::make<ECapeNoImpl>(1, "The unit has no editor.", "ICapeUnit", "Edit");
}

// ---- ICapeUnit -------------------------------------------------------------

ICapeUnitImplGeneric::ICapeCollectionPtr ICapeUnitImplGeneric::GetPorts() {
  log(3, "Entering ICapeUnitImplGeneric::GetPorts");
  try {
    if (m_pCapeCollectionPorts == nullptr) {
      log(0, "ERROR: The ports collection is NULL.");
      throw CapeErrors::make<ECapeFailedInitialisation>(1, "The ports collection is NULL.",
                                                        "ICapeUnit", "GetPorts");
    }
    return m_pCapeCollectionPorts->_this();
  } catch (const ECapeFailedInitialisation&) {
    throw;
  } catch (...) {
    log(0, "ERROR:  An exception was thrown.");
    throw CapeErrors::make<ECapeUnknown>(1, "An unknown exception was caught.", "ICapeUnit",
                                         "GetPorts");
  }
}

CORBA::Boolean ICapeUnitImplGeneric::Validate(CAPEOPEN100::Common::Types::CapeString_out p_szMessage) {
  log(3, "Entering ICapeUnitImplGeneric::Validate");
  // The out string is set exactly once: assigning it again would lose the first.
  const char* failure = nullptr;

  // Raises ECapeFailedInitialisation when there is no port collection, before any status is
  // recorded.
  ICapeCollection_var ports = GetPorts();
  const CORBA::Long count = ports->Count();
  // A unit with fewer than two ports is invalid with an empty message: one port gives CAPE_INVALID
  // and "".
  if (count < 2) {
    p_szMessage = CORBA::string_dup("");
    m_eValidationStatus = CAPE_INVALID;
    return false;
  }
  int inlets = 0;
  int outlets = 0;
  // The loop ends at the first failure, so only the first problem found is reported.
  for (CORBA::Long index = 0; index < count && failure == nullptr; ++index) {
    ICapeCollection_var collection = GetPorts();
    CORBA::Object_var item = collection->ItemByIndex(index);
    ICapeUnitPort_var port = ICapeUnitPort::_narrow(item.in());
    if (CORBA::is_nil(port)) {
      // Not a port at all: nothing can be connected to it.
      failure = "Null material object connected to port";
      break;
    }
    const auto direction = port->GetDirection();
    CORBA::String_var name = port->GetComponentName();
    if (direction == CAPE_INLET) ++inlets;
    if (direction == CAPE_OUTLET) ++outlets;
    CORBA::Object_var material = port->GetConnectedObject();
    // The name is only checked on a connected port; an unconnected one reports the material
    // failure instead.
    if (CORBA::is_nil(material)) {
      failure = "Null material object connected to port";
    } else if (name.in() == nullptr) {
      failure = "Port has no name";
    }
  }
  // Reached only when every port passed. Two connected inlets and no outlet give "Unit has no
  // inlet or outlet".
  if (failure == nullptr && (inlets == 0 || outlets == 0)) failure = "Unit has no inlet or outlet";
  p_szMessage = CORBA::string_dup(failure != nullptr ? failure : "");
  m_eValidationStatus = failure != nullptr ? CAPE_INVALID : CAPE_VALID;
  return failure == nullptr;
}

ICapeUnitImplGeneric::CapeValidationStatus ICapeUnitImplGeneric::GetValStatus() {
  log(3, "Entering ICapeUnitImplGeneric::GetValStatus");
  return m_eValidationStatus;
}

CORBA::Boolean ICapeUnitImplGeneric::Destroy() {
  log(3, "Entering ICapeUnitImplGeneric::Destroy");
  // The ORB cannot be destroyed from inside this request: the manager ends
  // its loop now and destroys it once the loop has returned.
  CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment();
  return true;
}

// ---- Remote logger ---------------------------------------------------------

bool ICapeUnitImplGeneric::attemptTorvaLoggerConnection() {
  log(3, "Entering ICapeUnitImplGeneric::attemptTorvaLoggerConnection");
  // While a logger is held the parameter is not read again, so a new reference set meanwhile is
  // not picked up.
  if (!m_pLogger.isNil()) {
    log(3, "Logger is already connected - returning");
    return true;
  }

  ICapeParameter_var parameter;
  if (m_pCapeCollectionParameters != nullptr) {
    CORBA::Object_var item = m_pCapeCollectionParameters->ItemByName(CParameterNames::kLoggerIOR);
    parameter = ICapeParameter::_narrow(item.in());
  }
  // Fails when there is no parameter collection, no such parameter, or the item is not an
  // ICapeParameter.
  if (CORBA::is_nil(parameter)) {
    log(0,
        "ERROR:  ICapeParameter::_narrow(m_pCapeCollectionParameters->ItemByName(TorvaSolver_LoggerIOR)) "
        "failes in attemptTorvaLoggerConnection");
    return false;
  }

  CORBA::Any_var value = parameter->GetValue();
  const char* text = nullptr;
  // A value that is not a string, is null, or is "-1" counts as not set yet.
  if (!(value.in() >>= text) || text == nullptr || std::strcmp(text, "-1") == 0) {
    log(3, "attemptTorvaLoggerConnection called before IOR set - returning");
    return false;
  }
  const std::string ior = text;
  // A logger that failed is not attached again on its own: every attach
  // step would wait on it anew. A value the simulator sets again, the same
  // reference or another, is attached.
  const ICapeParameterImplGeneric* servant =
      m_pCapeCollectionParameters->getParameterImpl(CParameterNames::kLoggerIOR);
  // A missing servant gives a count of 0. Example: a logger attached at count 3 fails, so 3 is
  // recorded; a call at count 3 returns false, but once the simulator sets the value again and the
  // count is 4, it attaches.
  const unsigned long valueCount = servant != nullptr ? servant->valueCount() : 0;
  if (m_bLoggerDropped && valueCount == m_ulDroppedLoggerValue) {
    log(3, "The logger named by TorvaSolver_LoggerIOR failed before and stays dropped until the "
           "simulator sets TorvaSolver_LoggerIOR again - returning");
    return false;
  }

  // A text that is no reference, or a logger that cannot be reached, leaves
  // the unit without a logger; the operation that asked goes on.
  CORBA::Object_var object;
  try {
    // A system exception while turning the text into a reference is treated as a nil reference.
    object = CTorvaLoggerReference::toObject(ior.c_str());
  } catch (const CORBA::SystemException&) {
    object = CORBA::Object::_nil();
  }
  if (CORBA::is_nil(object)) {
    log(0, "ERROR:  pCorbaObject is NIL in attemptTorvaLoggerConnection");
    return false;
  }
  TORVA::ILogger_var logger;
  try {
    logger = CTorvaLoggerReference::narrow(object.in());
  } catch (const CORBA::SystemException&) {
    logger = TORVA::ILogger::_nil();
  }
  if (CORBA::is_nil(logger)) {
    log(0, "ERROR:  iTorvaLogger is NIL in attemptTorvaLoggerConnection");
    return false;
  }

  // The unit and both collections share the one reference: a failure in
  // any of them drops it for all, and the unit is no longer connected.
  CSharedLogger shared(logger._retn());
  // The notice keeps the count this attach was made from. It captures this, so the destructor
  // clears it before the unit is gone.
  shared.setDropNotice([this, valueCount]() {
    m_bLoggerConnected = false;
    m_bLoggerDropped = true;
    m_ulDroppedLoggerValue = valueCount;
  });
  log(3, "Attempting to connect Torva Logger to ICapeUnit");
  setLoggingObject(shared);
  log(3, "Torva Logger connected to ICapeUnit");
  if (m_pCapeCollectionParameters != nullptr) {
    log(3, "Attempting to connect Torva Logger to the collection of parameters");
    m_pCapeCollectionParameters->setLoggingObject(shared);
    log(3, "Torva Logger conected with the collection of parameters");
  }
  if (m_pCapeCollectionPorts != nullptr) {
    log(3, "Attempting to connect Torva Logger to the collection of ports");
    m_pCapeCollectionPorts->setLoggingObject(shared);
    log(3, "Torva Logger conected with the collection of ports");
  }
  // The result is read from the shared reference after all three attach steps instead of being
  // assumed true.
  return !shared.isNil();
}
