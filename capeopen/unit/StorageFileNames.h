#ifndef TORVA_STORAGE_FILE_NAMES_H
#define TORVA_STORAGE_FILE_NAMES_H

#include <string>

// The local case and data files of the case the unit restored. The unit
// owns the record; the report servant reads it through a pointer.
struct StorageFileNames {
  bool m_bStorageFileNamesSet = false;
  std::string m_stringCaseFile;
  std::string m_stringDataFile;
};

#endif
