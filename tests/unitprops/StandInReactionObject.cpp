/*
 * Plays a simulator's reaction chemistry object for the tests. Each entry pairs a scripted
 * StandInReaction with its activated parameter collection. Every operation first passes through
 * enter, which records the call and may run a scripted thrower. Operations that take a reaction ID
 * then look it up with find, which ignores letter case and raises ECapeUnknown when nothing
 * matches. Phase, rate basis and phase compounds answer fixed values regardless of the reaction.
 */
#include "StandInReactionObject.h"

#include <cctype>
#include <string>

#include "StandInCollection.h"
#include "StandInParameter.h"

using namespace CAPEOPEN100::Business::PhyProp::Reactions;
using CAPEOPEN100::Common::Error::ECapeUnknown;
using CAPEOPEN100::Common::Types::CapeArrayDouble_out;

namespace {

// Lengths must agree first; then bytes are compared after tolower, so "R1" matches "r1". The
// unsigned char cast keeps bytes above 127 within tolower's defined range.
bool sameId(const std::string& p_stringA, const char* p_szB) {
  const std::string b = p_szB;
  if (p_stringA.size() != b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(p_stringA[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Returns a new sequence the caller owns; each element receives its own copy of the text, so the
// vector may go away afterwards.
CAPEOPEN100::Common::Types::CapeArrayString* stringArray(const std::vector<std::string>& p_items) {
  auto* array = new CAPEOPEN100::Common::Types::CapeArrayString();
  array->length(static_cast<CORBA::ULong>(p_items.size()));
  for (std::size_t i = 0; i < p_items.size(); ++i) {
    (*array)[static_cast<CORBA::ULong>(i)] = p_items[i].c_str();
  }
  return array;
}

}  // namespace

// The three Arrhenius values come first, then one ConcentrationExponentsK per exponent with K from
// 0. For combustion this gives six parameters, ending ConcentrationExponents0, 1 and 2 with the
// values 1, 2 and 0.
StandInReaction StandInReaction::kinetic(const std::string& p_stringId,
                                         const std::vector<std::string>& p_astringCompounds,
                                         const std::vector<double>& p_adCoefficients,
                                         const std::vector<double>& p_adExponents, double p_dFactor,
                                         double p_dTemperatureExponent,
                                         double p_dActivationEnergy) {
  StandInReaction reaction;
  reaction.m_stringId = p_stringId;
  reaction.m_astringCompounds = p_astringCompounds;
  reaction.m_adCoefficients = p_adCoefficients;
  const std::pair<const char*, double> arrhenius[] = {
      {"PreexponentialFactor", p_dFactor},
      {"TemperatureExponent", p_dTemperatureExponent},
      {"ActivationEnergy", p_dActivationEnergy}};
  for (const auto& parameter : arrhenius) {
    CORBA::Any value;
    value <<= parameter.second;
    reaction.m_parameters.emplace_back(parameter.first, value);
  }
  for (std::size_t k = 0; k < p_adExponents.size(); ++k) {
    CORBA::Any value;
    value <<= p_adExponents[k];
    reaction.m_parameters.emplace_back("ConcentrationExponents" + std::to_string(k), value);
  }
  return reaction;
}

StandInReaction StandInReaction::combustion(const std::string& p_stringId) {
  return kinetic(p_stringId, {"CH4", "O2", "CO2"}, {-1, -2, 1}, {1, 2, 0}, 1.5e10, 0.5, 2e8);
}

// _this activates each servant, and _remove_ref gives up the count that new gave, so its life then
// rests on the POA and the references held; the collection is handled the same way and its
// reference stays in the entry. A second reaction whose ID matches an earlier one, ignoring case,
// is still listed by GetReactionsIds but is never reached by find.
void StandInReactionObject::addReaction(const StandInReaction& p_reaction) {
  StandInCollection* collection = new StandInCollection();
  for (const auto& parameter : p_reaction.m_parameters) {
    StandInParameter* item = new StandInParameter(parameter.first, parameter.second);
    CORBA::Object_var reference = item->_this();
    item->_remove_ref();
    collection->add(parameter.first, reference.in());
  }
  Entry entry;
  entry.m_reaction = p_reaction;
  entry.m_pParameters = collection->_this();
  collection->_remove_ref();
  m_entries.push_back(entry);
}

void StandInReactionObject::raiseOn(const std::string& p_stringOperation,
                                    std::function<void()> p_thrower) {
  m_mapRaise[p_stringOperation] = std::move(p_thrower);
}

// The call is recorded before any thrower runs, so a raised operation still shows in calls(). A
// null ID is recorded as empty parentheses, e.g. "GetNumberOfReactions()".
void StandInReactionObject::enter(const std::string& p_stringOperation, const char* p_szId) {
  m_astringCalls.push_back(p_stringOperation + "(" + (p_szId ? p_szId : "") + ")");
  const auto found = m_mapRaise.find(p_stringOperation);
  if (found != m_mapRaise.end()) found->second();
}

// The first match in insertion order wins.
const StandInReactionObject::Entry& StandInReactionObject::find(const char* p_szId) {
  for (const Entry& entry : m_entries) {
    if (sameId(entry.m_reaction.m_stringId, p_szId)) return entry;
  }
  throw ECapeUnknown(1, "unknown reaction", "", "ICapeReactionChemistry", "find", "");
}

// A count of zero or more set by setNumberOfReactions overrides the real one, letting a test
// report a number that disagrees with the IDs listed. The default -1 falls back to the entry
// count.
CORBA::Long StandInReactionObject::GetNumberOfReactions() {
  enter("GetNumberOfReactions", nullptr);
  return m_iNumberOfReactions >= 0 ? m_iNumberOfReactions
                                   : static_cast<CORBA::Long>(m_entries.size());
}

StandInReactionObject::CapeArrayString* StandInReactionObject::GetReactionsIds() {
  enter("GetReactionsIds", nullptr);
  std::vector<std::string> ids;
  for (const Entry& entry : m_entries) ids.push_back(entry.m_reaction.m_stringId);
  return stringArray(ids);
}

CapeReactionType StandInReactionObject::GetReactionType(const char* p_szId) {
  enter("GetReactionType", p_szId);
  return find(p_szId).m_reaction.m_eType;
}

CORBA::Long StandInReactionObject::GetNumberOfReactionCompounds(const char* p_szId) {
  enter("GetNumberOfReactionCompounds", p_szId);
  const StandInReaction& reaction = find(p_szId).m_reaction;
  return reaction.m_iCompoundCount >= 0
             ? reaction.m_iCompoundCount
             : static_cast<CORBA::Long>(reaction.m_astringCompounds.size());
}

// Charges and CAS numbers answer empty sequences, not one entry per compound.
void StandInReactionObject::GetReactionCompoundIds(const char* p_szId,
                                                   CapeArrayString_out p_compIds,
                                                   CapeArrayDouble_out p_compCharge,
                                                   CapeArrayString_out p_compCASNumber) {
  enter("GetReactionCompoundIds", p_szId);
  const StandInReaction& reaction = find(p_szId).m_reaction;
  p_compIds = stringArray(reaction.m_astringCompounds);
  p_compCharge = new CapeArrayDouble();
  p_compCASNumber = new CapeArrayString();
}

StandInReactionObject::CapeArrayDouble* StandInReactionObject::GetStoichiometricCoefficients(
    const char* p_szId) {
  enter("GetStoichiometricCoefficients", p_szId);
  const StandInReaction& reaction = find(p_szId).m_reaction;
  auto* coefficients = new CapeArrayDouble();
  coefficients->length(static_cast<CORBA::ULong>(reaction.m_adCoefficients.size()));
  for (std::size_t i = 0; i < reaction.m_adCoefficients.size(); ++i) {
    (*coefficients)[static_cast<CORBA::ULong>(i)] = reaction.m_adCoefficients[i];
  }
  return coefficients;
}

char* StandInReactionObject::GetReactionPhase(const char* p_szId) {
  enter("GetReactionPhase", p_szId);
  return CORBA::string_dup("Vapor");
}

CapeReactionRateBasis StandInReactionObject::GetReactionRateBasis(const char* p_szId) {
  enter("GetReactionRateBasis", p_szId);
  return CAPE_HOMOGENEOUS;
}

char* StandInReactionObject::GetReactionConcBasis(const char* p_szId) {
  enter("GetReactionConcBasis", p_szId);
  return CORBA::string_dup(find(p_szId).m_reaction.m_stringConcBasis.c_str());
}

// The first listed compound is the base reactant: CH4 for combustion. A reaction with no compounds
// answers an empty string.
char* StandInReactionObject::GetBaseReactant(const char* p_szId) {
  enter("GetBaseReactant", p_szId);
  const StandInReaction& reaction = find(p_szId).m_reaction;
  return CORBA::string_dup(
      reaction.m_astringCompounds.empty() ? "" : reaction.m_astringCompounds.front().c_str());
}

void StandInReactionObject::GetPhaseCompounds(const char* p_szPhase, CORBA::Long& p_iCompNo,
                                              CapeArrayString_out p_compIds) {
  enter("GetPhaseCompounds", p_szPhase);
  p_iCompNo = 0;
  p_compIds = new CapeArrayString();
}

// _duplicate gives the caller its own reference, so releasing it leaves the entry's Object_var
// intact.
CORBA::Object_ptr StandInReactionObject::GetReactionParameters(const char* p_szId) {
  enter("GetReactionParameters", p_szId);
  return CORBA::Object::_duplicate(find(p_szId).m_pParameters.in());
}
