/*
 * Formats a recorded call as readable text and converts it to and from one call-file line. number
 * gives std::to_chars' shortest round-trip form of a double, which list uses for double items.
 * fileLine escapes backslashes and line breaks, and readFileLine undoes that escaping, so each
 * call fits on one line.
 */
#include "SimulatorCall.h"

#include <charconv>

std::string SimulatorCall::text() const {
  std::string text = m_stringOperation + "(";
  for (std::size_t i = 0; i < m_astringArguments.size(); ++i)
    text += (i ? ", " : "") + m_astringArguments[i];
  return text + ")";
}

std::string SimulatorCall::number(double p_dValue) {
  char buffer[64];
  // Sixty-four bytes holds any shortest double form, and ptr marks where the digits end; for
  // example, 0.1 gives "0.1" and 101325 gives "101325".
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, p_dValue);
  return std::string(buffer, result.ptr);
}

std::string SimulatorCall::list(const std::vector<std::string>& p_astringItems) {
  std::string text = "[";
  for (std::size_t i = 0; i < p_astringItems.size(); ++i)
    text += (i ? " " : "") + p_astringItems[i];
  return text + "]";
}

std::string SimulatorCall::list(const std::vector<double>& p_adItems) {
  std::vector<std::string> items;
  for (double item : p_adItems) items.push_back(number(item));
  return list(items);
}

std::string SimulatorCall::fileLine() const {
  std::string line = m_stringObject + " ";
  for (char c : text()) {
    if (c == '\\')
      line += "\\\\";
    else if (c == '\n')
      line += "\\n";
    else if (c == '\r')
      line += "\\r";
    else
      line += c;
  }
  return line;
}

bool SimulatorCall::readFileLine(const std::string& p_stringLine, std::string& p_stringObject,
                                 std::string& p_stringText) {
  // The name ends at the first blank, so names cannot hold blanks. A line that starts with a blank
  // or has no blank is refused.
  const std::size_t blank = p_stringLine.find(' ');
  if (blank == std::string::npos || blank == 0) return false;
  p_stringObject = p_stringLine.substr(0, blank);
  p_stringText.clear();
  for (std::size_t i = blank + 1; i < p_stringLine.size(); ++i) {
    const char c = p_stringLine[i];
    // A lone trailing backslash is kept as it is. Any escaped character other than n or r stands
    // for itself, so "\\" gives one backslash.
    if (c != '\\' || i + 1 == p_stringLine.size()) {
      p_stringText += c;
      continue;
    }
    const char next = p_stringLine[++i];
    p_stringText += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return true;
}
