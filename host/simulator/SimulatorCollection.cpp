/*
 * Serves a named list of CORBA object references. add stores a duplicated reference under the
 * mutex. Each lookup records its call first, then returns a fresh duplicate or nil through byName
 * or byIndex, so the caller owns what it gets. The name is fixed at construction: the setters only
 * record their calls, and the description always reads empty.
 */
#include "SimulatorCollection.h"

#include "SimulatorArrays.h"

SimulatorCollection::SimulatorCollection(const std::string& p_stringObject,
                                         const std::string& p_stringName)
    : SimulatorServant(p_stringObject, "ICapeCollection"), m_stringName(p_stringName) {}

void SimulatorCollection::add(const std::string& p_stringName, CORBA::Object_ptr p_pItem) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The Object_var in the pair releases the duplicated reference when the item goes.
  m_items.emplace_back(p_stringName, CORBA::Object::_duplicate(p_pItem));
}

char* SimulatorCollection::GetComponentName() {
  m_behaviour.enter("GetComponentName", {});
  std::lock_guard<std::mutex> lock(m_mutex);
  return CORBA::string_dup(m_stringName.c_str());
}

void SimulatorCollection::SetComponentName(const char* p_szName) {
  m_behaviour.enter("SetComponentName", {SimulatorArrays::text(p_szName)});
}

char* SimulatorCollection::GetComponentDescription() {
  m_behaviour.enter("GetComponentDescription", {});
  return CORBA::string_dup("");
}

void SimulatorCollection::SetComponentDescription(const char* p_szDescription) {
  m_behaviour.enter("SetComponentDescription", {SimulatorArrays::text(p_szDescription)});
}

CORBA::Object_ptr SimulatorCollection::Item(const CORBA::Any& p_id) {
  const char* name = nullptr;
  // A string id is tried before a whole number. Item("k") looks up by name, Item(1) maps to index
  // 0, and any other type records "?" and answers nil.
  if (p_id >>= name) {
    m_behaviour.enter("Item", {name});
    return byName(name);
  }
  CORBA::Long position = 0;
  if (p_id >>= position) {
    m_behaviour.enter("Item", {std::to_string(position)});
    return byIndex(position - 1);
  }
  m_behaviour.enter("Item", {"?"});
  return CORBA::Object::_nil();
}

CORBA::Long SimulatorCollection::Count() {
  m_behaviour.enter("Count", {});
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<CORBA::Long>(m_items.size());
}

CORBA::Object_ptr SimulatorCollection::ItemByIndex(CORBA::Long p_lIndex) {
  m_behaviour.enter("ItemByIndex", {std::to_string(p_lIndex)});
  return byIndex(p_lIndex);
}

CORBA::Object_ptr SimulatorCollection::ItemByName(const char* p_szName) {
  m_behaviour.enter("ItemByName", {SimulatorArrays::text(p_szName)});
  return byName(SimulatorArrays::text(p_szName));
}

CORBA::Object_ptr SimulatorCollection::byName(const std::string& p_stringName) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& item : m_items) {
    // When names repeat, the item added first wins.
    if (item.first == p_stringName) return CORBA::Object::_duplicate(item.second.in());
  }
  return CORBA::Object::_nil();
}

CORBA::Object_ptr SimulatorCollection::byIndex(CORBA::Long p_lIndex) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Negative or too-large indices answer nil; Item(0) arrives here as -1.
  if (p_lIndex < 0 || static_cast<std::size_t>(p_lIndex) >= m_items.size())
    return CORBA::Object::_nil();
  return CORBA::Object::_duplicate(m_items[static_cast<std::size_t>(p_lIndex)].second.in());
}
