// Cuts of a client's UTF-8 text: the name in log-line prefixes and the
// length of a whole log line. Every text is cut where its limit says,
// valid UTF-8 or not, and a valid character is never split.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LogPrefixName.h"
#include "Utf8Cut.h"

namespace {

// Appends p_stringPiece p_nCount times, so a count of 0 gives the empty text; the cases use it to
// build long runs of one multi-byte character or byte pattern.
std::string times(std::size_t p_nCount, const std::string& p_stringPiece) {
  std::string text;
  for (std::size_t i = 0; i < p_nCount; ++i) text += p_stringPiece;
  return text;
}

// The limit counts characters, not bytes: 1500 three-byte characters keep 1024 of them (3072
// bytes), and 1100 four-byte ones keep 1024 (4096 bytes).
TEST(Utf8Cut, TheNameInALinePrefixIsAlwaysCutToItsCharacters) {
  struct Case {
    const char* what;
    std::string name;
    std::string prefix;
  };
  const std::string pipe = "\xe7\xae\xa1";         // three bytes
  const std::string fire = "\xf0\x9f\x94\xa5";     // four bytes
  // A byte that is not part of a valid character counts as one on its own; in each "\xc3\xa9\xa9"
  // the valid two-byte pair and the stray continuation count as two, so 512 triples (1536 bytes)
  // reach 1024.
  const std::vector<Case> cases = {
      {"short", "Pipe", "Pipe"},
      {"exactly the limit", std::string(1024, 'a'), std::string(1024, 'a')},
      {"one over", std::string(1025, 'a'), std::string(1024, 'a')},
      {"three-byte characters", times(1500, pipe), times(1024, pipe)},
      {"four-byte characters", times(1100, fire), times(1024, fire)},
      {"continuation bytes alone", std::string(100000, '\x80'), std::string(1024, '\x80')},
      {"a lead with too many continuation bytes",
       times(600, "\xc3\xa9\xa9"), times(512, "\xc3\xa9\xa9")},
      {"leads without their continuation bytes", std::string(5000, '\xe7'),
       std::string(1024, '\xe7')},
      {"bytes that lead nothing", std::string(2000, '\xff'), std::string(1024, '\xff')},
      {"a character cut short at the end", "ab\xe7\xae", "ab\xe7\xae"},
  };
  for (const Case& c : cases) {
    // The std::string and the C-string overloads must give the same prefix for every case.
    EXPECT_EQ(c.prefix, LogPrefixName::of(c.name)) << c.what;
    EXPECT_EQ(c.prefix, LogPrefixName::of(c.name.c_str())) << c.what;
  }
  // A null C string gives an empty prefix.
  EXPECT_EQ("", LogPrefixName::of(static_cast<const char*>(nullptr)));
}

// Here the limit counts bytes: a valid character that would cross it is dropped whole, e.g. "ab"
// plus a three-byte character at limit 4 keeps only "ab", since that character would need bytes 3
// to 5.
TEST(Utf8Cut, AWholeTextIsCutToItsBytesAtACharacterBoundary) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t limit;
    std::string cut;
  };
  // When the bytes near the limit form no character, as with ten lone continuation bytes, the cut
  // falls at exactly the limit; a lead byte whose character is incomplete is dropped with its
  // continuations.
  const std::vector<Case> cases = {
      {"fits", "abc", 3, "abc"},
      {"plain bytes", "abcdef", 4, "abcd"},
      {"a character across the limit goes whole", "ab\xe7\xae\xa1z", 4, "ab"},
      {"a character ending at the limit stays", "a\xe7\xae\xa1z", 4, "a\xe7\xae\xa1"},
      {"four bytes across the limit", "\xf0\x9f\x94\xa5\xf0\x9f\x94\xa5", 7, "\xf0\x9f\x94\xa5"},
      {"no character to keep whole: the byte count", std::string(10, '\x80'), 4,
       std::string(4, '\x80')},
      {"a lead cut from its continuations", "abc\xe7\xae", 4, "abc"},
      {"nothing fits", "\xe7\xae\xa1", 2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.cut, Utf8Cut::toBytes(c.text, c.limit)) << c.what;
}

}  // namespace
