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

// A scheme name and "://" before anything else: a URL, not a file name.
bool hasScheme(const std::string& p_stringText) {
  const std::size_t colon = p_stringText.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(p_stringText[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return std::isalpha(static_cast<unsigned char>(p_stringText[0])) != 0;
}

// The host and port of a service URL, empty for any other text.
std::string hostAndPort(const std::string& p_stringUrl) {
  if (!startsWith(p_stringUrl, kScheme) || p_stringUrl.size() < kScheme.size() + kServicePath.size() ||
      p_stringUrl.compare(p_stringUrl.size() - kServicePath.size(), kServicePath.size(), kServicePath) != 0) {
    return std::string();
  }
  return p_stringUrl.substr(kScheme.size(), p_stringUrl.size() - kScheme.size() - kServicePath.size());
}

std::string quoted(const std::string& p_stringText) { return "\"" + p_stringText + "\""; }

// The URL without the user information of its authority (a user name and
// often a password, before the last "@" of the authority), which is never
// shown: a description reaches the simulator's dialogs and logs.
std::string withoutUserInformation(const std::string& p_stringUrl, bool& p_bRemoved) {
  p_bRemoved = false;
  const std::size_t start = p_stringUrl.find("://");
  if (start == std::string::npos) return p_stringUrl;
  const std::size_t authority = start + 3;
  const std::size_t end = p_stringUrl.find_first_of("/?#", authority);
  const std::size_t at = p_stringUrl.rfind('@', end == std::string::npos ? std::string::npos : end - 1);
  if (at == std::string::npos || at < authority) return p_stringUrl;
  p_bRemoved = true;
  return p_stringUrl.substr(0, authority) + p_stringUrl.substr(at + 1);
}

}  // namespace

std::string CModelDatabaseEndpoint::read(std::string& p_stringProblem) {
  p_stringProblem.clear();
  const char* value = std::getenv(kSetting);
  if (value == nullptr || *value == '\0') {
    p_stringProblem = std::string(kSetting) + (value == nullptr ? " is not set" : " is empty");
    return std::string();
  }
  if (hasScheme(value)) {
    bool removed = false;
    const std::string shown = withoutUserInformation(value, removed);
    const std::string url = hostAndPort(shown);
    if (url.empty()) {
      p_stringProblem = std::string(kSetting) + " " + quoted(shown) +
                        (removed ? " (its user information not shown)" : "") + " is refused: it must be " + kUrlForm;
    }
    return url;
  }
  const std::string setting = std::string(kSetting) + " " + quoted(value);
  std::ifstream file(value);
  if (!file) {
    p_stringProblem = setting + " names no file that can be read, and is not " + kUrlForm;
    return std::string();
  }
  // The file's content is not quoted: it may be anything, a password among it.
  std::string word;
  file >> word;
  bool removed = false;
  const std::string url = hostAndPort(withoutUserInformation(word, removed));
  if (url.empty()) p_stringProblem = setting + " names a file whose first word is not " + kUrlForm;
  return url;
}

std::string CModelDatabaseEndpoint::getModelDatabaseUrl() {
  std::string problem;
  return read(problem);
}

std::string CModelDatabaseEndpoint::describeLocation() {
  std::string problem;
  const std::string url = read(problem);
  if (!url.empty()) return url;
  return std::string(kNoUrl) + ": " + problem;
}
