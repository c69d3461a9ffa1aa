#ifndef TORVA_TEST_SYMBOL_NAME_TABLE_H
#define TORVA_TEST_SYMBOL_NAME_TABLE_H

#include <string>
#include <vector>

// Names from outside (the simulator, the case) as the library's one name
// rule takes or refuses them: the bridge before a name stands after a quote
// in a command, the report catalogue before a name becomes part of a report
// path. Shared by the tests of both.
struct SymbolName {
  std::string m_stringName;
  bool m_bAccepted;
};

const std::vector<SymbolName>& symbolNameTable();

#endif
