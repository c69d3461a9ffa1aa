// Port compositions and species flows: carrying mass fractions and flows
// between the simulator's public species and every species of the case.
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostStringList.h"
#include "Mirvak.h"
#include "SpeciesMatrix.h"
#include "SpeciesSupport.h"

using CAPEOPEN100::Common::Error::ECapeFailedInitialisation;
using CAPEOPEN100::Common::Error::ECapeSolvingError;
using SpeciesSupport::failCalculate;
using SpeciesSupport::failMismatch;

namespace {

// Failure texts for the getters and setters below; failCalculate receives them as they are, and
// kModelPortListFailure is logged with an "ERROR:  " prefix and also raised by failModelPortList.
const char kPortMassFracsFailure[] =
    "ERROR:  There was an error in retrieving the port mass fractions.\n";
const char kSetPortMassFracsFailure[] =
    "ERROR:  There was an error in setting the port mass fractions.\n";
const char kSpeciesMassFlowFailure[] =
    "ERROR:  There was an error in retrieving species mass flow.\n";
const char kSurfaceMassFlowFailure[] =
    "ERROR:  There was an error in retrieving the PDF species mass flow rates.\n";
const char kModelPortListFailure[] =
    "Unknown error getting the list of mass fractions for model port.";
const char kCompositionFailure[] =
    "ERROR:  An unknown exception was caught in Mirvak::getInletSpeciesMatrix...\n";
// Logged just before Abort when a private species' mass fraction reads as -1 while composition
// builds its matrix.
const char kMissingFraction[] =
    "ERROR:  An error was encountered retrieving a mass fraction in "
    "Mirvak::getInletSpeciesMatrix... the simulation will now be aborted.\n";

// Raised inside the methods' catch-alls once the cause has been logged.
struct Abort : std::runtime_error {
  // Abort carries no cause of its own: the catch-all that receives it raises that method's fixed
  // message, so whatever was logged before the throw is the only record of why.
  Abort() : std::runtime_error("aborted") {}
};

// Serves as the catch-all of both model-port methods, so Abort, mismatch errors and any other
// exception inside them all end as ECapeSolvingError code 1 under ICapeUnit/Calculate, after one
// logged line.
[[noreturn]] void failModelPortList() {
  Mirvak::logError((std::string("ERROR:  ") + kModelPortListFailure).c_str(), nullptr);
  throw CapeErrors::make<ECapeSolvingError>(1, kModelPortListFailure, "ICapeUnit", "Calculate");
}

// Takes a float array handed out by the bridge with its count.
std::vector<float> takeFloats(float* p_pfValues, int p_nCount) {
  // The unique_ptr takes the array before the early return, so delete[] runs on every path; a null
  // array or a count of zero or less yields an empty vector.
  std::unique_ptr<float[]> owner(p_pfValues);
  if (!p_pfValues || p_nCount <= 0) return {};
  return std::vector<float>(p_pfValues, p_pfValues + p_nCount);
}

// Converts the values to list text with floatArrayToSchemeList and copies that text into a
// std::string through takeText.
std::string listText(const float* p_pfValues, std::size_t p_nCount) {
  std::string text;
  SpeciesSupport::takeText(
      Mirvak::floatArrayToSchemeList(p_pfValues, static_cast<int>(p_nCount)), text);
  return text;
}

// Mass fraction of species p_szSpecies at the port: its active pollutant's
// entry when it is one (the last match wins), else its value in p_fractions.
float portValue(const char* p_szPort, int p_nPollutants, const char* p_szSpecies,
                float p_fFraction) {
  // Starts from the caller's fraction and returns it unchanged when there are no pollutants,
  // without querying the host.
  float value = p_fFraction;
  if (p_nPollutants <= 0) return value;
  // The active pollutant names and their fractions are fetched again on every call, so composition
  // makes these host calls once per private species it looks up.
  HostStringList names(Mirvak::getActivePollutantNames());
  float* raw = nullptr;
  const int count = Mirvak::getPollutantMassFractions(p_szPort, &raw);
  const std::vector<float> fractions = takeFloats(raw, count);
  // The loop does not stop at a match, so when two names equal the species case-insensitively, the
  // later index decides the value.
  for (std::size_t m = 0; m < names.size(); ++m) {
    if (!Mirvak::isEqualNoCase(names[m], p_szSpecies)) continue;
    // A matching name with no fraction at its index is reported as a mismatch instead of being
    // read past the vector, e.g. names {"no","soot"}, one fraction, species "soot": m = 1 >= 1, so
    // failMismatch is called.
    if (m >= fractions.size()) {
      failMismatch(Mirvak::format("%zu pollutant names, %zu pollutant mass fractions",
                                  names.size(), fractions.size()));
    }
    value = fractions[m];
  }
  return value;
}

// The count must equal the public species count exactly, and a null array passes only when that
// count is zero.
void checkFractionCount(int p_nCount, const float* p_pfFractions, int p_nPublic) {
  if (p_nCount != p_nPublic || (p_nCount > 0 && !p_pfFractions)) {
    failMismatch(Mirvak::format("%d mass fractions given for %d public species", p_nCount,
                                p_nPublic));
  }
}

// Both dimensions must match exactly; a transposed matrix of the same area is still a mismatch.
void checkMatrixSize(std::size_t p_nRows, std::size_t p_nColumns, std::size_t p_nWantedRows,
                     std::size_t p_nWantedColumns) {
  if (p_nRows != p_nWantedRows || p_nColumns != p_nWantedColumns) {
    failMismatch(Mirvak::format("a %zu x %zu species matrix where %zu x %zu was expected", p_nRows,
                                p_nColumns, p_nWantedRows, p_nWantedColumns));
  }
}

}  // namespace

