/*
 * Serves reaction chemistry from a vector of entries, each a SimulatorReaction plus a lazily built
 * parameter collection, all under m_mutex. Script lines reach configure, which adds reactions or
 * edits the last one added and passes unknown directives to the base. Each query records the call,
 * finds the reaction by ID ignoring letter case, and answers from a copy taken under the lock.
 * GetReactionParameters instead keeps the lock while it builds and activates the collection and
 * its parameters once per reaction, passing on the call file and record setting stored here.
 */
#include "SimulatorReactionObject.h"

#include <cctype>

#include "SimulatorArrays.h"
#include "SimulatorCollection.h"
#include "SimulatorParameter.h"

using namespace CAPEOPEN100::Business::PhyProp::Reactions;
using CAPEOPEN100::Common::Error::ECapeUnknown;
using CAPEOPEN100::Common::Types::CapeArrayDouble_out;

namespace {

// IDs match when they have the same length and agree byte by byte after tolower: "R1" matches
// "r1", while "r1" and "r10" fail at the size check.
bool sameId(const std::string& p_stringA, const std::string& p_stringB) {
  if (p_stringA.size() != p_stringB.size()) return false;
  for (std::size_t i = 0; i < p_stringA.size(); ++i) {
    // The cast to unsigned char keeps bytes above 127 out of tolower's undefined negative range.
    if (std::tolower(static_cast<unsigned char>(p_stringA[i])) !=
        std::tolower(static_cast<unsigned char>(p_stringB[i])))
      return false;
  }
  return true;
}

}  // namespace

SimulatorReactionObject::SimulatorReactionObject(const std::string& p_stringName)
    : SimulatorServant(p_stringName, "ICapeReactionChemistry") {}

SimulatorReaction& SimulatorReactionObject::last(const SimulatorScriptLine& p_line) {
  // fail never returns, so back() is reached only when at least one reaction exists.
  if (m_entries.empty()) p_line.fail("no reaction yet");
  return m_entries.back().m_reaction;
}

bool SimulatorReactionObject::configure(const SimulatorScriptLine& p_line) {
  // directive() throws if the line has no words; split leaves such lines out.
  const std::string& directive = p_line.directive();
  // The lock covers the whole chain, including the fallback to the base configure.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (directive == "reaction") {
    SimulatorReaction reaction;
    reaction.m_stringId = p_line.word(1);
    // The type word is optional: "reaction r1" stays kinetic, and any word other than kinetic or
    // equilibrium fails. Words after the third are ignored.
    if (p_line.size() > 2) {
      if (p_line.word(2) == "equilibrium")
        reaction.m_eType = CAPE_EQUILIBRIUM;
      else if (p_line.word(2) != "kinetic")
        p_line.fail("a reaction is kinetic or equilibrium");
    }
    // Each entry starts with a nil collection, which GetReactionParameters builds later.
    m_entries.push_back(Entry{reaction, CORBA::Object::_nil()});
  } else if (directive == "combustion") {
    m_entries.push_back(Entry{SimulatorReaction::combustion(p_line.word(1)), CORBA::Object::_nil()});
  } else if (directive == "compounds") {
    // The list is replaced, not extended, so a later compounds line overrides an earlier one.
    last(p_line).m_astringCompounds = p_line.words(1);
  } else if (directive == "coefficients") {
    last(p_line).m_adCoefficients = p_line.numbers(1);
  } else if (directive == "arrhenius") {
    // size counts the directive, so four words mean three values.
    if (p_line.size() != 4) p_line.fail("arrhenius takes three values");
    last(p_line).addArrhenius(p_line.number(1), p_line.number(2), p_line.number(3));
  } else if (directive == "exponents") {
    last(p_line).addExponents(p_line.numbers(1));
  } else if (directive == "parameter") {
    if (p_line.size() != 3) p_line.fail("parameter takes a name and a value");
    CORBA::Any value;
    // A quoted value is stored as text, so the line parameter Model "x" gives a string Any, while
    // parameter K 3 gives the double 3. An unquoted word that is not a number fails.
    if (p_line.rawWord(2).m_bQuoted)
      value <<= p_line.word(2).c_str();
    else
      value <<= p_line.number(2);
    // The parameter goes after any Arrhenius or exponent entries already appended, so script order
    // decides collection order.
    last(p_line).m_parameters.emplace_back(p_line.word(1), value);
  } else if (directive == "conc-basis") {
    last(p_line).m_stringConcBasis = p_line.word(1);
  } else if (directive == "reaction-phase") {
    last(p_line).m_stringPhase = p_line.word(1);
  } else if (directive == "compound-count") {
    last(p_line).m_lCompoundCount = static_cast<CORBA::Long>(p_line.integer(1));
  } else if (directive == "reaction-count") {
    // A negative count makes GetNumberOfReactions fall back to the number of entries.
    m_lNumberOfReactions = static_cast<CORBA::Long>(p_line.integer(1));
  } else {
    // The base's answer is passed through for directives not handled here.
    return SimulatorServant::configure(p_line);
  }
  return true;
}

