// PDF combustion tables and streams: the case's combustion settings, the
// stream compositions and the scripted dialogue that rebuilds the table.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostStringList.h"
#include "Mirvak.h"
#include "SpeciesMatrix.h"
#include "SpeciesSupport.h"

using CAPEOPEN100::Common::Error::ECapeSolvingError;
using SpeciesSupport::failCalculate;
using SpeciesSupport::failMismatch;

namespace {

// Raised inside the rebuilds' catch-all once the cause has been logged.
struct Abort : std::runtime_error {
  // Carries no cause of its own. Each throw comes after the cause is already in the error log, and
  // the catch-all in each rebuild replaces the exception with its own message.
  Abort() : std::runtime_error("aborted") {}
};

// Elements of the case's PDF flags.
const std::size_t kFlameletFlag = 0;
// These are indexes into the list readPDFFlag reads from prepdf/flags; the flamelet flag above is
// element 0.
const std::size_t kSecondaryEnabledFlag = 1;
const std::size_t kFuelEmpiricalFlag = 2;
const std::size_t kSecondaryEmpiricalFlag = 3;

// The first answer line of every rebuild dialogue. Each later line answers one prompt of the
// host's text interface, so adding or dropping a line shifts every answer after it.
const char kDialogueStart[] = "define models species non-premixed-combustion?\n";
// An empty name in escaped quotes. The dialogue uses it to end a list of names.
const char kEmptyName[] = "\\\"\\\"\n";

// Returns false without reading anything when the PDF model is off. It also returns false, after
// logging an error, when the flags go unanswered, read as #f, or are too short to hold the
// element. Otherwise it is true only when the element equals the expected text exactly.
bool readPDFFlag(std::size_t p_nElement, const char* p_szExpected) {
  if (!Mirvak::isPDFModelEnabled()) return false;
  std::string answer;
  const bool answered =
      SpeciesSupport::takeText(Mirvak::doMenuCommandToString("(rpgetvar 'prepdf/flags)"), answer);
  HostStringList flags(answered ? Mirvak::schemeListToStringArray(answer.c_str()) : nullptr);
  if (!answered || answer == "#f" || flags.size() <= p_nElement) {
    Mirvak::logError("ERROR:  The PDF flags of the KIRVEN case could not be read:  ",
                     answer.c_str());
    return false;
  }
  return std::strcmp(flags[p_nElement], p_szExpected) == 0;
}

// The value of a species in the fuel (element 1) or secondary (element 3)
// stream as the case holds it.
char* streamComposition(const char* p_szSpecies, const std::string& p_strStream,
                        std::size_t p_nElement) {
  // Returns a copy that the caller frees, or null when the name cannot be escaped or the stream's
  // element is missing.
  Mirvak::logMessage("The species is ", p_szSpecies);
  const std::string fractionTrace = "The mole fraction in the " + p_strStream + " stream is ";
  std::string species;
  if (!SpeciesSupport::escapeOrLog(p_szSpecies, species)) return nullptr;
  const std::string answer = SpeciesSupport::copyAnswer(
      Mirvak::execSchemeToString("(co-exec co-get-pdf-species-bc \"%s\")", species.c_str()));
  // A bare "0" answer is returned as "0" without being parsed as a list.
  if (answer == "0") {
    Mirvak::logMessage(fractionTrace.c_str(), "0");
    return Mirvak::copyString("0");
  }
  HostStringList list(Mirvak::schemeListToStringArray(answer.c_str()));
  if (list.size() <= p_nElement) {
    Mirvak::logError(("ERROR:  The " + p_strStream +
                      " stream composition of this species could not be read:  ")
                         .c_str(),
                     p_szSpecies);
    return nullptr;
  }
  const std::string value = list[p_nElement];
  // A value other than exactly "1" or "0" is checked against the table's basis; "1" and "0" are
  // only traced.
  if (value != "1" && value != "0") {
    const std::string basis =
        SpeciesSupport::copyAnswer(Mirvak::execSchemeToString("(co-exec co-get-pdf-mole-mass?)"));
    const char* kind = nullptr;
    const char* tableBasis = nullptr;
    // The warnings are written in two cases: the case's mole-mass answer is #f while molecular
    // weights are not set, or it is not #f while they are. In the other two combinations nothing
    // is logged. In every case the value is returned unchanged.
    if (basis == "#f" && !Mirvak::m_bMolecularWeightsSet) {
      kind = "mole";
      tableBasis = "WARNING:  The original PDF table was created on a molar basis and this one is "
                   "being done on a mass basis.";
    } else if (basis != "#f" && Mirvak::m_bMolecularWeightsSet) {
      kind = "mass";
      tableBasis = "WARNING:  The original PDF table was created on a mass basis and this one is "
                   "being done on a molar basis.";
    }
    if (kind) {
      Mirvak::logError(tableBasis, nullptr);
      Mirvak::logError(("WARNING:  The " + std::string(kind) + " fraction in the " + p_strStream +
                        " stream is between zero and one for this species:  ")
                           .c_str(),
                       p_szSpecies);
      Mirvak::logError(("WARNING:  This will lead to errors when the " + p_strStream +
                        " stream is a DPM injection.  The " + kind + " fraction is ")
                           .c_str(),
                       value.c_str());
    }
  } else {
    Mirvak::logMessage(fractionTrace.c_str(), value.c_str());
  }
  return Mirvak::copyString(value.c_str());
}

// ---- Composing the dialogue ------------------------------------------------

// Where one value column of the species block comes from.
struct Column {
  // CONVERTED takes its values from a vector the caller holds. The two case sources ask the case
  // for each species while the block is being written.
  enum Source { CONVERTED, CASE_FUEL, CASE_SECONDARY };
  Source source;
  // The vector is borrowed, not owned, so it must outlive every use of the column. The rebuilds
  // ensure this by passing named locals that live until the dialogue is built. The pointer is null
  // for the case sources.
  const std::vector<float>* values;
};

// Stores the vector's address, so the argument must not be a temporary.
Column converted(const std::vector<float>& p_values) { return {Column::CONVERTED, &p_values}; }
const Column kCaseFuel = {Column::CASE_FUEL, nullptr};
const Column kCaseSecondary = {Column::CASE_SECONDARY, nullptr};

// A text of the case, one line of the dialogue.
std::string caseLine(char* p_szText, const char* p_szWhat) {
  // Logs and throws Abort when the case gives no text or the text cannot be escaped. The throw
  // ends the whole rebuild through its catch-all.
  std::string text;
  std::string escaped;
  if (!SpeciesSupport::takeText(p_szText, text)) {
    Mirvak::logError("ERROR:  The KIRVEN case gave no answer for the ", p_szWhat);
    throw Abort();
  }
  if (!SpeciesSupport::escapeOrLog(text.c_str(), escaped)) throw Abort();
  return escaped + "\n";
}

// A name in the quotes of the text interface, itself inside a Scheme string.
std::string quotedName(const char* p_szName) {
  std::string once;
  std::string twice;
  if (!SpeciesSupport::escapeOrLog(p_szName, once) ||
      !SpeciesSupport::escapeOrLog(once.c_str(), twice)) {
    throw Abort();
  }
  // For a name that needs no escaping, A becomes \"A\" followed by a newline.
  return "\\\"" + twice + "\\\"\n";
}

std::string convertedLine(float p_fValue) {
  if (!SpeciesSupport::checkFinite(&p_fValue, 1)) throw Abort();
  // Values are written with six decimals, so 0.0000004 goes out as 0.000000. A non-finite value
  // aborts the rebuild instead.
  return Mirvak::format("%0.6f\n", static_cast<double>(p_fValue));
}

bool versionIs12() {
  std::string version;
  SpeciesSupport::takeText(Mirvak::getKirvenVersion(), version);
  // Matches "12." anywhere in the version text. An empty or missing answer does not match.
  return version.find("12.") != std::string::npos;
}

// An empirical stream is answered yes plus three blank lines, or four on version 12. A
// non-empirical stream gets a single no.
void appendEmpiricalStream(std::string& p_strText, bool p_bEmpirical) {
  if (!p_bEmpirical) {
    p_strText += "no\n";
    return;
  }
  p_strText += "yes\n\n\n";
  if (versionIs12()) p_strText += "\n";
}

void appendBasis(std::string& p_strText) {
  // Answers no when molecular weights are set and yes otherwise. The flag is set by
  // setMolecularWeightStatus.
  p_strText += Mirvak::m_bMolecularWeightsSet ? "no\n" : "yes\n";
}

void appendSpeciesBlock(std::string& p_strText, std::size_t p_nSpecies,
                        const std::vector<Column>& p_columns,
                        const std::vector<std::string>& p_skipped) {
  HostStringList all(Mirvak::getAllSpecies());
  // The host's species list must have the count the value vectors were sized for, because the
  // vectors are indexed by position in this list.
  if (all.size() != p_nSpecies) {
    failMismatch(Mirvak::format("%zu species listed, %zu counted", all.size(), p_nSpecies));
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    // A skipped name still advances i, so the remaining species keep their positions in the
    // converted vectors.
    if (std::find(p_skipped.begin(), p_skipped.end(), all[i]) != p_skipped.end()) continue;
    p_strText += quotedName(all[i]);
    // Each name is followed by one line per column, in column order. The rebuilds pass the columns
    // as fuel, oxidizer, then secondary.
    for (const Column& column : p_columns) {
      switch (column.source) {
        case Column::CONVERTED:
          p_strText += convertedLine((*column.values)[i]);
          break;
        case Column::CASE_FUEL:
          p_strText += caseLine(Mirvak::getFuelStreamComposition(all[i]), "fuel stream");
          break;
        case Column::CASE_SECONDARY:
          p_strText += caseLine(Mirvak::getSecondaryStreamComposition(all[i]), "secondary stream");
          break;
      }
    }
  }
  // Ends the species list.
  p_strText += kEmptyName;
}

void appendExcludedSpecies(std::string& p_strText) {
  HostStringList excluded(Mirvak::getPDFSpeciesToExclude());
  for (std::size_t i = 0; i < excluded.size(); ++i) {
    // Entries that are a bare newline are not names, so they are left out.
    if (std::strcmp(excluded[i], "\n") == 0) continue;
    p_strText += quotedName(excluded[i]);
  }
  // The list of excluded names is followed by two empty names.
  p_strText += kEmptyName;
  p_strText += kEmptyName;
}

void appendTableFile(std::string& p_strText) {
  p_strText += "no\n";
  // The table's file name is asked for here and escaped for the dialogue; a missing answer aborts
  // the rebuild.
  p_strText += caseLine(Mirvak::getPDFFileName(), "PDF file name");
  p_strText += "no\n";
}

// Dialogue with a secondary stream.
std::string dialogueWithSecondary(bool p_bFuelEmpirical, bool p_bSecondaryEmpirical,
                                  std::size_t p_nSpecies, const std::vector<Column>& p_columns,
                                  const std::vector<std::string>& p_skipped) {
  // The fixed answers and blank lines follow the order of the prompts. Each non-empirical stream
  // gets one extra blank line after both streams have been answered.
  std::string text = kDialogueStart;
  text += "yes\nyes\nno\nyes\n\nyes\n";
  appendEmpiricalStream(text, p_bFuelEmpirical);
  appendEmpiricalStream(text, p_bSecondaryEmpirical);
  if (!p_bFuelEmpirical) text += "\n";
  if (!p_bSecondaryEmpirical) text += "\n";
  text += "\n\n\n";
  appendBasis(text);
  appendSpeciesBlock(text, p_nSpecies, p_columns, p_skipped);
  appendExcludedSpecies(text);
  text += "\n\n\n\n\n";
  appendTableFile(text);
  return text;
}

// The number of solver species, and one converted array per stream.
std::size_t solverSpeciesCount() {
  // This count sizes every converted array. checkCounts derives it from the public and private
  // counts.
  const int nPub = Mirvak::getNumberOfPublicSpecies();
  const int nPriv = Mirvak::getNumberOfPrivateSpecies();
  return SpeciesSupport::checkCounts(nPub, nPriv);
}

std::vector<float> convertStream(const char* p_szPort, const float* p_pfFractions, int p_nCount,
                                 std::size_t p_nSpecies) {
  // The array is zero-filled to the solver species count. It is refused unless exactly that many
  // values were written.
  std::vector<float> values(p_nSpecies, 0.0f);
  const int written = Mirvak::getPDFSpeciesMoleFracs(p_szPort, p_pfFractions, p_nCount,
                                                     values.data(), static_cast<int>(values.size()));
  if (written < 0 || static_cast<std::size_t>(written) != p_nSpecies) {
    failMismatch(Mirvak::format("%d species converted, %zu counted", written, p_nSpecies));
  }
  return values;
}

const char kSecondaryCatch1[] =
    "ERROR:  An unknown exception was caught in Mirvak::rebuildPDFLookUpTableSecondaryStream... \n";
const char kSecondaryCatch[] =
    "ERROR:  An unknown exception was caught in Mirvak::rebuildPDFLookUpTableSecondaryStream\n";
const char kTableCatch4[] =
    "ERROR:  An unknown exception was caught in Mirvak::rebuildPDFLookUpTable... \n";
const char kTableCatch5[] =
    "ERROR:  An unknown exception was caught in Mirvak::rebuildPDFLookUpTable... the simulation "
    "will now be aborted.\n";

[[noreturn]] void failRebuild(const char* p_szMessage) {
  // Never returns. Any failed rebuild becomes a CAPE-OPEN solving error raised from
  // ICapeUnit::Calculate, carrying the given message.
  Mirvak::fail<ECapeSolvingError>(12, "ICapeUnit", "Calculate", p_szMessage);
}

}  // namespace

