#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/text/escape_text.h"

namespace {

TEST(EscapeText, EscapesAndRoundTrips) {
  struct Case {
    std::u16string text;
    std::string escaped;
  };
  const std::vector<Case> cases = {
      {u"plain", "plain"},
      {u"a\\b", "a\\\\b"},
      {u"caf\u00e9!", "caf\\00E9!"},
      {u"\u20ac\u0410", "\\20AC\\0410"},
      // A hexadecimal digit after an escape is escaped too, so that it is
      // not read as part of the escape; after a blank it stays itself.
      {u"\u00e9a", "\\00E9\\0061"},
      {u"\u00e97F", "\\00E9\\0037\\0046"},
      {u"\u00e9 a", "\\00E9 a"},
      {u"", ""},
  };
  for (const Case& c : cases) {
    char buffer[64];
    EXPECT_EQ(EscapeText(c.text.c_str(), buffer, sizeof buffer), int32_t(c.escaped.size()));
    EXPECT_EQ(std::string(buffer), c.escaped);
    char16_t back[64];
    int32_t n = UnescapeText(buffer, back, 63);
    EXPECT_EQ(std::u16string(back, size_t(n)), c.text);
  }
}

TEST(EscapeText, StopsWherePiecesDoNotFit) {
  char buffer[7];
  // "ab" fits, the escaped e-acute (5 bytes) would not: the text stops whole.
  EXPECT_EQ(EscapeText(u"ab\u00e9c", buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer), "ab");
  EXPECT_EQ(EscapeText(u"abc", buffer, 1), 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST(EscapeText, Unescapes) {
  struct Case {
    std::string text;
    std::u16string result;
  };
  const std::vector<Case> cases = {
      {"\\41 x", u"A x"},          // the blank ends the number and stays
      {"\\41/x", u"A/x"},
      {"\\41\\42", u"AB"},
      {"\\zz", u"\\zz"},           // not a number: copied
      {"\\12345", u"\\12345"},     // beyond 16 bits: copied
      {"a\\\\b", u"a\\b"},
  };
  for (const Case& c : cases) {
    char16_t out[32];
    int32_t n = UnescapeText(c.text.c_str(), out, 31);
    EXPECT_EQ(std::u16string(out, size_t(n)), c.result) << c.text;
  }
  char16_t small[3];
  EXPECT_EQ(UnescapeText("abcdef", small, 2), 2);
  EXPECT_EQ(small[2], 0);
}

TEST(EscapeText, CopiesNarrowAndWiden) {
  char narrow[4];
  CopyWideToAnsi(narrow, u"\u0141bcd", 3);
  EXPECT_EQ(std::string(narrow), "\x41" "bc");
  char16_t wide[4];
  CopyAnsiToWide(wide, "\xE9xyz", 3);
  EXPECT_EQ(std::u16string(wide), u"\u00e9xy");
}

}  // namespace
