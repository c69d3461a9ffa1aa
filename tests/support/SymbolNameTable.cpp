/*
 * Holds sample names, each paired with whether the name rule takes it, for tests to loop over. The
 * last four entries are accepted although they begin like the refused numbers and dot just before
 * them.
 */
#include "SymbolNameTable.h"

const std::vector<SymbolName>& symbolNameTable() {
  // A function-local static is built on the first call and is then the same vector for every
  // caller until the program ends, so the returned reference never dangles.
  static const std::vector<SymbolName> table = {
      {"x", true},
      {"inlet-1", true},
      {"T2", true},
      {"feed_2.5", true},
      {"co-simulation/ior_ICapeUnit", true},
      {"a.b+c*d?", true},
      {"<=>!", true},
      {"$%&~^:", true},
      {"", false},
      {"two words", false},
      {"it's", false},
      {"say\"", false},
      {"back\\slash", false},
      {"(x", false},
      {"x)", false},
      {"a;b", false},
      {"#t", false},
      {"`x", false},
      {"a,b", false},
      {"@x", false},
      // Readers where these open a list, end a symbol or quote one.
      {"feed[exit]", false},
      {"{a}", false},
      {"a|b", false},
      {"tab\there", false},
      {"new\nline", false},
      {"del\x7f", false},
      {"caf\xC3\xA9", false},
      // The reader's numbers and the dot of a pair.
      {".", false},
      {"1", false},
      {"-2.5", false},
      {".5", false},
      {"1e3", false},
      {"3d-inlet", false},
      {"+inf.0", false},
      {"-i", false},
      {"+", true},
      {"-x", true},
      {"...", true},
      {"inf", true},
  };
  return table;
}
