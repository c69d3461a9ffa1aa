// Conversions between Scheme list text and arrays, and the text helpers
// that keep outside text from changing a command.
#include <clocale>
#include <cmath>
#include <locale>
#include <sstream>
#include <locale.h>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "BridgeTest.h"
#include "Mirvak.h"
#include "SchemeReader.h"
#include "ScopedEnvironment.h"
#include "SymbolNameTable.h"
#include "TempDir.h"

namespace {

class SchemeTextTest : public BridgeTest {};

// Collects strings up to the null entry; a null array gives an empty vector.
std::vector<std::string> strings(char** array) {
  std::vector<std::string> out;
  for (char** p = array; p && *p; ++p) out.push_back(*p);
  return out;
}

TEST_F(SchemeTextTest, ListToStringArray) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  };
  // Nested lists are flattened, a dot stays a token of its own, and only the first leading quote
  // is skipped, so a second one becomes a token.
  const Case cases[] = {
      {"'(a b c)", {"a", "b", "c"}},
      {"()", {}},
      {"#f", {"#f"}},
      {"((a 1) (b 2))", {"a", "1", "b", "2"}},
      {"(a . 1)", {"a", ".", "1"}},
      {"(  inlet-1   outlet-2 )", {"inlet-1", "outlet-2"}},
      {"''(a)", {"'", "a"}},  // only one leading quote is skipped
  };
  for (const Case& c : cases) {
    char** array = Mirvak::schemeListToStringArray(c.text);
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(c.tokens, strings(array)) << c.text;
    // deleteStringArray returns the number of strings it freed, which must match the tokens read.
    EXPECT_EQ(static_cast<int>(c.tokens.size()), Mirvak::deleteStringArray(array));
  }
  EXPECT_EQ(nullptr, Mirvak::schemeListToStringArray(nullptr));
  EXPECT_EQ(0, Mirvak::deleteStringArray(nullptr));
  EXPECT_TRUE(m_log.contains("\t\t\tEntering Mirvak::deleteStringArray"));
}

TEST_F(SchemeTextTest, ListToNumberArrays) {
  int* ints = nullptr;
  ASSERT_EQ(3, Mirvak::schemeListToIntArray("(1 2 3)", &ints));
  // Four ints are read for a count of three: a zero follows the last value.
  EXPECT_EQ((std::vector<int>{1, 2, 3, 0}), std::vector<int>(ints, ints + 4));
  delete[] ints;
  // The count includes tokens that are not numbers: "x" gives 0, 99999999999 is clamped to
  // 2147483647, and "12abc" keeps its leading 12.
  ASSERT_EQ(4, Mirvak::schemeListToIntArray("'(-7 x 99999999999 12abc)", &ints));
  EXPECT_EQ((std::vector<int>{-7, 0, 2147483647, 12, 0}), std::vector<int>(ints, ints + 5));
  delete[] ints;

  float* floats = nullptr;
  // "nope" reads as 0.0, and the zero after the fourth value is the terminator.
  ASSERT_EQ(4, Mirvak::schemeListToFloatArray("'(0.5 1e3 -2.25 nope)", &floats));
  EXPECT_EQ((std::vector<float>{0.5f, 1000.0f, -2.25f, 0.0f, 0.0f}),
            std::vector<float>(floats, floats + 5));
  delete[] floats;
  ASSERT_EQ(1, Mirvak::schemeListToFloatArray("(1e300)", &floats));  // beyond float: no UB
  EXPECT_TRUE(std::isinf(floats[0]));
  delete[] floats;

  // A sentinel that is never dereferenced: null text must return 0 without writing the
  // out-pointer.
  int* untouched = reinterpret_cast<int*>(0x1);
  EXPECT_EQ(0, Mirvak::schemeListToIntArray(nullptr, &untouched));
  EXPECT_EQ(reinterpret_cast<int*>(0x1), untouched);
  // An empty list still allocates the terminating zero, so it must be freed.
  ASSERT_EQ(0, Mirvak::schemeListToIntArray("()", &ints));
  EXPECT_EQ(0, ints[0]);
  delete[] ints;
  EXPECT_TRUE(m_log.contains("Entering Mirvak::schemeListToIntArray"));
  EXPECT_TRUE(m_log.contains("Entering Mirvak::schemeListToFloatArray"));
}

