#ifndef TORVA_HOST_SCHEME_READER_H
#define TORVA_HOST_SCHEME_READER_H

#include <string>
#include <vector>

// One datum of the solver's Scheme dialect, as far as the stand-in host
// needs to understand it. Quote prefixes are read as (quote x) and the like.
struct SchemeDatum {
  enum Kind { LIST, SYMBOL, STRING, ATOM };  // ATOM: numbers, #t, #f, characters

  Kind kind = ATOM;
  std::string text;                 // symbol name, string contents (unescaped) or atom text
  std::vector<SchemeDatum> items;   // LIST only

  static SchemeDatum symbol(const std::string& name);
  static SchemeDatum string(const std::string& contents);
  static SchemeDatum atom(const std::string& text);
  static SchemeDatum boolean(bool value);

  bool isSymbol(const char* name) const { return kind == SYMBOL && text == name; }
  bool isFalse() const { return kind == ATOM && text == "#f"; }
  // The printed form: strings quoted with their escapes, lists in parentheses.
  std::string print() const;
};

// Reads Scheme text: balanced parentheses outside string literals, closed
// string literals, complete escapes, line comments, character literals.
class SchemeReader {
public:
  // Exactly one datum, optionally surrounded by blanks and comments.
  static bool readOne(const std::string& text, SchemeDatum& out, std::string* error = nullptr);
  // Resolves the escapes of a string literal's contents (without its quotes).
  static std::string unescape(const std::string& contents);
  // Escapes a text for a string literal (without the quotes).
  static std::string escape(const std::string& text);

private:
  explicit SchemeReader(const std::string& text) : m_text(text) {}
  bool readDatum(SchemeDatum& out);
  bool readString(SchemeDatum& out);
  void readAtom(SchemeDatum& out);
  void skipBlanks();
  bool atEnd() const { return m_nPos >= m_text.size(); }
  bool failWith(const char* message);

  const std::string& m_text;
  std::size_t m_nPos = 0;
  std::string m_error;
};

#endif
