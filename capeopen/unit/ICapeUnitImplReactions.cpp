// Kinetic reactions of the simulator's reaction object passed to the
// solver case as soon as the simulator hands the object over.
#include "ICapeUnitImpl.h"

#include <cmath>
#include <string>
#include <vector>

#include "Mirvak.h"

using CAPEOPEN100::Business::PhyProp::Reactions::CAPE_KINETIC;
using CAPEOPEN100::Business::PhyProp::Reactions::CapeReactionType;
using CAPEOPEN100::Business::PhyProp::Reactions::ICapeReactionChemistry;
using CAPEOPEN100::Common::Collection::ICapeCollection;
using CAPEOPEN100::Common::Collection::ICapeCollection_ptr;
using CAPEOPEN100::Common::Error::ECapeOutOfResources;
using CAPEOPEN100::Common::Error::ECapeUnknown;
using CAPEOPEN100::Common::Parameter::ICapeParameter;
using CAPEOPEN100::Common::Parameter::ICapeParameter_var;
using CAPEOPEN100::Common::Types::CapeArrayDouble_var;
using CAPEOPEN100::Common::Types::CapeArrayString_var;

namespace {

// The solver takes at most this many reactions in one transfer.
const CORBA::Long kMaxReactions = 256;
// Exponents from this value up stand for "no exponent".
const double kNoExponent = 1e35;

// Lowercases ASCII letters only and treats a null pointer as an empty text.
std::string lowerCase(const char* p_szText) {
  std::string text = p_szText ? p_szText : "";
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A text the bridge could not place in a command would be dropped there
// while the reaction count still counted it.
bool isSendable(const char* p_szText) {
  // Only the success of escaping matters here; the escaped text itself is thrown away.
  std::string escaped;
  return Mirvak::escapeSchemeString(p_szText, escaped);
}

// The double value of a named reaction parameter; a parameter the
// reaction lacks, or one holding something else, cannot be passed on.
double reactionParameter(ICapeUnitImpl& p_unit, ICapeCollection_ptr p_pParameters,
                         const std::string& p_stringName) {
  // A nil collection, or an item that does not narrow to a parameter, is reported as "is missing".
  ICapeParameter_var parameter;
  if (!CORBA::is_nil(p_pParameters)) {
    CORBA::Object_var item = p_pParameters->ItemByName(p_stringName.c_str());
    parameter = ICapeParameter::_narrow(item.in());
  }
  std::string problem = "is missing";
  double value = 0.0;
  if (!CORBA::is_nil(parameter.in())) {
    CORBA::Any_var any = parameter->GetValue();
    // Extraction succeeds only when the Any holds a double; otherwise the error says "holds no
    // double".
    if (any.in() >>= value) return value;
    problem = "holds no double";
  }
  const std::string message =
      "ERROR:  The reaction parameter " + p_stringName + " " + problem + ".";
  p_unit.log(0, message.c_str());
  throw ECapeUnknown(13, message.c_str(), "", "ICapeUnit", "SetReactionObject", "");
}

}  // namespace

// Any object that does not narrow to reaction chemistry leaves the member nil, so nothing is sent,
// and the previously held object is replaced.
void ICapeUnitImpl::SetReactionObject(CORBA::Object_ptr p_pReactionObject) {
  log(3, "Entering ICapeUnitImpl::SetReactionObject");
  m_pCapeReactionChemistry = ICapeReactionChemistry::_narrow(p_pReactionObject);
  if (!CORBA::is_nil(m_pCapeReactionChemistry.in())) setStreamReactions();
}

void ICapeUnitImpl::setStreamReactions() {
  log(3, "Entering ICapeUnitImpl::setStreamReactions");
  // A nil reaction object returns before anything is logged or sent.
  if (CORBA::is_nil(m_pCapeReactionChemistry.in())) return;

  // Every reaction error leaves the reactions sent so far in the case and
  // sends no count.
  auto fail = [this](const std::string& p_stringMessage) {
    log(0, p_stringMessage.c_str());
    throw ECapeUnknown(13, p_stringMessage.c_str(), "", "ICapeUnit", "SetReactionObject", "");
  };

  // With no reactions, the function returns without sending a reaction count.
  const CORBA::Long count = m_pCapeReactionChemistry->GetNumberOfReactions();
  if (count <= 0) return;
  // More than 256 reactions throws an out-of-resources error before any reaction is sent.
  if (count > kMaxReactions) {
    const std::string message =
        Mirvak::format("ERROR:  The reaction object holds %d reactions; KIRVEN takes at most %d.",
                       count, kMaxReactions);
    log(0, message.c_str());
    throw ECapeOutOfResources(13, message.c_str(), "", "ICapeUnit", "SetReactionObject", "", 0.0,
                              0.0, 0.0, "");
  }
  CapeArrayString_var ids = m_pCapeReactionChemistry->GetReactionsIds();
  // Fewer IDs than reactions fails the transfer; extra IDs are ignored.
  if (ids->length() < static_cast<CORBA::ULong>(count)) {
    fail(Mirvak::format("ERROR:  The reaction object reports %d reactions but lists %u IDs.", count,
                        static_cast<unsigned>(ids->length())));
  }
  std::vector<std::string> lowerIds;
  // IDs are lowercased first, and the lowercased form is used both to query the reaction object
  // and to send to the solver.
  for (CORBA::Long r = 0; r < count; ++r) lowerIds.push_back(lowerCase(ids[r].in()));

  int kinetic = 0;
  for (const std::string& idText : lowerIds) {
    const char* id = idText.c_str();
    CORBA::String_var unusedBasis = m_pCapeReactionChemistry->GetReactionConcBasis(id);
    const CapeReactionType type = m_pCapeReactionChemistry->GetReactionType(id);
    CORBA::Object_var parameters = m_pCapeReactionChemistry->GetReactionParameters(id);
    // The member is replaced for every reaction, kinetic or not, and getReactionParameter reads
    // it; it must be set before the exponent and Arrhenius lookups below.
    m_pCapeCollectionReactionParameters = ICapeCollection::_narrow(parameters.in());
    // Reactions that are not kinetic are skipped and are not counted.
    if (type != CAPE_KINETIC) continue;

    // The count rises before this reaction's checks, but any failure throws, so the count is never
    // sent.
    ++kinetic;
    CORBA::String_var unusedPhase = m_pCapeReactionChemistry->GetReactionPhase(id);
    const CORBA::Long compounds = m_pCapeReactionChemistry->GetNumberOfReactionCompounds(id);
    CORBA::String_var unusedBaseReactant = m_pCapeReactionChemistry->GetBaseReactant(id);
    CORBA::String_var basis = m_pCapeReactionChemistry->GetReactionConcBasis(id);
    if (!isSendable(id) || !isSendable(basis.in())) {
      fail("ERROR:  The reaction " + idText +
           " cannot be passed to KIRVEN: its ID or "
           "concentration basis holds a character KIRVEN cannot take.");
    }
    // The concentration basis is sent even for a kinetic reaction with no compounds; that reaction
    // is still counted but sends no compounds or Arrhenius parameters.
    Mirvak::initConcBasis(id, basis.in());
    if (compounds <= 0) continue;

    CapeArrayString_var names;
    CAPEOPEN100::Common::Types::CapeArrayDouble_var charges;
    CapeArrayString_var casNumbers;
    m_pCapeReactionChemistry->GetReactionCompoundIds(id, names.out(), charges.out(),
                                                     casNumbers.out());
    CapeArrayDouble_var coefficients = m_pCapeReactionChemistry->GetStoichiometricCoefficients(id);
    const CORBA::ULong expected = static_cast<CORBA::ULong>(compounds);
    if (names->length() != expected || coefficients->length() != expected) {
      fail(
          Mirvak::format("ERROR:  The reaction %s has %d compounds, but the reaction object "
                         "gives %u compound IDs and %u stoichiometric coefficients.",
                         id, compounds, static_cast<unsigned>(names->length()),
                         static_cast<unsigned>(coefficients->length())));
    }
    // Reads ConcentrationExponents0, 1 and so on up to compounds - 1 into
    // m_adConcentrationExponents, and throws at the first missing one.
    setConcExponents(m_pCapeCollectionReactionParameters.in(), compounds);

    struct Line {
      const char* m_szCompound;
      float m_fCoefficient;
      float m_fExponent;
    };
    std::vector<Line> reactants;
    std::vector<Line> products;
    for (CORBA::ULong j = 0; j < expected; ++j) {
      // An exponent of 1e35 or more is sent as 0.0.
      const double exponent =
          m_adConcentrationExponents[j] >= kNoExponent ? 0.0 : m_adConcentrationExponents[j];
      const double coefficient = coefficients[j];
      // The sign decides the side and only the magnitude is sent. For example, -2 becomes a
      // reactant with coefficient 2, while 0 counts as a product. A value too large for float
      // becomes infinite and fails the check below.
      const Line line{names[j].in(), static_cast<float>(std::fabs(coefficient)),
                      static_cast<float>(exponent)};
      if (!isSendable(line.m_szCompound) || !std::isfinite(line.m_fCoefficient) ||
          !std::isfinite(line.m_fExponent)) {
        fail("ERROR:  The compound " + std::string(line.m_szCompound) + " of the reaction " +
             idText + " cannot be passed to KIRVEN: its name or its numbers cannot be sent.");
      }
      (coefficient < 0.0 ? reactants : products).push_back(line);
    }
    // Every compound has been checked before this point, and all reactants are sent before any
    // product.
    for (const Line& line : reactants) {
      Mirvak::setReactionReactant(id, line.m_szCompound, line.m_fCoefficient, line.m_fExponent);
    }
    for (const Line& line : products) {
      Mirvak::setReactionProduct(id, line.m_szCompound, line.m_fCoefficient, line.m_fExponent);
    }

    // The parameters are read in this order but sent as factor, activation energy, then
    // temperature exponent.
    const double factor = getReactionParameter("PreexponentialFactor");
    const double temperatureExponent = getReactionParameter("TemperatureExponent");
    const double activationEnergy = getReactionParameter("ActivationEnergy");
    if (!std::isfinite(factor) || !std::isfinite(temperatureExponent) ||
        !std::isfinite(activationEnergy)) {
      fail("ERROR:  The Arrhenius parameters of the reaction " + idText +
           " cannot be passed to KIRVEN: one of them is not a finite number.");
    }
    Mirvak::setReactionParameters(id, factor, activationEnergy, temperatureExponent);
  }
  // The count is sent only after every reaction has passed its checks.
  Mirvak::setNumberOfReactions(kinetic);
}

// The array only grows, so entries beyond p_iCount left from an earlier reaction stay in place; a
// count of zero or less reads nothing.
void ICapeUnitImpl::setConcExponents(ICapeCollection_ptr p_pParameters, int p_iCount) {
  log(3, "Entering ICapeUnitImpl::setConcExponents");
  for (int k = 0; k < p_iCount; ++k) {
    const double value =
        reactionParameter(*this, p_pParameters, "ConcentrationExponents" + std::to_string(k));
    m_adConcentrationExponents.length(static_cast<CORBA::ULong>(k) + 1);
    m_adConcentrationExponents[static_cast<CORBA::ULong>(k)] = value;
  }
}

// Looks the name up in the collection most recently stored by setStreamReactions; a null name is
// looked up as an empty text.
double ICapeUnitImpl::getReactionParameter(const char* p_szName) {
  log(3, "Entering ICapeUnitImpl::getReactionParameter");
  return reactionParameter(*this, m_pCapeCollectionReactionParameters.in(),
                           p_szName ? p_szName : "");
}
