#include "CModelDatabaseEndpoint.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

const char kSetting[] = "MODELDATABASE_HOME";
const std::string kScheme = "http://";
const std::string kServicePath = "/vkr/services/IngressBinding";
const char kNoUrl[] = "No database URL set for this machine";
const std::string kUrlForm =
    "an \"" + kScheme + "\" URL with a host, ending in \"" + kServicePath + "\"";

bool startsWith(const std::string& p_stringText, const std::string& p_stringPrefix) {
  return p_stringText.compare(0, p_stringPrefix.size(), p_stringPrefix) == 0;
}

// The length of a scheme name and "://" before anything else, 0 for none: a
// URL, not a file name.
std::size_t schemeLength(const std::string& p_stringText) {
  const std::size_t colon = p_stringText.find("://");
  if (colon == std::string::npos || colon == 0) return 0;
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(p_stringText[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
  }
  return std::isalpha(static_cast<unsigned char>(p_stringText[0])) != 0 ? colon + 3 : 0;
}

// What a line may show of a value past its scheme. A password may hold any
// character, "/", "?", "#" and "@" among them, and users paste it as it is:
// no parse can tell where user information ends, so everything before the
// last "@" is left out, and a query or fragment after it. The note says
// what was left out; empty when nothing was.
std::string shownPart(const std::string& p_stringText, std::string& p_stringNote) {
  std::string text = p_stringText;
  std::string left;
  const std::size_t at = text.rfind('@');
  if (at != std::string::npos) {
    text.erase(0, at + 1);
    left = "the text before its last \"@\"";
  }
  const std::size_t query = text.find_first_of("?#");
  if (query != std::string::npos) {
    text.erase(query);
    left += std::string(left.empty() ? "" : " and ") + "the text from its first \"?\" or \"#\" on";
  }
  p_stringNote = left.empty() ? std::string() : " (" + left + " not shown, as it may hold a password)";
  return text;
}

// The value as a line may quote it: a URL keeps its scheme.
std::string shownValue(const std::string& p_stringValue, std::string& p_stringNote) {
  const std::size_t scheme = schemeLength(p_stringValue);
  return p_stringValue.substr(0, scheme) + shownPart(p_stringValue.substr(scheme), p_stringNote);
}

// The host and port of a service URL as a line may show them, empty for any
// other text or an empty host.
std::string hostAndPort(const std::string& p_stringUrl, std::string& p_stringNote) {
  p_stringNote.clear();
  if (!startsWith(p_stringUrl, kScheme) || p_stringUrl.size() < kScheme.size() + kServicePath.size() ||
      p_stringUrl.compare(p_stringUrl.size() - kServicePath.size(), kServicePath.size(), kServicePath) != 0) {
    return std::string();
  }
  const std::string host =
      shownPart(p_stringUrl.substr(kScheme.size(), p_stringUrl.size() - kScheme.size() - kServicePath.size()),
                p_stringNote);
  if (host.empty()) p_stringNote.clear();
  return host;
}

std::string quoted(const std::string& p_stringText) { return "\"" + p_stringText + "\""; }

}  // namespace

std::string CModelDatabaseEndpoint::read(std::string& p_stringProblem, std::string& p_stringNote) {
  p_stringProblem.clear();
  p_stringNote.clear();
  const char* value = std::getenv(kSetting);
  if (value == nullptr || *value == '\0') {
    p_stringProblem = std::string(kSetting) + (value == nullptr ? " is not set" : " is empty");
    return std::string();
  }
  std::string valueNote;
  const std::string setting = std::string(kSetting) + " " + quoted(shownValue(value, valueNote)) + valueNote;
  if (schemeLength(value) > 0) {
    const std::string url = hostAndPort(value, p_stringNote);
    if (url.empty()) p_stringProblem = setting + " is refused: it must be " + kUrlForm;
    return url;
  }
  std::ifstream file(value);
  if (!file) {
    p_stringProblem = setting + " names no file that can be read, and is not " + kUrlForm;
    return std::string();
  }
  // The file's content is not quoted: it may be anything, a password among it.
  std::string word;
  file >> word;
  const std::string url = hostAndPort(word, p_stringNote);
  if (url.empty()) p_stringProblem = setting + " names a file whose first word is not " + kUrlForm;
  return url;
}

std::string CModelDatabaseEndpoint::getModelDatabaseUrl() {
  std::string problem;
  std::string note;
  return read(problem, note);
}

std::string CModelDatabaseEndpoint::describeLocation() {
  std::string problem;
  std::string note;
  const std::string url = read(problem, note);
  if (!url.empty()) return url + note;
  return std::string(kNoUrl) + ": " + problem;
}
