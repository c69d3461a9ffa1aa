#ifndef TORVA_WORKING_FILES_H
#define TORVA_WORKING_FILES_H

#include <string>

// File operations of the bridge in the solver's working folder (or any path
// it is given): exact byte copies, exact writes, folders, and the removal of
// an earlier result before the solver is asked for a new one.
class WorkingFiles {
public:
  enum CopyResult { COPY_OK, COPY_SOURCE_UNREADABLE, COPY_DESTINATION_UNWRITABLE, COPY_FAILED };

  // Copies every byte. A source that cannot be opened leaves the
  // destination untouched; a copy that fails after the destination was
  // created removes it, so no partial file stays behind.
  static CopyResult copy(const std::string& source, const std::string& destination);
  // Creates or empties the file and writes the text byte for byte.
  static bool writeExact(const std::string& path, const std::string& content);
  // A regular file of that name exists.
  static bool exists(const std::string& path);
  // A regular file of that name that holds at least one byte.
  static bool hasContent(const std::string& path);
  // Removes a file of that name; true when none is left afterwards.
  static bool removeStale(const std::string& path);
  // Creates the folder; an existing folder counts as success.
  static bool makeFolder(const std::string& path);

private:
  WorkingFiles() = delete;
};

#endif