// The port name is spliced unquoted after a quote into host text, so it must pass checkSymbol
// first; the material names are set from the host's own list before the query.
int Mirvak::getPortMassFracs(const char* p_szPort, float** p_ppfOut) {
  logMessage("Entering Mirvak::getPortMassFracs", nullptr);
  if (!SpeciesSupport::checkSymbol(p_szPort)) failCalculate(kPortMassFracsFailure);
  execScheme("(co-set-material-names (co-get-material-names))");
  const std::string answer = SpeciesSupport::copyAnswer(
      execSchemeToString("(co-exec co-get-port-mass-fracs '%s)", p_szPort));
  // "#f" is the host's failure answer; any other text is parsed as a float list, and its count is
  // returned with the array placed in *p_ppfOut.
  if (answer == "#f") failCalculate(kPortMassFracsFailure);
  return schemeListToFloatArray(answer.c_str(), p_ppfOut);
}

namespace SpeciesMatrices {

// Builds an nAll x (nPub + 1) matrix that turns the public fractions, with a trailing constant 1,
// into fractions for every species; rows follow getAllSpecies and the last column holds constants.
SpeciesMatrix<float> composition(const char* p_szPort) {
  Mirvak::logMessage("Entering Mirvak::getInletSpeciesMatrix", nullptr);
  try {
    const int nPriv = Mirvak::getNumberOfPrivateSpecies();
    // With no private species, the result is the nPub x nPub identity with no constant column;
    // setPortMassFracs calls this only when private species exist.
    if (nPriv <= 0) {
      const int nPub = Mirvak::getNumberOfPublicSpecies();
      SpeciesSupport::checkCounts(nPub, 0);
      return SpeciesMatrix<float>::identity(static_cast<std::size_t>(nPub));
    }
    const int nPub = Mirvak::getNumberOfPublicSpecies();
    const int nPoll = Mirvak::getNumPollutants();
    // checkCounts validates the two counts and returns the total used as the row count.
    const std::size_t nAll = SpeciesSupport::checkCounts(nPub, nPriv);
    // With the PDF model enabled, port fractions are not read and the matrix holds only the 1
    // entries for public species, with no constant terms.
    const bool pdf = Mirvak::isPDFModelEnabled();
    std::vector<float> current;
    if (!pdf) {
      float* raw = nullptr;
      const int count = Mirvak::getPortMassFracs(p_szPort, &raw);
      current = takeFloats(raw, count);
    }
    HostStringList all(Mirvak::getAllSpecies());
    HostStringList pub(Mirvak::getPublicSpecies());
    if (all.size() != nAll || pub.size() != static_cast<std::size_t>(nPub)) {
      failMismatch(Mirvak::format("%zu solver and %zu public species listed, %zu and %d counted",
                                  all.size(), pub.size(), nAll, nPub));
    }
    // current is indexed by species position up to nAll - 1, so a shorter list is rejected before
    // the loops.
    if (!pdf && current.size() < nAll) {
      failMismatch(Mirvak::format("%zu mass fractions at the port for %zu species",
                                  current.size(), nAll));
    }
    // The constant column comes right after the public columns, at index pub.size().
    const std::size_t constant = pub.size();
    SpeciesMatrix<float> matrix(nAll, constant + 1);
    for (std::size_t i = 0; i < nAll; ++i) {
      for (std::size_t j = 0; j < constant; ++j) {
        // Names are compared case-sensitively here, unlike the case-insensitive pollutant match in
        // portValue.
        if (std::strcmp(all[i], pub[j]) != 0) continue;
        matrix.at(i, j) = 1.0f;
        if (pdf) continue;
        // The private species folded onto this public one keep their own
        // fractions; the public one gets what is left.
        for (std::size_t k = 0; k < nAll; ++k) {
          // Every public match scans all species, so this loop makes host calls on the order of
          // nAll squared.
          if (!Mirvak::isSpeciesPrivate(all[k])) continue;
          std::string mapped;
          SpeciesSupport::takeText(Mirvak::getMappedPublicSpecie(all[k]), mapped);
          if (mapped != pub[j]) continue;
          const float value = portValue(p_szPort, nPoll, all[k], current[k]);
          // A fraction of exactly -1 is taken to mean the fraction could not be found, and the
          // whole composition is aborted.
          if (value == -1.0f) {
            Mirvak::logError(kMissingFraction, nullptr);
            throw Abort();
          }
          // Example: public A and private B and C both mapped to A, with port fractions 0.2 and
          // 0.1, give row A = 1 at A's column and -0.3 in the constant column, so A becomes x_A -
          // 0.3.
          matrix.at(i, constant) -= value;
        }
      }
    }
    // Each private row keeps zero public coefficients and its own current fraction as its
    // constant, so in the example B stays 0.2 and C stays 0.1 whatever public values are applied.
    if (!pdf) {
      for (std::size_t i = 0; i < nAll; ++i) {
        if (Mirvak::isSpeciesPrivate(all[i])) {
          matrix.at(i, constant) = portValue(p_szPort, nPoll, all[i], current[i]);
        }
      }
    }
    return matrix;
  } catch (...) {
    failCalculate(kCompositionFailure);
  }
}

}  // namespace SpeciesMatrices

