#ifndef TORVA_MIRVAK_H
#define TORVA_MIRVAK_H

#include <cstdio>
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
  // Whether logMessage's lines go anywhere (a log target, or the trace file
  // while debug tracing is on): a text composed only for one is better not
  // composed otherwise.
  static bool takesMessages();

  // ---- Safe composition of commands ----------------------------------------
  // printf into a std::string in the "C" locale.
  static std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // Escapes a text for a Scheme string literal ("\" and "\"" get a
  // backslash). False, and out untouched, for a null text or one holding a
  // control character, which cannot be made safe.
  static bool escapeSchemeString(const char* text, std::string& out);
  // A name that may stand after a quote as a Scheme symbol: not empty, only
  // ASCII letters, digits and "-_.+*/<>=!?:$%&~^", not "." and nothing the
  // reader takes as a number ("1", "-2.5", "+inf.0": CommandText::
  // readsAsNumber). The one name rule of the library: the report catalogue
  // filters the case's names with it too.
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
  // Texts and arrays are the caller's (freeString, deleteStringArray). A
  // parameter the case lacks shows as the answer "#f".
  // p_iKind: 0 integer, 1 real, 2 option, 4 all parameters.
  static char** getParameters(int p_iKind);
  static char** getPrivateParameters();
  static char* getParameterProperty(const char* p_szName, const char* p_szProperty);
  static char** getStringArrayProperty(const char* p_szName, const char* p_szProperty);
  static char* getParameterValue(const char* p_szName);
  // False when the name or the value was refused: nothing was sent, and the
  // refusal was logged.
  static bool setParameterValue(const char* p_szName, const char* p_szValue);
  static char* getModelInfo(const char* p_szKey);
  static bool doesParameterExist(const char* p_szName);
  static bool doCustomFieldFunctionsExist();
  static bool doModelViewsExist();
  static bool isPropertyTransferPhaseSpecified();
  // p_iDirection: 0 inlets, 1 outlets.
  static bool doUniquePortsExist(int p_iDirection);
  // Parameters of the solver's own parameter manager.
  static int getNrVtOutputParameters();
  static int getNrVtInputParameters();
  static char** getVtOutputParameters();
  static char** getVtInputParameters();
  static float getVtOutputParameterValue(const char* p_szName);
  static void setVtOutputParameterValue(const char* p_szName, float p_fValue);
  // ---- end Case parameters --------------------------------------------------

  // ---- Physical models, materials and reactions -----------------------------
  // Model tests: one query each, compared exactly with the whole answer.
  static bool isPDFModelEnabled();
  static bool isKEpsilonModelEnabled();
  static bool isKOmegaModelEnabled();
  static bool isDPMModelEnabled();
  static bool isRosselandRadiationModelEnabled();
  static bool isP1RadiationModelEnabled();
  static bool isDORadiationModelEnabled();
  static bool isUnsteadySolverEnabled();
  static bool isKirvenCase3D();
  static bool isKirvenCaseAxisymmetric();
  static bool isKirvenCaseParallel();
  static bool isKirvenCaseDoublePrecision();
  static bool isDenseDiscretePhaseModelActive();

  // Materials and the case's mixture. Texts and arrays are the caller's
  // (freeString, deleteStringArray).
  static char** getMaterialPropertyNames(const char* p_szMaterial);
  static char* getMixtureName();
  static char* getMixtureName(int p_iPhase);
  static char* getMixturePropertyMethod(const char* p_szProperty);
  static char* getMixturePropertyMethod(const char* p_szProperty, int p_iPhase);
  static void setMixturePropertyMethod(const char* p_szProperty, const char* p_szMethod);
  static void setMixturePropertyMethod(const char* p_szProperty, const char* p_szMethod,
                                       int p_iPhase);
  // Sets the species' property to the piecewise-linear function through
  // the points (temperature, value).
  static void getPiecewiseLinearValues(const char* p_szSpecies, const char* p_szProperty,
                                       const float* p_fTemperatures, const float* p_fValues,
                                       int p_iCount);
  static void getPiecewiseLinearValues(const char* p_szSpecies, const char* p_szProperty,
                                       const float* p_fTemperatures, const float* p_fValues,
                                       int p_iCount, int p_iPhase);
  // False when a name, the property or the value was refused (or the case
  // answered no usable material or mixture name): nothing was set, and the
  // refusal was logged.
  static bool setMaterialProperty(const char* p_szSpecies, const char* p_szProperty, float p_fValue);
  static bool setMaterialProperty(const char* p_szSpecies, const char* p_szProperty, float p_fValue,
                                  int p_iPhase);

  // Kinetic reactions.
  static void initConcBasis(const char* p_szReaction, const char* p_szBasis);
  static void setReactionReactant(const char* p_szReaction, const char* p_szSpecies,
                                  float p_fCoefficient, float p_fExponent);
  static void setReactionProduct(const char* p_szReaction, const char* p_szSpecies,
                                 float p_fCoefficient, float p_fExponent);
  static void setReactionParameters(const char* p_szReaction, double p_dPreExponentialFactor,
                                    double p_dActivationEnergy, double p_dTemperatureExponent);
  static void setNumberOfReactions(int p_iCount);
  // ---- end Physical models, materials and reactions -------------------------

  // ---- Case files, solver runs and solver state -----------------------------
  // Case and data files. A path names the case file; the data file's name
  // is derived from it. The load methods answer whether the solver read the
  // file (its output reports no error and its error state did not become
  // set); the save methods raise ECapeUnknown when the solver refused the
  // write or did not write the file. A read the solver refused is told to
  // p_pRefusal, when given: the file (as the caller named it) and the
  // solver's words.
  static bool loadCase(const char* p_szPath, std::string* p_pRefusal = nullptr);
  static bool loadData(const char* p_szCasePath, std::string* p_pRefusal = nullptr);
  // The case's own Scheme file, loaded once per process: by the first
  // loadData, or here for a case read without its data.
  static void loadModelSchemeFile();
  static void saveCaseFile(const char* p_szPath);
  static void saveDataFile(const char* p_szCasePath);
  static void updateCase();
  static void clearCache();

  // Solver runs: a heap copy of the solver's output, empty while the case
  // shows the progress on the solver console. Raise ECapeSolvingError.
  static char* calculate();
  static char* calculateUnsteady();

  // Solver state.
  static char* getResidualStatus();
  static bool hasError();
  static char* getErrorMessage();
  static char** getActiveTransportEquations();
  static void enableTransportEquation(const char* p_szEquation);
  static void disableTransportEquation(const char* p_szEquation);
  static void enableDataSampling();
  static void resetDataSamplingStatistics();
  static int getIterationsPerDPMTracking();
  static void setIterationsPerDPMTracking(int p_iIterations);

  // Transcript and journals, in the working directory.
  static void startTranscript();
  static void stopTranscript();
  static void readUserJournalFile(const char* p_szFile);
  static void runJournalOnRestore();

  // Object references in solver variables; p_iKind 0 the CAPE-OPEN unit,
  // 1 the co-simulation unit.
  static void setIOR(const char* p_szIOR, int p_iKind);
  static char* getIOR(int p_iKind);

  static char* getKirvenVersion();
  static void exitKirven();

  // Set once the case's own Scheme file is loaded (loadModelSchemeFile);
  // never cleared.
  static bool m_bModelScriptLoaded;
  // ---- end Case files, solver runs and solver state -------------------------

  // ---- Ports, boundary conditions and flow domains --------------------------
  // Port, zone and domain names go into commands after a quote (or inside a
  // text-menu string) and must pass isSchemeSymbol; a refused name, a
  // variable that cannot be a Scheme string or a value that is not finite
  // raises ECapeSolvingError 12 ("ICapeUnit", "Calculate") and sends nothing.
  // Directions: 0 inlets, 1 outlets. Name lists are released with
  // deleteStringArray, texts with freeString.
  static char** getPorts(int p_iDirection);
  static char** getModelPorts(int p_iDirection);
  static char** getUniqueMultiphasePorts(int p_iDirection);
  // Kinds: 0 "mass-flow-inlet", 1 "velocity-inlet", 2 "pressure-inlet".
  static char** getSubInlets(const char* p_szPort, int p_iInletKind);
  static void setSubInletPort(const char* p_szPort);

  static char** getDomainNames();
  static char* getPortDomain(const char* p_szPort);
  static char** getDomainInlets(const char* p_szDomain);
  static char** getDomainOutlets(const char* p_szDomain);

  static char* getBoundaryCondType(const char* p_szZone);
  static char* getModelPortType(const char* p_szPort);
  static bool checkForBoundaryProfile(const char* p_szZone, const char* p_szVariable);
  static bool checkForBoundaryProfile(const char* p_szZone, const char* p_szVariable, int p_iPhase);
  static int getVelocitySpec(const char* p_szPort);
  static int getCoordinateSystem(const char* p_szPort);

  static float getPortVariable(const char* p_szPort, const char* p_szVariable);
  static float getPortCondition(const char* p_szPort, const char* p_szVariable);
  static float getPortCondition(const char* p_szPort, const char* p_szVariable, int p_iPhase);
  static float getModelPortCondition(const char* p_szPort, const char* p_szVariable);
  static float getPortSurfaceArea(const char* p_szPort);
  static float getPortMassFlowRate(const char* p_szPort);
  static float getOperatingPressure();

  static void setPortCondition(const char* p_szPort, const char* p_szVariable, float p_fValue);
  static void setPortCondition(const char* p_szPort, const char* p_szVariable, int p_iPhase,
                               float p_fValue);
  static void setModelPortCondition(const char* p_szPort, const char* p_szVariable, float p_fValue);
  static void changePressInletToMassFlowInlet(const char* p_szZone);
  static void changeMultiphaseInletToMassFlowInlet(const char* p_szZone);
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
  // Phases are indexes into getPhaseNames. Port and phase names obey the
  // rules of the port methods above. Float arrays hold one value per species
  // of the phase and are released with delete[].
  static int countMultiphasePhases();
  static char* getActiveMultiphaseModel();
  static char** getPhaseNames();
  static char** getMultiphaseSpeciesNames(int p_iPhase);

  static float getInletTemperature(const char* p_szPort, int p_iPhase);
  static float getInletPressure(const char* p_szPort, int p_iPhase);
  static float getInletFlowRate(const char* p_szPort, int p_iPhase);
  static float getInletVelocityMagnitude(const char* p_szPort, int p_iPhase);
  // The host lists one fraction fewer than the phase has species; any other
  // count, or a phase without species, raises ECapeSolvingError 12.
  static float* getInletMassFractions(const char* p_szPort, int p_iPhase);
  static void setInletTemperature(const char* p_szPort, int p_iPhase, float p_fValue);
  static void setInletPressure(const char* p_szPort, int p_iPhase, float p_fValue);
  static void setInletFlowRate(const char* p_szPort, int p_iPhase, float p_fValue);
  static void setInletVelocityMagnitude(const char* p_szPort, int p_iPhase, float p_fValue);
  // p_iCount must equal the number of species of the phase.
  static void setInletMassFractions(const char* p_szPort, int p_iPhase, const float* p_afFractions,
                                    int p_iCount);

  static float getPredictedInletPressure(const char* p_szPort);
  static float getOutletTemperature(const char* p_szPort, const char* p_szPhase);
  static float getOutletPressure(const char* p_szPort);
  static float getOutletFlowRate(const char* p_szPort, int p_iPhase);
  // Needs at least one species flow fewer than the phase has species.
  static float* getOutletMassFlowRates(const char* p_szPort, int p_iPhase);

  static bool isParticlePhase(const char* p_szPhase);
  static bool isParticlePhase(int p_iPhase);
  static char* getCorrespondingPMEPhase(int p_iPhase);
  static char* getCorrespondingPMEComponent(int p_iPhase, const char* p_szSpecies);
  static bool uniqueMultiphasePort(int p_iPhase);
  static bool uniqueMultiphasePort(const char* p_szPort);
  static bool frozenComposition(int p_iPhase);
  // ---- end Multiphase streams -----------------------------------------------

  // ---- Images and field export ----------------------------------------------
  // Images and exports are written by the solver into the working folder. An
  // earlier file of the same name is removed first; a name that cannot be
  // sent safely, or a file the solver did not write, raises ECapeUnknown
  // (interface "Mirvak API in Quellmont", operation the method's name).
  static void initGraphics();
  // Image of the current view.
  static void generateGraphics(const char* p_szDisplayType, const char* p_szQuantity,
                               const char* p_szVariable);
  // Image of a stored view.
  static void generateGraphics(const char* p_szViewID, const char* p_szDisplayType,
                               const char* p_szQuantity, const char* p_szVariable);
  // Image of one phase of a multiphase case.
  static void generateGraphics(const char* p_szViewID, const char* p_szDisplayType,
                               const char* p_szQuantity, const char* p_szPhase,
                               const char* p_szVariable, const char* p_szField);
  // Image of the residual plot.
  static void generateGraphics(const char* p_szCommand);
  static void setImageResolution(const char* p_szX, const char* p_szY);
  static char* getMaxValue();
  static char* getMinValue();
  static void saveCellData(const char* p_szVariable);
  static void saveNodeData(const char* p_szFileName, const char* p_szVariableList);
  static void saveNodeData(const char* p_szFileName, const char* p_szVariableList,
                           int p_iSurface);
  static void saveGridConnectivity(int p_iSurface);
  static void saveGridConnectivity();
  // A new int[p_iCount]; a zone whose surface could not be found gets
  // UNKNOWN_SURFACE_ID.
  static int* getSurfaceIDs(int p_iCount, const int* p_piZoneIDs);
  static constexpr int UNKNOWN_SURFACE_ID = -1;
  static char* getSurfaceNameFromID(int p_iSurface);
  // True when every byte was copied; a source that cannot be opened leaves
  // the destination untouched.
  static bool copyFile(const char* p_szSource, const char* p_szDestination);
  static void convertFile(FILE* p_pIn, FILE* p_pOut);
  // ---- end Images and field export ------------------------------------------

  // ---- Mesh regeneration ----------------------------------------------------
  // Inputs and run of the TOLVAR mesh generator in the working folder. A
  // missing model name, a case value that is not of its kind (plain file
  // name, finite number, dotted version), a missing KIRVEN_INC, a file that
  // cannot be written, a master journal that was not copied, or a generator
  // that fails, leaves no output or runs longer than
  // TORVA_MESH_GENERATOR_TIMEOUT_S seconds (3600 by default; then its whole
  // process group is ended) raise ECapeUnknown (interface "Mirvak API in
  // Quellmont", operation the method's name). copyTolvarJournalFiles only
  // logs its errors, and leaves the working copy of a template it could not
  // copy empty (or removes it).
  static void copyTolvarJournalFiles();
  static void writeBoundaryFile();
  static void createParameterizatonFile();
  static void createRunTolvarScript(const char* p_szVersion);
  static void buildNewMesh();
  static void readNewMesh();
  // ---- end Mesh regeneration ------------------------------------------------

private:
  Mirvak() = delete;
  static void reportPostStatus(int status);
  static char* menuAnswerAfterEcho(const char* command, int keep);
  static MirvakLogTarget* m_pLogger;
};

#endif
