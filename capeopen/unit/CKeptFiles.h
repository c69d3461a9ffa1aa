#ifndef TORVA_C_KEPT_FILES_H
#define TORVA_C_KEPT_FILES_H

#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The content of files about to be written over in place, kept aside until
// every write is known to be complete, so that files that belong together (a
// case and its data) change together or not at all. Unless commit() was
// called, the destructor puts every file back as it was: its old content,
// byte for byte, written into the file where it lies (so that its mode,
// owner, links, attributes and a symbolic link to it stay, as a write in
// place keeps them) with its old times; a file that did not exist goes again.
// A file that cannot be put back so gets its copy renamed into its place;
// one that cannot be put back at all keeps its copy, which is named in the
// failure log.
class CKeptFiles {
public:
  // Told what failed; must not throw.
  typedef std::function<void(const std::string&)> FailureLog;

  // Keeps each file's content in a copy beside it (in the working directory
  // when its folder takes no new file). Raises std::runtime_error when one
  // is there but is not a regular file or cannot be copied; nothing is kept
  // then, and nothing is put back.
  CKeptFiles(const std::vector<std::string>& p_astringPaths, FailureLog p_logFailure);
  ~CKeptFiles();

  CKeptFiles(const CKeptFiles&) = delete;
  CKeptFiles& operator=(const CKeptFiles&) = delete;

  // The writes are complete: the copies go and the files stay as they are.
  void commit();

private:
  void keep(const std::string& p_stringPath);
  struct Kept {
    std::string path;
    bool existed = false;
    std::string copy;
    timespec times[2] = {};
  };

  // Each step tells whether it succeeded, and logs what failed.
  bool emptyFile(const Kept& p_kept);
  bool putBack(const Kept& p_kept);
  void removeCopy(const Kept& p_kept);

  std::vector<Kept> m_kept;
  FailureLog m_logFailure;
  bool m_bCommitted;
};

#endif
