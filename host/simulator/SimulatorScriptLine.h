#ifndef TORVA_SIMULATOR_SCRIPT_LINE_H
#define TORVA_SIMULATOR_SCRIPT_LINE_H

#include <string>
#include <vector>

// One line of a simulator stand-in script, split into words. A word is a
// run of characters up to a blank; a part in double quotes keeps its blanks
// and takes the escapes \n, \t, \" and \\ ("no flash", key="a b"). An empty
// line and a line whose first word begins with '#' hold no words. Every
// accessor that meets a missing or malformed word throws
// std::invalid_argument naming the line.
class SimulatorScriptLine {
public:
  struct Word {
    std::string m_stringText;
    bool m_bQuoted = false;  // some part of it was in quotes
  };

  SimulatorScriptLine(int p_iNumber, const std::string& p_stringText);

  // Every line of a script, the empty ones left out.
  static std::vector<SimulatorScriptLine> split(const std::string& p_stringScript);

  bool empty() const { return m_words.empty(); }
  std::size_t size() const { return m_words.size(); }
  const std::string& directive() const { return word(0); }
  const std::string& word(std::size_t p_iIndex) const;
  const Word& rawWord(std::size_t p_iIndex) const;
  // The words from the index on.
  std::vector<std::string> words(std::size_t p_iFrom) const;
  // A number (strtod: "nan", "inf" and "-inf" too) or a whole number.
  double number(std::size_t p_iIndex) const;
  long integer(std::size_t p_iIndex) const;
  std::vector<double> numbers(std::size_t p_iFrom) const;
  // Words of the form key=value from the index on; every other word there
  // is an error.
  std::vector<std::pair<std::string, std::string>> options(std::size_t p_iFrom) const;

  [[noreturn]] void fail(const std::string& p_stringWhy) const;

private:
  int m_iNumber;
  std::string m_stringText;
  std::vector<Word> m_words;
};

#endif