// The array comes from SpeciesMatrix::toNewArray, and the caller owns it.
float* Mirvak::getInletSpeciesMatrix(const char* p_szPort) {
  return SpeciesMatrices::composition(p_szPort).toNewArray();
}

// Expands public fractions to every species through composition, writes them to the port, then
// writes the active pollutants' fractions separately.
void Mirvak::setPortMassFracs(const char* p_szPort, const float* p_pfFractions, int p_nCount) {
  logMessage("Entering Mirvak::setPortMassFracs", nullptr);
  if (!SpeciesSupport::checkSymbol(p_szPort)) failCalculate(kSetPortMassFracsFailure);
  const int nPriv = getNumberOfPrivateSpecies();
  const int nPub = getNumberOfPublicSpecies();
  const std::size_t nAll = SpeciesSupport::checkCounts(nPub, nPriv);
  checkFractionCount(p_nCount, p_pfFractions, nPub);
  // The inputs are checked as finite before any arithmetic, and the result is checked again after
  // the matrix product.
  if (!SpeciesSupport::checkFinite(p_pfFractions, p_nCount)) failCalculate(kSetPortMassFracsFailure);

  std::vector<float> fractions;
  if (nPriv > 0) {
    std::vector<float> extended(p_pfFractions, p_pfFractions + p_nCount);
    // The appended 1 multiplies the constant column, so each row's sum is its public coefficients
    // times the inputs plus its constant.
    extended.push_back(1.0f);
    const SpeciesMatrix<float> matrix = SpeciesMatrices::composition(p_szPort);
    checkMatrixSize(matrix.rows(), matrix.columns(), nAll, extended.size());
    fractions.resize(matrix.rows());
    for (std::size_t i = 0; i < matrix.rows(); ++i) {
      float sum = 0.0f;
      for (std::size_t j = 0; j < extended.size(); ++j) sum += matrix.at(i, j) * extended[j];
      // Each row sum goes through floorFraction before it is stored.
      fractions[i] = SpeciesSupport::floorFraction(sum);
    }
  } else {
    fractions.assign(p_pfFractions, p_pfFractions + p_nCount);
  }
  if (!SpeciesSupport::checkFinite(fractions.data(), static_cast<int>(fractions.size()))) {
    failCalculate(kSetPortMassFracsFailure);
  }
  // The fractions go to the host as list text, with a trailing 0 argument.
  execScheme("(co-exec co-set-port-mass-fracs '%s %s %d)", p_szPort,
             listText(fractions.data(), fractions.size()).c_str(), 0);

  const int nPoll = getNumPollutants();
  if (nPoll == 0) return;
  // With pollutants present, their count must be positive and no larger than the species count,
  // since they are located at the end of the species list.
  if (nPoll < 0 || static_cast<std::size_t>(nPoll) > fractions.size()) {
    failMismatch(Mirvak::format("%d pollutants counted for %zu species", nPoll, fractions.size()));
  }
  float* raw = nullptr;
  const int count = getPollutantMassFractions(p_szPort, &raw);
  std::vector<float> pollutants = takeFloats(raw, count);
  HostStringList all(getAllSpecies());
  if (pollutants.size() < static_cast<std::size_t>(nPoll) || all.size() != fractions.size()) {
    failMismatch(Mirvak::format("%zu pollutant mass fractions for %d pollutants, %zu of %zu "
                                "species listed",
                                pollutants.size(), nPoll, all.size(), fractions.size()));
  }
  // Only the first nPoll of the host's current pollutant fractions are kept; each is then replaced
  // or left as it is.
  pollutants.resize(static_cast<std::size_t>(nPoll));
  for (std::size_t m = 0; m < pollutants.size(); ++m) {
    // Pollutants are taken to be the last nPoll species in the getAllSpecies order, e.g. 10
    // species and 3 pollutants put m = 0 at position 7.
    const std::size_t position = fractions.size() - pollutants.size() + m;
    // Public pollutants take the fraction just written, while private pollutants keep the value
    // the host already held.
    if (!isSpeciesPrivate(all[position])) pollutants[m] = fractions[position];
  }
  if (!SpeciesSupport::checkFinite(pollutants.data(), nPoll)) failCalculate(kSetPortMassFracsFailure);
  execScheme("(co-exec co-set-port-pollutant-mass-fracs '%s %s)", p_szPort,
             listText(pollutants.data(), pollutants.size()).c_str());
}

