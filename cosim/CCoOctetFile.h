#ifndef TORVA_CCO_OCTET_FILE_H
#define TORVA_CCO_OCTET_FILE_H

#include "TORVA.hh"

// Whole files as octet sequences, untranslated. Failures are system
// exceptions (CoSimErrors), never a result that looks like an empty file.
// Only regular files (or links to them) are read or written: a pipe, a
// device or a socket is refused without waiting on it.
class CCoOctetFile {
public:
  // The file's bytes up to its end, whatever size it tells, in a sequence
  // that owns its buffer.
  static TORVA::CoOctetBuffer* read(const char* p_szFileName);
  // Writes every octet to a new file in the same folder, flushes it and
  // renames it over the file, so that a failed write or a crash leaves the
  // earlier file whole; the earlier file's permissions (set-id bits apart),
  // owner and extended attributes (its ACL among them; file capabilities
  // apart) stay. A file with more than one link, or in a folder that takes
  // no new file, or whose owner or attributes the new file cannot be given,
  // is written in place: room for the new content is taken before the first
  // earlier octet is overwritten, so that a full disk leaves the earlier
  // content whole, but a device that fails midway leaves a mix. A file the
  // server may not write is not replaced. Content beyond the process's
  // file-size limit is refused before anything is written. A link is
  // followed and stays a link; one that leads nowhere gets the file it
  // names, where that file's folder takes it.
  static void write(const char* p_szFileName, const TORVA::CoOctetBuffer& p_content);

private:
  CCoOctetFile() = delete;
};

#endif
