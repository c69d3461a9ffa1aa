#ifndef TORVA_SIMULATOR_REACTION_OBJECT_H
#define TORVA_SIMULATOR_REACTION_OBJECT_H

#include <mutex>
#include <string>
#include <vector>

#include "CAPEOPEN100.hh"
#include "SimulatorReaction.h"
#include "SimulatorServant.h"

// A process simulator's reaction object (ICapeReactionChemistry): a list of
// reactions (SimulatorReaction). Reaction IDs are looked up without regard
// to letter case; an unknown ID raises ECapeUnknown (code 1, "unknown
// reaction"). GetReactionParameters hands out a collection
// (SimulatorCollection) of the reaction's parameters (SimulatorParameter),
// made on the first request for that reaction in the stand-in's default
// POA; they record their calls under the names "<object>.<reaction>" and
// "<object>.<reaction>.<parameter>". GetReactionRateBasis answers
// CAPE_HOMOGENEOUS; GetPhaseCompounds no compounds; GetBaseReactant the
// first compound; GetReactionCompoundIds no charges and no CAS numbers.
//
// Script directives, besides raise, hang and die; all but the first two
// and reaction-count change the reaction added last:
//   reaction ID [kinetic|equilibrium]   adds a reaction (kinetic by default)
//   combustion ID               adds SimulatorReaction::combustion(ID)
//   compounds C...              coefficients V...
//   arrhenius FACTOR TEMPERATURE-EXPONENT ACTIVATION-ENERGY
//   exponents E...              ConcentrationExponents0, 1, ...
//   parameter NAME VALUE        any further parameter; a quoted value is text
//   conc-basis TEXT             (default "molarity")
//   reaction-phase TEXT         (default "Vapor")
//   compound-count N            GetNumberOfReactionCompounds answers N
//   reaction-count N            GetNumberOfReactions answers N
// Calls are recorded as "GetReactionType(r1)", "GetNumberOfReactions()".
class SimulatorReactionObject
    : public SimulatorServant<POA_CAPEOPEN100::Business::PhyProp::Reactions::ICapeReactionChemistry> {
public:
  typedef CAPEOPEN100::Common::Types::CapeArrayString CapeArrayString;
  typedef CAPEOPEN100::Common::Types::CapeArrayDouble CapeArrayDouble;
  typedef CAPEOPEN100::Common::Types::CapeArrayString_out CapeArrayString_out;

  explicit SimulatorReactionObject(const std::string& p_stringName = "reactions");

  bool configure(const SimulatorScriptLine& p_line) override;
  void setCallFile(const std::string& p_stringPath) override;
  void setKeepRecords(bool p_bKeep) override;

  void addReaction(const SimulatorReaction& p_reaction);
  // Answered by GetNumberOfReactions in place of the number of reactions.
  void setNumberOfReactions(CORBA::Long p_lCount);

  CORBA::Long GetNumberOfReactions() override;
  CapeArrayString* GetReactionsIds() override;
  CAPEOPEN100::Business::PhyProp::Reactions::CapeReactionType GetReactionType(
      const char* p_szId) override;
  CORBA::Long GetNumberOfReactionCompounds(const char* p_szId) override;
  void GetReactionCompoundIds(const char* p_szId, CapeArrayString_out p_compIds,
                              CAPEOPEN100::Common::Types::CapeArrayDouble_out p_compCharge,
                              CapeArrayString_out p_compCASNumber) override;
  CapeArrayDouble* GetStoichiometricCoefficients(const char* p_szId) override;
  char* GetReactionPhase(const char* p_szId) override;
  CAPEOPEN100::Business::PhyProp::Reactions::CapeReactionRateBasis GetReactionRateBasis(
      const char* p_szId) override;
  char* GetReactionConcBasis(const char* p_szId) override;
  char* GetBaseReactant(const char* p_szId) override;
  void GetPhaseCompounds(const char* p_szPhase, CORBA::Long& p_lCompNo,
                         CapeArrayString_out p_compIds) override;
  CORBA::Object_ptr GetReactionParameters(const char* p_szId) override;

private:
  struct Entry {
    SimulatorReaction m_reaction;
    CORBA::Object_var m_parameters;  // nil until first asked
  };

  // Records the call and answers a copy of the reaction.
  SimulatorReaction enter(const std::string& p_stringOperation, const char* p_szId);
  // Under m_mutex.
  Entry& find(const std::string& p_stringOperation, const std::string& p_stringId);
  SimulatorReaction& last(const SimulatorScriptLine& p_line);

  std::mutex m_mutex;
  std::vector<Entry> m_entries;
  CORBA::Long m_lNumberOfReactions = -1;
  std::string m_stringCallFile;
  bool m_bKeepRecords = true;
};

#endif
