#ifndef TORVA_CASE_FILE_NAMES_H
#define TORVA_CASE_FILE_NAMES_H

#include <ctime>
#include <string>

// Names of a case's files as the solver's read and write commands take
// them, and the check that a write command really wrote its file.
class CaseFileNames {
public:
  // The name for "rc"/"wc": a plain ".cas" suffix is dropped (the solver
  // adds it again); a compressed case name stays whole.
  static std::string caseName(const std::string& p_sCasePath);
  // The name for "rd"/"wd": the case suffix at the end of the path becomes
  // the matching data suffix.
  static std::string dataName(const std::string& p_sCasePath);
  // Both names can go into a read command: neither is empty or holds a
  // control character.
  static bool canBeSent(const std::string& p_sCasePath);

  // The solver wrote the file for a name sent with "wc" or "wd" at or after
  // the given time. A name without its suffix gets it from the solver; the
  // bare name is accepted as well.
  static bool isCaseWrittenSince(const std::string& p_sCaseName, const timespec& p_since);
  static bool isDataWrittenSince(const std::string& p_sDataName, const timespec& p_since);

  // A clock reading comparable with file modification times.
  static timespec now();
  // The file exists and was modified at or after the given time.
  static bool isWrittenSince(const std::string& p_sFile, const timespec& p_since);

private:
  CaseFileNames() = delete;
};

#endif
