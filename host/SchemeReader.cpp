/*
 * Parses one Scheme-style expression from a command text into a SchemeDatum tree, and prints such
 * trees back. readOne drives readDatum, which keeps an explicit stack of open lists and quote
 * wrappers instead of recursing, and hands strings to readString and other tokens to readAtom.
 * readAtom uses NumberScan to decide whether a bare token is a numeric atom or a symbol. Each
 * error is recorded through failWith with the byte offset, and readOne rejects any text after the
 * first datum; escape and unescape convert string contents for printing and reading.
 */
#include "SchemeReader.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace {

// Deep enough for any command the library composes, shallow enough that the
// recursive destruction and printing of a datum stay far from the stack's end.
const std::size_t kMaxDepth = 1000;

// Tests the six C whitespace characters directly, independent of the locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// A zero byte is part of an atom: strchr would find the list's own end.
bool isDelimiter(char c) { return isBlank(c) || (c != '\0' && std::strchr("()\";|", c) != nullptr); }

// The standard's decimal numbers, as the solver's reader takes them: "12",
// "-2.5", ".5", "1e3", "1/2", "+inf.0", "+i", "1-2i". A text such as
// "1-butene" is a symbol. Each scan answers the index after its part, or
// npos when the part is not there.
class NumberScan {
public:
  explicit NumberScan(const std::string& text) : m_text(text) {}

  // Accepts a real, a signed imaginary unit, or a real followed by a signed imaginary part, and
  // only when the whole text is used. For "1-2i" the real ends at 1, the sign at 1 starts "2", and
  // the "i" at 3 is the last character. For "1-butene" the part after the sign has no digits and
  // index 2 is "b", so the text is not a number. A lone "-" fails because nothing follows it.
  bool whole() const {
    const bool sign = isSign(0);
    const std::size_t real = signedReal(0);
    if (real == m_text.size()) return true;
    if (sign && isUnit(real != npos ? real : 1)) return true;  // "+2i", "-i"
    if (real == npos || !isSign(real)) return false;
    const std::size_t imaginary = signedReal(real);  // "1+2i", "1-i"
    return isUnit(imaginary != npos ? imaginary : real + 1);
  }

private:
  static constexpr std::size_t npos = std::string::npos;

  // Positions past the end read as '\0', so the scans stop there without bounds checks.
  char at(std::size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }
  bool isSign(std::size_t i) const { return at(i) == '+' || at(i) == '-'; }
  bool isDigitAt(std::size_t i) const { return std::isdigit(static_cast<unsigned char>(at(i))) != 0; }
  bool isUnit(std::size_t i) const { return (at(i) == 'i' || at(i) == 'I') && i + 1 == m_text.size(); }
  std::size_t digits(std::size_t i) const {
    while (isDigitAt(i)) ++i;
    return i;
  }

  std::size_t signedReal(std::size_t i) const {
    if (isSign(i)) {
      std::string special = m_text.substr(i + 1, 5);
      for (char& c : special) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // A case-insensitive "+inf.0" or "-nan.0" ends 6 characters after the sign.
      if (special == "inf.0" || special == "nan.0") return i + 6;
      ++i;
    }
    return unsignedReal(i);
  }

  std::size_t unsignedReal(std::size_t i) const {
    std::size_t end = digits(i);
    if (end == i) {
      // ".5" is a number, but a lone "." is not, so it becomes the symbol that readDatum treats as
      // a pair's dot.
      if (at(i) != '.' || !isDigitAt(i + 1)) return npos;
      return exponent(digits(i + 1));
    }
    if (at(end) == '/') {
      const std::size_t denominator = digits(end + 1);
      // A fraction needs digits on both sides ("1/" fails) and takes no decimal point or exponent.
      return denominator == end + 1 ? npos : denominator;
    }
    if (at(end) == '.') end = digits(end + 1);
    return exponent(end);
  }

  // After an exponent when a whole one follows, else where it would begin.
  std::size_t exponent(std::size_t i) const {
    if (at(i) == '\0' || std::strchr("eEsSfFdDlL", at(i)) == nullptr) return i;
    const std::size_t first = isSign(i + 1) ? i + 2 : i + 1;
    const std::size_t end = digits(first);
    // An exponent letter without digits is left unread, so "1e" does not fill the text and stays a
    // symbol.
    return end == first ? i : end;
  }