// ---- Settings of the case ----------------------------------------------------

bool Mirvak::isSecondaryStreamEnabled() {
  logMessage("Entering Mirvak::isSecondaryStreamEnabled", nullptr);
  // Each of these reads one flag element; all of them are false when the PDF model is off.
  return readPDFFlag(kSecondaryEnabledFlag, "#t");
}

bool Mirvak::isFuelStreamEmpirical() {
  logMessage("Entering Mirvak::isFuelStreamEmpirical", nullptr);
  return readPDFFlag(kFuelEmpiricalFlag, "#t");
}

bool Mirvak::isSecondaryStreamEmpirical() {
  logMessage("Entering Mirvak::isSecondaryStreamEmpirical", nullptr);
  return readPDFFlag(kSecondaryEmpiricalFlag, "#t");
}

bool Mirvak::isFlameletModelEnabled() {
  logMessage("Entering Mirvak::isFlameletModelEnabled", nullptr);
  // Element 0 is compared with #f, not #t, so this returns true when that flag reads #f.
  return readPDFFlag(kFlameletFlag, "#f");
}

char** Mirvak::getPDFSpeciesToExclude() {
  logMessage("Entering Mirvak::getPDFSpeciesToExclude", nullptr);
  // Returns null when the PDF model is off.
  if (!isPDFModelEnabled()) return nullptr;
  char* answer = doMenuCommandToString("(rpgetvar 'prepdf/equil-exclude-species)");
  char** list = schemeListToStringArray(answer);
  // The answer is freed once it has been turned into a list. The list goes to the caller, who
  // releases it.
  freeString(answer);
  return list;
}

