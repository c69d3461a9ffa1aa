#ifndef TORVA_SIMULATOR_OBJECT_SET_H
#define TORVA_SIMULATOR_OBJECT_SET_H

#include <omniORB4/CORBA.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SimulatorObject.h"

// The simulator stand-ins one script describes, as the simulator server
// (torva-simulator) serves them. A line of the form
//   material NAME | reactions NAME | logger NAME | cologger NAME
// starts a new stand-in (SimulatorMaterialObject, SimulatorReactionObject,
// SimulatorLogger, SimulatorCoLogger) with that name; every other line is a
// directive of the stand-in started last. Names are single words and
// unique. Example:
//   material feed
//   components h2o co2
//   weights 18.015 44.01
//   temperature 300
//   pressure 101325
//   flow mole 2
//   fractions mole 0.5 0.5
//   material product
//   raise CalcEquilibrium ECapeSolvingError code=7 description="no flash"
//   logger log
//   die logMessage@3
class SimulatorObjectSet {
public:
  // Builds the stand-ins; every call of each is also appended to the call
  // file when one is named. Without p_bKeepRecords they record no call at
  // all (SimulatorBehaviour::setKeepRecords). A bad script throws
  // std::invalid_argument.
  explicit SimulatorObjectSet(const std::string& p_stringScript,
                              const std::string& p_stringCallFile = "", bool p_bKeepRecords = true);
  ~SimulatorObjectSet();
  SimulatorObjectSet(const SimulatorObjectSet&) = delete;
  SimulatorObjectSet& operator=(const SimulatorObjectSet&) = delete;

  // Activates every stand-in in the POA; one "NAME REFERENCE" line each, in
  // script order.
  std::string activate(PortableServer::POA_ptr p_pPoa, CORBA::ORB_ptr p_pOrb);

  std::vector<std::string> names() const;
  // The stand-in of that name, or null.
  SimulatorObject* find(const std::string& p_stringName) const;
  template <class T>
  T* get(const std::string& p_stringName) const {
    return dynamic_cast<T*>(find(p_stringName));
  }

private:
  struct Entry;
  std::vector<std::unique_ptr<Entry>> m_entries;
};

#endif