  // A reference only: a NumberScan must not outlive the text it was made from, as looksNumeric
  // ensures.
  const std::string& m_text;
};

bool looksNumeric(const std::string& text) { return NumberScan(text).whole(); }

struct Frame {
  SchemeDatum datum;
  bool wrapper;  // a quote prefix waiting for its one datum
  bool vector;   // "#(": no pair's dot
  // -1 before a pair's dot, 0 right after it, 1 once its one datum is read.
  int afterDot;
};

}  // namespace

SchemeDatum SchemeDatum::symbol(const std::string& name) {
  SchemeDatum d;
  d.kind = SYMBOL;
  d.text = name;
  return d;
}

SchemeDatum SchemeDatum::string(const std::string& contents) {
  SchemeDatum d;
  d.kind = STRING;
  d.text = contents;
  return d;
}

SchemeDatum SchemeDatum::atom(const std::string& text) {
  SchemeDatum d;
  d.kind = ATOM;
  d.text = text;
  return d;
}

// Booleans are atoms holding "#t" or "#f".
SchemeDatum SchemeDatum::boolean(bool value) { return atom(value ? "#t" : "#f"); }

// A two-item list headed by the symbol quote prints as 'x, even when it was read as "(quote x)". A
// list read from "#(" prints with plain parentheses, and a pair's dot, kept as a symbol item,
// prints as ".".
std::string SchemeDatum::print() const {
  switch (kind) {
    case STRING:
      return "\"" + SchemeReader::escape(text) + "\"";
    case LIST: {
      if (items.size() == 2 && items[0].isSymbol("quote")) return "'" + items[1].print();
      std::string out = "(";
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ' ';
        out += items[i].print();
      }
      return out + ")";
    }
    default:
      return text;
  }
}

// out is assigned only on success, and error may be null.
bool SchemeReader::readOne(const std::string& text, SchemeDatum& out, std::string* error) {
  SchemeReader reader(text);
  SchemeDatum datum;
  bool ok = reader.readDatum(datum);
  if (ok) {
    reader.skipBlanks();
    if (!reader.atEnd()) ok = reader.failWith("text after the expression");
  }
  if (!ok) {
    if (error) *error = reader.m_error;
    return false;
  }
  out = std::move(datum);
  return true;
}

bool SchemeReader::failWith(const char* message) {
  m_error = std::string(message) + " at offset " + std::to_string(m_nPos);
  return false;
}

// A ';' comment runs to the line end, and the next pass then consumes the newline as a blank.
void SchemeReader::skipBlanks() {
  while (!atEnd()) {
    const char c = m_text[m_nPos];
    if (isBlank(c)) {
      ++m_nPos;
    } else if (c == ';') {
      while (!atEnd() && m_text[m_nPos] != '\n') ++m_nPos;
    } else {
      break;
    }
  }
}

