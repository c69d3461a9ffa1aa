#ifndef TORVA_C_WRITE_MARK_H
#define TORVA_C_WRITE_MARK_H

#include <string>

// What a case or data file carries of the last Save or download of the unit
// that wrote it: a token new to that operation, and how far it got. The
// copies a Save keeps record its token, so that a copy can tell whether its
// file is still as that Save left it: every later Save or download marks
// the file anew, whoever runs it, without touching the copies (which may be
// another user's). A write into the file by another program in place leaves
// the mark as it was. Kept in the attribute "user.torva.written-by" as
// "TOKEN WRITER"; a file system without extended attributes keeps none.
class CWriteMark {
public:
  enum Writer { SAVE_BEGUN, SAVE_DONE, DOWNLOAD };
  enum State {
    NONE,        // the file carries no mark
    NOT_KEPT,    // its file system keeps no marks
    UNREADABLE,  // there is one, or may be, that cannot be read
    MARKED
  };

  struct Mark {
    State state = NONE;
    std::string token;
    Writer writer = SAVE_BEGUN;
    std::string value;  // as stored, to put it back
    int error = 0;      // why it could not be read
  };

  // A token no other operation has, as text.
  static std::string newToken();

  // The mark of the file the path names, links followed.
  static Mark of(const std::string& p_stringPath);

  // Each tells whether it succeeded, with errno set where it did not.
  static bool set(const std::string& p_stringPath, const std::string& p_stringToken, Writer p_eWriter);
  // Puts back a mark as it was read: the same value, or none.
  static bool restore(const std::string& p_stringPath, const Mark& p_mark);
  // True when the file carries no mark afterwards.
  static bool remove(const std::string& p_stringPath);

  // Whether the error tells that the file system keeps no marks at all.
  static bool notKept(int p_iError);

  // The writer as a line names it: "a Save that succeeded", ...
  static const char* describe(Writer p_eWriter);

private:
  CWriteMark() = delete;
};

#endif
