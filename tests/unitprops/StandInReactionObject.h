#ifndef TORVA_TESTS_STAND_IN_REACTION_OBJECT_H
#define TORVA_TESTS_STAND_IN_REACTION_OBJECT_H

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CAPEOPEN100.hh"
#include "CTorvaCorbaServer.h"

// One reaction of the stand-in reaction object.
struct StandInReaction {
  std::string m_stringId;
  CAPEOPEN100::Business::PhyProp::Reactions::CapeReactionType m_eType =
      CAPEOPEN100::Business::PhyProp::Reactions::CAPE_KINETIC;
  std::string m_stringConcBasis = "molarity";
  std::vector<std::string> m_astringCompounds;
  std::vector<double> m_adCoefficients;
  // Answered by GetNumberOfReactionCompounds; -1: the number of compounds.
  CORBA::Long m_iCompoundCount = -1;
  // Reaction parameters in collection order.
  std::vector<std::pair<std::string, CORBA::Any>> m_parameters;

  // A kinetic reaction with Arrhenius parameters and one exponent per compound.
  static StandInReaction kinetic(const std::string& p_stringId,
                                 const std::vector<std::string>& p_astringCompounds,
                                 const std::vector<double>& p_adCoefficients,
                                 const std::vector<double>& p_adExponents, double p_dFactor,
                                 double p_dTemperatureExponent, double p_dActivationEnergy);
  // CH4 + 2 O2 -> CO2 with the exponents 1, 2 and 0, the factor 1.5e10,
  // the temperature exponent 0.5 and the activation energy 2e8.
  static StandInReaction combustion(const std::string& p_stringId);
};

// A simulator's reaction object: scripted reactions and a record of every
// call, as "GetReactionType(r1)". Reaction IDs are looked up without regard
// to letter case; the record keeps them as asked.
class StandInReactionObject
    : public CTorvaCorbaServer<
          POA_CAPEOPEN100::Business::PhyProp::Reactions::ICapeReactionChemistry> {
public:
  typedef CAPEOPEN100::Common::Types::CapeArrayString CapeArrayString;
  typedef CAPEOPEN100::Common::Types::CapeArrayDouble CapeArrayDouble;
  typedef CAPEOPEN100::Common::Types::CapeArrayString_out CapeArrayString_out;

  // Its parameter collection is made and activated at once.
  void addReaction(const StandInReaction& p_reaction);
  // Answered by GetNumberOfReactions in place of the number of reactions.
  void setNumberOfReactions(CORBA::Long p_iCount) { m_iNumberOfReactions = p_iCount; }
  // The operation named runs the thrower instead of answering.
  void raiseOn(const std::string& p_stringOperation, std::function<void()> p_thrower);

  std::vector<std::string> calls() const { return m_astringCalls; }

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
  void GetPhaseCompounds(const char* p_szPhase, CORBA::Long& p_iCompNo,
                         CapeArrayString_out p_compIds) override;
  CORBA::Object_ptr GetReactionParameters(const char* p_szId) override;

private:
  struct Entry {
    StandInReaction m_reaction;
    CORBA::Object_var m_pParameters;
  };
  const Entry& find(const char* p_szId);
  void enter(const std::string& p_stringOperation, const char* p_szId);

  std::vector<Entry> m_entries;
  CORBA::Long m_iNumberOfReactions = -1;
  std::map<std::string, std::function<void()>> m_mapRaise;
  std::vector<std::string> m_astringCalls;
};

#endif
