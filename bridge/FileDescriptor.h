#ifndef TORVA_FILE_DESCRIPTOR_H
#define TORVA_FILE_DESCRIPTOR_H

// A file descriptor, closed however the scope that holds it ends.
class FileDescriptor {
public:
  explicit FileDescriptor(int p_iFd) : m_iFd(p_iFd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return m_iFd; }
  bool valid() const { return m_iFd >= 0; }
  // Closes now; false when the close reports an error (a failed write).
  bool close();

private:
  int m_iFd;
};

#endif
