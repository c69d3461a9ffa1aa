#ifndef TORVA_CCO_OCTET_FILE_H
#define TORVA_CCO_OCTET_FILE_H

#include "TORVA.hh"

// Whole files as octet sequences, untranslated. Failures are system
// exceptions (CoSimErrors), never a result that looks like an empty file.
class CCoOctetFile {
public:
  // The file's bytes, in a sequence that owns its buffer.
  static TORVA::CoOctetBuffer* read(const char* p_szFileName);
  // Creates or truncates the file and writes every octet.
  static void write(const char* p_szFileName, const TORVA::CoOctetBuffer& p_content);

private:
  CCoOctetFile() = delete;
};

#endif
