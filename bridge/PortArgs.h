#ifndef TORVA_PORT_ARGS_H
#define TORVA_PORT_ARGS_H

#include <string>

// Guards for what the port, boundary and stream methods of the bridge put
// into solver commands.
// A port's name can be changed by a CAPE-OPEN client, so names are checked
// before they reach a command; a refused argument is logged and raised as
// ECapeSolvingError 12 ("ICapeUnit", "Calculate") and nothing is sent.
class PortArgs {
public:
  // A name that stands after a quote or inside a text-menu string.
  static void requireSymbol(const char* p_szKind, const char* p_szName);
  // A name that stands between escaped quotes inside a text-menu string,
  // as it is: no quote, backslash or control character.
  static void requireQuotedName(const char* p_szKind, const char* p_szName);
  // A text that stands inside a Scheme string literal, escaped.
  static std::string requireStringLiteral(const char* p_szKind, const char* p_szText);
  // A number written into a command.
  static void requireFinite(const char* p_szWhat, double p_dValue);
  // The same, as the shortest text that reads back as the same float
  // ("350", "0.4", "3e-07"), whatever the locale.
  static std::string finiteText(const char* p_szWhat, float p_fValue);
  // A check that failed for another reason: log and raise as above.
  [[noreturn]] static void refuse(const std::string& p_strMessage);

  // The host's report of failure: the whole answer is "#f".
  static bool isFalse(const char* p_szAnswer);

private:
  PortArgs() = delete;
};

#endif
