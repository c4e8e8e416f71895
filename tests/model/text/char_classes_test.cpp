#include "model/text/char_classes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct WideCase {
  int64_t codePoint;
  bool upper, lower, digit;
};

// Where a C library's locale and the fixed Unicode tables may disagree, the
// tables win: titlecase, letter numbers, superscripts, ordinal indicators,
// astral letters and values outside Unicode.
TEST(CharClasses, WideTestsFollowTheUnicodeCategories) {
  const WideCase cases[] = {
      {'A', true, false, false},      {'z', false, true, false},
      {'5', false, false, true},      {' ', false, false, false},
      {0xC0, true, false, false},     // A grave
      {0xDF, false, true, false},     // sharp s
      {0xAA, false, false, false},    // feminine ordinal: Lo, not Ll
      {0xB2, false, false, false},    // superscript two: No, not Nd
      {0x1C5, false, false, false},   // Dz with caron: Lt, neither case
      {0x2160, false, false, false},  // Roman numeral one: Nl
      {0x0660, false, false, true},   // Arabic-Indic digit zero
      {0xFF10, false, false, true},   // fullwidth digit zero
      {0x0391, true, false, false},   // Greek capital alpha
      {0x03C9, false, true, false},   // Greek small omega
      {0x1D400, true, false, false},  // mathematical bold capital A
      {0x1D7CE, false, false, true},  // mathematical bold digit zero
      {0x10041, false, false, false}, // low 16 bits are 'A': no class
      {0x110041, false, false, false},
      {-1, false, false, false},
      {0xFFFF, false, false, false},
  };
  for (const WideCase& c : cases) {
    SCOPED_TRACE(c.codePoint);
    EXPECT_EQ(IsUpperWide(c.codePoint), c.upper);
    EXPECT_EQ(IsLowerWide(c.codePoint), c.lower);
    EXPECT_EQ(IsDigitWide(c.codePoint), c.digit);
  }
}

TEST(CharClasses, EightBitTestsAreAsciiOnly) {
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(IsUpperChar(uint8_t(c)), c >= 'A' && c <= 'Z');
    EXPECT_EQ(IsLowerChar(uint8_t(c)), c >= 'a' && c <= 'z');
    EXPECT_EQ(IsDigitChar(uint8_t(c)), c >= '0' && c <= '9');
  }
  // Windows-1252 letters a Latin-1 locale would classify.
  EXPECT_FALSE(IsUpperChar(0xC0));
  EXPECT_FALSE(IsLowerChar(0xE9));
  EXPECT_FALSE(IsDigitChar(0xB2));
}

TEST(CharClasses, NamesTheUnicodeVersion) {
  EXPECT_STREQ(CharClassUnicodeVersion(), "14.0.0");
}

}  // namespace
