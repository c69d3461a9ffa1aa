#ifndef TORVA_FILE_ATTRIBUTES_H
#define TORVA_FILE_ATTRIBUTES_H

#include <string>
#include <utility>
#include <vector>

// The extended attributes of an open file, its access ACL among them, so
// that a file written to replace it can be given the same. File
// capabilities are left out: like set-id bits, they would let content from
// elsewhere run with rights it was never given (a write in place drops them
// too).
class FileAttributes {
public:
  // False when they cannot be read whole. A file system without attributes
  // gives none, which is no failure.
  bool readFrom(int p_fd);
  // Gives the file exactly these attributes: sets each one it lacks or
  // holds with another value, and removes any other (such as an ACL taken
  // from its folder's default). False when one cannot be set or removed.
  bool applyTo(int p_fd) const;

private:
  typedef std::pair<std::string, std::string> Attribute;  // name, value
  const Attribute* find(const std::string& p_stringName) const;

  std::vector<Attribute> m_attributes;
};

#endif
