// Public and private species: the case's species lists, cached per case, and
// the 0/1 matrices between the all-species and the public-species order.
#include <cstring>
#include <string>
#include <vector>

#include "HostStringList.h"
#include "Mirvak.h"
#include "SpeciesCache.h"
#include "SpeciesMatrix.h"
#include "SpeciesSupport.h"

using CAPEOPEN100::Common::Error::ECapeOutOfResources;
using CAPEOPEN100::Common::Error::ECapeSolvingError;

namespace {

// The only two names that getPrivateParameterValue accepts; any other name raises
// ECapeOutOfResources 9.
const char kSpeciesStatus[] = "public-private-species";
const char kSpeciesMapping[] = "public-private-species-mapping";

// The status list pairs each name with the status word after it, so a status word marks the token
// before it as a species name: "(a public b private)" makes a public and b private.
bool isStatusWord(const char* p_szToken) {
  return std::strcmp(p_szToken, "public") == 0 || std::strcmp(p_szToken, "private") == 0;
}

// The species-status or species-mapping list, split into tokens.
char** readSpeciesList(const char* p_szName) {
  char* answer = Mirvak::getPrivateParameterValue(p_szName);
  char** tokens = Mirvak::schemeListToStringArray(answer);
  // The raw answer is freed once it has been split into tokens.
  Mirvak::freeString(answer);
  return tokens;
}

// A list of names read from the case must hold exactly the counted species.
void checkListLength(const HostStringList& p_list, std::size_t p_nExpected, const char* p_szWhat) {
  // For example, 5 names listed against 6 counted fails with a mismatch.
  if (p_list.size() != p_nExpected) {
    SpeciesSupport::failMismatch(Mirvak::format("%zu %s species listed, %zu counted",
                                                p_list.size(), p_szWhat, p_nExpected));
  }
}

void fillPrivateFlags(SpeciesCache& p_cache) {
  // Tokens that are not status words set nothing, so only the names directly before "public" or
  // "private" get a flag.
  HostStringList tokens(readSpeciesList(kSpeciesStatus));
  // A status word has no name before it at position 0.
  for (std::size_t t = 1; t < tokens.size(); ++t) {
    if (std::strcmp(tokens[t], "public") == 0) p_cache.setPrivateFlag(tokens[t - 1], false);
    else if (std::strcmp(tokens[t], "private") == 0) p_cache.setPrivateFlag(tokens[t - 1], true);
  }
  // Marked complete after the scan, so later isSpeciesPrivate calls use the cache until
  // resetSpeciesCaches.
  p_cache.markPrivateFlagsComplete();
}

void fillPublicMapping(SpeciesCache& p_cache) {
  // With status "(a public b private)" and mapping "(b a)": a gets kPublicMark, and b maps to a.
  HostStringList status(readSpeciesList(kSpeciesStatus));
  HostStringList mapping(readSpeciesList(kSpeciesMapping));
  for (std::size_t t = 1; t < status.size(); ++t) {
    const char* name = status[t - 1];
    if (std::strcmp(status[t], "public") == 0) {
      // A public species gets kPublicMark, so that a lookup can tell it apart from a mapped
      // private one; a private species with no pair in the mapping gets no entry here.
      p_cache.setPublicMapping(name, SpeciesCache::kPublicMark);
    } else if (std::strcmp(status[t], "private") == 0) {
      // The last pair wins; a name at the end of the list has no partner.
      for (std::size_t m = 0; m + 1 < mapping.size(); ++m) {
        if (std::strcmp(mapping[m], name) == 0) p_cache.setPublicMapping(name, mapping[m + 1]);
      }
    }
  }
  p_cache.markPublicMappingComplete();
}

}  // namespace

// Clears every cached species list, flag and mapping, so the next query reads them from the solver
// again.
void Mirvak::resetSpeciesCaches() { SpeciesCache::instance().reset(); }

