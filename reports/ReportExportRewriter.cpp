#include "ReportExportRewriter.h"

#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }

std::vector<std::string> tokensAfterHeader(const std::string& p_stringExport) {
  std::vector<std::string> tokens;
  const std::size_t header = p_stringExport.find_first_of("\r\n");
  if (header == std::string::npos) return tokens;
  std::size_t at = header;
  const std::size_t end = p_stringExport.size();
  while (at < end) {
    while (at < end && isSeparator(p_stringExport[at])) ++at;
    const std::size_t start = at;
    while (at < end && !isSeparator(p_stringExport[at])) ++at;
    if (at > start) tokens.push_back(p_stringExport.substr(start, at - start));
  }
  return tokens;
}

}  // namespace

std::string ReportExportRewriter::rewrite(const std::string& p_stringExport, bool p_b3D,
                                          Form p_eForm) {
  const std::vector<std::string> tokens = tokensAfterHeader(p_stringExport);
  const std::size_t width = p_b3D ? 5 : 4;
  const std::size_t records = tokens.size() / width;
  std::string out = std::to_string(records) + "\n";
  for (std::size_t r = 0; r < records; ++r) {
    const std::string* record = &tokens[r * width];
    switch (p_eForm) {
      case VALUES:
        out += record[width - 1];
        break;
      case POSITIONS_WITH_FIRST_COLUMN:
        for (std::size_t t = 0; t + 1 < width; ++t) {
          if (t > 0) out += "   ";
          out += record[t];
        }
        break;
      case POSITIONS_TWO_COLUMNS:
        out += record[1] + "   " + record[2];
        break;
    }
    out += "\n";
  }
  return out;
}

bool ReportExportRewriter::readWhole(const std::string& p_stringPath, std::string& p_stringContent) {
  std::FILE* file = std::fopen(p_stringPath.c_str(), "rb");
  if (!file) return false;
  std::string content;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, got);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  if (ok) p_stringContent.swap(content);
  return ok;
}

bool ReportExportRewriter::writeWhole(const std::string& p_stringPath,
                                      const std::string& p_stringContent) {
  std::FILE* file = std::fopen(p_stringPath.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(p_stringContent.data(), 1, p_stringContent.size(), file) ==
            p_stringContent.size();
  if (std::fclose(file) != 0) ok = false;
  // Half a report must not pass for a whole one.
  if (!ok) ::unlink(p_stringPath.c_str());
  return ok;
}