// Iterative, so that a command of nothing but parentheses cannot exhaust
// the stack.
bool SchemeReader::readDatum(SchemeDatum& out) {
  // Each pass reads one token. An opener pushes a frame, and a finished datum is attached to the
  // top frame. A wrapper frame closes as soon as it has its one datum, and the inner loop keeps
  // popping, so "''a" closes both quotes at once.
  std::vector<Frame> stack;
  for (;;) {
    skipBlanks();
    if (atEnd()) return failWith(stack.empty() ? "no expression" : "missing )");
    const char c = m_text[m_nPos];
    SchemeDatum done;
    if (c == '(' || (c == '#' && m_nPos + 1 < m_text.size() && m_text[m_nPos + 1] == '(')) {
      // The depth limit counts quote wrappers as well as lists.
      if (stack.size() >= kMaxDepth) return failWith("nested too deeply");
      m_nPos += c == '(' ? 1 : 2;
      Frame frame;
      frame.datum.kind = SchemeDatum::LIST;
      frame.wrapper = false;
      frame.vector = c == '#';
      frame.afterDot = -1;
      stack.push_back(std::move(frame));
      continue;
    }
    if (c == '\'' || c == '`' || c == ',') {
      if (stack.size() >= kMaxDepth) return failWith("nested too deeply");
      const char* name = c == '\'' ? "quote" : c == '`' ? "quasiquote" : "unquote";
      ++m_nPos;
      if (c == ',' && !atEnd() && m_text[m_nPos] == '@') {
        name = "unquote-splicing";
        ++m_nPos;
      }
      Frame frame;
      frame.datum.kind = SchemeDatum::LIST;
      frame.datum.items.push_back(SchemeDatum::symbol(name));
      frame.wrapper = true;
      frame.vector = false;
      frame.afterDot = -1;
      stack.push_back(std::move(frame));
      continue;
    }
    if (c == ')') {
      if (stack.empty()) return failWith("unexpected )");
      // Catches texts such as "(')", where a quote has nothing to wrap before the list closes.
      if (stack.back().wrapper) return failWith("quote without an expression");
      if (stack.back().afterDot == 0) return failWith("nothing after .");
      ++m_nPos;
      done = std::move(stack.back().datum);
      stack.pop_back();
    } else if (c == '"') {
      if (!readString(done)) return false;
    } else if (c == '|') {
      return failWith("unsupported |");
    } else {
      // Needed because readAtom skips three characters for a character literal, which would run
      // past the end of a text ending in "#\".
      if (c == '#' && m_nPos + 1 < m_text.size() && m_text[m_nPos + 1] == '\\' &&
          m_nPos + 2 >= m_text.size()) {
        return failWith("incomplete character literal");
      }
      readAtom(done);
      if (done.isSymbol(".")) {
        // The dot of a pair, kept as an item: it stands in a list after one
        // datum at least, once, and one datum follows it.
        if (stack.empty() || stack.back().wrapper || stack.back().vector ||
            stack.back().datum.items.empty() || stack.back().afterDot >= 0) {
          return failWith("unexpected .");
        }
        stack.back().afterDot = 0;
        stack.back().datum.items.push_back(std::move(done));
        continue;
      }
    }
    for (;;) {
      if (stack.empty()) {
        out = std::move(done);
        return true;
      }
      Frame& top = stack.back();
      // In "(a . b c)" the datum c arrives after b has already filled the dot's slot.
      if (top.afterDot == 1) return failWith("more than one datum after .");
      if (top.afterDot == 0) top.afterDot = 1;
      top.datum.items.push_back(std::move(done));
      // A list frame stays open until its ")"; only wrappers close by themselves.
      if (!top.wrapper) break;
      done = std::move(top.datum);
      stack.pop_back();
    }
  }
}

bool SchemeReader::readString(SchemeDatum& out) {
  // A backslash skips the following character, so \" does not end the string. On failure the
  // position returns to the opening quote, and the error reports that offset.
  const std::size_t start = ++m_nPos;
  while (!atEnd()) {
    const char c = m_text[m_nPos];
    if (c == '\\') {
      if (m_nPos + 1 >= m_text.size()) return failWith("incomplete escape in a string literal");
      m_nPos += 2;
    } else if (c == '"') {
      out = SchemeDatum::string(unescape(m_text.substr(start, m_nPos - start)));
      ++m_nPos;
      return true;
    } else {
      ++m_nPos;
    }
  }
  m_nPos = start - 1;
  return failWith("string literal not closed");
}

void SchemeReader::readAtom(SchemeDatum& out) {
  const std::size_t start = m_nPos;
  // A character literal takes the character after #\ whatever it is.
  if (m_text.compare(m_nPos, 2, "#\\") == 0) m_nPos += 3;
  while (!atEnd() && !isDelimiter(m_text[m_nPos])) ++m_nPos;
  const std::string text = m_text.substr(start, m_nPos - start);
  // text is never empty here, because readDatum calls readAtom only at a character that is neither
  // blank nor a delimiter.
  if (text[0] == '#' || looksNumeric(text)) {
    out = SchemeDatum::atom(text);
  } else {
    out = SchemeDatum::symbol(text);
  }
}

// Only \n, \t, \r and \a become control characters. Any other escaped character stands for itself,
// a backslash before a newline removes both, and a trailing lone backslash is kept.
std::string SchemeReader::unescape(const std::string& contents) {
  std::string out;
  out.reserve(contents.size());
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const char c = contents[i];
    if (c != '\\' || i + 1 >= contents.size()) {
      out += c;
      continue;
    }
    const char e = contents[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'a': out += '\a'; break;
      case '\n': break;  // line continuation
      default: out += e; break;
    }
  }
  return out;
}

// Escapes backslash, quote, newline, tab and carriage return; other control characters such as the
// bell pass through unchanged.
std::string SchemeReader::escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c; break;
    }
  }
  return out;
}