char* Mirvak::getPrivateParameterValue(const char* p_szName) {
  logMessage("Entering Mirvak::getPrivateParameterValue", nullptr);
  const char* query = nullptr;
  // A null name matches neither list and goes to the error, logged as an empty name.
  if (p_szName && std::strcmp(p_szName, kSpeciesStatus) == 0) {
    query = "(co-exec get-species-status)";
  } else if (p_szName && std::strcmp(p_szName, kSpeciesMapping) == 0) {
    query = "(co-exec get-private-species-map)";
  } else {
    logError("ERROR:  Error trying to retrieve private parameter value - parameter "
             "unidentified.  Parameter:   ",
             p_szName ? p_szName : "");
    throw CapeErrors::make<ECapeOutOfResources>(
        9, "Error trying to retrieve private parameter value - parameter unidentified.",
        "Mirvak", "getPrivateParameterValue");
  }
  return copyString(execSchemeVerbatimToString(query));
}

int Mirvak::getNumberOfPublicSpecies() {
  logMessage("Entering Mirvak::getNumberOfPublicSpecies", nullptr);
  try {
    // parseCount turns the answer into an int; any exception from it or from the scheme call
    // becomes ECapeSolvingError 12.
    return SpeciesSupport::parseCount(execSchemeToString("(co-exec co-get-public-species-count)"));
  } catch (...) {
    fail<ECapeSolvingError>(12, "ICapeUnit", "Calculate",
                            "ERROR:  An exception was thrown in Mirvak::getNumberOfPublicSpecies.\n");
  }
}

int Mirvak::getNumberOfPrivateSpecies() {
  logMessage("Entering Mirvak::getNumberOfPrivateSpecies", nullptr);
  try {
    return SpeciesSupport::parseCount(execSchemeToString("(co-exec co-get-private-species-count)"));
  } catch (...) {
    fail<ECapeSolvingError>(12, "ICapeUnit", "Calculate",
                            "ERROR:  An exception was thrown in Mirvak::getNumberOfPrivateSpecies.\n");
  }
}

char** Mirvak::getPublicSpecies() {
  logMessage("Entering Mirvak::getPublicSpecies", nullptr);
  // The answer is kept as a string, so the same text is both logged and split.
  const std::string answer =
      SpeciesSupport::copyAnswer(execSchemeToString("(co-exec co-get-public-species)"));
  logMessage("The public species in the KIRVEN case are:    ", answer.c_str());
  return schemeListToStringArray(answer.c_str());
}

char** Mirvak::getMaterialNames() {
  logMessage("Entering Mirvak::getMaterialNames", nullptr);
  return getPublicSpecies();
}

char** Mirvak::getAllSpecies() {
  logMessage("Entering Mirvak::getAllSpecies", nullptr);
  SpeciesCache& cache = SpeciesCache::instance();
  // Built once per cache. The names before each status word are kept in list order and written as
  // Scheme list text, "(a b)", so the result splits like any other solver answer.
  if (!cache.isAllSpeciesValid()) {
    HostStringList tokens(readSpeciesList(kSpeciesStatus));
    std::string text = "(";
    bool first = true;
    for (std::size_t t = 1; t < tokens.size(); ++t) {
      if (!isStatusWord(tokens[t])) continue;
      if (!first) text += ' ';
      text += tokens[t - 1];
      first = false;
    }
    text += ')';
    cache.setAllSpecies(text);
  }
  return schemeListToStringArray(cache.getAllSpecies().c_str());
}

bool Mirvak::isSpeciesPrivate(const char* p_szSpecies) {
  logMessage("Entering Mirvak::isSpeciesPrivate", nullptr);
  SpeciesCache& cache = SpeciesCache::instance();
  if (!cache.arePrivateFlagsComplete()) fillPrivateFlags(cache);
  // A null species is looked up as an empty name.
  return cache.lookUpPrivateFlag(p_szSpecies ? p_szSpecies : "");
}

char* Mirvak::getMappedPublicSpecie(const char* p_szSpecies) {
  logMessage("Entering Mirvak::getMappedPublicSpecie", nullptr);
  SpeciesCache& cache = SpeciesCache::instance();
  if (!cache.isPublicMappingComplete()) fillPublicMapping(cache);
  const std::string name = p_szSpecies ? p_szSpecies : "";
  const std::string& mapped = cache.lookUpPublicMapping(name);
  // A public species has no mapped partner: this is logged as an error and its own name is
  // returned.
  if (mapped == SpeciesCache::kPublicMark) {
    logError("ERROR:  A mapped public species was requested for a PUBLIC species:  ",
             name.c_str());
    return copyString(name.c_str());
  }
  // mapped refers into the cache, so it is copied before it is returned.
  return copyString(mapped.c_str());
}