// Maps public fractions to every species through SpeciesMatrices::inlet, which has no constant
// column, and returns the result as list text from floatArrayToSchemeList.
char* Mirvak::getInletModelPortMassFracs(const char* p_szPort, const float* p_pfFractions,
                                         int p_nCount) {
  logMessage("Entering Mirvak::getInletModelPortMassFracs", nullptr);
  try {
    const int nPriv = getNumberOfPrivateSpecies();
    const int nPub = getNumberOfPublicSpecies();
    const std::size_t nAll = SpeciesSupport::checkCounts(nPub, nPriv);
    checkFractionCount(p_nCount, p_pfFractions, nPub);
    // Non-finite inputs abort, and the catch-all turns every failure into failModelPortList.
    if (!SpeciesSupport::checkFinite(p_pfFractions, p_nCount)) throw Abort();
    std::vector<float> fractions;
    if (nPriv > 0) {
      const SpeciesMatrix<float> matrix = SpeciesMatrices::inlet();
      checkMatrixSize(matrix.rows(), matrix.columns(), nAll, static_cast<std::size_t>(p_nCount));
      fractions.resize(matrix.rows());
      for (std::size_t i = 0; i < matrix.rows(); ++i) {
        float sum = 0.0f;
        for (std::size_t j = 0; j < matrix.columns(); ++j) sum += matrix.at(i, j) * p_pfFractions[j];
        fractions[i] = SpeciesSupport::floorFraction(sum);
      }
    } else {
      // Without private species, the public fractions are already the full species list and pass
      // through unchanged.
      fractions.assign(p_pfFractions, p_pfFractions + p_nCount);
    }
    return floatArrayToSchemeList(fractions.data(), static_cast<int>(fractions.size()));
  } catch (...) {
    failModelPortList();
  }
}

