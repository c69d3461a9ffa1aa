/*
 * Reads a file whole in binary mode, so no line ends are translated.
 */
#include "TextFile.h"

#include <fstream>
#include <sstream>

std::string TextFile::read(const std::string& p_stringPath) {
  std::ifstream in(p_stringPath, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}
