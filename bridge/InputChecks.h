#ifndef TORVA_INPUT_CHECKS_H
#define TORVA_INPUT_CHECKS_H

// Tests for texts from outside (the simulator, the case) before they become
// part of a file name in the working folder, a text-menu command, a
// generator journal or a shell script. Numbers and single menu words are
// checked with CommandText.
class InputChecks {
public:
  // A part of a file name that is also one menu word as it stands (or
  // empty): word characters only (CommandText::isWordChar), no "/".
  static bool isNamePart(const char* text);
  // A non-empty name part naming a file of the working folder itself.
  static bool isWorkingFileName(const char* text);
  // One or more name parts separated by single blanks.
  static bool isNameList(const char* text);
  // Letters, digits, "_", "-" and "."; not empty; no "..".
  static bool isPlainFileName(const char* text);
  // Decimal numbers joined by dots, at least two of them ("2.4.6").
  static bool isDottedVersion(const char* text);
  // Decimal digits only, not empty.
  static bool isUnsignedInteger(const char* text);

private:
  InputChecks() = delete;
};

#endif
