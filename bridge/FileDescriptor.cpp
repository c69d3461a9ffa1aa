/*
 * Owns one descriptor; close resets it to -1 before closing, so the destructor skips it.
 */
#include "FileDescriptor.h"

#include <unistd.h>

FileDescriptor::~FileDescriptor() {
  if (m_iFd >= 0) ::close(m_iFd);
}

bool FileDescriptor::close() {
  const int fd = m_iFd;
  m_iFd = -1;
  return ::close(fd) == 0;
}
