/*
 * Copies a file's extended attributes through its descriptor and imposes them on another. readFrom
 * lists the names, then reads each value, skipping file capabilities. applyTo rereads what the
 * target holds, removes names absent from this set, then writes only the values that differ. Both
 * reads go through readSized.
 */
#include "FileAttributes.h"

#include <cerrno>

#include <sys/xattr.h>

namespace {

const char kFileCapabilities[] = "security.capability";
// How often a list or value that changes while it is read is read again.
const int kReadAttempts = 8;

// Either error means the file system keeps no attributes, which readFrom reports as success with
// an empty set.
bool unsupported(int p_nError) { return p_nError == ENOTSUP || p_nError == ENOSYS; }

// Reads with the two-call pattern of the attribute interface: the size,
// then the bytes; again when they grew in between (ERANGE).
template <typename Call>
bool readSized(Call p_call, std::string& p_stringOut) {
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    const ssize_t size = p_call(nullptr, 0);
    if (size < 0) return false;
    p_stringOut.assign(static_cast<std::size_t>(size), '\0');
    if (size == 0) return true;
    // If the list or value grew past size since the first call, the call fails with ERANGE and the
    // loop measures again, up to kReadAttempts times.
    const ssize_t got = p_call(&p_stringOut[0], p_stringOut.size());
    if (got >= 0) {
      p_stringOut.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

}  // namespace

bool FileAttributes::readFrom(int p_fd) {
  m_attributes.clear();
  std::string names;
  if (!readSized([p_fd](char* p_buffer, std::size_t p_size) { return ::flistxattr(p_fd, p_buffer, p_size); },
                 names)) {
    return unsupported(errno);
  }
  // The list is NUL-separated names, and start steps past each name and its NUL: for the names a
  // and bb, start goes 0, 2, 5.
  for (std::size_t start = 0; start < names.size();) {
    const std::string name = names.c_str() + start;
    start += name.size() + 1;
    if (name.empty() || name == kFileCapabilities) continue;
    std::string value;
    if (!readSized([&](char* p_buffer, std::size_t p_size) {
          return ::fgetxattr(p_fd, name.c_str(), p_buffer, p_size);
        },
                   value)) {
      // Removed since the list was read.
      if (errno == ENODATA) continue;
      return false;
    }
    m_attributes.emplace_back(name, value);
  }
  return true;
}

bool FileAttributes::applyTo(int p_fd) const {
  FileAttributes present;
  if (!present.readFrom(p_fd)) return false;
  // Extra attributes, such as an ACL inherited from the folder, are removed before any value is
  // written.
  for (const Attribute& attribute : present.m_attributes) {
    if (!find(attribute.first) && ::fremovexattr(p_fd, attribute.first.c_str()) != 0) return false;
  }
  for (const Attribute& attribute : m_attributes) {
    const Attribute* now = present.find(attribute.first);
    if (now && now->second == attribute.second) continue;
    if (::fsetxattr(p_fd, attribute.first.c_str(), attribute.second.data(), attribute.second.size(), 0) != 0) {
      return false;
    }
  }
  return true;
}

const FileAttributes::Attribute* FileAttributes::find(const std::string& p_stringName) const {
  for (const Attribute& attribute : m_attributes) {
    if (attribute.first == p_stringName) return &attribute;
  }
  return nullptr;
}
