#ifndef TORVA_C_STORAGE_STRING_H
#define TORVA_C_STORAGE_STRING_H

#include <string>

// The storage string of Restore and Save: a local case path, or a unit
// instance stored in the model database together with the local file the
// instance arrives in ("m1/m2/m3/solver/instance:local-path").
class CStorageString {
public:
  explicit CStorageString(const std::string& p_stringStorage);

  // A colon that is not a drive letter's: the last colon lies elsewhere
  // than at index 1.
  bool namesInstance() const;

  // The split at the first colon (-1 and an empty local path when there is
  // none, the whole string then being the instance part).
  int colonPosition() const { return m_iColon; }
  int length() const { return static_cast<int>(m_stringStorage.size()); }
  const std::string& instancePart() const { return m_stringInstancePart; }
  const std::string& localCasePath() const { return m_stringLocalPath; }

  // The instance part's segments; missing ones are empty.
  std::string modelPath() const;  // "/Repository/torvadb/m1/m2/m3"
  const std::string& solver() const { return m_stringSolver; }
  const std::string& instanceText() const { return m_stringInstance; }
  // atoi of the instance text.
  int instanceNumber() const;

  // Every model segment and the solver name is one plain path segment, so
  // the repository path cannot leave the repository.
  bool hasPlainSegments() const;
  // The local path, resolved against the working directory (links, "."
  // and ".." included), names a file whose folder is the working directory
  // itself: where the flat download of an instance puts its files.
  bool localPathStaysInWorkingDirectory() const;

  static bool isPlainSegment(const std::string& p_stringSegment);

private:
  std::string m_stringStorage;
  int m_iColon;
  std::string m_stringInstancePart;
  std::string m_stringLocalPath;
  std::string m_astringModel[3];
  std::string m_stringSolver;
  std::string m_stringInstance;
};

#endif
