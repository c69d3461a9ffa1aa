/*
 * Serves a fixed collection of named CORBA objects to code that looks items up by name or by
 * position. add keeps a duplicated reference to each item, and each lookup returns a new
 * duplicate, or nil when nothing matches. ItemByName records every name asked, hits and misses
 * alike.
 */
#include "StandInCollection.h"

void StandInCollection::add(const std::string& p_stringName, CORBA::Object_ptr p_pItem) {
  m_items.emplace_back(p_stringName, CORBA::Object::_duplicate(p_pItem));
}

// The name is fixed, and the setters ignore what they are given.
char* StandInCollection::GetComponentName() { return CORBA::string_dup("Reaction parameters"); }
void StandInCollection::SetComponentName(const char*) {}
char* StandInCollection::GetComponentDescription() { return CORBA::string_dup(""); }
void StandInCollection::SetComponentDescription(const char*) {}

CORBA::Object_ptr StandInCollection::Item(const CORBA::Any& p_id) {
  const char* name = nullptr;
  if (p_id >>= name) return ItemByName(name);
  CORBA::Long position = 0;
  // A long is a 1-based position: 1 gives the first item, and 0 becomes -1, which the range check
  // in ItemByIndex turns into nil.
  if (p_id >>= position) return ItemByIndex(position - 1);
  return CORBA::Object::_nil();
}

CORBA::Long StandInCollection::Count() { return static_cast<CORBA::Long>(m_items.size()); }

CORBA::Object_ptr StandInCollection::ItemByIndex(CORBA::Long p_lIndex) {
  // ItemByIndex itself counts from 0; a negative or past-the-end index gives nil.
  if (p_lIndex < 0 || static_cast<std::size_t>(p_lIndex) >= m_items.size()) {
    return CORBA::Object::_nil();
  }
  return CORBA::Object::_duplicate(m_items[static_cast<std::size_t>(p_lIndex)].second.in());
}

CORBA::Object_ptr StandInCollection::ItemByName(const char* p_szName) {
  m_astringAsked.push_back(p_szName);
  for (const auto& item : m_items) {
    if (item.first == p_szName) return CORBA::Object::_duplicate(item.second.in());
  }
  return CORBA::Object::_nil();
}
