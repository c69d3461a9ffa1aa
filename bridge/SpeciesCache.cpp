/*
 * Keeps one function-local static cache of what one case's species lists yield: the all-species
 * text with its valid flag, and two maps (private flags and public mappings), each with a
 * completeness flag that only the callers set. reset empties all three and clears every flag.
 */
#include "SpeciesCache.h"

const char* const SpeciesCache::kPublicMark = "PUBLIC";

SpeciesCache& SpeciesCache::instance() {
  static SpeciesCache cache;
  return cache;
}

void SpeciesCache::reset() {
  m_strAllSpecies.clear();
  m_bAllSpeciesValid = false;
  // The maps go too: a name of the previous case must not answer for the
  // next one.
  m_mapPrivateFlags.clear();
  m_bPrivateFlagsComplete = false;
  m_mapPublicMapping.clear();
  m_bPublicMappingComplete = false;
}

void SpeciesCache::setAllSpecies(const std::string& p_strText) {
  m_strAllSpecies = p_strText;
  m_bAllSpeciesValid = true;
}

void SpeciesCache::setPrivateFlag(const std::string& p_strSpecies, bool p_bPrivate) {
  m_mapPrivateFlags[p_strSpecies] = p_bPrivate;
}

bool SpeciesCache::lookUpPrivateFlag(const std::string& p_strSpecies) {
  // operator[] enters an unknown name with false, so looking up a name the lists lack adds it to
  // the map as public.
  return m_mapPrivateFlags[p_strSpecies];
}

void SpeciesCache::setPublicMapping(const std::string& p_strSpecies,
                                    const std::string& p_strPublic) {
  m_mapPublicMapping[p_strSpecies] = p_strPublic;
}

const std::string& SpeciesCache::lookUpPublicMapping(const std::string& p_strSpecies) {
  // operator[] enters an unknown name with an empty text; the returned reference stays valid until
  // reset clears the map.
  return m_mapPublicMapping[p_strSpecies];
}
