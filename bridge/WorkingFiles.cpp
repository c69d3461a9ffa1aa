/*
 * Wraps stdio and POSIX calls for files. copy streams the source through a 64 KiB buffer into the
 * destination and unlinks the destination on any read, write or close failure. The other functions
 * answer through a bool whether a file was written, exists as a regular file, holds content, is
 * gone, or is a folder.
 */
#include "WorkingFiles.h"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

WorkingFiles::CopyResult WorkingFiles::copy(const std::string& source,
                                            const std::string& destination) {
  FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) return COPY_SOURCE_UNREADABLE;
  FILE* out = std::fopen(destination.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    return COPY_DESTINATION_UNWRITABLE;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, in);
    if (got > 0 && std::fwrite(buffer, 1, got, out) != got) {
      ok = false;
      break;
    }
    // A short read means end of file or an error; ferror tells the two apart, so a read error is
    // not taken for a complete copy.
    if (got < sizeof buffer) {
      ok = !std::ferror(in);
      break;
    }
  }
  std::fclose(in);
  // fclose can report a write that buffering delayed, so its failure also fails the copy.
  if (std::fclose(out) != 0) ok = false;
  if (!ok) {
    ::unlink(destination.c_str());
    return COPY_FAILED;
  }
  return COPY_OK;
}

bool WorkingFiles::writeExact(const std::string& path, const std::string& content) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(content.data(), 1, content.size(), out) == content.size();
  // A failed close, such as a delayed write error, fails the write too; the file is left in place.
  if (std::fclose(out) != 0) ok = false;
  return ok;
}

bool WorkingFiles::exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool WorkingFiles::hasContent(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

bool WorkingFiles::removeStale(const std::string& path) {
  // unlink, not remove: a folder of that name must not go, and it stays
  // an obstacle the caller reports.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  struct stat info;
  // lstat, not stat, so a dangling symbolic link of that name still counts as left.
  return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

bool WorkingFiles::makeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat info;
  // EEXIST alone is not enough: a regular file of that name makes this false.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
