// Case and data files, the transcript, journals, the published object
// references, and the solver's version and exit.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "CaseFileNames.h"
#include "CommandText.h"
#include "Mirvak.h"

bool Mirvak::m_bModelScriptLoaded = false;

namespace {

const char kTranscriptFile[] = "KIRVEN_log.trn";
const char* const kRestoreJournals[] = {"compile_udf.jou", "compile_udf_windows.jou"};

// A file name between the escaped quotes of a read or write command; false,
// with the error logged, when it cannot be sent.
bool quotedFileName(const std::string& name, std::string& escaped) {
  if (name.empty()) {
    Mirvak::logError("ERROR:  No file name was given, the command was not sent.", nullptr);
    return false;
  }
  return CommandText::requireMenuString(name.c_str(), escaped);
}

std::string pathText(const char* p_szPath) { return p_szPath ? p_szPath : ""; }

const char kAnswered[] = "KIRVEN answered:  ";

// Sends a read or write command of a case or data file and tells whether the
// solver took it: its output reports no error, and its error state, when it
// was clear before, is still clear. A refusal is logged with the solver's
// words, which p_pAnswer (when given) gets too.
bool fileCommandAccepted(const std::string& command, const char* p_szRefusal, const std::string& name,
                         std::string* p_pAnswer = nullptr) {
  const bool errorBefore = Mirvak::hasError();
  char* output = Mirvak::doMenuCommandToString(command.c_str());
  bool accepted = !CommandText::reportsError(output);
  if (accepted && !errorBefore && Mirvak::hasError()) accepted = false;
  if (!accepted) {
    Mirvak::logError(p_szRefusal, name.c_str());
    if (output != nullptr && *output != '\0') Mirvak::logError(kAnswered, output);
    if (p_pAnswer != nullptr) *p_pAnswer = output != nullptr ? output : "";
  }
  Mirvak::freeString(output);
  return accepted;
}

// A refused read as the caller passes it on: the file, and the solver's words.
void tellRefusal(std::string* p_pRefusal, const char* p_szWhat, const std::string& p_stringFile,
                 const std::string& p_stringAnswer) {
  if (p_pRefusal == nullptr) return;
  *p_pRefusal = p_szWhat + p_stringFile;
  if (!p_stringAnswer.empty()) *p_pRefusal += "\n" + (kAnswered + p_stringAnswer);
}

}  // namespace

// ---- Case and data files -------------------------------------------------------

bool Mirvak::loadCase(const char* p_szPath, std::string* p_pRefusal) {
  logMessage("Entering Mirvak::loadCase", nullptr);
  std::string escaped;
  const std::string name = CaseFileNames::caseName(pathText(p_szPath));
  if (!quotedFileName(name, escaped)) return false;
  std::string answer;
  const bool read = fileCommandAccepted("rc \\\"" + escaped + "\\\"\n",
                                        "ERROR:  KIRVEN did not read the case file:  ", name, &answer);
  // The file as the caller named it: the command drops its ".cas".
  if (!read) tellRefusal(p_pRefusal, "KIRVEN did not read the case file:  ", pathText(p_szPath), answer);
  // What was learnt of the previous case's species must not answer for this
  // one, nor for what is left of it after a refused read.
  resetSpeciesCaches();
  return read;
}

bool Mirvak::loadData(const char* p_szCasePath, std::string* p_pRefusal) {
  logMessage("Entering Mirvak::loadData", nullptr);
  std::string escaped;
  const std::string name = CaseFileNames::dataName(pathText(p_szCasePath));
  if (!quotedFileName(name, escaped)) return false;
  std::string answer;
  if (!fileCommandAccepted("rd \\\"" + escaped + "\\\"\n", "ERROR:  KIRVEN did not read the data file:  ",
                           name, &answer)) {
    tellRefusal(p_pRefusal, "KIRVEN did not read the data file:  ", name, answer);
    return false;
  }
  loadModelSchemeFile();
  return true;
}

void Mirvak::loadModelSchemeFile() {
  if (m_bModelScriptLoaded) return;
  char* answer = doMenuCommandToString("(rpgetvar 'cape-open/scheme-file)");
  if (!answer || std::strcmp(answer, "null") == 0) {
    logMessage("User Scheme file not found in KIRVEN case", nullptr);
  } else {
    logMessage("User Scheme file found in KIRVEN case", nullptr);
    logMessage("User Scheme file:   ", answer);
  }
  execScheme("(co-exec co-load-model-scheme-file)");
  m_bModelScriptLoaded = true;
  freeString(answer);
}

void Mirvak::saveCaseFile(const char* p_szPath) {
  logMessage("Entering Mirvak::saveCaseFile", nullptr);
  try {
    const std::string name = CaseFileNames::caseName(pathText(p_szPath));
    std::string escaped;
    if (!quotedFileName(name, escaped)) throw std::invalid_argument("case file name");
    const timespec since = CaseFileNames::now();
    if (!fileCommandAccepted("wc \\\"" + escaped + "\\\"\n", "ERROR:  KIRVEN refused to write the case file:  ",
                             name)) {
      throw std::runtime_error("case file refused");
    }
    if (!CaseFileNames::isCaseWrittenSince(name, since)) {
      logError("ERROR:  KIRVEN did not write the case file:  ", name.c_str());
      throw std::runtime_error("case file not written");
    }
  } catch (...) {
    logError("ERROR:  An exception was thrown in saving the KIRVEN case files.", nullptr);
    throw CapeErrors::make<CAPEOPEN100::Common::Error::ECapeUnknown>(
        1, "An exception was thrown in saving the KIRVEN case files.", "ICapeUnit", "Save");
  }
}