// Writes mass fractions into a model port's rpvar named cape-open/<model>/<port>/mass-fracs, but
// only when the case already defines that rpvar.
void Mirvak::setModelPortMassFracs(const char* p_szModel, const char* p_szPort,
                                   const float* p_pfFractions, int p_nCount) {
  logMessage("Entering Mirvak::setModelPortMassFracs", nullptr);
  try {
    if (!p_szModel || !p_szPort) throw Abort();
    const std::string name =
        std::string("cape-open/") + p_szModel + "/" + p_szPort + "/mass-fracs";
    // The name is spliced after a quote into host commands, so it must form a symbol.
    if (!SpeciesSupport::checkSymbol(name.c_str())) throw Abort();
    std::string answer;
    const std::string query = "(co-rpvar-exist? '" + name + ")";
    // The text interface's answer comes without its closing line break.
    if (!SpeciesSupport::takeText(doMenuCommandToString(query.c_str()), answer) ||
        answer != "#t") {
      // A missing rpvar is only a warning, and the method returns without writing anything.
      logMessage("WARNING:  The rpvar for this model port inlet was not found in the KIRVEN "
                 "case:  ",
                 p_szPort);
      return;
    }
    logMessage("The rpvar for this model port inlet was found in the KIRVEN case:  ", p_szPort);
    std::string list;
    if (getNumberOfPrivateSpecies() <= 0) {
      // Without private species, the count is only required to be non-negative and is not compared
      // with the public species count; the values are written as given.
      if (p_nCount < 0 || (p_nCount > 0 && !p_pfFractions)) throw Abort();
      if (!SpeciesSupport::checkFinite(p_pfFractions, p_nCount)) throw Abort();
      list = listText(p_pfFractions, static_cast<std::size_t>(p_nCount));
    } else {
      // With private species, the list is expanded through getInletModelPortMassFracs, which
      // applies its own checks.
      SpeciesSupport::takeText(getInletModelPortMassFracs(p_szPort, p_pfFractions, p_nCount), list);
    }
    // The whole list text is set in one rpsetvar command.
    doMenuCommand(("(rpsetvar '" + name + " " + list + ")\n").c_str());
  } catch (...) {
    failModelPortList();
  }
}