void SimulatorReactionObject::setCallFile(const std::string& p_stringPath) {
  // The base is updated first, then a copy is kept under the lock for the collections and
  // parameters that GetReactionParameters makes later.
  SimulatorServant::setCallFile(p_stringPath);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stringCallFile = p_stringPath;
}

void SimulatorReactionObject::setKeepRecords(bool p_bKeep) {
  // As with the call file, a copy is kept for the servants that GetReactionParameters makes.
  SimulatorServant::setKeepRecords(p_bKeep);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bKeepRecords = p_bKeep;
}

void SimulatorReactionObject::addReaction(const SimulatorReaction& p_reaction) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.push_back(Entry{p_reaction, CORBA::Object::_nil()});
}

void SimulatorReactionObject::setNumberOfReactions(CORBA::Long p_lCount) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lNumberOfReactions = p_lCount;
}

SimulatorReactionObject::Entry& SimulatorReactionObject::find(const std::string& p_stringOperation,
                                                              const std::string& p_stringId) {
  // This is a linear scan in which the first match wins: of two IDs differing only in case, the
  // one added first is found.
  for (Entry& entry : m_entries) {
    if (sameId(entry.m_reaction.m_stringId, p_stringId)) return entry;
  }
  // The exception unwinds through the caller's lock_guard, which releases m_mutex.
  throw ECapeUnknown(1, "unknown reaction", "", "ICapeReactionChemistry",
                     p_stringOperation.c_str(), "");
}

SimulatorReaction SimulatorReactionObject::enter(const std::string& p_stringOperation,
                                                 const char* p_szId) {
  // The call is recorded before the lookup, so a call with an unknown ID is recorded even though
  // it then throws.
  m_behaviour.enter(p_stringOperation, {SimulatorArrays::text(p_szId)});
  std::lock_guard<std::mutex> lock(m_mutex);
  // A copy is returned so that callers can use it after the lock is released.
  return find(p_stringOperation, SimulatorArrays::text(p_szId)).m_reaction;
}

CORBA::Long SimulatorReactionObject::GetNumberOfReactions() {
  m_behaviour.enter("GetNumberOfReactions", {});
  std::lock_guard<std::mutex> lock(m_mutex);
  // With the default of -1, three entries answer 3; after reaction-count 5 the answer is 5
  // whatever the list holds.
  return m_lNumberOfReactions >= 0 ? m_lNumberOfReactions
                                   : static_cast<CORBA::Long>(m_entries.size());
}

SimulatorReactionObject::CapeArrayString* SimulatorReactionObject::GetReactionsIds() {
  m_behaviour.enter("GetReactionsIds", {});
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> ids;
  for (const Entry& entry : m_entries) ids.push_back(entry.m_reaction.m_stringId);
  return SimulatorArrays::stringArray(ids);
}

CapeReactionType SimulatorReactionObject::GetReactionType(const char* p_szId) {
  return enter("GetReactionType", p_szId).m_eType;
}

CORBA::Long SimulatorReactionObject::GetNumberOfReactionCompounds(const char* p_szId) {
  const SimulatorReaction reaction = enter("GetNumberOfReactionCompounds", p_szId);
  // compound-count 5 on a reaction with three compounds answers 5; the default of -1 answers 3.
  return reaction.m_lCompoundCount >= 0
             ? reaction.m_lCompoundCount
             : static_cast<CORBA::Long>(reaction.m_astringCompounds.size());
}

