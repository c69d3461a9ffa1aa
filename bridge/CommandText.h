#ifndef TORVA_COMMAND_TEXT_H
#define TORVA_COMMAND_TEXT_H

#include <string>

// Checks and conversions for texts that travel inside solver commands or
// come back in their answers. Every check is in the "C" locale.
class CommandText {
public:
  // Escapes a text for a string literal that itself lies inside the Scheme
  // string of a text-interface command, e.g. a file name between the \"
  // of "rc \"...\"". False for a null text or one holding a control
  // character.
  static bool escapeForMenuString(const char* text, std::string& out);

  // The number of characters the Scheme reader drops from a string
  // literal's content: one per backslash escape.
  static int countEscapes(const std::string& literalContent);

  // The output of a text-interface command reports an error: one of its
  // lines starts, after blanks, with the word "error" in any case ("Error:",
  // "ERROR ", "Error reading ..."). A null output counts as one.
  static bool reportsError(const char* output);

  // A character of a bare word: an ASCII letter or digit, or one of
  // "-_.+*/<>=!?:$%&~^". An allow-list, because readers differ in what else
  // ends a word, opens a list or starts a comment ("[", "{", "|", ",", "@",
  // bytes above 127).
  static bool isWordChar(char c);

  // A word the text interface reads as one token as it stands: word
  // characters only. Anything else goes in quotes, or is not sent.
  static bool isMenuWord(const char* text);

  // A text the solver's reader takes as a number rather than a symbol, by
  // the standard's decimal syntax: "12", "-2.5", ".5", "1e3", "1/2",
  // "+inf.0", "-nan.0", "+i", "1-2i" (letters in either case). "1-butene"
  // or "2nd" is no number.
  static bool readsAsNumber(const char* text);

  // A whole text that is one finite decimal number, or one decimal integer.
  static bool isNumber(const char* text);
  static bool isInteger(const char* text);

  // A value that may stand unquoted in a Scheme call without running
  // anything and that the reader takes as it is meant: a finite decimal
  // number, #t or #f, a symbol that passes Mirvak::isSchemeSymbol, or a
  // quoted list of such atoms and nested lists (a "." only between the
  // last two items of a list).
  static bool isPlainDatum(const char* text);

  // The number at the start of a text, 0 when there is none; out-of-range
  // values are clamped.
  static int leadingInt(const char* text);
  static float leadingFloat(const char* text);

  static bool isFinite(double value);

  // The same checks for a text about to be sent: false, with an "ERROR:  "
  // line in the log, when it cannot be sent safely.
  static bool requireSymbol(const char* name);
  static bool requireString(const char* text, std::string& out);
  static bool requireMenuString(const char* text, std::string& out);
  static bool requireFinite(double value);
  static bool requireFinite(const float* values, int count);

private:
  CommandText() = delete;
};

#endif