// Reads the per-species fractions stored on a model port and collapses them to public species with
// the outlet matrix.
int Mirvak::getModelPortMassFracs(const char* p_szPort, float** p_ppfOut) {
  logMessage("Entering Mirvak::getModelPortMassFracs", nullptr);
  const std::string port = p_szPort ? p_szPort : "";
  const std::string uninitialised = "ERROR:  There was an error in retrieving the " + port +
                                    " model port mass fractions.\nModel port mass fractions are "
                                    "probably uninitialized in the case file.\n";
  if (!SpeciesSupport::checkSymbol(p_szPort)) {
    // An invalid port name is reported with the same uninitialised-fractions message and code 12
    // as a "#f" answer.
    fail<ECapeFailedInitialisation>(12, "ICapeUnit", "Calculate", uninitialised.c_str());
  }
  const std::string answer = SpeciesSupport::copyAnswer(
      execSchemeToString("(co-exec co-get-model-port-mass-fracs '%s)", p_szPort));
  if (answer == "#f") {
    fail<ECapeFailedInitialisation>(12, "ICapeUnit", "Calculate", uninitialised.c_str());
  }
  const int nPub = getNumberOfPublicSpecies();
  const int nPriv = getNumberOfPrivateSpecies();
  const std::size_t nAll = SpeciesSupport::checkCounts(nPub, nPriv);
  const SpeciesMatrix<int> outlet = SpeciesMatrices::outlet();
  const std::vector<float> fractions = SpeciesSupport::parseFloats(answer.c_str());
  // The stored list must hold exactly one fraction per species; the three log lines give both
  // counts before the exception is raised.
  if (fractions.size() != nAll) {
    const std::string message =
        "ERROR:  There was an error in retrieving the " + port +
        " model port mass fractions.\nThe number of species in the Kirven case does not equal "
        "the number of mass fractions in the rpvar.\n";
    logError(message.c_str(), nullptr);
    logError(format("The total number of species in the KIRVEN case is %zu", nAll).c_str(),
             nullptr);
    logError(format("The number of species in the mass-fracs rpvar is %zu", fractions.size()).c_str(),
             nullptr);
    throw CapeErrors::make<ECapeFailedInitialisation>(12, message.c_str(), "ICapeUnit",
                                                      "Calculate - getModelPortMassFracs");
  }
  // The outlet matrix must be nPub x nAll; each public fraction sums every species weighted by its
  // entry, e.g. row [1,1,1] over {0.5,0.2,0.1} gives 0.8.
  checkMatrixSize(outlet.rows(), outlet.columns(), static_cast<std::size_t>(nPub), nAll);
  std::vector<float> publicFractions(outlet.rows(), 0.0f);
  for (std::size_t i = 0; i < outlet.rows(); ++i) {
    for (std::size_t j = 0; j < nAll; ++j) publicFractions[i] += outlet.at(i, j) * fractions[j];
  }
  // Handed out as the list text carries them.
  const std::string text = listText(publicFractions.data(), publicFractions.size());
  // The result passes through list text and schemeListToFloatArray, so it is allocated the same
  // way as getPortMassFracs' output.
  return schemeListToFloatArray(text.c_str(), p_ppfOut);
}

