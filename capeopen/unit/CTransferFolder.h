#ifndef TORVA_C_TRANSFER_FOLDER_H
#define TORVA_C_TRANSFER_FOLDER_H

#include <functional>
#include <string>

// A fresh folder of the working directory for the files of one transfer
// with the model database: an upload files exactly what was put in, a
// download lands here and reaches the working directory only once it is
// known to be complete. The folder goes, with whatever is left in it, when
// the object goes.
class CTransferFolder {
public:
  // Raises std::runtime_error when the folder cannot be made.
  CTransferFolder();
  ~CTransferFolder();

  CTransferFolder(const CTransferFolder&) = delete;
  CTransferFolder& operator=(const CTransferFolder&) = delete;

  const std::string& path() const { return m_stringPath; }
  // Puts the file in under its own name (a link where the file system
  // allows it, a copy otherwise); raises std::runtime_error when it cannot.
  void add(const std::string& p_stringFile);
  // The folder holds a file of that name.
  bool holds(const std::string& p_stringName) const;
  // Moves every file into the directory, replacing files of the same name,
  // each once p_prepare has been given its path in the folder (those moved
  // before a failure stay moved); raises std::runtime_error when one cannot
  // be moved.
  void moveFilesInto(const std::string& p_stringDirectory,
                     const std::function<void(const std::string&)>& p_prepare);

private:
  std::string m_stringPath;
};

#endif