void SimulatorReactionObject::GetReactionCompoundIds(const char* p_szId,
                                                     CapeArrayString_out p_compIds,
                                                     CapeArrayDouble_out p_compCharge,
                                                     CapeArrayString_out p_compCASNumber) {
  const SimulatorReaction reaction = enter("GetReactionCompoundIds", p_szId);
  p_compIds = SimulatorArrays::stringArray(reaction.m_astringCompounds);
  // Empty sequences are handed out rather than nil pointers.
  p_compCharge = new CapeArrayDouble();
  p_compCASNumber = new CapeArrayString();
}

SimulatorReactionObject::CapeArrayDouble* SimulatorReactionObject::GetStoichiometricCoefficients(
    const char* p_szId) {
  return SimulatorArrays::doubleArray(
      enter("GetStoichiometricCoefficients", p_szId).m_adCoefficients);
}

char* SimulatorReactionObject::GetReactionPhase(const char* p_szId) {
  return CORBA::string_dup(enter("GetReactionPhase", p_szId).m_stringPhase.c_str());
}

CapeReactionRateBasis SimulatorReactionObject::GetReactionRateBasis(const char* p_szId) {
  // The lookup still runs, so an unknown ID throws even though the answer is fixed.
  enter("GetReactionRateBasis", p_szId);
  return CAPE_HOMOGENEOUS;
}

char* SimulatorReactionObject::GetReactionConcBasis(const char* p_szId) {
  return CORBA::string_dup(enter("GetReactionConcBasis", p_szId).m_stringConcBasis.c_str());
}

char* SimulatorReactionObject::GetBaseReactant(const char* p_szId) {
  const SimulatorReaction reaction = enter("GetBaseReactant", p_szId);
  // A reaction without compounds answers an empty text.
  return CORBA::string_dup(
      reaction.m_astringCompounds.empty() ? "" : reaction.m_astringCompounds.front().c_str());
}

void SimulatorReactionObject::GetPhaseCompounds(const char* p_szPhase, CORBA::Long& p_lCompNo,
                                                CapeArrayString_out p_compIds) {
  m_behaviour.enter("GetPhaseCompounds", {SimulatorArrays::text(p_szPhase)});
  // The phase is only recorded; the answer is always zero compounds and an empty list.
  p_lCompNo = 0;
  p_compIds = new CapeArrayString();
}

CORBA::Object_ptr SimulatorReactionObject::GetReactionParameters(const char* p_szId) {
  m_behaviour.enter("GetReactionParameters", {SimulatorArrays::text(p_szId)});
  std::lock_guard<std::mutex> lock(m_mutex);
  // The reference into m_entries stays valid because the lock is held until the function returns.
  Entry& entry = find("GetReactionParameters", SimulatorArrays::text(p_szId));
  // The collection is built once per entry, so configure changes made after the first request do
  // not reach it.
  if (CORBA::is_nil(entry.m_parameters.in())) {
    // For object "reactions" and reaction "r1", the collection records as "reactions.r1" and its
    // first Arrhenius parameter as "reactions.r1.PreexponentialFactor".
    const std::string prefix = name() + "." + entry.m_reaction.m_stringId;
    // _default_POA is the POA given to setDefaultPoa, or else the skeleton's default.
    PortableServer::POA_var poa = _default_POA();
    // Servant_var drops this function's servant reference at scope end; the POA holds its own once
    // the servant is activated.
    PortableServer::Servant_var<SimulatorCollection> collection =
        new SimulatorCollection(prefix, "Reaction parameters");
    // An empty path means no call file has been set, so none is passed on.
    if (!m_stringCallFile.empty()) collection->setCallFile(m_stringCallFile);
    collection->setKeepRecords(m_bKeepRecords);
    for (const auto& parameter : entry.m_reaction.m_parameters) {
      PortableServer::Servant_var<SimulatorParameter> item =
          new SimulatorParameter(prefix + "." + parameter.first, parameter.first, parameter.second);
      if (!m_stringCallFile.empty()) item->setCallFile(m_stringCallFile);
      item->setKeepRecords(m_bKeepRecords);
      CORBA::Object_var reference = item->activate(poa.in());
      collection->add(parameter.first, reference.in());
    }
    // The collection is activated only after all its parameters have been added.
    entry.m_parameters = collection->activate(poa.in());
  }
  // The caller gets its own duplicated reference, while the entry keeps the cached one.
  return CORBA::Object::_duplicate(entry.m_parameters.in());
}
