#include "CModelDatabaseEndpoint.h"

#include <cstdlib>
#include <fstream>

namespace {

const char kSetting[] = "MODELDATABASE_HOME";
const std::string kScheme = "http://";
const std::string kServicePath = "/vkr/services/IngressBinding";

bool startsWith(const std::string& p_stringText, const std::string& p_stringPrefix) {
  return p_stringText.compare(0, p_stringPrefix.size(), p_stringPrefix) == 0;
}

}  // namespace

std::string CModelDatabaseEndpoint::getModelDatabaseUrl() {
  const char* value = std::getenv(kSetting);
  if (value == nullptr) return std::string();
  std::string url = value;
  if (!startsWith(url, kScheme)) {
    std::ifstream file(value);
    if (!file) return std::string();
    url.clear();
    file >> url;
  }
  if (url.size() < kServicePath.size() ||
      url.compare(url.size() - kServicePath.size(), kServicePath.size(), kServicePath) != 0) {
    return std::string();
  }
  url.erase(url.size() - kServicePath.size());
  if (!startsWith(url, kScheme)) return std::string();
  return url.substr(kScheme.size());
}
