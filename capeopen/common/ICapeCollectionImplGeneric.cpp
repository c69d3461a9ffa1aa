/*
 * Keeps a unit's ports or parameters as CORBA references in one name-ordered map and answers the
 * standard's count and item lookups from it. Items come in through addParameter and addPort, which
 * activate the servant through _this and retire whatever held the name before. Ports are also kept
 * by servant in a second map under the same name. Retiring deactivates the object in its POA, so a
 * reference a client still holds stops answering; dropItemsExcept retires all items but one.
 */
#include "ICapeCollectionImplGeneric.h"

#include <iterator>

#include "CInvalidArgument.h"
#include "CParameterNames.h"
#include "ICapeParameterImplGeneric.h"
#include "ICapeUnitPortImpl.h"
#include "Mirvak.h"

ICapeCollectionImplGeneric::ICapeCollectionImplGeneric(const char* p_szName)
    : ICapeIdentificationImplGeneric(p_szName) {
  log(3, "Entering ICapeCollectionImplGeneric constructor");
}

// Clearing m_mapItems releases the collection's reference to each item; each port's servant
// reference, taken over in addPort, is given back here with _remove_ref.
ICapeCollectionImplGeneric::~ICapeCollectionImplGeneric() {
  logQuietly(3, "Entering ICapeCollectionImplGeneric destructor");
  m_mapItems.clear();
  for (auto& entry : m_mapPortImpls) entry.second->_remove_ref();
  m_mapPortImpls.clear();
}

CORBA::Long ICapeCollectionImplGeneric::Count() {
  log(3, "Entering ICapeCollectionImplGeneric::Count");
  const CORBA::Long count = static_cast<CORBA::Long>(m_mapItems.size());
  // The count is formatted only when a level-3 line would go somewhere.
  if (logs(3)) {
    logDetail(3, "Returning the number in the collection:  ",
              Mirvak::format("%d", static_cast<int>(count)).c_str());
  }
  return count;
}

// A text is tried first, then each integer width in turn; an Any extracts only the exact type it
// holds. Positions are widened to 64 bits before 1 is subtracted, so a ULong 0 becomes -1, which
// itemAt answers with nil, instead of wrapping to 4294967295. With items "Outlet" and "Inlet",
// byte-wise order puts "Inlet" first, so position 2 gives "Outlet".
CORBA::Object_ptr ICapeCollectionImplGeneric::Item(const CORBA::Any& p_anyId) {
  log(3, "Entering ICapeCollectionImplGeneric::Item");
  const char* szName = nullptr;
  if (p_anyId >>= szName) return itemNamed(szName);
  CORBA::Short sPosition;
  CORBA::UShort usPosition;
  CORBA::Long lPosition;
  CORBA::ULong ulPosition;
  CORBA::LongLong llPosition;
  CORBA::ULongLong ullPosition;
  if (p_anyId >>= lPosition) return itemAt(static_cast<CORBA::LongLong>(lPosition) - 1);
  if (p_anyId >>= sPosition) return itemAt(static_cast<CORBA::LongLong>(sPosition) - 1);
  if (p_anyId >>= usPosition) return itemAt(static_cast<CORBA::LongLong>(usPosition) - 1);
  if (p_anyId >>= ulPosition) return itemAt(static_cast<CORBA::LongLong>(ulPosition) - 1);
  // Positions below 1 are answered here, so llPosition - 1 cannot go below the LongLong range.
  if (p_anyId >>= llPosition)
    return llPosition < 1 ? CORBA::Object::_nil() : itemAt(llPosition - 1);
  // Compared with the size before the cast, so a value past the LongLong range never reaches it; 0
  // passes, and itemAt answers nil for -1.
  if (p_anyId >>= ullPosition) {
    return ullPosition > m_mapItems.size() ? CORBA::Object::_nil()
                                           : itemAt(static_cast<CORBA::LongLong>(ullPosition) - 1);
  }
  static const char kMessage[] =
      "ERROR:  An item of a collection is asked for by its position from 1 or by its name.";
  log(0, kMessage);
  throw CInvalidArgument::make(kMessage, "ICapeCollection", "Item");
}

CORBA::Object_ptr ICapeCollectionImplGeneric::ItemByIndex(CORBA::Long p_lIndex) {
  log(3, "Entering ICapeCollectionImplGeneric::ItemByIndex");
  return itemAt(p_lIndex);
}

CORBA::Object_ptr ICapeCollectionImplGeneric::ItemByName(const char* p_szName) {
  log(3, "Entering ICapeCollectionImplGeneric::ItemByName");
  return itemNamed(p_szName);
}

// Walks the map from its start, so the cost grows with the index; the _duplicate is the caller's
// to release.
CORBA::Object_ptr ICapeCollectionImplGeneric::itemAt(CORBA::LongLong p_llIndex) const {
  if (p_llIndex < 0 || static_cast<unsigned long long>(p_llIndex) >= m_mapItems.size()) {
    return CORBA::Object::_nil();
  }
  return CORBA::Object::_duplicate(std::next(m_mapItems.begin(), p_llIndex)->second.in());
}

CORBA::Object_ptr ICapeCollectionImplGeneric::itemNamed(const char* p_szName) const {
  if (p_szName == nullptr) return CORBA::Object::_nil();
  const auto found = m_mapItems.find(p_szName);
  if (found == m_mapItems.end()) return CORBA::Object::_nil();
  return CORBA::Object::_duplicate(found->second.in());
}

