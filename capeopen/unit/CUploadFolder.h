#ifndef TORVA_C_UPLOAD_FOLDER_H
#define TORVA_C_UPLOAD_FOLDER_H

#include <string>

// The files of one upload, gathered in a fresh folder of the working
// directory, so that the model database files exactly these and nothing
// else that lies about. The folder goes, with everything in it, when the
// object goes.
class CUploadFolder {
public:
  // Raises std::runtime_error when the folder cannot be made.
  CUploadFolder();
  ~CUploadFolder();

  CUploadFolder(const CUploadFolder&) = delete;
  CUploadFolder& operator=(const CUploadFolder&) = delete;

  // Puts the file in under its own name (a link where the file system
  // allows it, a copy otherwise); raises std::runtime_error when it cannot.
  void add(const std::string& p_stringFile);
  const std::string& path() const { return m_stringPath; }

private:
  std::string m_stringPath;
};

#endif
