#ifndef TORVA_TEST_TEXT_FILE_H
#define TORVA_TEST_TEXT_FILE_H

#include <string>

// Reading what a child process or the code under test wrote.
class TextFile {
public:
  // The whole content, byte for byte; empty when the file cannot be read.
  static std::string read(const std::string& p_stringPath);
};

#endif
