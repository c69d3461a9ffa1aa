#ifndef TORVA_C_KEPT_FILES_H
#define TORVA_C_KEPT_FILES_H

#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "CWriteMark.h"
#include "FileAttributes.h"

// The content of files about to be written over in place, kept aside until
// every write is known to be complete, so that files that belong together (a
// case and its data) change together or not at all. Unless commit() was
// called, the destructor puts every file back as it was. A file whose content
// the writes did not change is not touched (they may have failed because it
// may not be changed), but for its old times when they wrote the same bytes
// again. A changed file gets its old content,
// byte for byte, written into the file where it lies (so that its mode,
// owner, links, attributes and a symbolic link to it stay, as a write in
// place keeps them) with its old times; a file that did not exist goes again.
// A changed file that cannot be written back gets its copy renamed into its
// place, given the old file's mode, owner, extended attributes and times as
// far as the process may; one that cannot be put back at all keeps its copy.
// A file is emptied or written back only once its copy is open and holds
// the whole old content: a copy gone, replaced or cut short leaves the file
// as the writes left it. The failure log names the copy kept and whatever
// the new file lacks.
//
// A copy is named "." + the file's name + ".kept-" + 6 characters, and takes
// that name only once it is whole: a process that ends while it copies
// leaves no copy short of its file (where the folder makes no file without a
// name, only a "." + the file's name + ".kept-XXXXXX.part" that is never
// whole). Where the file system takes extended attributes, a copy records
// the full path of the file it keeps, where it keeps birth times that
// file's inode and birth time, which no later file at that path shares, and
// the token of the Save that made it. That Save marks each file with its
// token (CWriteMark) once its copy is whole, before anything writes it, and
// as having succeeded once it commits; a Save that fails puts the old
// marks back with the old contents. A copy's file is still as the copy's
// Save left it only while it carries that Save's mark.
class CKeptFiles {
public:
  // Told what failed; must not throw.
  typedef std::function<void(const std::string&)> FailureLog;

  // Keeps each file's content in a copy beside it (in the working directory
  // when its folder takes no new file) and marks the file as written by
  // this Save. Raises std::runtime_error when one is there but is not a
  // regular file or cannot be copied, or when one can neither take the mark
  // nor lose an earlier Save's (whose copies would then pass for what it
  // holds); nothing is kept then, and every mark is as it was.
  CKeptFiles(const std::vector<std::string>& p_astringPaths, FailureLog p_logFailure);
  ~CKeptFiles();

  CKeptFiles(const CKeptFiles&) = delete;
  CKeptFiles& operator=(const CKeptFiles&) = delete;

  // The writes are complete: the copies go, the files stay as they are and
  // are marked as saved.
  void commit();

  // The copies of files of these names that earlier writes left behind (a
  // failure that could not put a file back, or a process that ended before
  // it could), beside each file or in the working directory: a
  // "WARNING:  " line for each, naming the copy and the file it keeps where
  // it can tell. Only a copy whose record names a file that is still the
  // one it was made of (neither moved nor replaced since) and that still
  // carries the mark of the copy's Save gets the command that writes that
  // content back into the file; any other line says what the unit knows of
  // the file since, and to check first. p_bSavedNow tells that the caller
  // has just saved these files. An incomplete copy is named as one that
  // holds nothing to get back. The copies stay.
  static std::vector<std::string> leftCopyWarnings(const std::vector<std::string>& p_astringPaths,
                                                   bool p_bSavedNow = false);

private:
  struct Kept {
    std::string path;
    bool existed = false;
    std::string copy;
    // The copy as it was made, to tell it whole when it is used.
    dev_t copyDevice = 0;
    ino_t copyInode = 0;
    off_t copySize = 0;
    timespec times[2] = {};
    struct stat status {};  // mode, owner and links of the old file
    FileAttributes attributes;
    bool attributesRead = false;
    // The file's mark before this Save, and whether this Save changed it.
    CWriteMark::Mark mark;
    bool markChanged = false;
  };
  enum State { MADE, UNCHANGED, CHANGED, COPY_LOST };

  void keep(const std::string& p_stringPath);
  // Marks the file as written by this Save; raises where it keeps an
  // earlier Save's mark.
  void markFile(Kept& p_kept);
  // Undoes what the constructor did before it failed.
  void discard();
  // Puts the mark back that the file had before this Save.
  void restoreMark(const Kept& p_kept);
  // The copy open for reading, or -1 with the reason when it is not the
  // whole old content any more; p_bOwnCut tells that it is still the copy
  // made, but cut short or grown since.
  static int openWholeCopy(const Kept& p_kept, std::string& p_stringWhy, bool& p_bOwnCut);
  static State stateOf(const Kept& p_kept, int p_iCopy);

  // Each step tells whether it succeeded, and logs what failed.
  bool removeMade(const Kept& p_kept);
  bool emptyFile(const Kept& p_kept);
  bool putBack(const Kept& p_kept, int p_iCopy);
  void renameIntoPlace(const Kept& p_kept, int p_iCopy, bool p_bEmptied);
  void leaveUnchanged(const Kept& p_kept);
  void leaveWithoutCopy(const Kept& p_kept, const std::string& p_stringWhy, bool p_bOwnCut);
  void removeCopy(const Kept& p_kept);

  std::vector<Kept> m_kept;
  std::string m_stringToken;  // this Save's, in its copies and marks
  FailureLog m_logFailure;
  bool m_bCommitted;
};

#endif