char* Mirvak::getPDFFileName() {
  logMessage("Entering Mirvak::getPDFFileName", nullptr);
  // The returned host string is handed by appendTableFile straight to caseLine.
  return doMenuCommandToString("(rpgetvar 'pdf/filename)");
}

char* Mirvak::getFlameletFileName() {
  logMessage("Entering Mirvak::getFlameletFileName", nullptr);
  return doMenuCommandToString("(rpgetvar 'flamelet/filename)");
}

char* Mirvak::getChemkinFileName() {
  logMessage("Entering Mirvak::getChemkinFileName", nullptr);
  return doMenuCommandToString("(get-chemkin-mechanism)");
}

char* Mirvak::getFuelStreamComposition(const char* p_szSpecies) {
  logMessage("Entering Mirvak::getFuelStreamComposition", nullptr);
  // Element 1 of the case's list holds the fuel stream's value.
  return streamComposition(p_szSpecies, "fuel", 1);
}

char* Mirvak::getSecondaryStreamComposition(const char* p_szSpecies) {
  logMessage("Entering Mirvak::getSecondaryStreamComposition", nullptr);
  // Element 3 holds the secondary stream's value.
  return streamComposition(p_szSpecies, "secondary", 3);
}

// ---- Particle injections -------------------------------------------------------