TEST_F(SchemeTextTest, ArraysToListText) {
  struct Case {
    char* text;
    const char* expected;
  };
  const float values[] = {0.5f, 300.0f, 1.234567f};
  const float first[] = {300.0f, 400.0f};
  const float second[] = {1.2f, 1.5f};
  char a[] = "inlet-1";
  char b[] = "outlet";
  char* words[] = {a, b};
  // Floats are written with six significant digits (1.234567 becomes 1.23457, 300.0 becomes 300);
  // a count of zero still gives the empty list form.
  const Case cases[] = {
      {Mirvak::floatArrayToSchemeList(values, 3), "'(0.5 300 1.23457)"},
      {Mirvak::floatArrayToSchemeList(values, 0), "'()"},
      {Mirvak::twoFloatArraysToSchemeList(first, second, 2), "(list (cons 300  1.2) (cons 400  1.5))"},
      {Mirvak::twoFloatArraysToSchemeList(first, second, 0), "(list )"},
      {Mirvak::stringArrayToSchemeList(words, 2), "'(inlet-1 outlet)"},
      {Mirvak::stringArrayToSchemeList(words, 0), "'()"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.expected, c.text);
    Mirvak::freeString(c.text);
  }
  // freeString must accept null.
  Mirvak::freeString(nullptr);
  EXPECT_TRUE(m_log.contains("\t\t\tEntering Mirvak::floatArrayToSchemeList"));
  EXPECT_TRUE(m_log.contains("\t\t\tEntering Mirvak::twoFloatArraysToSchemeList"));
  EXPECT_TRUE(m_log.contains("Entering Mirvak::stringArrayToSchemeList"));
}

TEST_F(SchemeTextTest, IsEqualNoCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // Only ASCII letters are folded; other bytes must match exactly. Two nulls compare equal, a null
  // and a text do not.
  const Case cases[] = {
      {"Inlet-1", "INLET-1", true},
      {"inlet", "inlet-1", false},
      {"", "", true},
      {"\xC4ra", "\xC4RA", true},        // bytes above 127 compare as they are
      {"\xC4ra", "\xE4ra", false},       // no folding outside ASCII
      {"caf\xC3\xA9", "CAF\xC3\xA9", true},
      {"\xFF", "\xFF", true},
      {"a", nullptr, false},
      {nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.equal, Mirvak::isEqualNoCase(c.a, c.b)) << (c.a ? c.a : "null");
  }
}

TEST_F(SchemeTextTest, EscapeSchemeString) {
  struct Case {
    const char* text;
    bool ok;
    const char* escaped;
  };
  // Quotes and backslashes gain a backslash, so text meant to close the string and run a command
  // stays inside it; line breaks, tabs, DEL and null are refused.
  const Case cases[] = {
      {"plain name", true, "plain name"},
      {"say \"hi\"", true, "say \\\"hi\\\""},
      {"C:\\case\\a.cas", true, "C:\\\\case\\\\a.cas"},
      {"\") (exit) (\"", true, "\\\") (exit) (\\\""},
      {"100% sure", true, "100% sure"},
      {"caf\xC3\xA9", true, "caf\xC3\xA9"},
      {"", true, ""},
      {"line\nbreak", false, nullptr},
      {"tab\there", false, nullptr},
      {"del\x7f", false, nullptr},
      {nullptr, false, nullptr},
  };
  for (const Case& c : cases) {
    // Preset so that a refusal can be seen to leave the output unchanged.
    std::string out = "untouched";
    EXPECT_EQ(c.ok, Mirvak::escapeSchemeString(c.text, out)) << (c.text ? c.text : "null");
    EXPECT_EQ(c.ok ? c.escaped : "untouched", out);
  }
}

TEST_F(SchemeTextTest, IsSchemeSymbol) {
  // For each accepted name, reading a quote and the name must give the two items of a quoted
  // datum, the second the same symbol.
  for (const SymbolName& name : symbolNameTable()) {
    EXPECT_EQ(name.m_bAccepted, Mirvak::isSchemeSymbol(name.m_stringName.c_str())) << name.m_stringName;
    // What the rule takes, the solver's reader takes after a quote as that
    // very symbol.
    if (!name.m_bAccepted) continue;
    SchemeDatum quoted;
    ASSERT_TRUE(SchemeReader::readOne("'" + name.m_stringName, quoted)) << name.m_stringName;
    ASSERT_EQ(2u, quoted.items.size());
    EXPECT_EQ(SchemeDatum::SYMBOL, quoted.items[1].kind) << name.m_stringName;
    EXPECT_EQ(name.m_stringName, quoted.items[1].text);
  }
  EXPECT_FALSE(Mirvak::isSchemeSymbol(nullptr));
}

