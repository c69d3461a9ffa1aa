#ifndef TORVA_TESTS_STAND_IN_COLLECTION_H
#define TORVA_TESTS_STAND_IN_COLLECTION_H

#include <string>
#include <utility>
#include <vector>

#include "CAPEOPEN100.hh"
#include "CTorvaCorbaServer.h"

// The parameter collection of one reaction of the simulator: items by name,
// in the order they were added.
class StandInCollection
    : public CTorvaCorbaServer<POA_CAPEOPEN100::Common::Collection::ICapeCollection> {
public:
  // Keeps its own reference to the item.
  void add(const std::string& p_stringName, CORBA::Object_ptr p_pItem);

  char* GetComponentName() override;
  void SetComponentName(const char* p_szName) override;
  char* GetComponentDescription() override;
  void SetComponentDescription(const char* p_szDescription) override;

  CORBA::Object_ptr Item(const CORBA::Any& p_id) override;
  CORBA::Long Count() override;
  CORBA::Object_ptr ItemByIndex(CORBA::Long p_lIndex) override;
  CORBA::Object_ptr ItemByName(const char* p_szName) override;

  // The names asked of ItemByName, in order.
  std::vector<std::string> askedNames() const { return m_astringAsked; }

private:
  std::vector<std::pair<std::string, CORBA::Object_var>> m_items;
  std::vector<std::string> m_astringAsked;
};

#endif