// Builds a mass flow for every species, from per-species surface integrals under the PDF model or
// from the port answer otherwise, then collapses the flows to public species.
int Mirvak::getSpeciesMassFlow(const char* p_szPort, float** p_ppfOut) {
  logMessage("Entering Mirvak::getSpeciesMassFlow", nullptr);
  if (!SpeciesSupport::checkSymbol(p_szPort)) failCalculate(kSpeciesMassFlowFailure);
  const std::string answer = SpeciesSupport::copyAnswer(
      execSchemeToString("(co-exec co-get-species-mass-flow '%s)", p_szPort));
  const int nPoll = getNumPollutants();
  // A "#f" answer fails even under the PDF model, which does not use the answer text.
  if (answer == "#f") failCalculate(kSpeciesMassFlowFailure);
  const int nPub = getNumberOfPublicSpecies();
  const int nPriv = getNumberOfPrivateSpecies();
  const std::size_t nAll = SpeciesSupport::checkCounts(nPub, nPriv);
  std::vector<float> flows(nAll, 0.0f);

  if (isPDFModelEnabled()) {
    HostStringList all(getAllSpecies());
    if (all.size() != nAll) {
      failMismatch(Mirvak::format("%zu species listed, %zu counted", all.size(), nAll));
    }
    // Under the PDF model, each species' flow comes from the surface overload below, one host
    // report per species.
    for (std::size_t i = 0; i < nAll; ++i) flows[i] = getSpeciesMassFlow(p_szPort, all[i]);
  } else {
    const std::vector<float> values = SpeciesSupport::parseFloats(answer.c_str());
    // One species before the pollutants takes the balance.
    if (values.size() < nAll || nPoll < 0 || static_cast<std::size_t>(nPoll) >= nAll) {
      failMismatch(Mirvak::format("%zu species mass flows and %d pollutants for %zu species",
                                  values.size(), nPoll, nAll));
    }
    // Example: nAll = 10 and nPoll = 3 give balance = 6, so species 0-5 take parsed flows, species
    // 6 takes the remainder, and species 7-9 take the pollutant flows.
    const std::size_t balance = nAll - static_cast<std::size_t>(nPoll) - 1;
    // The port's total is taken as an absolute value, so the direction of the flow does not affect
    // the remainder.
    const float total = std::fabs(getPortVariable(p_szPort, "massFlow"));
    float sum = 0.0f;
    for (std::size_t k = 0; k < balance; ++k) {
      flows[k] = SpeciesSupport::clipFlow(values[k]);
      sum += flows[k];
    }
    if (nPoll != 0) {
      float* raw = nullptr;
      const int count = getPollutantMassFlows(p_szPort, &raw);
      const std::vector<float> pollutants = takeFloats(raw, count);
      if (pollutants.size() < static_cast<std::size_t>(nPoll)) {
        failMismatch(Mirvak::format("%zu pollutant mass flows for %d pollutants",
                                    pollutants.size(), nPoll));
      }
      // Pollutant flows come from the separate pollutant query, so parsed values at and after
      // index balance are not used.
      for (std::size_t m = 0; m < static_cast<std::size_t>(nPoll); ++m) {
        flows[balance + 1 + m] = SpeciesSupport::clipFlow(pollutants[m]);
        sum += flows[balance + 1 + m];
      }
    }
    const float rest = total - sum;
    // The remainder is clamped at zero, e.g. a total of 2.0 against parsed flows summing to 2.3
    // leaves the balance species at 0.
    flows[balance] = rest < 0.0f ? 0.0f : rest;
  }

  std::vector<float> publicFlows;
  if (nPriv > 0) {
    // Only with private species are the flows summed onto public species through the outlet
    // matrix; otherwise the full list is returned as it is.
    const SpeciesMatrix<int> outlet = SpeciesMatrices::outlet();
    checkMatrixSize(outlet.rows(), outlet.columns(), static_cast<std::size_t>(nPub), nAll);
    publicFlows.assign(outlet.rows(), 0.0f);
    for (std::size_t i = 0; i < outlet.rows(); ++i) {
      for (std::size_t j = 0; j < nAll; ++j) publicFlows[i] += outlet.at(i, j) * flows[j];
    }
  } else {
    publicFlows = flows;
  }
  // One extra zeroed element keeps the allocation non-empty when there are no species; the
  // returned count excludes it.
  float* out = new float[publicFlows.size() + 1]();
  std::copy(publicFlows.begin(), publicFlows.end(), out);
  *p_ppfOut = out;
  return static_cast<int>(publicFlows.size());
}

