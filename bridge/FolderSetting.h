#ifndef TORVA_FOLDER_SETTING_H
#define TORVA_FOLDER_SETTING_H

#include <string>

// A setting of the environment that names a folder, read afresh at each
// read. Unset or empty, it names none: an empty value would otherwise make
// every path under it a path under the root folder.
class FolderSetting {
public:
  explicit FolderSetting(const char* p_szName);

  // True with the folder. False when it names none, with a text that names
  // the setting and says why, for the caller's "ERROR:  " or "WARNING:  "
  // line.
  bool read(std::string& p_stringFolder, std::string& p_stringProblem) const;

private:
  const char* m_szName;
};

#endif
