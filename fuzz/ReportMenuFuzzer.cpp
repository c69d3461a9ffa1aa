// The report menu reader over any table that ends as the library's tables
// do: it reads menus and rows without ever leaving the table.
#include <cstdint>
#include <string>
#include <vector>

#include "ReportMenuReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const ReportMenuReader::RowWidth width =
      data[0] & 1 ? ReportMenuReader::MULTIPHASE : ReportMenuReader::SINGLE_PHASE;
  // The texts of the table, one a line; empty lines are the table's "".
  std::vector<std::string> texts;
  std::string text;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == '\n') {
      texts.push_back(text);
      text.clear();
    } else {
      text += static_cast<char>(data[i]);
    }
  }
  texts.push_back(text);
  // Every table closes its last menu and then itself.
  for (int i = 0; i < 3; ++i) texts.emplace_back();
  std::vector<const char*> table;
  table.reserve(texts.size());
  for (const std::string& entry : texts) table.push_back(entry.c_str());
  table.shrink_to_fit();

  ReportMenuReader reader(table.data(), width);
  ReportMenuRow row;
  while (reader.nextMenu()) {
    while (reader.nextRow(row)) {
    }
  }
  return 0;
}