// Runs a text-interface flow-rate report for one surface and species, and reads the number that
// follows the surface's name in the output.
float Mirvak::getSpeciesMassFlow(const char* p_szSurface, const char* p_szSpecies) {
  logMessage("Entering Mirvak::getSpeciesMassFlow", nullptr);
  try {
    std::string surface;
    std::string species;
    // Both names are escaped before they go into the command text, and a name that cannot be
    // escaped aborts.
    if (!SpeciesSupport::escapeOrLog(p_szSurface, surface) ||
        !SpeciesSupport::escapeOrLog(p_szSpecies, species)) {
      throw Abort();
    }
    const std::string command =
        "report surface-integrals flowrate \n" + surface + "\n()\n" + species + "\nno\n";
    // The host's echo does not repeat the escape backslashes.
    const int escapes = static_cast<int>(surface.size() - std::strlen(p_szSurface) +
                                         species.size() - std::strlen(p_szSpecies));
    std::string output;
    if (!SpeciesSupport::takeText(doMenuCommandToString(command.c_str(), escapes), output)) {
      throw Abort();
    }
    // The last occurrence of the unescaped surface name is used, so the echoed command text before
    // the result line is skipped.
    const std::size_t name = output.rfind(p_szSurface);
    if (name == std::string::npos) throw Abort();
    std::string rest = output.substr(name + std::strlen(p_szSurface));
    if (rest.empty()) throw Abort();
    // One separator character after the name is dropped, and the value runs to the end of that
    // line, e.g. "inlet 0.25\n..." gives "0.25".
    rest.erase(0, 1);
    rest = rest.substr(0, rest.find('\n'));
    return SpeciesSupport::clipFlow(static_cast<float>(SpeciesSupport::parseNumber(rest.c_str())));
  } catch (...) {
    failCalculate(kSurfaceMassFlowFailure);
  }
}

// The host's name list comes back as a string array; portValue takes it into a HostStringList.
char** Mirvak::getActivePollutantNames() {
  logMessage("Entering Mirvak::getActivePollutantNames", nullptr);
  return schemeListToStringArray(execSchemeToString("(co-exec co-get-active-pollutant-names)"));
}

int Mirvak::getNumPollutants() {
  logMessage("Entering Mirvak::getNumPollutants", nullptr);
  // parseCount turns the host's answer into the pollutant count that the methods above check and
  // use.
  return SpeciesSupport::parseCount(execSchemeToString("(co-exec co-get-pollutant-count)"));
}

// Here the port is passed as a quoted string rather than a symbol, so it is escaped instead of
// symbol-checked; an escape failure returns 0 and leaves *p_ppfOut untouched.
int Mirvak::getPollutantMassFlows(const char* p_szPort, float** p_ppfOut) {
  logMessage("Entering Mirvak::getPollutantMassFlows for Outlet:  ", p_szPort);
  std::string port;
  if (!SpeciesSupport::escapeOrLog(p_szPort, port)) return 0;
  const std::string answer = SpeciesSupport::copyAnswer(
      execSchemeToString("(co-exec co-get-pollutant-mass-flow \"%s\")", port.c_str()));
  // The raw answer is logged before parsing.
  logMessage("Pollutant flow rates returned in kg/s:  ", answer.c_str());
  return schemeListToFloatArray(answer.c_str(), p_ppfOut);
}

// Behaves like getPollutantMassFlows but for inlet fractions; on a 0 return, callers that passed a
// null pointer get an empty vector from takeFloats.
int Mirvak::getPollutantMassFractions(const char* p_szPort, float** p_ppfOut) {
  logMessage("Entering Mirvak::getPollutantMassFractions for Inlet:  ", p_szPort);
  std::string port;
  if (!SpeciesSupport::escapeOrLog(p_szPort, port)) return 0;
  const std::string answer = SpeciesSupport::copyAnswer(
      execSchemeToString("(co-exec co-get-port-pollutant-mass-fracs \"%s\")", port.c_str()));
  logMessage("The mass fractions of pollutants returned are:  ", answer.c_str());
  return schemeListToFloatArray(answer.c_str(), p_ppfOut);
}
