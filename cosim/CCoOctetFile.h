#ifndef TORVA_CCO_OCTET_FILE_H
#define TORVA_CCO_OCTET_FILE_H

#include "TORVA.hh"

// Whole files as octet sequences, untranslated. Failures are system
// exceptions (CoSimErrors), never a result that looks like an empty file.
class CCoOctetFile {
public:
  // The file's bytes up to its end, whatever size it tells, in a sequence
  // that owns its buffer.
  static TORVA::CoOctetBuffer* read(const char* p_szFileName);
  // Writes every octet to a new file in the same folder and renames it over
  // the file (keeping the earlier file's permissions), so that a failed
  // write leaves the earlier file whole. A device or a pipe is written in
  // place.
  static void write(const char* p_szFileName, const TORVA::CoOctetBuffer& p_content);

private:
  CCoOctetFile() = delete;
};

#endif