// glibc keeps the search path it parsed from LOCPATH each time it opens a
// locale; not ours to free, so it is kept out of the leak report.
class GlibcLocaleAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
  // Leak detection is off only while this object lives.
  GlibcLocaleAllocations() { __lsan_disable(); }
  ~GlibcLocaleAllocations() { __lsan_enable(); }
#endif
};

// A locale that writes numbers with a decimal comma: an installed one, or
// one compiled into a temporary directory (LOCPATH). Null when neither can
// be had. (newlocale rather than setlocale: with LOCPATH set, setlocale
// leaks its search path.)
locale_t commaLocale(const TempDir& dir, std::string& name) {
  GlibcLocaleAllocations ignored;
  // Installed locales are tried first; building one is the fallback.
  for (const char* candidate : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
    if (locale_t found = newlocale(LC_ALL_MASK, candidate, static_cast<locale_t>(0))) {
      name = candidate;
      return found;
    }
  }
  // Compiles a de_DE locale into the temporary directory, with a 60-second limit and its output
  // sent to a log file.
  const std::string build = "timeout 60 localedef -i de_DE -f UTF-8 " + dir.file("de_DE.UTF-8") + " >" +
                            dir.file("localedef.log") + " 2>&1";
  // A nonzero exit is accepted as long as the LC_NUMERIC file was written.
  if (std::system(build.c_str()) != 0 && !dir.exists("de_DE.UTF-8/LC_NUMERIC")) return nullptr;
  // LOCPATH points newlocale at the built locale; the ScopedEnvironment in the test restores it
  // afterwards.
  setenv("LOCPATH", dir.path().c_str(), 1);
  name = "de_DE.UTF-8";
  return newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0));
}

// The host process may set any locale: the thread's C locale and the
// global C++ locale both write a decimal comma here.
TEST_F(SchemeTextTest, NumbersIgnoreTheHostLocale) {
  TempDir dir;
  ScopedEnvironment locpath("LOCPATH", std::getenv("LOCPATH"));
  std::string name;
  const locale_t comma = commaLocale(dir, name);
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma can be had here";
  // Both the thread's C locale and the global C++ locale are switched; the previous ones are kept
  // to restore.
  const locale_t previous = uselocale(comma);
  const std::locale previousGlobal = [&] {
    GlibcLocaleAllocations ignored;
    return std::locale::global(std::locale(name.c_str()));
  }();
  // These record how the switched locales write 0.5, proving the test really runs under a decimal
  // comma.
  char check[16];
  std::snprintf(check, sizeof check, "%.1f", 0.5);
  std::ostringstream global;
  global << 0.5;

  // The fixture only matches the menu command when the stream wrote decimal points.
  loadFixture("menu exact x 0.5 2.5\\n\n");
  Mirvak::execScheme("(rpsetvar 'x %g)", 0.25);
  Mirvak::getCommandStream() << "x " << 0.5 << ' ' << 2.5 << "\n" << std::ends;
  Mirvak::doMenuCommand(nullptr);
  const std::string formatted = Mirvak::format("%.2f", 1.5);
  char* list = Mirvak::floatArrayToSchemeList(std::vector<float>{0.5f, 1.25f}.data(), 2);
  float* floats = nullptr;
  const int count = Mirvak::schemeListToFloatArray("(0.5 1.25)", &floats);
  // Locales are restored before any assertion, so a failing one cannot leave the process under the
  // comma locale.
  std::locale::global(previousGlobal);
  uselocale(previous);
  freelocale(comma);

  ASSERT_STREQ("0,5", check) << name << " writes a decimal point";
  ASSERT_EQ("0,5", global.str());
  EXPECT_EQ("0.25", solver().getVariable("x"));
  // One command from execScheme and one from the command stream.
  EXPECT_EQ(2u, solver().commands().size());
  EXPECT_EQ("1.50", formatted);
  EXPECT_STREQ("'(0.5 1.25)", list);
  ASSERT_EQ(2, count);
  EXPECT_EQ(0.5f, floats[0]);
  EXPECT_EQ(1.25f, floats[1]);
  Mirvak::freeString(list);
  delete[] floats;
}

}  // namespace
