/*
 * Tests for FONT_INFO that check its constructor defaults and the vendor bytes taken from the
 * VendorCode option, SetUnitsPerEm rescaling the underline, and UpdateStyle deriving font_style
 * from the weight code and italic angle. They also cover StrAssign trimming text fields, Equals
 * and Assign comparing and copying whole records, and the charset table lookups. Options are
 * changed only through OptionsGuard, and each record is built after the option it reads has been
 * set.
 */
#include "model/font/font_info.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/options/options.h"
#include "model/base/strings.h"
#include "tests/support/options_guard.h"

namespace {

TEST(FontInfo, Defaults) {
  FONT_INFO f;
  EXPECT_EQ(f.weight_vector.count, 1);
  EXPECT_EQ(f.weight_vector.x[0], 1.0);
  EXPECT_EQ(f.upm, 1000);
  EXPECT_EQ(f.underline_position, -100);
  EXPECT_EQ(f.underline_thickness, 50);
  EXPECT_EQ(f.font_style, 64);
  EXPECT_EQ(f.weight_code, -1);
  EXPECT_EQ(f.unique_id, -1);
  EXPECT_EQ(f.pcl_id, -1);
  EXPECT_EQ(f.vp_id, -1);
  EXPECT_EQ(f.ms_id, 0);
  EXPECT_EQ(f.fond_id, 128);
  EXPECT_EQ(f.version_major, 1);
  EXPECT_EQ(f.version_minor, 0);
  EXPECT_STREQ(f.width, "Normal");
  EXPECT_STREQ(f.pcl_chars_set, " 9U");
  // kTexts lists member pointers to the text fields, so this loop covers every one of them; only
  // width and pcl_chars_set start with a value.
  for (char* FONT_INFO::*text : FONT_INFO::kTexts)
    if (text != &FONT_INFO::width && text != &FONT_INFO::pcl_chars_set) {
      EXPECT_EQ(f.*text, nullptr);
    }
  // The default VendorCode fills the four bytes, with no terminator.
  EXPECT_EQ(std::memcmp(f.vendor, "quor", 4), 0);
}

// The vendor takes at most four bytes of the code, and any unused bytes are zero. "AB" gives A, B,
// 0, 0 and an empty code gives four zeros.
TEST(FontInfo, VendorFromTheOption) {
  struct Case {
    const char* code;
    char vendor[4];
  } cases[] = {{"ABCD", {'A', 'B', 'C', 'D'}}, {"AB", {'A', 'B', 0, 0}}, {"", {0, 0, 0, 0}}};
  OptionsGuard options;
  for (const Case& c : cases) {
    std::strcpy(options->VendorCode, c.code);
    FONT_INFO f;
    EXPECT_EQ(std::memcmp(f.vendor, c.vendor, 4), 0) << c.code;
  }
  // A code that fills its buffer without a terminator gives four bytes.
  std::memset(options->VendorCode, 'Z', sizeof options->VendorCode);
  FONT_INFO z;
  EXPECT_EQ(std::memcmp(z.vendor, "ZZZZ", 4), 0);
}

// The underline is scaled from -100 and 50 at 1000 units and rounded to the nearest unit. At 2048,
// -204.8 becomes -205 and 102.4 becomes 102; at 16, -1.6 becomes -2 and 0.8 becomes 1.
TEST(FontInfo, SetUnitsPerEmScalesTheUnderline) {
  struct Case {
    int32_t n;
    int16_t position, thickness;
  } cases[] = {{2048, -205, 102}, {1000, -100, 50}, {1024, -102, 51}, {16, -2, 1}};
  FONT_INFO f;
  for (const Case& c : cases) {
    f.SetUnitsPerEm(c.n);
    EXPECT_EQ(f.upm, c.n);
    EXPECT_EQ(f.underline_position, c.position) << c.n;
    EXPECT_EQ(f.underline_thickness, c.thickness) << c.n;
  }
}

TEST(FontInfo, UpdateStyle) {
  struct Case {
    int32_t weight;
    double angle;
    uint16_t style;
  } cases[] = {{700, -12, 33}, {-1, 0, 64}, {500, 0, 64}, {501, 0, 32}, {300, -8, 1}, {900, 0, 32}};
  FONT_INFO f;
  for (const Case& c : cases) {
    f.weight_code = c.weight;
    f.italic_angle = c.angle;
    // All bits start set, so a wrong result shows any bit that UpdateStyle fails to clear.
    f.font_style = 0xffff;
    f.UpdateStyle();
    EXPECT_EQ(f.font_style, c.style) << c.weight << " " << c.angle;
  }
}

TEST(FontInfo, TextsDropTrailingControlsAndEmptyIsNone) {
  FONT_INFO a, b;
  // Trailing CR and LF are cut off, and a text left empty is stored as null.
  StrAssign(&a.copyright, "(c) 2026\r\n");
  EXPECT_STREQ(a.copyright, "(c) 2026");
  StrAssign(&a.notice, "\n");
  EXPECT_EQ(a.notice, nullptr);
  EXPECT_TRUE(a.Equals(b) == 0);
  StrAssign(&b.copyright, "(c) 2026");
  EXPECT_TRUE(a.Equals(b));
}

// One change per group of the comparison; each must make the records differ.
TEST(FontInfo, EqualsSeesEveryComparedField) {
  using Edit = void (*)(FONT_INFO&);
  const Edit edits[] = {
      [](FONT_INFO& f) { f.weight_vector.count = 2; },
      [](FONT_INFO& f) { f.weight_vector.y[0] = 0.5; },
      [](FONT_INFO& f) { f.unique_id = 4000000; },
      [](FONT_INFO& f) { f.font_style = 1; },
      [](FONT_INFO& f) { StrAssign(&f.tt_u_id, "id"); },
      [](FONT_INFO& f) { StrAssign(&f.width, "Condensed"); },
      [](FONT_INFO& f) { StrFree(&f.pcl_chars_set); },
      [](FONT_INFO& f) { f.upm = 2048; },
      [](FONT_INFO& f) { f.year = 2026; },
      [](FONT_INFO& f) { f.version_minor = 1; },
      [](FONT_INFO& f) { f.xuid_num = 1; },
      [](FONT_INFO& f) { f.vendor[3] = 'x'; },
      [](FONT_INFO& f) { f.is_fixed_pitch = 1; },
      [](FONT_INFO& f) { f.italic_angle = -0.5; },
      [](FONT_INFO& f) { f.slant_angle = 1e-9; },
      [](FONT_INFO& f) { f.auto_flex = 1; },
      [](FONT_INFO& f) { f.underline_thickness = 51; },
      [](FONT_INFO& f) { f.stem_snap_v_num = 2; },
      [](FONT_INFO& f) { f.ms_charset = 2; },
      [](FONT_INFO& f) { f.ms_id = 3; },
      [](FONT_INFO& f) { f.panose[9] = 1; },
  };
  int i = 0;
  for (Edit edit : edits) {
    FONT_INFO a, b;
    edit(b);
    // Both orders are checked, so a field compared only from one side would fail here.
    EXPECT_EQ(a.Equals(b), 0) << "edit " << i;
    EXPECT_EQ(b.Equals(a), 0) << "edit " << i;
    // After Assign the records must be equal again, so Assign copies every field that Equals
    // compares.
    a.Assign(b);
    EXPECT_EQ(a.Equals(b), 1) << "edit " << i;
    ++i;
  }
}

TEST(FontInfo, XuidBeyondTheCountIsNotCompared) {
  FONT_INFO a, b;
  a.xuid_num = b.xuid_num = 2;
  a.xuid[0] = b.xuid[0] = 6;
  a.xuid[1] = b.xuid[1] = 7;
  // xuid[5] lies past xuid_num, so this difference is ignored; b.xuid[1] lies inside the count and
  // is compared.
  a.xuid[5] = 99;
  EXPECT_TRUE(a.Equals(b));
  b.xuid[1] = 8;
  EXPECT_FALSE(a.Equals(b));
}

TEST(FontInfo, AssignCopiesTextsAndAllNumbers) {
  FONT_INFO a;
  StrAssign(&a.family_name, "Sans");
  a.weight_vector = WEIGHTVECTOR(4);
  a.weight_vector.x[3] = 0.25;
  a.xuid[19] = 42;
  a.panose[0] = 2;
  a.blue_values_num = 6;
  FONT_INFO b;
  StrAssign(&b.notice, "dropped");
  b.Assign(a);
  EXPECT_TRUE(b.Equals(a));
  EXPECT_STREQ(b.family_name, "Sans");
  // The text is copied into new storage, not shared with the source.
  EXPECT_NE(b.family_name, a.family_name);
  // A text the source lacks is cleared in the target.
  EXPECT_EQ(b.notice, nullptr);
  EXPECT_EQ(b.xuid[19], 42);  // every xuid value, in use or not
  EXPECT_EQ(b.weight_vector.count, 4);
  // Assigning a record to itself must keep its texts.
  b.Assign(b);
  EXPECT_STREQ(b.family_name, "Sans");
}

TEST(FontInfo, CharsetTable) {
  EXPECT_EQ(CharsetCount(), 20);
  EXPECT_EQ(CharsetValue(0), 0);
  EXPECT_STREQ(CharsetName(0), "Western (Latin 1) CP1252 / ANSI");
  EXPECT_EQ(CharsetValue(2), 2);
  EXPECT_STREQ(CharsetName(3), "Macintosh MacRoman");
  // The charset value is not the table position: entry 3 holds 77 and entry 19 holds 255.
  EXPECT_EQ(CharsetValue(3), 77);
  EXPECT_EQ(CharsetValue(19), 255);
  EXPECT_STREQ(CharsetName(19), "OEM/DOS");
  EXPECT_EQ(CharsetValue(18), 238);
  // Outside the table: nothing is read beyond it.
  EXPECT_EQ(CharsetValue(20), 0);
  EXPECT_STREQ(CharsetName(-1), "");
}

}  // namespace
