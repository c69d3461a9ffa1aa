#include "CModelDatabaseEndpoint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "FileDescriptor.h"

namespace {

const char kSetting[] = "MODELDATABASE_HOME";
const std::string kScheme = "http://";
const std::string kServicePath = "/vkr/services/IngressBinding";
const char kNoUrl[] = "No database URL set for this machine";
const std::string kUrlForm =
    "an \"" + kScheme + "\" URL with a host, ending in \"" + kServicePath + "\"";
// The longest URL taken, as the endpoint text has always held; a file is
// read no further than this many bytes for its first word.
const std::size_t kMaxUrl = 1023;
const std::size_t kReadRoom = 64 * 1024;
// Why a text of the URL's form is refused for its length.
const std::string kTooLong = " too long, as a URL may have at most " + std::to_string(kMaxUrl) + " characters";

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

// What a text given as the service URL comes to.
enum class UrlVerdict { Taken, NotOfTheForm, TooLong };

// Whether the text is a service URL, and its host and port as a line may
// show them when it is (an empty host is no host: not of the form).
UrlVerdict hostAndPort(const std::string& p_stringUrl, std::string& p_stringHost, std::string& p_stringNote) {
  p_stringHost.clear();
  p_stringNote.clear();
  if (!startsWith(p_stringUrl, kScheme) || p_stringUrl.size() < kScheme.size() + kServicePath.size() ||
      p_stringUrl.compare(p_stringUrl.size() - kServicePath.size(), kServicePath.size(), kServicePath) != 0) {
    return UrlVerdict::NotOfTheForm;
  }
  std::string note;
  const std::string host =
      shownPart(p_stringUrl.substr(kScheme.size(), p_stringUrl.size() - kScheme.size() - kServicePath.size()),
                note);
  if (host.empty()) return UrlVerdict::NotOfTheForm;
  if (p_stringUrl.size() > kMaxUrl) return UrlVerdict::TooLong;
  p_stringHost = host;
  p_stringNote = note;
  return UrlVerdict::Taken;
}

std::string quoted(const std::string& p_stringText) { return "\"" + p_stringText + "\""; }

bool isBlank(char p_c) { return std::isspace(static_cast<unsigned char>(p_c)) != 0; }

// Whether the text may be the start of one that begins with the prefix.
bool mayBeginWith(const std::string& p_stringText, const std::string& p_stringPrefix) {
  return p_stringPrefix.compare(0, p_stringText.size(), p_stringText, 0, p_stringPrefix.size()) == 0;
}

// The first whitespace-delimited word of the regular file, as far as it lies
// within the first kReadRoom bytes, and whether it runs on past them; false
// when the path names no regular file that can be read. A FIFO or a device
// would hold the Restore without end, and a file without blanks would be
// read whole.
bool readFirstWord(const char* p_szPath, std::string& p_stringWord, bool& p_bRunsOn) {
  p_stringWord.clear();
  p_bRunsOn = false;
  FileDescriptor file(::open(p_szPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat status {};
  if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  std::string text(kReadRoom, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t count = ::read(file.get(), &text[got], text.size() - got);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    got += static_cast<std::size_t>(count);
  }
  text.resize(got);
  std::size_t start = 0;
  while (start < got && isBlank(text[start])) ++start;
  std::size_t end = start;
  while (end < got && !isBlank(text[end])) ++end;
  p_stringWord = text.substr(start, end - start);
  // A word that reaches the bound, in a file that goes on, goes on too.
  p_bRunsOn = start < end && end == kReadRoom && status.st_size > static_cast<off_t>(kReadRoom);
  return true;
}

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
  std::string url;
  if (schemeLength(value) > 0) {
    const UrlVerdict verdict = hostAndPort(value, url, p_stringNote);
    if (verdict == UrlVerdict::NotOfTheForm) p_stringProblem = setting + " is refused: it must be " + kUrlForm;
    if (verdict == UrlVerdict::TooLong) p_stringProblem = setting + " is refused: it is" + kTooLong;
    return url;
  }
  std::string word;
  bool runsOn = false;
  if (!readFirstWord(value, word, runsOn)) {
    p_stringProblem = setting + " names no file that can be read, and is not " + kUrlForm;
    return std::string();
  }
  // The file's content is not quoted: it may be anything, a password among it.
  // A word longer than what is read is too long for any URL, unless what is
  // read of it already shows it is none.
  UrlVerdict verdict = UrlVerdict::NotOfTheForm;
  if (!runsOn) {
    verdict = hostAndPort(word, url, p_stringNote);
  } else if (mayBeginWith(word, kScheme)) {
    verdict = UrlVerdict::TooLong;
  }
  const std::string named = setting + " names a file whose first word is";
  if (verdict == UrlVerdict::NotOfTheForm) p_stringProblem = named + " not " + kUrlForm;
  if (verdict == UrlVerdict::TooLong) p_stringProblem = named + kTooLong;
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