char** Mirvak::getInjectionList() {
  logMessage("Entering Mirvak::getInjectionList", nullptr);
  return schemeListToStringArray(execSchemeToString("(co-exec get-injection-list)"));
}

char* Mirvak::getInjectionName(int p_nIndex) {
  logMessage("Entering Mirvak::getInjectionName", nullptr);
  // The index is sent as a number and the property as a string. The answer is copied for the
  // caller.
  return copyString(execSchemeToString("(co-exec get-injection-property %d \"name\")", p_nIndex));
}

char* Mirvak::getInjectionType(int p_nIndex) {
  logMessage("Entering Mirvak::getInjectionType", nullptr);
  return copyString(execSchemeToString("(co-exec get-injection-property %d \"type\")", p_nIndex));
}

bool Mirvak::injectionIsSecondaryStream(const char* p_szInjection) {
  logMessage("Entering Mirvak::injectionIsSecondaryStream", nullptr);
  // The name is sent as a quoted symbol, so a name that fails checkSymbol is never sent and reads
  // as false.
  if (!SpeciesSupport::checkSymbol(p_szInjection)) {
    logError("ERROR:  Unable to determine if DPM injection corresponds to Secondary stream in PDF "
             "model",
             nullptr);
    return false;
  }
  const std::string answer = SpeciesSupport::copyAnswer(
      execSchemeToString("(co-exec co-check-dpm-secondary-stream '%s)", p_szInjection));
  if (answer == "#t") {
    logMessage("DPM injection corresponds to Secondary stream in PDF model", nullptr);
    return true;
  }
  if (answer == "#f") {
    logMessage("DPM injection does not correspond to Secondary stream in PDF model - may be fuel "
               "stream",
               nullptr);
    return false;
  }
  // Any answer other than #t or #f is logged as an error and read as false.
  logError("ERROR:  Unable to determine if DPM injection corresponds to Secondary stream in PDF "
           "model",
           nullptr);
  return false;
}

