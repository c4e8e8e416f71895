/*
 * Table tests for the expression evaluator and the number readers beside it. EvaluateExpression
 * returns its result as text, and on failure returns the input cleaned, with blanks dropped and
 * ',' read as '.'. IsExpression tells an expression from a plain number. ScanInteger and ParseReal
 * read whole strings strictly and leave their output alone on failure. ClampValue limits a value
 * and reports whether it changed, and ParseSizeList and FormatSizeList turn size ranges into lists
 * and back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/expression.h"
#include "ui/size_list.h"

namespace {

// Powers group from the left, so "2^3^2" is (2^3)^2 = 64. A result that is not whole prints with
// six significant digits, so "1/3" gives 0.333333. 10^30 prints as 31 digits, which are the
// double's exact value; 10^32 would need 33 and fails.
TEST(Expression, Results) {
  struct Case {
    const char* input;
    const char* result;
  };
  const std::vector<Case> cases = {
      {"2+3*4", "14"},
      {"(2+3)*4", "20"},
      {"10-4-3", "3"},
      {"2^3^2", "64"},
      {"7/2", "3.5"},
      {"1/3", "0.333333"},
      {"5!", "120"},
      {"2*-3", "-6"},
      {"(2+3)-1", "4"},  // a minus after ')' subtracts
      {"((2)+3)", "5"},  // nested parentheses
      {"1,5+1", "2.5"},
      {"1.2.3+1", "1.2.3+1"},  // two points in one number
      {"4/0", "4/0"},
      {"3+", "3+"},
      {"2 + 3 =", "5"},
      {"", ""},
      {"=", "="},
      {" = ", "="},  // the '=' is not last before the blanks go
      {"2*(3", "2*(3"},        // unequal parentheses
      {"2)*(3", "2)*(3"},
      {"abc", "abc"},          // outside the alphabet: cleaned text back
      {"1 ,5 x=", "1.5x"},
      {"-2^2", "4"},           // the sign binds tightest
      {"-(2+3)", "-5"},
      {"5!-1", "119"},
      {"2(3)", "2(3)"},        // no implied product
      {"0*-1", "0"},           // never "-0"
      {"0!", "1"},
      {"170!/169!", "170"},
      // Factorials: a whole number from 0 to 170, else refused at once.
      {"171!", "171!"},
      {"1000!", "1000!"},
      {"(0-1)!", "(0-1)!"},
      {"2.5!", "2.5!"},
      // Results that are not finite or longer than 31 characters fail.
      {"10^400", "10^400"},
      {"10^30", "1000000000000000019884624838656"},
      {"10^32", "10^32"},
      {"(0-8)^(1/3)", "(0-8)^(1/3)"},
      {"0^(0-1)", "0^(0-1)"},
      {".", "0"},
      {"3.+.5", "3.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(EvaluateExpression(c.input), c.result) << '"' << c.input << '"';
}

// A lone leading sign, blanks, '=' or an exponent letter keep text from counting as an expression.
// An operator after a digit makes one, even at the end, as in "12-".
TEST(Expression, IsExpression) {
  struct Case {
    const char* text;
    bool expression;
  };
  const std::vector<Case> cases = {
      {"", false},    {"12", false},     {"-7", false},   {"1,5", false},   {"1.5", false},
      {"--3", false}, {"3-4", true},     {"3*4", true},   {"(1)", true},    {"3 * 4", false},
      {"2=", false},  {"1e5", false},    {"5!", true},    {"2^3", true},    {"12-", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsExpression(c.text), c.expression) << '"' << c.text << '"';
}

TEST(Expression, StrictNumberReaders) {
  struct IntCase {
    const char* text;
    const char* format;
    bool ok;
    int64_t value;
  };
  const std::vector<IntCase> ints = {
      {"12", "%d", true, 12},
      {" -7\t", "%d", true, -7},
      {"0", "%d", true, 0},
      {"-0", "%d", false, 0},
      {"1.5", "%d", false, 0},
      {"12abc", "%d", false, 0},
      {"", "%d", false, 0},
      {"2147483647", "%d", true, 2147483647},
      {"-2147483648", "%d", true, -2147483648LL},
      {"2147483648", "%d", false, 0},        // beyond the member: refused, not clamped
      {"99999999999999999999", "%d", false, 0},
      {"4294967295", "%u", true, 4294967295LL},
      {"4294967296", "%u", false, 0},
      {"-3", "%u", false, 0},
  };
  for (const IntCase& c : ints) {
    // The format's second character picks the output type, so the same table checks both int32 and
    // uint32 outputs.
    bool isUnsigned = c.format[1] == 'u';
    // 99 is a sentinel that a refused string must leave untouched.
    int32_t s = 99;
    uint32_t u = 99;
    int32_t ok = isUnsigned ? ScanInteger(c.text, c.format, &u) : ScanInteger(c.text, c.format, &s);
    EXPECT_EQ(ok == 1, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(isUnsigned ? int64_t(u) : int64_t(s), c.value) << c.text;
    } else {
      EXPECT_EQ(isUnsigned ? int64_t(u) : int64_t(s), 99) << c.text << " left the output alone";
    }
  }
  struct RealCase {
    const char* text;
    bool ok;
    double value;
  };
  const std::vector<RealCase> reals = {
      {"0.75", true, 0.75}, {" +2.5e-3 ", true, 2.5e-3}, {"abc", false, 0}, {"1,5", false, 0},
      {"inf", false, 0},    {"1e999", false, 0},         {"0", true, 0},    {"3x", false, 0},
  };
  for (const RealCase& c : reals) {
    // A refused string must leave -1 in place.
    double v = -1;
    EXPECT_EQ(ParseReal(c.text, &v) == 1, c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : -1) << c.text;
  }
}

TEST(Expression, ClampValue) {
  struct Case {
    int32_t lo, hi, in, out;
    bool changed;
  };
  // In the last row lo is above hi, and 5 comes back as 0, the upper bound.
  const std::vector<Case> cases = {
      {-16000, 16000, 20000, 16000, true}, {0, 16000, -5, 0, true}, {0, 10, 5, 5, false}, {10, 0, 5, 0, true},
  };
  for (const Case& c : cases) {
    int32_t v = c.in;
    EXPECT_EQ(ClampValue(c.lo, c.hi, v), c.changed);
    EXPECT_EQ(v, c.out);
  }
}

TEST(SizeList, ParseAndFormat) {
  using Sizes = std::vector<uint8_t>;
  struct Case {
    const char* text;
    Sizes sizes;
  };
  // Ranges are inclusive, and blanks around '-' are allowed. A value above 255, a reversed range,
  // an open range or one reaching past 255 is dropped whole, and a repeated size appears once. So
  // "x, 7, 7, 250-300, -5, 5-" keeps only 7.
  const std::vector<Case> cases = {
      {"9-12, 14 16", {9, 10, 11, 12, 14, 16}},
      {"300", {}},
      {"12-9", {}},
      {"255", {255}},
      {"12;14", {12, 14}},
      {"12 - 14", {12, 13, 14}},
      {"12 14 16-18", {12, 14, 16, 17, 18}},
      {"x, 7, 7, 250-300, -5, 5-", {7}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSizeList(c.text), c.sizes) << '"' << c.text << '"';
  struct Format {
    Sizes sizes;
    const char* text;
  };
  // Runs of consecutive sizes print as "a-b", yet 0 stands alone even when 1 and 2 follow.
  const std::vector<Format> formats = {
      {{9, 10, 11, 14}, "9-11, 14"}, {{5}, "5"}, {{0}, "0"}, {{0, 1, 2}, "0, 1-2"}, {{}, ""},
      {{1, 3, 4, 255}, "1, 3-4, 255"},
  };
  for (const Format& f : formats) EXPECT_EQ(FormatSizeList(f.sizes), f.text);
  // Both ways.
  EXPECT_EQ(ParseSizeList(FormatSizeList({0, 1, 2, 7, 8, 200})), (Sizes{0, 1, 2, 7, 8, 200}));
}

}  // namespace
