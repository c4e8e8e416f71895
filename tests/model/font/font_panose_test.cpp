// PANOSE digits, style words and the copyright parser.
#include <string>

#include <gtest/gtest.h>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/style_words.h"
#include "tests/model/font/font_measure_fixture.h"

namespace {

using measure_test::AddBoxGlyph;
using measure_test::MakeFont;

// Each row pairs a weight code with the index WeightClassIndex should give and the name
// WeightCodeToName should give. The rows sit on both sides of each boundary: 149 is still index 0
// "Thin" while 150 is index 1 "UltraLight", 449 is index 7 and 450 is index 9, and 5000 stays at
// 15 "Heavy".
TEST(StyleWords, Conversions) {
  const struct {
    int32_t code, index;
    const char* name;
  } classes[] = {{-1, 0, "Normal"}, {0, 0, "All"},     {149, 0, "Thin"},      {150, 1, "UltraLight"},
                 {349, 3, "Light"}, {449, 7, "Normal"}, {450, 9, "Medium"},   {649, 11, "DemiBold"},
                 {700, 13, "Bold"}, {849, 14, "ExtraBold"}, {850, 15, "Heavy"}, {5000, 15, "Heavy"}};
  for (const auto& c : classes) {
    // The index is checked only for positive codes, so -1 and 0 are tested by name alone ("Normal"
    // and "All").
    if (c.code > 0) EXPECT_EQ(WeightClassIndex(c.code), c.index) << c.code;
    EXPECT_STREQ(WeightCodeToName(c.code), c.name) << c.code;
  }
  EXPECT_EQ(WeightIndexToCode(22), 1000);
  // Index 24 and index -1 both give 400, the same code as a normal weight.
  EXPECT_EQ(WeightIndexToCode(24), 400);
  EXPECT_EQ(WeightIndexToCode(-1), 400);
  EXPECT_STREQ(WidthClassName(3), "Condensed");
  // A width class past the table gives a null name, so callers have to test for nullptr before
  // using it.
  EXPECT_EQ(WidthClassName(10), nullptr);
  EXPECT_EQ(WeightClassToCode(123), 123);

  const struct {
    const char* text;
    int32_t code;
  } weights[] = {{nullptr, -1}, {"ALL weights", 0}, {"anything", 0}, {"bold", 700},
                 {"SemiBold", 600}, {"Bolder", -1}, {"al", -1},
                 {"Allegro", 0}, {"Heavy Italic", -1}};
  // The expected codes show case is ignored ("bold" gives 700). Extra letters after a weight word
  // ("Bolder", "Heavy Italic") give -1, as do a null pointer and the short "al". "ALL weights",
  // "Allegro" and "anything" all give 0.
  for (const auto& w : weights) EXPECT_EQ(WeightNameToCode(w.text), w.code) << (w.text ? w.text : "null");

  const struct {
    const char* text;
    int32_t index;
  } widths[] = {{nullptr, 5}, {"Allwidths", 0}, {"condensed", 3}, {"Semi-Condensed", 4},
                {"My Extra-condensed Face", 3}, {"Wide", 5}, {"Ultra-expanded", 9},
                // "condensed" is tried after "ultra-condensed"; "small" holds "all".
                {"Semi-condensed Bold", 4}, {"Ultra-condensed Bold", 3}, {"Small Caps", 0}};
  // A null name gives 5. A width word is also found inside longer text, as "My Extra-condensed
  // Face" gives 3. "Wide" gives 5.
  for (const auto& w : widths) EXPECT_EQ(WidthNameToCode(w.text), w.index) << (w.text ? w.text : "null");
}

// One PANOSE scenario: the weight word and font_style bits, the em size, the M and H advance
// widths, an optional first stem snap pair, the x and cap heights, whether the font is monospaced,
// and the ten digits expected.
struct PANOSE_CASE {
  const char* label;
  const char* weight;
  uint16_t style;
  int32_t upm, m, h;          // widths of M and H; m 0: no M
  int32_t hstem, vstem;       // first stem snaps; 0: none
  int32_t xHeight, capHeight;
  bool monospaced;
  // These are compared byte for byte as a 10-character string, so a digit 0 counts like any other
  // value.
  uint8_t digits[10];
};

// The first, second and ninth digits stay 2, 0 and 0 in every row. The third follows the weight:
// with style 0x20, "Black" gives 9 and "Medium" gives 8, while with 0x40 "Bold" gives 5. The
// fourth follows M against the em: 800 of 1000 gives 6, 1001 to 1200 gives 5, 1201 or 49 gives 7,
// no M or an em of 0 gives 0, and monospaced gives 9. The fifth follows hstem/vstem: 19/100 gives
// 9, 20 gives 8, up to 100/100 giving 2. The eighth is 9 for style 0x01. The tenth follows x/cap
// height: 350/700 gives 2.
TEST(FontPanose, DigitsAcrossTheirBoundaries) {
  const PANOSE_CASE cases[] = {
      {"regular Bold word", "Bold", 0x40, 1000, 833, 760, 0, 0, 0, 0, false, {2, 0, 5, 4, 0, 0, 0, 2, 0, 0}},
      {"bold Black", "Black", 0x20, 1000, 833, 700, 0, 0, 0, 0, false, {2, 0, 9, 3, 0, 0, 0, 2, 0, 0}},
      {"bold Medium", "Medium", 0x20, 1000, 50, 40, 0, 0, 0, 0, false, {2, 0, 8, 8, 0, 0, 0, 2, 0, 0}},
      {"italic Medium", "Medium", 0x01, 1000, 450, 40, 0, 0, 0, 0, false, {2, 0, 6, 8, 0, 0, 0, 9, 0, 0}},
      {"unknown word", "Bolder", 0, 1000, 451, 40, 0, 0, 0, 0, false, {2, 0, 5, 6, 0, 0, 0, 2, 0, 0}},
      {"m 800", nullptr, 0, 1000, 800, 40, 0, 0, 0, 0, false, {2, 0, 5, 6, 0, 0, 0, 2, 0, 0}},
      {"m 1000", nullptr, 0, 1000, 1000, 1000, 0, 0, 0, 0, false, {2, 0, 5, 4, 0, 0, 0, 2, 0, 0}},
      {"m 1001", nullptr, 0, 1000, 1001, 40, 0, 0, 0, 0, false, {2, 0, 5, 5, 0, 0, 0, 2, 0, 0}},
      {"m 1200", nullptr, 0, 1000, 1200, 40, 0, 0, 0, 0, false, {2, 0, 5, 5, 0, 0, 0, 2, 0, 0}},
      {"m 1201", nullptr, 0, 1000, 1201, 40, 0, 0, 0, 0, false, {2, 0, 5, 7, 0, 0, 0, 2, 0, 0}},
      {"m 49", nullptr, 0, 1000, 49, 40, 0, 0, 0, 0, false, {2, 0, 5, 7, 0, 0, 0, 2, 0, 0}},
      {"2048 units", nullptr, 0, 2048, 1700, 1690, 0, 0, 0, 0, false, {2, 0, 5, 4, 0, 0, 0, 2, 0, 0}},
      {"2048 units wide", nullptr, 0, 2048, 2048, 1000, 0, 0, 0, 0, false, {2, 0, 5, 3, 0, 0, 0, 2, 0, 0}},
      {"units per em 0", nullptr, 0, 0, 800, 800, 0, 0, 0, 0, false, {2, 0, 5, 0, 0, 0, 0, 2, 0, 0}},
      {"no M", nullptr, 0, 1000, 0, 500, 0, 0, 0, 0, false, {2, 0, 5, 0, 0, 0, 0, 2, 0, 0}},
      {"monospaced", nullptr, 0, 1000, 600, 600, 0, 0, 0, 0, true, {2, 0, 5, 9, 0, 0, 0, 2, 0, 0}},
      {"contrast 0.19", nullptr, 0, 1000, 0, 0, 19, 100, 0, 0, false, {2, 0, 5, 0, 9, 0, 0, 2, 0, 0}},
      {"contrast 0.2", nullptr, 0, 1000, 0, 0, 20, 100, 0, 0, false, {2, 0, 5, 0, 8, 0, 0, 2, 0, 0}},
      {"contrast 0.45", nullptr, 0, 1000, 0, 0, 45, 100, 0, 0, false, {2, 0, 5, 0, 7, 0, 0, 2, 0, 0}},
      {"contrast 0.69", nullptr, 0, 1000, 0, 0, 69, 100, 0, 0, false, {2, 0, 5, 0, 6, 0, 0, 2, 0, 0}},
      {"contrast 0.75", nullptr, 0, 1000, 0, 0, 75, 100, 0, 0, false, {2, 0, 5, 0, 5, 0, 0, 2, 0, 0}},
      {"contrast 0.85", nullptr, 0, 1000, 0, 0, 85, 100, 0, 0, false, {2, 0, 5, 0, 4, 0, 0, 2, 0, 0}},
      {"contrast 0.99", nullptr, 0, 1000, 0, 0, 99, 100, 0, 0, false, {2, 0, 5, 0, 3, 0, 0, 2, 0, 0}},
      {"contrast 1", nullptr, 0, 1000, 0, 0, 100, 100, 0, 0, false, {2, 0, 5, 0, 2, 0, 0, 2, 0, 0}},
      {"x-height 0.5", nullptr, 0, 1000, 0, 0, 0, 0, 350, 700, false, {2, 0, 5, 0, 0, 0, 0, 2, 0, 2}},
      {"x-height 0.6", nullptr, 0, 1000, 0, 0, 0, 0, 420, 700, false, {2, 0, 5, 0, 0, 0, 0, 2, 0, 3}},
      {"x-height 0.7", nullptr, 0, 1000, 0, 0, 0, 0, 490, 700, false, {2, 0, 5, 0, 0, 0, 0, 2, 0, 4}},
  };
  for (const PANOSE_CASE& c : cases) {
    SCOPED_TRACE(c.label);
    auto font = MakeFont(1, c.upm);
    StrAssign(&font->info.weight, c.weight);
    font->info.font_style = c.style;
    // A width of 0 means the glyph is not added, so the row with m 0 has no M at all.
    if (c.m != 0) AddBoxGlyph(*font, "M", {}, c.m);
    if (c.h != 0) AddBoxGlyph(*font, "H", {}, c.h);
    // Period and comma get the different widths 7 and 8 so the font is not monospaced. A
    // monospaced row adds only M and H, both at width 600.
    if (!c.monospaced) {
      AddBoxGlyph(*font, "period", {}, 7);
      AddBoxGlyph(*font, "comma", {}, 8);
    }
    // Without a stem snap the counts stay 0 and the fifth digit stays 0.
    if (c.hstem != 0) {
      font->info.stem_snap_h_num = font->info.stem_snap_v_num = 1;
      font->hinting_sets.masters[0].stem_snap_h[0] = c.hstem;
      font->hinting_sets.masters[0].stem_snap_v[0] = c.vstem;
    }
    font->hinting_sets.masters[0].x_height = c.xHeight;
    font->hinting_sets.masters[0].cap_height = c.capHeight;
    // ComputePanose also sets is_fixed_pitch and marks the font modified, and both are checked
    // below.
    font->ComputePanose();
    EXPECT_EQ(std::string(font->info.panose, font->info.panose + 10),
              std::string(c.digits, c.digits + 10));
    EXPECT_EQ(font->info.is_fixed_pitch, c.monospaced ? 1 : 0);
    EXPECT_EQ(font->modified, 1);
  }
}

// The font from MakeFont(1) already counts as monospaced. A zero-width glyph before the first real
// width does not break that, but a zero-width glyph after two 600 widths does.
TEST(FontPanose, MonospacedSkipsLeadingZeroWidths) {
  auto font = MakeFont(1);
  EXPECT_EQ(font->IsMonospaced(), 1);
  AddBoxGlyph(*font, "zero", {}, 0);
  AddBoxGlyph(*font, "a", {}, 600);
  AddBoxGlyph(*font, "b", {}, 600);
  EXPECT_EQ(font->IsMonospaced(), 1);
  AddBoxGlyph(*font, "c", {}, 0);
  EXPECT_EQ(font->IsMonospaced(), 0);
}

// The year is the last number found: "1998, 2003" gives 2003, and a second "(c) 1995" gives 1995.
// The source ends at the first period and keeps inner runs of spaces as one space, as "Wide
// Gaps  plc." gives "Wide Gaps plc". The uppercase form keeps "C)" in front of "Foundry Ltd".
TEST(CopyrightParser, YearAndMaker) {
  const struct {
    const char* text;
    int32_t year;
    const char* source;
  } cases[] = {
      {"Copyright (c) 1998, 2003 Acme Type Inc. All rights reserved.", 2003, "Acme Type Inc"},
      {"Copyright Nobody", 0, "Nobody"},
      {"Copyright (C) 2001 Foundry Ltd.", 2001, "C) Foundry Ltd"},
      {"\xA9 2010 Letters Corp. and friends", 2010, "Letters Corp"},
      {"(c) 1990 Big Type Intl. (c) 1995 Someone", 1995, "Big Type Intl"},
      {"(c)2005   Wide    Gaps  plc.", 2005, "Wide Gaps plc"},
      {"Made by Int. Fonts 1999, 70000", 70000 & 0xFFFF, "Made by Int"},
      {"Copyright 2020 Plain Maker...", 2020, "Plain Maker"},
      {"\xE9 2011 Accented", 2011, "Accented"},
      {"(c) 2000 Type Intl. Group", 2000, "Type Intl"},
  };
  // The year 70000 is expected as 70000 & 0xFFFF, which is 4464, so only its low 16 bits are kept.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FONT_INFO info;
    StrAssign(&info.copyright, c.text);
    info.ParseCopyright();
    EXPECT_EQ(info.year, c.year);
    EXPECT_STREQ(info.source, c.source);
  }
  FONT_INFO none;
  StrAssign(&none.source, "kept");
  none.year = 7;
  none.ParseCopyright();
  EXPECT_STREQ(none.source, "kept");
  EXPECT_EQ(none.year, 7);
}

}  // namespace