// ---- Converting and rebuilding -------------------------------------------------

void Mirvak::setMolecularWeightStatus(bool p_bMolecularWeights) {
  logMessage("Entering Mirvak::setMolecularWeightStatus", nullptr);
  // The flag is read by appendBasis and by the basis warnings in streamComposition.
  m_bMolecularWeightsSet = p_bMolecularWeights;
}

// Returns the number of values written; convertStream compares it with the species count.
int Mirvak::getPDFSpeciesMoleFracs(const char* p_szPort, const float* p_pfFractions,
                                   int p_nFractions, float* p_pfOut, int p_nCapacity) {
  logMessage("Entering Mirvak::getPDFSpeciesMoleFracs", nullptr);
  const int nPub = getNumberOfPublicSpecies();
  const int nPriv = getNumberOfPrivateSpecies();
  const std::size_t n = SpeciesSupport::checkCounts(nPub, nPriv);
  // The output must have room for all n solver species. A null output array is refused unless n is
  // 0.
  if (p_nCapacity < 0 || static_cast<std::size_t>(p_nCapacity) < n || (n > 0 && !p_pfOut)) {
    failCalculate(format("ERROR:  The array for the PDF species fractions has room for %d values; "
                         "the KIRVEN case has %zu species.\n",
                         p_nCapacity, n));
  }
  // Without private species the solver species are the public ones.
  const std::size_t needed = nPriv > 0 ? static_cast<std::size_t>(nPub) : n;
  // With private species, only the nPub public fractions are read. Without them, n fractions are
  // read and copied unchanged.
  if (p_nFractions < 0 || static_cast<std::size_t>(p_nFractions) < needed ||
      (needed > 0 && !p_pfFractions)) {
    failMismatch(format("%d stream fractions given for %d public species", p_nFractions, nPub));
  }
  if (nPriv <= 0) {
    std::copy(p_pfFractions, p_pfFractions + n, p_pfOut);
    return static_cast<int>(n);
  }
  const SpeciesMatrix<float> matrix = SpeciesMatrices::composition(p_szPort);
  // One row per solver species and one column per public species, plus one more. The extra column
  // is not read below.
  if (matrix.rows() != n || matrix.columns() != static_cast<std::size_t>(nPub) + 1) {
    failMismatch(format("a %zu x %zu composition matrix for %zu species", matrix.rows(),
                        matrix.columns(), n));
  }
  // Each solver fraction is the public fractions weighted by that species' row. For example,
  // public fractions 0.6 and 0.4 with a row starting 1 and 0.5 give 0.8, which floorFraction then
  // adjusts.
  for (std::size_t i = 0; i < matrix.rows(); ++i) {
    float sum = 0.0f;
    for (std::size_t j = 0; j < static_cast<std::size_t>(nPub); ++j) {
      sum += p_pfFractions[j] * matrix.at(i, j);
    }
    p_pfOut[i] = SpeciesSupport::floorFraction(sum);
  }
  return static_cast<int>(n);
}

