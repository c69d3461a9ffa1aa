/*
 * Marks files with an extended attribute holding a 32-digit lowercase hex token, a blank and a
 * writer name, so that an operation can later tell whether a file still carries its own mark. of()
 * classifies what a file holds, set() writes a mark, and restore() puts back one read earlier.
 * restore() and remove() treat file systems that keep no such attributes as success.
 */
#include "CWriteMark.h"

#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

const char kAttribute[] = "user.torva.written-by";
const std::size_t kTokenBytes = 16;
// These names are indexed by Writer value in set() and of(), so their order must follow the values
// from SAVE_BEGUN to DOWNLOAD.
const char* const kWriters[] = {"saving", "saved", "download"};
// Longer values are not the unit's.
const std::size_t kValueRoom = 256;

bool isToken(const std::string& p_stringText) {
  if (p_stringText.size() != 2 * kTokenBytes) return false;
  for (const char c : p_stringText) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::string CWriteMark::newToken() {
  unsigned char bytes[kTokenBytes] = {};
  std::size_t got = 0;
  // Short reads and interrupted calls continue the loop; any other failure leaves it with too few
  // bytes.
  while (got < sizeof bytes) {
    const ssize_t part = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (part < 0 && errno == EINTR) continue;
    if (part <= 0) break;
    got += static_cast<std::size_t>(part);
  }
  if (got < sizeof bytes) {
    // No random source: the time, both clocks to the nanosecond, and the
    // thread still tell this operation from any other of the unit, as one
    // thread runs them one after the other.
    timespec now{};
    timespec running{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    ::clock_gettime(CLOCK_MONOTONIC, &running);
    unsigned long long state = static_cast<unsigned long long>(now.tv_nsec) ^
                               (static_cast<unsigned long long>(now.tv_sec) << 30) ^
                               (static_cast<unsigned long long>(running.tv_nsec) << 17) ^
                               (static_cast<unsigned long long>(::gettid()) << 40);
    // Each step advances the state and takes its top byte.
    for (unsigned char& byte : bytes) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      byte = static_cast<unsigned char>(state >> 56);
    }
  }
  static const char kDigits[] = "0123456789abcdef";
  std::string token;
  // Each byte gives two lowercase digits (0xa3 gives "a3"), which yields the 32 characters isToken
  // accepts.
  for (const unsigned char byte : bytes) {
    token += kDigits[byte >> 4];
    token += kDigits[byte & 0x0f];
  }
  return token;
}

CWriteMark::Mark CWriteMark::of(const std::string& p_stringPath) {
  Mark mark;
  std::string value(kValueRoom, '\0');
  const ssize_t size = ::getxattr(p_stringPath.c_str(), kAttribute, &value[0], value.size());
  if (size < 0) {
    mark.error = errno;
    // A value longer than the buffer fails with ERANGE and, like other read errors, counts as
    // UNREADABLE; ENODATA means the file has no mark.
    mark.state = errno == ENODATA ? NONE : notKept(errno) ? NOT_KEPT : UNREADABLE;
    return mark;
  }
  value.resize(static_cast<std::size_t>(size));
  mark.state = UNREADABLE;
  mark.value = value;
  const std::size_t blank = value.find(' ');
  // A value that does not parse stays UNREADABLE but keeps its text, so restore() can write it
  // back.
  if (blank == std::string::npos || !isToken(value.substr(0, blank))) return mark;
  for (int writer = SAVE_BEGUN; writer <= DOWNLOAD; ++writer) {
    // The writer name must fill the rest exactly: a token and " saved" is SAVE_DONE, while a token
    // and " saved x" stays UNREADABLE.
    if (value.compare(blank + 1, std::string::npos, kWriters[writer]) == 0) {
      mark.state = MARKED;
      mark.token = value.substr(0, blank);
      mark.writer = static_cast<Writer>(writer);
    }
  }
  return mark;
}

bool CWriteMark::set(const std::string& p_stringPath, const std::string& p_stringToken, Writer p_eWriter) {
  const std::string value = p_stringToken + " " + kWriters[p_eWriter];
  return ::setxattr(p_stringPath.c_str(), kAttribute, value.data(), value.size(), 0) == 0;
}

bool CWriteMark::restore(const std::string& p_stringPath, const Mark& p_mark) {
  if (p_mark.state == NOT_KEPT) return true;
  if (p_mark.state == NONE) return remove(p_stringPath);
  if (!p_mark.value.empty()) {
    return ::setxattr(p_stringPath.c_str(), kAttribute, p_mark.value.data(), p_mark.value.size(), 0) == 0;
  }
  // What could not be read cannot be put back: the file is left with none,
  // which no copy takes for its own.
  const int error = p_mark.error;
  remove(p_stringPath);
  // errno is set back after remove() so that the caller sees the read's error.
  errno = error;
  return false;
}

bool CWriteMark::remove(const std::string& p_stringPath) {
  // Also true when the file has no mark or its file system keeps none.
  return ::removexattr(p_stringPath.c_str(), kAttribute) == 0 || errno == ENODATA || notKept(errno);
}

bool CWriteMark::notKept(int p_iError) { return p_iError == ENOTSUP || p_iError == ENOSYS; }

const char* CWriteMark::describe(Writer p_eWriter) {
  switch (p_eWriter) {
    case SAVE_DONE:
      return "a Save that succeeded";
    case DOWNLOAD:
      return "a download of a stored instance";
    case SAVE_BEGUN:
      break;
  }
  // SAVE_BEGUN, and any value the switch does not list, get this text.
  return "a later Save that failed or was cut short";
}
