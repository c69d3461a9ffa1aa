// Number texts, host lists and velocity-component lines: pure conversions.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "CHostAnswer.h"
#include "CNumberText.h"
#include "CVelocityComponentLines.h"
#include "Mirvak.h"

namespace {

// Ten spaces, the separator expected between the fields of each velocity-component line.
const std::string kTen = "          ";

TEST(NumberTextTest, DoublesAreWrittenAsTheShortestTextThatReadsBack) {
  // Each case must print as exactly the given text and also read back to the identical double. For
  // example, 1.0 / 3 needs 16 digits, while 101325.0 loses its fraction entirely.
  const std::vector<std::pair<double, std::string>> cases = {{101325.25, "101325.25"},
                                                             {101325.0, "101325"},
                                                             {1.0 / 3, "0.3333333333333333"},
                                                             {-5.5, "-5.5"},
                                                             {1e20, "1e+20"},
                                                             {0.0, "0"},
                                                             {2.5e-7, "2.5e-07"},
                                                             {1234567.891, "1234567.891"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    const std::string text = CNumberText::fromDouble(c.first);
    EXPECT_EQ(c.second, text);
    EXPECT_EQ(c.first, CNumberText::toDouble(text.c_str()));
  }
  // Values that only survive at full precision: the largest and lowest finite doubles, the
  // smallest denormal, and 0.1 + 0.2, which is not the double nearest 0.3.
  const double extremes[] = {std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(),
                             std::numeric_limits<double>::denorm_min(), 0.1 + 0.2};
  for (double value : extremes)
    EXPECT_EQ(value, CNumberText::toDouble(CNumberText::fromDouble(value).c_str()));
}

TEST(NumberTextTest, TextsWithoutANumberParseAsNothing) {
  // Both start at 42, so the checks at the end show that a failed parse leaves its output
  // untouched.
  double d = 42.0;
  CORBA::Long l = 42;
  for (const char* text : {"#f", "", "abc", "nan", "inf", "-inf"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(CNumberText::parseDouble(text, d));
    EXPECT_EQ(0.0, CNumberText::toDouble(text));
  }
  EXPECT_FALSE(CNumberText::parseDouble(nullptr, d));
  EXPECT_FALSE(CNumberText::parseLong("#f", l));
  EXPECT_FALSE(CNumberText::parseLong(nullptr, l));
  EXPECT_EQ(42.0, d);
  EXPECT_EQ(42, l);
  EXPECT_EQ(150000.0, CNumberText::toDouble("1.5e5"));
  EXPECT_EQ(-5.5, CNumberText::toDouble(" -5.5 kPa"));
}

TEST(NumberTextTest, IntegersAreClampedToThe32BitRange) {
  // Out-of-range values saturate instead of wrapping. For example, 2147483648 gives INT32_MAX, and
  // even a 24-digit number clamps. Digits followed by other text keep their leading value, so
  // 12abc gives 12.
  const std::vector<std::pair<std::string, CORBA::Long>> cases = {
      {"12abc", 12},
      {"-7", -7},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},
      {"999999999999999999999999", INT32_MAX},
      {"#t", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(c.second, CNumberText::toLong(c.first.c_str()));
  }
}

TEST(HostAnswerTest, TheFailureAnswerListsNothing) {
  // #f, an empty list and a null array all give an empty list. Inside a list, #f is just another
  // element.
  EXPECT_TRUE(CHostAnswer::takeList(Mirvak::schemeListToStringArray("#f")).empty());
  EXPECT_TRUE(CHostAnswer::takeList(Mirvak::schemeListToStringArray("()")).empty());
  EXPECT_TRUE(CHostAnswer::takeList(nullptr).empty());
  EXPECT_EQ((std::vector<std::string>{"a", "#f"}),
            CHostAnswer::takeList(Mirvak::schemeListToStringArray("(a #f)")));
  // On a null answer, takeText returns false and empties the output text.
  std::string text = "left";
  EXPECT_FALSE(CHostAnswer::takeText(nullptr, text));
  EXPECT_EQ("", text);
  EXPECT_EQ("x", CHostAnswer::takeText(Mirvak::copyString("x")));
}

struct LinesCase {
  const char* label;
  std::map<std::string, std::string> components;
  int perVector;
  std::vector<std::string> lines;
};

TEST(VelocityComponentLinesTest, EntriesAreReadAsRunsOfTheSortedKeys) {
  // With n entries and k per vector, the sorted keys split into k runs of n / k keys each. Vector
  // i takes the i-th key of every run and is labelled with the value of its first key. So x1, x2,
  // y1, y2 with k = 2 give (x1, y1) and (x2, y2). Values play no part in the grouping, and keys
  // beyond the last full run, such as z9, are dropped.
  const std::vector<LinesCase> cases = {
      {"2-D, two vectors",
       {{"x1", "P"}, {"x2", "Q"}, {"y1", "P"}, {"y2", "Q"}},
       2,
       {"P" + kTen + "x1" + kTen + "y1", "Q" + kTen + "x2" + kTen + "y2"}},
      {"grouping follows key order alone",
       {{"a1", "P"}, {"a2", "P"}, {"b1", "Q"}, {"b2", "Q"}},
       2,
       {"P" + kTen + "a1" + kTen + "b1", "P" + kTen + "a2" + kTen + "b2"}},
      {"3-D",
       {{"x", "Overall"}, {"y", "Overall"}, {"z", "Overall"}},
       3,
       {"Overall" + kTen + "x" + kTen + "y" + kTen + "z"}},
      {"a count that is no multiple keeps whole vectors only",
       {{"x1", "P"}, {"x2", "Q"}, {"y1", "P"}, {"y2", "Q"}, {"z9", "R"}},
       2,
       {"P" + kTen + "x1" + kTen + "y1", "Q" + kTen + "x2" + kTen + "y2"}},
      {"fewer entries than one vector", {{"x", "P"}, {"y", "P"}}, 3, {}},
      {"nothing", {}, 2, {}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.label);
    const CVelocityComponentLines lines(c.components, c.perVector);
    EXPECT_EQ(c.lines, lines.lines());
    // firstLine is expected to be empty when there are no lines.
    EXPECT_EQ(c.lines.empty() ? std::string() : c.lines.front(), lines.firstLine());
  }
  const CVelocityComponentLines example({{"x1", "P"}, {"x2", "Q"}, {"y1", "P"}, {"y2", "Q"}}, 2);
  // regrouped gives one line per entry, in vector order, each pairing a key with its vector's
  // label.
  EXPECT_EQ((std::vector<std::string>{"P" + kTen + "x1", "P" + kTen + "y1", "Q" + kTen + "x2",
                                      "Q" + kTen + "y2"}),
            example.regrouped());
}

}  // namespace