namespace SpeciesMatrices {

SpeciesMatrix<float> inlet() {
  Mirvak::logMessage("Entering Mirvak::getInletSpeciesMatrix", nullptr);
  try {
    const int nPriv = Mirvak::getNumberOfPrivateSpecies();
    const int nPub = Mirvak::getNumberOfPublicSpecies();
    // checkCounts checks the two counts and gives the length the all-species list must have.
    const std::size_t nAll = SpeciesSupport::checkCounts(nPub, nPriv);
    HostStringList all(Mirvak::getAllSpecies());
    HostStringList pub(Mirvak::getPublicSpecies());
    checkListLength(all, nAll, "solver");
    checkListLength(pub, static_cast<std::size_t>(nPub), "public");
    // Rows follow the all-species order and columns the public order, with 1 where the names are
    // equal: all (a b c) and public (a c) give rows [1 0], [0 0], [0 1].
    SpeciesMatrix<float> matrix(all.size(), pub.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      for (std::size_t j = 0; j < pub.size(); ++j) {
        matrix.at(i, j) = std::strcmp(all[i], pub[j]) == 0 ? 1.0f : 0.0f;
      }
    }
    return matrix;
  } catch (...) {
    // A failure in the counts, the lists or the length checks becomes ECapeSolvingError 12.
    Mirvak::fail<ECapeSolvingError>(12, "ICapeUnit", "Calculate",
                                    "ERROR:  An unknown exception was caught in "
                                    "Mirvak::getInletSpeciesMatrix... the simulation will now be "
                                    "aborted.\n");
  }
}

SpeciesMatrix<int> outlet() {
  Mirvak::logMessage("Entering Mirvak::getOutletSpeciesMatrix", nullptr);
  try {
    const int nPriv = Mirvak::getNumberOfPrivateSpecies();
    // With no private species, the result is the identity of size nPub, and neither list is read.
    if (nPriv <= 0) {
      const int nPub = Mirvak::getNumberOfPublicSpecies();
      SpeciesSupport::checkCounts(nPub, 0);
      return SpeciesMatrix<int>::identity(static_cast<std::size_t>(nPub));
    }
    const int nPub = Mirvak::getNumberOfPublicSpecies();
    const std::size_t nAll = SpeciesSupport::checkCounts(nPub, nPriv);
    HostStringList all(Mirvak::getAllSpecies());
    HostStringList pub(Mirvak::getPublicSpecies());
    checkListLength(all, nAll, "solver");
    checkListLength(pub, static_cast<std::size_t>(nPub), "public");
    // The inlet layout turned around: rows are public species, columns are all species. A private
    // column also gets 1 in the row of its mapped public species: all (a b), public (a), b private
    // and mapped to a, gives [1 1].
    SpeciesMatrix<int> matrix(pub.size(), all.size());
    for (std::size_t i = 0; i < pub.size(); ++i) {
      for (std::size_t j = 0; j < all.size(); ++j) {
        int entry = 0;
        if (std::strcmp(all[j], pub[i]) == 0) {
          entry = 1;
        } else if (Mirvak::isSpeciesPrivate(all[j])) {
          std::string mapped;
          // takeText puts the returned text into mapped.
          SpeciesSupport::takeText(Mirvak::getMappedPublicSpecie(all[j]), mapped);
          entry = mapped == pub[i] ? 1 : 0;
        }
        matrix.at(i, j) = entry;
      }
    }
    return matrix;
  } catch (...) {
    Mirvak::fail<ECapeSolvingError>(12, "ICapeUnit", "Calculate",
                                    "ERROR:  An unknown exception was caught in "
                                    "Mirvak::getOutleSpeciesMatrix... the simulation will now be "
                                    "aborted.\n");
  }
}

}  // namespace SpeciesMatrices

float* Mirvak::getInletSpeciesMatrix(const char* p_szPort, bool p_bPublicColumns) {
  // The matrix is flattened into a new array by toNewArray.
  return SpeciesMatrices::inlet().toNewArray();
}

int* Mirvak::getOutletSpeciesMatrix() { return SpeciesMatrices::outlet().toNewArray(); }
