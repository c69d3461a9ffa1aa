#ifndef TORVA_SPECIES_CACHE_H
#define TORVA_SPECIES_CACHE_H

#include <map>
#include <string>

// What the bridge derives from the case's species-status and species-mapping
// lists, kept so the lists are read once per case. One instance per process,
// used only by the thread that serves CORBA requests (no lock).
class SpeciesCache {
public:
  static SpeciesCache& instance();

  // Forgets everything learnt from the current case. Called by
  // Mirvak::initialize and whenever a case is loaded.
  void reset();

  bool isAllSpeciesValid() const { return m_bAllSpeciesValid; }
  // "(" + the names in the all-species order + ")".
  const std::string& getAllSpecies() const { return m_strAllSpecies; }
  void setAllSpecies(const std::string& p_strText);

  bool arePrivateFlagsComplete() const { return m_bPrivateFlagsComplete; }
  void setPrivateFlag(const std::string& p_strSpecies, bool p_bPrivate);
  void markPrivateFlagsComplete() { m_bPrivateFlagsComplete = true; }
  // A name the lists do not hold is entered as public.
  bool lookUpPrivateFlag(const std::string& p_strSpecies);

  bool isPublicMappingComplete() const { return m_bPublicMappingComplete; }
  void setPublicMapping(const std::string& p_strSpecies, const std::string& p_strPublic);
  void markPublicMappingComplete() { m_bPublicMappingComplete = true; }
  // kPublicMark for a public species; a name the lists do not hold is entered
  // with an empty text.
  const std::string& lookUpPublicMapping(const std::string& p_strSpecies);

  static const char* const kPublicMark;

private:
  SpeciesCache() = default;
  SpeciesCache(const SpeciesCache&) = delete;
  SpeciesCache& operator=(const SpeciesCache&) = delete;

  std::string m_strAllSpecies;
  bool m_bAllSpeciesValid = false;
  std::map<std::string, bool> m_mapPrivateFlags;
  bool m_bPrivateFlagsComplete = false;
  std::map<std::string, std::string> m_mapPublicMapping;
  bool m_bPublicMappingComplete = false;
};

#endif