void Mirvak::saveDataFile(const char* p_szCasePath) {
  logMessage("Entering Mirvak::saveDataFile", nullptr);
  try {
    const std::string name = CaseFileNames::dataName(pathText(p_szCasePath));
    std::string escaped;
    if (!quotedFileName(name, escaped)) throw std::invalid_argument("data file name");
    const timespec since = CaseFileNames::now();
    if (!fileCommandAccepted("wd \\\"" + escaped + "\\\"\n", "ERROR:  KIRVEN refused to write the data file:  ",
                             name)) {
      throw std::runtime_error("data file refused");
    }
    if (!CaseFileNames::isDataWrittenSince(name, since)) {
      logError("ERROR:  KIRVEN did not write the data file:  ", name.c_str());
      throw std::runtime_error("data file not written");
    }
  } catch (const std::exception&) {
    logError("ERROR:  An exception was thrown in saving the KIRVEN data file.", nullptr);
    throw CapeErrors::make<CAPEOPEN100::Common::Error::ECapeUnknown>(
        1, "An exception was throw in saving the KIRVEN data file.", "ICapeUnit", "Save");
  }
}

void Mirvak::updateCase() {
  logMessage("Entering Mirvak::updateCase", nullptr);
  execScheme("(co-exec co-update-case)");
}

void Mirvak::clearCache() {
  logMessage("Entering Mirvak::clearCache", nullptr);
  execScheme("(co-exec co-clear-cache)");
}

// ---- Transcript and journals -------------------------------------------------

void Mirvak::startTranscript() {
  logMessage("Entering Mirvak::startTranscript()", nullptr);
  // The solver appends to an existing transcript; each restore starts anew.
  std::remove(kTranscriptFile);
  doMenuCommand("file start-transcript KIRVEN_log.trn\n");
}

void Mirvak::stopTranscript() {
  logMessage("Entering Mirvak::stopTranscript()", nullptr);
  doMenuCommand("file stop-transcript\n");
}

void Mirvak::readUserJournalFile(const char* p_szFile) {
  logMessage("Entering Mirvak::readUserJournalFile", nullptr);
  logMessage("Running KIRVEN on a Windows machine", nullptr);
  if (CommandText::isMenuWord(p_szFile)) {
    doMenuCommand(format("file read-journal %s\n", p_szFile).c_str());
    return;
  }
  // A name the text interface would split or misread goes in quotes.
  std::string escaped;
  if (!quotedFileName(pathText(p_szFile), escaped)) return;
  doMenuCommand(("file read-journal \\\"" + escaped + "\\\"\n").c_str());
}

void Mirvak::runJournalOnRestore() {
  logMessage("Entering Mirvak::runJournalOnRestore", nullptr);
  for (const char* journal : kRestoreJournals) {
    std::FILE* file = std::fopen(journal, "r");
    if (file) {
      logMessage(format("The file \"%s\" was successfully opened", journal).c_str(), nullptr);
      std::fclose(file);
      readUserJournalFile(journal);
    } else {
      logMessage(format("The file \"%s\" was not found - doing nothing", journal).c_str(), nullptr);
    }
  }
  logMessage("Leaving Mirvak::runJournalOnRestore", nullptr);
}

// ---- Object references, version and exit ------------------------------------

void Mirvak::setIOR(const char* p_szIOR, int p_iKind) {
  logMessage("Entering Mirvak::setIOR", nullptr);
  if (p_iKind != 0 && p_iKind != 1) {
    logError("ERROR:  Unidentified IOR Class in setIOR.", nullptr);
    return;
  }
  if (!CommandText::requireSymbol(p_szIOR)) return;
  if (p_iKind == 0) {
    doMenuCommand(
        "(if (not (rp-var-object 'co-simulation/ior_ICapeUnit))  "
        "(rp-var-define 'co-simulation/ior_ICapeUnit 'none 'string #f))");
    doMenuCommand(format("(rpsetvar 'co-simulation/ior_ICapeUnit '%s )", p_szIOR).c_str());
  } else {
    doMenuCommand(
        "(if (not (rp-var-object 'co-simulation/ior_ICoKirven))  "
        "(rp-var-define 'co-simulation/ior_ICoKirven 'none 'string #f))");
    doMenuCommand(format("(rpsetvar 'co-simulation/ior_ICoKirven '%s )", p_szIOR).c_str());
  }
}

char* Mirvak::getIOR(int p_iKind) {
  logMessage("Entering Mirvak::getIOR", nullptr);
  char* ior = nullptr;
  if (p_iKind == 0) {
    ior = doMenuCommandToString("(rpgetvar 'co-simulation/ior_ICapeUnit)");
  } else if (p_iKind == 1) {
    ior = doMenuCommandToString("(rpgetvar 'co-simulation/ior_ICoKirven)");
  } else {
    logError("ERROR:  Unidentified IOR Class in getIOR.", nullptr);
  }
  if (!ior) {
    logError("ERROR:  doMenuCommandtoString returned NULL:    (rpgetvar 'co-simulation/ior) ",
             nullptr);
  }
  return ior;
}

char* Mirvak::getKirvenVersion() {
  logMessage("Entering Mirvak::getKirvenVersion", nullptr);
  return doMenuCommandToString("(getversion)");
}

void Mirvak::exitKirven() {
  logMessage("Entering Mirvak::exitKirven", nullptr);
  // With the PDF model the solver asks to confirm the exit.
  doMenuCommand(isPDFModelEnabled() ? "exit\nyes\n" : "exit\n");
}