bool Mirvak::rebuildPDFLookUpTableSecondaryStream(const float p_fOxidizerMoleFractions[],
                                                  const char* p_szOxidizerPortName, int p_nCount) {
  logMessage("Entering Mirvak::rebuildPDFLookUpTableSecondaryStream( const float "
             "p_fOxidizerMoleFractions[], const char* p_szOxidizerPortName )",
             nullptr);
  // The flags are read outside the try. A failure there is only logged and reads as false; it does
  // not end in failRebuild.
  const bool fuelEmpirical = isFuelStreamEmpirical();
  const bool secondaryEmpirical = isSecondaryStreamEmpirical();
  try {
    const std::size_t n = solverSpeciesCount();
    // Any exception thrown in this block, not only Abort, ends in failRebuild with this overload's
    // message.
    const std::vector<float> oxidizer =
        convertStream(p_szOxidizerPortName, p_fOxidizerMoleFractions, p_nCount, n);
    // The fuel and secondary values come from the case; only the oxidizer column is converted. The
    // empirical stream names are left out of the species block.
    const std::string text = dialogueWithSecondary(
        fuelEmpirical, secondaryEmpirical, n, {kCaseFuel, converted(oxidizer), kCaseSecondary},
        {"empirical-fuel", "empirical-secondary"});
    doMenuCommand(text.c_str());
    return true;
  } catch (...) {
    failRebuild(kSecondaryCatch1);
  }
}

