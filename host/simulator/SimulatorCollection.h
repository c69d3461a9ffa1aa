#ifndef TORVA_SIMULATOR_COLLECTION_H
#define TORVA_SIMULATOR_COLLECTION_H

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "CAPEOPEN100.hh"
#include "SimulatorServant.h"

// A collection of the simulator (ICapeCollection), as a reaction object
// hands out the parameters of one reaction: items by name, in the order
// they were added. ItemByIndex counts from 0, Item with a whole number from
// 1; an unknown name or position answers a nil reference. Records its
// calls as "ItemByName(ActivationEnergy)", "ItemByIndex(0)", "Count()".
class SimulatorCollection
    : public SimulatorServant<POA_CAPEOPEN100::Common::Collection::ICapeCollection> {
public:
  SimulatorCollection(const std::string& p_stringObject, const std::string& p_stringName);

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

private:
  CORBA::Object_ptr byName(const std::string& p_stringName);
  CORBA::Object_ptr byIndex(CORBA::Long p_lIndex);

  std::mutex m_mutex;
  std::string m_stringName;
  std::vector<std::pair<std::string, CORBA::Object_var>> m_items;
};

#endif