ICapeUnitPortImpl* ICapeCollectionImplGeneric::getPortImpl(const char* p_szName) {
  log(3, "Entering ICapeCollectionImplGeneric::getPortImpl");
  if (p_szName == nullptr) return nullptr;
  const auto found = m_mapPortImpls.find(p_szName);
  return found == m_mapPortImpls.end() ? nullptr : found->second;
}

// The Servant_var gives up the creator's reference when this method ends; from then on the POA's
// activation keeps the servant.
void ICapeCollectionImplGeneric::createTorvaSolverLoggerIorParameter() {
  log(3, "Entering ICapeCollectionImplGeneric::createTorvaSolverLoggerIorParameter");
  PortableServer::Servant_var<ICapeParameterImplGeneric> parameter = new ICapeParameterImplGeneric(
      CParameterNames::kLoggerIOR, CAPEOPEN100::Common::Parameter::CAPE_OPTION,
      "IOR of VKR Logging object");
  parameter->SetMode(CAPEOPEN100::Common::Parameter::CAPE_INPUT);
  addParameter(CParameterNames::kLoggerIOR, parameter.in());
  CORBA::Any value;
  value <<= "-1";
  parameter->SetValue(value);
}

void ICapeCollectionImplGeneric::addParameter(const std::string& p_stringName,
                                              ICapeParameterImplGeneric* p_pParameter) {
  // _this activates the servant and answers a new reference. A new name makes operator[] insert a
  // nil entry; an old entry is retired before _retn hands the new reference over, and the
  // assignment releases the old one.
  CORBA::Object_var reference = p_pParameter->_this();
  CORBA::Object_var& entry = m_mapItems[p_stringName];
  if (!CORBA::is_nil(entry.in())) retireParameter(entry.in());
  entry = reference._retn();
}

// erase answers the next item, so the loop moves on by it instead of by ++ for each dropped item.
// A name in m_mapPortImpls is a port; any other is taken for a parameter.
void ICapeCollectionImplGeneric::dropItemsExcept(const char* p_szKeep) {
  for (auto item = m_mapItems.begin(); item != m_mapItems.end();) {
    if (p_szKeep != nullptr && item->first == p_szKeep) {
      ++item;
      continue;
    }
    const auto port = m_mapPortImpls.find(item->first);
    if (port != m_mapPortImpls.end()) {
      retirePort(port->second);
      m_mapPortImpls.erase(port);
    } else {
      retireParameter(item->second.in());
    }
    item = m_mapItems.erase(item);
  }
}

ICapeParameterImplGeneric* ICapeCollectionImplGeneric::getParameterImpl(const char* p_szName) {
  if (p_szName == nullptr) return nullptr;
  const auto found = m_mapItems.find(p_szName);
  if (found == m_mapItems.end()) return nullptr;
  // While the item is in the collection the POA keeps its servant.
  return parameterServant(found->second.in()).in();
}

PortableServer::Servant_var<ICapeParameterImplGeneric> ICapeCollectionImplGeneric::parameterServant(
    CORBA::Object_ptr p_pItem) {
  // reference_to_servant answers the servant with a reference that the ServantBase_var gives back;
  // _add_ref gives the caller its own. A servant of another class, such as a port, yields null.
  PortableServer::ServantBase_var servant;
  try {
    servant = rootPoa->reference_to_servant(p_pItem);
  } catch (const CORBA::Exception&) {
    return nullptr;
  }
  auto* parameter = dynamic_cast<ICapeParameterImplGeneric*>(servant.in());
  if (parameter != nullptr) parameter->_add_ref();
  return parameter;
}

void ICapeCollectionImplGeneric::retireParameter(CORBA::Object_ptr p_pParameter) {
  // The specification goes first, while the parameter is still active and its servant can be found
  // through the POA.
  if (PortableServer::Servant_var<ICapeParameterImplGeneric> parameter =
          parameterServant(p_pParameter)) {
    parameter->deactivateSpecification();
  }
  try {
    PortableServer::ObjectId_var id = rootPoa->reference_to_id(p_pParameter);
    rootPoa->deactivate_object(id.in());
  } catch (const CORBA::Exception&) {
    // Not one of this POA's objects, or not active any more: nothing to deactivate.
  }
}

void ICapeCollectionImplGeneric::addPort(const std::string& p_stringName,
                                         ICapeUnitPortImpl* p_pPort) {
  // The Servant_var takes over the creator's reference and gives it back if _this throws. A
  // previous port of the same name is retired before its entries are overwritten.
  PortableServer::Servant_var<ICapeUnitPortImpl> port = p_pPort;
  CORBA::Object_var reference = port->_this();
  const auto previous = m_mapPortImpls.find(p_stringName);
  if (previous != m_mapPortImpls.end()) {
    retirePort(previous->second);
    m_mapPortImpls.erase(previous);
  }
  // Assigning to the Object_var releases any reference the name held before; _retn moves the
  // servant reference into the port map.
  m_mapItems[p_stringName] = reference._retn();
  m_mapPortImpls[p_stringName] = port._retn();
}

void ICapeCollectionImplGeneric::retirePort(ICapeUnitPortImpl* p_pPort) {
  // The Servant_var takes over the collection's servant reference and gives it back on return,
  // whether or not the deactivation throws.
  PortableServer::Servant_var<ICapeUnitPortImpl> port = p_pPort;
  try {
    PortableServer::POA_var poa = port->_default_POA();
    PortableServer::ObjectId_var id = poa->servant_to_id(port.in());
    poa->deactivate_object(id.in());
  } catch (const CORBA::Exception&) {
    // Not active any more (the ORB is going): nothing to deactivate.
  }
}