bool Mirvak::rebuildPDFLookUpTableSecondaryStream(const float p_fFuelOrSecondaryMoleFractions[],
                                                  const float p_fOxidizerMoleFractions[],
                                                  const char* p_szFuelOrSecondaryPortName,
                                                  bool p_bSecondary, int p_nCount) {
  logMessage("Entering Mirvak::rebuildPDFLookUpTableSecondaryStream( const float "
             "p_fFuelOrSecondaryMoleFractions[], const float p_fOxidizerMoleFractions[], const "
             "char* p_szFuelOrSecondaryPortName )",
             nullptr);
  const bool fuelEmpirical = isFuelStreamEmpirical();
  const bool secondaryEmpirical = isSecondaryStreamEmpirical();
  // The given stream must not be empirical. p_bSecondary decides which stream's flag is checked.
  if (p_bSecondary && secondaryEmpirical) {
    logError("ERROR:  empirical secondary streams are compatible with DPM injections only - "
             "returning",
             nullptr);
    return false;
  }
  if (!p_bSecondary && fuelEmpirical) {
    logError("ERROR:  empirical fuel streams are compatible with DPM injections only", nullptr);
    return false;
  }
  try {
    const std::size_t n = solverSpeciesCount();
    const std::vector<float> given = convertStream(
        p_szFuelOrSecondaryPortName, p_fFuelOrSecondaryMoleFractions, p_nCount, n);
    // Both arrays are converted with the given stream's port.
    const std::vector<float> oxidizer =
        convertStream(p_szFuelOrSecondaryPortName, p_fOxidizerMoleFractions, p_nCount, n);
    // The given stream fills the secondary column when p_bSecondary is set, and the fuel column
    // otherwise. The other of the two streams is read from the case.
    const std::vector<Column> columns =
        p_bSecondary ? std::vector<Column>{kCaseFuel, converted(oxidizer), converted(given)}
                     : std::vector<Column>{converted(given), converted(oxidizer), kCaseSecondary};
    const std::string text = dialogueWithSecondary(fuelEmpirical, secondaryEmpirical, n, columns,
                                                   {"empirical-fuel", "empirical-secondary"});
    doMenuCommand(text.c_str());
    return true;
  } catch (...) {
    failRebuild(kSecondaryCatch);
  }
}

bool Mirvak::rebuildPDFLookUpTableSecondaryStream(const float p_fFuelMoleFractions[],
                                                  const float p_fOxidizerMoleFractions[],
                                                  const float p_fSecondaryMoleFractions[],
                                                  const char* p_szFuelPortName, int p_nCount) {
  logMessage("Entering Mirvak::rebuildPDFLookUpTableSecondaryStream( const float "
             "p_fFuelMoleFractions[], const float p_fOxidizerMoleFractions[], const char* "
             "p_szFuelPortName )",
             nullptr);
  const bool fuelEmpirical = isFuelStreamEmpirical();
  const bool secondaryEmpirical = isSecondaryStreamEmpirical();
  if (fuelEmpirical || secondaryEmpirical) {
    logError("ERROR:  empirical fuel and secondary streams are compatible with DPM injections "
             "only - returning",
             nullptr);
    return false;
  }
  try {
    const std::size_t n = solverSpeciesCount();
    // All three streams are converted with the fuel port.
    const std::vector<float> secondary =
        convertStream(p_szFuelPortName, p_fSecondaryMoleFractions, p_nCount, n);
    const std::vector<float> fuel =
        convertStream(p_szFuelPortName, p_fFuelMoleFractions, p_nCount, n);
    const std::vector<float> oxidizer =
        convertStream(p_szFuelPortName, p_fOxidizerMoleFractions, p_nCount, n);
    // Neither stream is empirical here, so both are answered "no".
    const std::string text = dialogueWithSecondary(
        false, false, n, {converted(fuel), converted(oxidizer), converted(secondary)}, {});
    doMenuCommand(text.c_str());
    return true;
  } catch (...) {
    failRebuild(kSecondaryCatch);
  }
}

