#ifndef TORVA_MIRVAK_H
#define TORVA_MIRVAK_H

#include <ostream>
#include <string>

#include "CapeErrors.h"

class MirvakLogTarget;

// The bridge to the solver: static methods only. Every query or command of
// the solver is composed here and sent through the command channel.
class Mirvak {
public:
  // ---- Command channel, bridge base and logs -------------------------------
  static bool initialize();
  static bool loadMirvakProcs();
  static void setSchemeEcho(int on);
  static void setMultithreaded(bool on);
  static bool isMultithreaded();

  // printf-style: the format must be a literal of the library, never a text
  // from outside. Outside texts go in as arguments, or through the
  // verbatim forms below.
  static void execScheme(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static char* execSchemeToString(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // Sends the text as it stands; "%" has no meaning in it.
  static void execSchemeVerbatim(const char* command);
  static char* execSchemeVerbatimToString(const char* command);

  static int executePendingCommand();
  static std::ostream& getCommandStream();
  static void doMenuCommand(const char* command);
  static char* doMenuCommandToString(const char* command);
  static char* doMenuCommandToString(const char* command, int keep);

  static char** schemeListToStringArray(const char* text);
  static int schemeListToIntArray(const char* text, int** out);
  static int schemeListToFloatArray(const char* text, float** out);
  static int deleteStringArray(char** array);
  static char* floatArrayToSchemeList(const float* values, int count);
  static char* twoFloatArraysToSchemeList(const float* first, const float* second, int count);
  static char* stringArrayToSchemeList(char** strings, int count);
  static bool isEqualNoCase(const char* a, const char* b);
  static void freeString(void* text);
  static char* copyString(const char* text);

  static void logMessage(const char* text, const char* detail);
  static void logError(const char* text, const char* detail);
  static void setLogger(MirvakLogTarget* logger);

  // ---- Safe composition of commands ----------------------------------------
  // printf into a std::string in the "C" locale.
  static std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // Escapes a text for a Scheme string literal ("\" and "\"" get a
  // backslash). False, and out untouched, for a null text or one holding a
  // control character, which cannot be made safe.
  static bool escapeSchemeString(const char* text, std::string& out);
  // A name that may stand after a quote as a Scheme symbol: not empty, no
  // blank, quote, backslash, parenthesis, semicolon, hash or control character.
  static bool isSchemeSymbol(const char* name);

  // The failure pattern: log the message as an error and raise E with it as
  // the description.
  template <class E>
  [[noreturn]] static void fail(CORBA::Long code, const char* interfaceName, const char* operation,
                                const char* message) {
    logError(message, nullptr);
    throw CapeErrors::make<E>(code, message, interfaceName, operation);
  }

  // Cached case facts, cleared by initialize().
  static void resetCaseCaches();
  static bool m_bPDFModelEnabled;
  static bool m_bMolecularWeightsSet;

  // ---- Case parameters ------------------------------------------------------
  // ---- end Case parameters --------------------------------------------------

  // ---- Physical models, materials and reactions -----------------------------
  // ---- end Physical models, materials and reactions -------------------------

  // ---- Case files, solver runs and solver state -----------------------------
  // ---- end Case files, solver runs and solver state -------------------------

  // ---- Ports, boundary conditions and flow domains --------------------------
  // ---- end Ports, boundary conditions and flow domains ----------------------

  // ---- Public and private species -------------------------------------------
  // Value of "public-private-species" or "public-private-species-mapping"
  // (heap text); any other name raises ECapeOutOfResources.
  static char* getPrivateParameterValue(const char* p_szName);
  static int getNumberOfPublicSpecies();
  static int getNumberOfPrivateSpecies();
  static char** getPublicSpecies();
  static char** getMaterialNames();
  // Every species of the case, in the all-species order; read once per case.
  static char** getAllSpecies();
  static bool isSpeciesPrivate(const char* p_szSpecies);
  // Heap copy: the public species a private one is folded onto; the name
  // itself for a public species, empty for a name the case does not hold.
  static char* getMappedPublicSpecie(const char* p_szSpecies);
  // nAll x nPub floats, 1 where a species is that public species; neither
  // argument changes it. delete[] by the caller.
  static float* getInletSpeciesMatrix(const char* p_szPort, bool p_bPublicColumns);
  // nPub x nAll ints folding every species onto its public species (the
  // nPub identity without private species). delete[] by the caller.
  static int* getOutletSpeciesMatrix();
  // Forgets the species lists learnt from the case; the case loaders call it.
  static void resetSpeciesCaches();
  // ---- end Public and private species ---------------------------------------

  // ---- Port compositions and species flows ----------------------------------
  // Mass fractions held at the port, all-species order; *p_ppfOut new[].
  static int getPortMassFracs(const char* p_szPort, float** p_ppfOut);
  // nAll x (nPub + 1) floats turning public fractions with a 1 appended into
  // every species' fraction (nPub identity without private species).
  static float* getInletSpeciesMatrix(const char* p_szPort);
  // p_nCount must be the number of public species.
  static void setPortMassFracs(const char* p_szPort, const float* p_pfFractions, int p_nCount);
  static char* getInletModelPortMassFracs(const char* p_szPort, const float* p_pfFractions,
                                          int p_nCount);
  static void setModelPortMassFracs(const char* p_szModel, const char* p_szPort,
                                    const float* p_pfFractions, int p_nCount);
  static int getModelPortMassFracs(const char* p_szPort, float** p_ppfOut);
  // Public species' mass flows out of the port in kg/s; *p_ppfOut new[].
  static int getSpeciesMassFlow(const char* p_szPort, float** p_ppfOut);
  static float getSpeciesMassFlow(const char* p_szSurface, const char* p_szSpecies);
  static char** getActivePollutantNames();
  static int getNumPollutants();
  static int getPollutantMassFlows(const char* p_szPort, float** p_ppfOut);
  static int getPollutantMassFractions(const char* p_szPort, float** p_ppfOut);
  // ---- end Port compositions and species flows ------------------------------

  // ---- PDF combustion tables and streams ------------------------------------
  static bool isSecondaryStreamEnabled();
  static bool isFuelStreamEmpirical();
  static bool isSecondaryStreamEmpirical();
  static bool isFlameletModelEnabled();
  static char** getPDFSpeciesToExclude();
  static char* getPDFFileName();
  static char* getFlameletFileName();
  static char* getChemkinFileName();
  // Null when the case's answer holds no value for the species.
  static char* getFuelStreamComposition(const char* p_szSpecies);
  static char* getSecondaryStreamComposition(const char* p_szSpecies);
  static char** getInjectionList();
  static char* getInjectionName(int p_nIndex);
  static char* getInjectionType(int p_nIndex);
  static bool injectionIsSecondaryStream(const char* p_szInjection);
  static void setMolecularWeightStatus(bool p_bMolecularWeights);
  // Converts p_nFractions public fractions into one fraction per solver
  // species, written to p_pfOut (room for p_nCapacity values); returns the
  // number of solver species.
  static int getPDFSpeciesMoleFracs(const char* p_szPort, const float* p_pfFractions,
                                    int p_nFractions, float* p_pfOut, int p_nCapacity);
  // The rebuilds take the public fractions of each stream (p_nCount values
  // each) and answer false when they refused and left the table as it was.
  static bool rebuildPDFLookUpTableSecondaryStream(const float p_fOxidizerMoleFractions[],
                                                   const char* p_szOxidizerPortName, int p_nCount);
  static bool rebuildPDFLookUpTableSecondaryStream(const float p_fFuelOrSecondaryMoleFractions[],
                                                   const float p_fOxidizerMoleFractions[],
                                                   const char* p_szFuelOrSecondaryPortName,
                                                   bool p_bSecondary, int p_nCount);
  static bool rebuildPDFLookUpTableSecondaryStream(const float p_fFuelMoleFractions[],
                                                   const float p_fOxidizerMoleFractions[],
                                                   const float p_fSecondaryMoleFractions[],
                                                   const char* p_szFuelPortName, int p_nCount);
  static bool rebuildPDFLookUpTable(const float p_fOxidizerMoleFractions[],
                                    const char* p_szOxidizerPortName, int p_nCount);
  static bool rebuildPDFLookUpTable(const float p_fFuelMoleFractions[],
                                    const float p_fOxidizerMoleFractions[],
                                    const char* p_szFuelPortName, int p_nCount);
  // ---- end PDF combustion tables and streams --------------------------------

  // ---- Multiphase streams ---------------------------------------------------
  // ---- end Multiphase streams -----------------------------------------------

  // ---- Images and field export ----------------------------------------------
  // ---- end Images and field export ------------------------------------------

  // ---- Mesh regeneration ----------------------------------------------------
  // ---- end Mesh regeneration ------------------------------------------------

private:
  Mirvak() = delete;
  static void reportPostStatus(int status);
  static char* menuAnswerAfterEcho(const char* command, int keep);
  static MirvakLogTarget* m_pLogger;
};

#endif
