#include "SimulatorObjectSet.h"

#include "SimulatorCoLogger.h"
#include "SimulatorLogger.h"
#include "SimulatorMaterialObject.h"
#include "SimulatorReactionObject.h"

// Each stand-in with the servant reference this set holds: released when
// the set goes, while the POA may hold references of its own.
struct SimulatorObjectSet::Entry {
  SimulatorObject* m_pObject = nullptr;
  PortableServer::ServantBase* m_pServant = nullptr;

  // T must derive from both SimulatorObject and ServantBase, because the same pointer is stored
  // through both views.
  template <class T>
  explicit Entry(T* p_pServant) : m_pObject(p_pServant), m_pServant(p_pServant) {}
  // Gives up the reference the set got from new; the POA may keep the servant alive with
  // references of its own.
  ~Entry() { m_pServant->_remove_ref(); }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
};

SimulatorObjectSet::SimulatorObjectSet(const std::string& p_stringScript,
                                       const std::string& p_stringCallFile, bool p_bKeepRecords) {
  for (const SimulatorScriptLine& line : SimulatorScriptLine::split(p_stringScript)) {
    const std::string& directive = line.directive();
    if (directive == "material" || directive == "reactions" || directive == "logger" ||
        directive == "cologger") {
      if (line.size() != 2) line.fail(directive + " takes a name alone");
      const std::string& name = line.word(1);
      if (find(name) != nullptr) line.fail("a second stand-in named " + name);
      if (directive == "material")
        m_entries.emplace_back(new Entry(new SimulatorMaterialObject(name)));
      else if (directive == "reactions")
        m_entries.emplace_back(new Entry(new SimulatorReactionObject(name)));
      else if (directive == "logger")
        m_entries.emplace_back(new Entry(new SimulatorLogger(name)));
      else
        m_entries.emplace_back(new Entry(new SimulatorCoLogger(name)));
      if (!p_stringCallFile.empty()) m_entries.back()->m_pObject->setCallFile(p_stringCallFile);
      m_entries.back()->m_pObject->setKeepRecords(p_bKeepRecords);
      continue;
    }
    if (m_entries.empty()) line.fail("no stand-in started yet");
    if (!m_entries.back()->m_pObject->configure(line))
      line.fail("unknown directive " + directive);
  }
}

// Defined here, where Entry is complete, because unique_ptr needs the full type to delete it.
SimulatorObjectSet::~SimulatorObjectSet() = default;

std::string SimulatorObjectSet::activate(PortableServer::POA_ptr p_pPoa, CORBA::ORB_ptr p_pOrb) {
  std::string lines;
  for (const auto& entry : m_entries) {
    CORBA::Object_var reference = entry->m_pObject->activate(p_pPoa);
    // The ORB's string form of the reference follows the name and a blank on the same line.
    CORBA::String_var text = p_pOrb->object_to_string(reference.in());
    lines += entry->m_pObject->name() + " " + text.in() + "\n";
  }
  return lines;
}

std::vector<std::string> SimulatorObjectSet::names() const {
  std::vector<std::string> names;
  for (const auto& entry : m_entries) names.push_back(entry->m_pObject->name());
  return names;
}

// A linear search in script order; since names are unique, the first match is the only one.
SimulatorObject* SimulatorObjectSet::find(const std::string& p_stringName) const {
  for (const auto& entry : m_entries) {
    if (entry->m_pObject->name() == p_stringName) return entry->m_pObject;
  }
  return nullptr;
}
