#ifndef TORVA_INPUT_CHECKS_H
#define TORVA_INPUT_CHECKS_H

// Tests for texts from outside (the simulator, the case) before they go into
// a solver command, a file name, a journal or a shell script.
class InputChecks {
public:
  // A word of a text-menu command that may also be part of a file name in
  // the working folder: no blank, control character, quote, backquote,
  // backslash, parenthesis, semicolon, hash or "/". May be empty.
  static bool isMenuWord(const char* text);
  // One or more non-empty menu words separated by single blanks.
  static bool isMenuWordList(const char* text);
  // A non-empty menu word naming a file of the working folder itself.
  static bool isWorkingFileName(const char* text);
  // Letters, digits, "_", "-" and "."; not empty; no "..".
  static bool isPlainFileName(const char* text);
  // Decimal numbers joined by dots, at least two of them ("2.4.6").
  static bool isDottedVersion(const char* text);
  // A decimal number ("-1", "0.25", "1e-3") whose value is finite.
  static bool isFiniteNumber(const char* text);
  // Decimal digits only, not empty.
  static bool isUnsignedInteger(const char* text);
  // An optional sign and decimal digits.
  static bool isInteger(const char* text);

private:
  InputChecks() = delete;
};

#endif