bool Mirvak::rebuildPDFLookUpTable(const float p_fOxidizerMoleFractions[],
                                   const char* p_szOxidizerPortName, int p_nCount) {
  logMessage("Entering Mirvak::rebuildPDFLookUpTable( const float p_fOxidizerMoleFractions[], "
             "const char* p_szOxidizerPortName )",
             nullptr);
  try {
    const std::size_t n = solverSpeciesCount();
    const std::vector<float> oxidizer =
        convertStream(p_szOxidizerPortName, p_fOxidizerMoleFractions, p_nCount, n);
    // A dialogue without a secondary stream. Its secondary prompt is answered no, and the fuel
    // stream's answer depends on the case's empirical flag read below.
    std::string text = kDialogueStart;
    text += "yes\nyes\nno\n";
    text += "yes\n\nno\n";
    if (isFuelStreamEmpirical()) {
      appendEmpiricalStream(text, true);
    } else {
      // A non-empirical fuel stream gets no plus one blank line.
      text += "no\n\n";
    }
    text += "\n\n";
    appendBasis(text);
    appendSpeciesBlock(text, n, {kCaseFuel, converted(oxidizer)}, {"empirical-fuel"});
    appendExcludedSpecies(text);
    text += "\n\n\n\n\n";
    appendTableFile(text);
    doMenuCommand(text.c_str());
    return true;
  } catch (...) {
    failRebuild(kTableCatch4);
  }
}

bool Mirvak::rebuildPDFLookUpTable(const float p_fFuelMoleFractions[],
                                   const float p_fOxidizerMoleFractions[],
                                   const char* p_szFuelPortName, int p_nCount) {
  logMessage("Entering Mirvak::rebuildPDFLookUpTable( const float p_fFuelMoleFractions[], const "
             "float p_fOxidizerMoleFractions[], const char* p_szFuelPortName )",
             nullptr);
  try {
    const std::size_t n = solverSpeciesCount();
    const std::vector<float> fuel = convertStream(p_szFuelPortName, p_fFuelMoleFractions, p_nCount, n);
    const std::vector<float> oxidizer =
        convertStream(p_szFuelPortName, p_fOxidizerMoleFractions, p_nCount, n);
    // The flamelet file names are read before the dialogue is composed, so a missing answer aborts
    // before any text is sent.
    const bool flamelet = isFlameletModelEnabled();
    std::string mechanismLine;
    std::string flameletLine;
    if (flamelet) {
      mechanismLine = caseLine(getChemkinFileName(), "mechanism file name");
      flameletLine = caseLine(getFlameletFileName(), "flamelet file name");
    }
    std::string text = kDialogueStart;
    text += "yes\nyes\nno\n";
    if (flamelet) {
      // The flamelet path answers a different run of prompts and sends the mechanism file name
      // partway through it.
      text += "no\nyes\nyes\n\n\n";
      text += mechanismLine;
      text += "\n";
    } else {
      text += "yes\n\nno\nno\n\n";
    }
    text += "\n\n";
    appendBasis(text);
    appendSpeciesBlock(text, n, {converted(fuel), converted(oxidizer)}, {});
    if (flamelet) {
      // Flamelet tables take ten blank answers, then yes and the flamelet file name, in place of
      // the excluded-species block. One more blank line then comes before the table file.
      text += "\n\n\n\n\n\n\n\n\n\nyes\n";
      text += flameletLine;
    } else {
      appendExcludedSpecies(text);
    }
    text += "\n\n\n\n\n";
    if (flamelet) text += "\n";
    appendTableFile(text);
    doMenuCommand(text.c_str());
    return true;
  } catch (...) {
    failRebuild(kTableCatch5);
  }
}
