/*
 * Checks the names, text and numbers that the bridge puts into solver commands, and sends every
 * refusal down one error path. Each require method returns quietly when its argument passes.
 * Otherwise it builds a message that names the kind and shows the value, then calls refuse, which
 * hands the message to Mirvak::fail as ECapeSolvingError 12, so no code after a failed check runs.
 */
#include "PortArgs.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "Mirvak.h"

using CAPEOPEN100::Common::Error::ECapeSolvingError;

namespace {
// A null argument shows as "<NULL>" in the message, so building the refusal text never reads a
// null pointer.
const char* shown(const char* text) { return text ? text : "<NULL>"; }
}  // namespace

void PortArgs::refuse(const std::string& p_strMessage) {
  Mirvak::fail<ECapeSolvingError>(12, "ICapeUnit", "Calculate", p_strMessage.c_str());
}

void PortArgs::requireSymbol(const char* p_szKind, const char* p_szName) {
  if (Mirvak::isSchemeSymbol(p_szName)) return;
  refuse(std::string("ERROR:  The ") + p_szKind + " name \"" + shown(p_szName) +
         "\" is not a valid KIRVEN name; nothing was sent to KIRVEN.\n");
}

void PortArgs::requireQuotedName(const char* p_szKind, const char* p_szName) {
  std::string escaped;
  // The name passes only when it is non-empty and escaping leaves it unchanged: a"b escapes to a
  // different text and is refused, while abc passes.
  if (p_szName && *p_szName && Mirvak::escapeSchemeString(p_szName, escaped) &&
      escaped == p_szName) {
    return;
  }
  refuse(std::string("ERROR:  The ") + p_szKind + " name \"" + shown(p_szName) +
         "\" is not a valid KIRVEN name; nothing was sent to KIRVEN.\n");
}

std::string PortArgs::requireStringLiteral(const char* p_szKind, const char* p_szText) {
  std::string escaped;
  if (!Mirvak::escapeSchemeString(p_szText, escaped)) {
    refuse(std::string("ERROR:  The ") + p_szKind + " \"" + shown(p_szText) +
           "\" cannot be sent to KIRVEN; nothing was sent to KIRVEN.\n");
  }
  return escaped;
}

void PortArgs::requireFinite(const char* p_szWhat, double p_dValue) {
  if (std::isfinite(p_dValue)) return;
  refuse(std::string("ERROR:  The value of ") + p_szWhat +
         " is not a finite number; nothing was sent to KIRVEN.\n");
}

std::string PortArgs::finiteText(const char* p_szWhat, float p_fValue) {
  requireFinite(p_szWhat, p_fValue);
  char buffer[32];
  // to_chars writes the shortest text that reads back as the same float (0.4f gives "0.4"), and
  // the string is cut at result.ptr.
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, p_fValue);
  return std::string(buffer, result.ptr);
}

bool PortArgs::isFalse(const char* p_szAnswer) {
  return p_szAnswer && std::strcmp(p_szAnswer, "#f") == 0;
}
