/*
 * Splits script text into lines and each line into words, then reads typed values from those
 * words. The constructor tokenizes once into m_words, marking words that contain quoted parts.
 * Every accessor checks indexes and formats and reports through fail, which throws
 * std::invalid_argument carrying the line number and text.
 */
#include "SimulatorScriptLine.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

SimulatorScriptLine::SimulatorScriptLine(int p_iNumber, const std::string& p_stringText)
    : m_iNumber(p_iNumber), m_stringText(p_stringText) {
  std::size_t i = 0;
  const std::size_t n = p_stringText.size();
  while (i < n) {
    // Space, tab and CR count as blanks, so lines ending in CRLF split the same way as lines
    // ending in LF.
    while (i < n && (p_stringText[i] == ' ' || p_stringText[i] == '\t' || p_stringText[i] == '\r'))
      ++i;
    if (i == n) break;
    Word word;
    // Quoted and bare parts run together into one word: key="a b" gives the single word key=a b,
    // marked as quoted.
    while (i < n && p_stringText[i] != ' ' && p_stringText[i] != '\t' && p_stringText[i] != '\r') {
      if (p_stringText[i] != '"') {
        word.m_stringText += p_stringText[i++];
        continue;
      }
      word.m_bQuoted = true;
      for (++i;; ++i) {
        // fail throws, which is the only way out of this loop other than the closing quote.
        if (i >= n) fail("a quote is not closed");
        const char c = p_stringText[i];
        if (c == '"') break;
        if (c != '\\') {
          word.m_stringText += c;
          continue;
        }
        // A backslash as the last character leaves nothing to escape.
        if (++i >= n) fail("a quote is not closed");
        switch (p_stringText[i]) {
          case 'n': word.m_stringText += '\n'; break;
          case 't': word.m_stringText += '\t'; break;
          case '"': word.m_stringText += '"'; break;
          case '\\': word.m_stringText += '\\'; break;
          default: fail(std::string("unknown escape \\") + p_stringText[i]);
        }
      }
      // This steps past the closing quote.
      ++i;
    }
    // Only an unquoted first word starting with '#' makes a comment, so a later "#" word is kept.
    // Unquoted words are never empty, so [0] is always a real character.
    if (m_words.empty() && !word.m_bQuoted && word.m_stringText[0] == '#') break;
    m_words.push_back(word);
  }
}

std::vector<SimulatorScriptLine> SimulatorScriptLine::split(const std::string& p_stringScript) {
  std::vector<SimulatorScriptLine> lines;
  std::istringstream in(p_stringScript);
  int number = 0;
  for (std::string text; std::getline(in, text);) {
    // Numbering counts every line, blank ones included, so messages name the line in the file.
    SimulatorScriptLine line(++number, text);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

const SimulatorScriptLine::Word& SimulatorScriptLine::rawWord(std::size_t p_iIndex) const {
  if (p_iIndex >= m_words.size()) fail("a word is missing");
  return m_words[p_iIndex];
}

const std::string& SimulatorScriptLine::word(std::size_t p_iIndex) const {
  return rawWord(p_iIndex).m_stringText;
}

std::vector<std::string> SimulatorScriptLine::words(std::size_t p_iFrom) const {
  std::vector<std::string> out;
  for (std::size_t i = p_iFrom; i < m_words.size(); ++i) out.push_back(m_words[i].m_stringText);
  return out;
}

double SimulatorScriptLine::number(std::size_t p_iIndex) const {
  const std::string& text = word(p_iIndex);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod accepts "" by leaving end at the terminator, hence the empty check; "1.5x" fails at the
  // trailing x.
  if (text.empty() || *end != '\0') fail("not a number: " + text);
  return value;
}

long SimulatorScriptLine::integer(std::size_t p_iIndex) const {
  const std::string& text = word(p_iIndex);
  char* end = nullptr;
  // errno is cleared because strtol sets ERANGE only on overflow, so "99999999999999999999" fails.
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0) fail("not a whole number: " + text);
  return value;
}

std::vector<double> SimulatorScriptLine::numbers(std::size_t p_iFrom) const {
  std::vector<double> out;
  for (std::size_t i = p_iFrom; i < m_words.size(); ++i) out.push_back(number(i));
  return out;
}

std::vector<std::pair<std::string, std::string>> SimulatorScriptLine::options(
    std::size_t p_iFrom) const {
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t i = p_iFrom; i < m_words.size(); ++i) {
    const std::string& text = m_words[i].m_stringText;
    const std::size_t equals = text.find('=');
    // A leading '=' fails; only the first '=' splits, so "a=b=c" gives a and b=c, and "k=" gives
    // an empty value.
    if (equals == std::string::npos || equals == 0) fail("not key=value: " + text);
    out.emplace_back(text.substr(0, equals), text.substr(equals + 1));
  }
  return out;
}

void SimulatorScriptLine::fail(const std::string& p_stringWhy) const {
  throw std::invalid_argument("script line " + std::to_string(m_iNumber) + " (" + m_stringText +
                              "): " + p_stringWhy);
}
