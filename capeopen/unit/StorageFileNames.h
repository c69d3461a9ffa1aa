#ifndef TORVA_STORAGE_FILE_NAMES_H
#define TORVA_STORAGE_FILE_NAMES_H

#include <string>

// The local case and data files of the unit's stored case. The unit owns
// the record; its report object keeps a pointer to it.
struct StorageFileNames {
  bool m_bStorageFileNamesSet = false;
  std::string m_stringCaseFile;
  std::string m_stringDataFile;
};

#endif
