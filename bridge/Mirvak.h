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
  // ---- end Public and private species ---------------------------------------

  // ---- Port compositions and species flows ----------------------------------
  // ---- end Port compositions and species flows ------------------------------

  // ---- PDF combustion tables and streams ------------------------------------
  // ---- end PDF combustion tables and streams --------------------------------

  // ---- Multiphase streams ---------------------------------------------------
  // ---- end Multiphase streams -----------------------------------------------

  // ---- Images and field export ----------------------------------------------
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
  static void setImageResolution(const char* x, const char* y);
  static char* getMaxValue();
  static char* getMinValue();
  static void saveCellData(const char* variable);
  static void saveNodeData(const char* fileName, const char* variableList);
  static void saveNodeData(const char* fileName, const char* variableList, int surface);
  static void saveGridConnectivity(int surface);
  static void saveGridConnectivity();
  // A new int[n]; a zone whose surface could not be found gets
  // UNKNOWN_SURFACE_ID.
  static int* getSurfaceIDs(int n, const int* zoneIds);
  static const int UNKNOWN_SURFACE_ID = -1;
  static char* getSurfaceNameFromID(int surface);
  // True when every byte was copied; a source that cannot be opened leaves
  // the destination untouched.
  static bool copyFile(const char* source, const char* destination);
  static void convertFile(FILE* in, FILE* out);
  // ---- end Images and field export ------------------------------------------

  // ---- Mesh regeneration ----------------------------------------------------
  static void copyTolvarJournalFiles();
  static void writeBoundaryFile();
  static void createParameterizatonFile();
  static void createRunTolvarScript(const char* version);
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
