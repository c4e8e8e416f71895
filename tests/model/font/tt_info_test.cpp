/*
 * Checks TT_INFO, which holds TrueType table values, hinting data and names. Construction fills
 * defaults for 2048 units per em, reads two settings from the global options and stamps the
 * creation date. SetDefaults, SetUnitsPerEm and ClearHinting rescale values, and the last two also
 * drop programs. Assign copies groups chosen by TTINFO_* bits into separate objects, and Equals
 * must notice a change in any part. Fill gives a source something in every group, so each group's
 * copy can be seen on its own.
 */
#include "model/font/tt_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "model/font/mac_date.h"
#include "model/options/options.h"
#include "tests/support/options_guard.h"

namespace {

// Expected defaults for u units per em, mostly truncated shares of u. At 2048, subscript y size
// 0.65 * 2048 = 1331.2 is stored as 1331, and superscript offset 0.477 * 2048 = 976.9 as 976.
struct Defaults {
  int32_t u;
  int16_t line_gap;
  int32_t sub_x, sub_y, sub_off, sup_x, sup_y, sup_off, strike_size, strike_pos, asc, desc;
};
// The TrueType defaults truncate: 2048 * 0.7 = 1433.6 gives 1433.
const Defaults kDefaults[] = {
    {1000, 9, 700, 650, 140, 700, 650, 477, 50, 250, 750, -250},
    {2048, 18, 1433, 1331, 286, 1433, 1331, 976, 102, 512, 1536, -512},
};

// hhea ascender and descender must equal the typo values. The checks from stem_snap_precision
// onward do not depend on u.
void ExpectDefaults(const TT_INFO& t, const Defaults& d) {
  EXPECT_EQ(t.head_units_per_em, d.u);
  EXPECT_EQ(t.hhea_line_gap, d.line_gap) << d.u;
  EXPECT_EQ(t.os2_y_subscript_x_size, d.sub_x) << d.u;
  EXPECT_EQ(t.os2_y_subscript_y_size, d.sub_y) << d.u;
  EXPECT_EQ(t.os2_y_subscript_x_offset, 0);
  EXPECT_EQ(t.os2_y_subscript_y_offset, d.sub_off) << d.u;
  EXPECT_EQ(t.os2_y_superscript_x_size, d.sup_x) << d.u;
  EXPECT_EQ(t.os2_y_superscript_y_size, d.sup_y) << d.u;
  EXPECT_EQ(t.os2_y_superscript_y_offset, d.sup_off) << d.u;
  EXPECT_EQ(t.os2_y_strikeout_size, d.strike_size) << d.u;
  EXPECT_EQ(t.os2_y_strikeout_position, d.strike_pos) << d.u;
  EXPECT_EQ(t.os2_s_typo_ascender, d.asc) << d.u;
  EXPECT_EQ(t.os2_s_typo_descender, d.desc) << d.u;
  EXPECT_EQ(t.hhea_ascender, d.asc);
  EXPECT_EQ(t.hhea_descender, d.desc);
  EXPECT_EQ(t.os2_s_typo_line_gap, 0);
  EXPECT_EQ(t.stem_snap_precision, 68);
  EXPECT_EQ(t.zoneppm, 48);
  EXPECT_EQ(t.codeppm, 0);
  EXPECT_EQ(t.dropoutppm, 255);
  EXPECT_EQ(t.head_lowest_rec_ppem, 9);
  EXPECT_EQ(t.head_font_direction_hint, 2);
  EXPECT_EQ(t.os2_us_weight_class, 400);
  EXPECT_EQ(t.os2_us_width_class, 5);
  EXPECT_EQ(t.os2_fs_type, 4);         // the option EmbeddingType
  EXPECT_EQ(t.head_flags, 0x60000u);   // TTEAddCharacters is on by default
  // Both hdmx lists start with the same 23 sizes but in separate buffers.
  const uint8_t sizes[23] = {9, 10, 11, 12, 13, 15, 16, 17, 19, 21, 24, 27,
                             29, 32, 33, 37, 42, 46, 50, 54, 58, 67, 75};
  ASSERT_EQ(t.hdmx_count, 23);
  ASSERT_EQ(t.hdmx_fallback_count, 23);
  EXPECT_EQ(std::memcmp(t.hdmx, sizes, 23), 0);
  EXPECT_EQ(std::memcmp(t.hdmx_fallback, sizes, 23), 0);
  EXPECT_NE(t.hdmx, t.hdmx_fallback);
  EXPECT_EQ(t.gasp, nullptr);
  EXPECT_EQ(t.vdmx, nullptr);
  EXPECT_EQ(t.hstem_data.count, 0);
  EXPECT_EQ(t.zone_deltas.count, 0);
}

// Copies text without its terminator into a new[] block; the caller sets the matching length
// field.
uint8_t* Block(const char* text) {
  size_t n = std::strlen(text);
  uint8_t* b = new uint8_t[n];
  std::memcpy(b, text, n);
  return b;
}

// The creation date is stamped at construction. Read back as a time, it must fall within five
// seconds after the time taken just before, and its second element must be 0.
TEST(TtInfo, ConstructedForTwoThousandFortyEightUnits) {
  int64_t before = int64_t(std::time(nullptr));
  TT_INFO t;
  ExpectDefaults(t, kDefaults[1]);
  EXPECT_EQ(t.head_creation[1], 0);
  int64_t stamped = MacDateToTime(t.head_creation);
  EXPECT_GE(stamped, before);
  EXPECT_LE(stamped, before + 5);
}

TEST(TtInfo, SetDefaultsAtBothUnitsPerEm) {
  TT_INFO t;
  t.prep = Block("prep");  // a block still held is released, not lost
  t.prep_length = 4;
  // Going to 1000 and back to 2048 shows that each call replaces the scaled values and frees prep.
  for (const Defaults& d : kDefaults) {
    t.SetDefaults(d.u);
    ExpectDefaults(t, d);
    EXPECT_EQ(t.prep, nullptr);
  }
}

TEST(TtInfo, DefaultsFollowTheOptions) {
  TT_INFO t = [] {
    // The record is built while the guard's changed options apply, and the values it read remain
    // after the lambda returns. With TTEAddCharacters off, only the 0x20000 bit of 0x60000 is
    // left.
    OptionsGuard options;
    options->TTEAddCharacters = 0;
    options->EmbeddingType = 8;
    return TT_INFO();
  }();
  EXPECT_EQ(t.head_flags, 0x20000u);
  EXPECT_EQ(t.os2_fs_type, 8);
}

TEST(TtInfo, SetUnitsPerEmRescalesAndDropsThePrograms) {
  TT_INFO t;
  t.SetDefaults(1000);
  t.os2_us_win_ascent = 901;
  t.os2_us_win_descent = 211;
  t.os2_x_avg_width = 501;
  t.prep = Block("prep");
  t.prep_length = 4;
  t.cvt = Block("cvt!");
  t.cvt_length = 4;
  t.vdmx = new TT_VDMX[1]{{12, 10, -3}};
  t.vdmx_count = 1;
  t.max_zones = 2;
  TT_STEM stem;
  stem.Init(100, 1000);
  t.hstem_data.Append(&stem, 1);

  t.SetUnitsPerEm(1000);  // the same value keeps everything
  EXPECT_NE(t.prep, nullptr);

  // The factor is 2048 / 1000, so 901 * 2.048 = 1845.248 is stored as 1845. Unlike SetDefaults,
  // this rounds: the superscript offset 477 gives 976.896, stored as 977. prep, cvt and vdmx are
  // dropped together with their lengths and count.
  t.SetUnitsPerEm(2048);
  EXPECT_EQ(t.head_units_per_em, 2048);
  EXPECT_EQ(t.os2_s_typo_ascender, 1536);
  EXPECT_EQ(t.os2_y_superscript_y_offset, 977);  // 476.9..: 976.9 rounds to 977
  EXPECT_EQ(t.os2_us_win_ascent, 1845);          // 1845.248
  EXPECT_EQ(t.os2_us_win_descent, 432);          // 432.128
  EXPECT_EQ(t.os2_x_avg_width, 1026);            // 1026.048
  EXPECT_EQ(t.hhea_ascender, 750);               // not rescaled
  EXPECT_EQ(t.prep, nullptr);
  EXPECT_EQ(t.cvt, nullptr);
  EXPECT_EQ(t.vdmx, nullptr);
  EXPECT_EQ(t.prep_length + t.cvt_length + t.vdmx_count, 0);
  EXPECT_EQ(t.max_zones, 2);  // 'maxp' values and stems stay
  EXPECT_EQ(t.hstem_data.count, 1);
}

TEST(TtInfo, SetUnitsPerEmGuardsZero) {
  TT_INFO t;
  t.SetDefaults(1000);
  // A zero or out-of-range argument changes nothing.
  for (int32_t n : {0, -5, 65536}) {
    t.SetUnitsPerEm(n);
    EXPECT_EQ(t.head_units_per_em, 1000) << n;
    EXPECT_EQ(t.os2_s_typo_ascender, 750) << n;
  }
  // From an old value of 0 there is no factor: values stay, units are set.
  t.head_units_per_em = 0;
  t.prep = Block("prep");
  t.prep_length = 4;
  t.SetUnitsPerEm(2048);
  EXPECT_EQ(t.head_units_per_em, 2048);
  EXPECT_EQ(t.os2_s_typo_ascender, 750);
  EXPECT_EQ(t.prep, nullptr);
  t.SetUnitsPerEm(1000);
  EXPECT_EQ(t.os2_s_typo_ascender, 366);  // 366.2
}

TEST(TtInfo, ClearHinting) {
  TT_INFO t;  // 2048 units
  t.os2_us_win_descent = 512;
  t.os2_us_win_ascent = 1900;
  t.fpgm = Block("fpgm");
  t.fpgm_length = 4;
  t.max_storage = 7;
  t.max_stack_elements = 100;
  t.vdmx = new TT_VDMX[1]{{12, 10, -3}};
  t.vdmx_count = 1;
  t.head_mac_style = 3;
  t.head_lowest_rec_ppem = 12;
  // Going from 2048 to 1000 rescales rather than resets: 1900 gives 927.7, stored as 928, and 1433
  // gives 699.7, stored as 700. Programs and maxp limits are zeroed, mac style is cleared and the
  // lowest recommended ppem goes back to 9, but vdmx stays.
  t.ClearHinting(1000);
  EXPECT_EQ(t.os2_us_win_descent, 250);
  EXPECT_EQ(t.os2_us_win_ascent, 928);  // 927.7
  EXPECT_EQ(t.hhea_ascender, 750);
  EXPECT_EQ(t.hhea_descender, -250);
  EXPECT_EQ(t.os2_y_subscript_x_size, 700);  // 699.7
  EXPECT_EQ(t.head_units_per_em, 1000);
  EXPECT_EQ(t.fpgm, nullptr);
  EXPECT_EQ(t.fpgm_length, 0);
  EXPECT_EQ(t.max_storage, 0);
  EXPECT_EQ(t.max_stack_elements, 0);
  EXPECT_EQ(t.head_mac_style, 0);
  EXPECT_EQ(t.head_lowest_rec_ppem, 9);
  EXPECT_EQ(t.vdmx_count, 1);  // kept
}

TEST(TtInfo, HasHintingData) {
  using Edit = void (*)(TT_INFO&);
  struct Case {
    Edit edit;
    int32_t has;
  } cases[] = {
      {[](TT_INFO&) {}, 0},
      {[](TT_INFO& t) { t.max_storage = 5; }, 0},  // storage alone does not count
      {[](TT_INFO& t) { t.max_zones = 2; }, 1},
      {[](TT_INFO& t) { t.max_zones = -1; }, 0},
      {[](TT_INFO& t) { t.max_function_defs = 1; }, 1},
      {[](TT_INFO& t) { t.max_twilight_points = -1; }, 1},
      {[](TT_INFO& t) {
         t.cvt = Block("c");
         t.cvt_length = 1;
       },
       1},
      {[](TT_INFO& t) { t.prep_length = 4; }, 0},  // a length without a block
      {[](TT_INFO& t) {
         t.vdmx = new TT_VDMX[1]{};
         t.vdmx_count = 1;
       },
       1},
  };
  // Each case edits a fresh record once. Positive zone and function counts count as hinting, and
  // so does a twilight count of -1. A negative zone count, storage alone or a length without a
  // block do not count, while a cvt or vdmx block with its length does.
  for (const Case& c : cases) {
    TT_INFO t;
    c.edit(t);
    EXPECT_EQ(t.HasHintingData(), c.has);
    t.prep_length = 0;
  }
}

// A record with something in every group.
void Fill(TT_INFO& t) {
  // One item goes into each group, so Assign can show whether each group was copied.
  t.SetName(3, 1, 1033, 1, "Family");
  t.SetName(1, 0, 0, 1, "Family");
  CMAP_RECORD* cmap = new CMAP_RECORD;
  cmap->Init();
  t.cmaptables.Add(&cmap);
  t.prep = Block("prep");
  t.prep_length = 4;
  t.max_stack_elements = 64;
  TT_STEM stem;
  stem.Init(100, 2048);
  t.hstem_data.Append(&stem, 1);
  TT_ZONE zone;
  zone.Clear();
  zone.position = 500;
  zone.width = 15;
  t.top_zones.Append(&zone, 1);
  t.SetZoneDelta(1, 12, 2);
  t.gasp = new TT_GASP[2]{{8, 2}, {65535, 3}};
  t.gasp_count = 2;
  t.vdmx = new TT_VDMX[1]{{12, 10, -3}};
  t.vdmx_count = 1;
  t.os2_fs_selection = 0x40;
  t.os2_panose[0] = 2;
  t.head_mac_style = 1;
}

TEST(TtInfo, AssignAllGivesAnEqualRecordOfSeparateObjects) {
  TT_INFO a;
  Fill(a);
  TT_INFO b;
  b.Assign(a, TTINFO_ALL);
  EXPECT_EQ(b.Equals(a), 1);
  // The names, programs and gasp of the copy are new objects, not shared with the source.
  EXPECT_NE(b.fontnames.data[0], a.fontnames.data[0]);
  EXPECT_NE(b.prep, a.prep);
  EXPECT_NE(b.gasp, a.gasp);
  // Back to an empty record: the blocks the other lacks become none.
  TT_INFO empty;
  // Records built at different moments can carry different stamps. Copying the first word lets
  // Equals pass, and the second word is 0 in both.
  empty.head_creation[0] = b.head_creation[0];
  b.Assign(empty, TTINFO_ALL);
  EXPECT_EQ(b.fontnames.count, 0);
  EXPECT_EQ(b.cmaptables.count, 0);
  EXPECT_EQ(b.prep, nullptr);
  EXPECT_EQ(b.prep_length, 0);
  EXPECT_EQ(b.gasp_count, 0);
  EXPECT_EQ(b.vdmx, nullptr);
  EXPECT_EQ(b.hstem_data.count, 0);
  EXPECT_EQ(b.Equals(empty), 1);
}

TEST(TtInfo, AssignByGroup) {
  struct Case {
    int32_t group;
    bool (*copied)(const TT_INFO&);
  } cases[] = {
      {TTINFO_NAMES, [](const TT_INFO& t) { return t.fontnames.count == 2; }},
      {TTINFO_CMAPS, [](const TT_INFO& t) { return t.cmaptables.count == 1; }},
      {TTINFO_PROGRAMS,
       [](const TT_INFO& t) { return t.prep_length == 4 && t.max_stack_elements == 64; }},
      {TTINFO_GASP, [](const TT_INFO& t) { return t.gasp_count == 2 && t.gasp[1].behavior == 3; }},
      {TTINFO_VDMX, [](const TT_INFO& t) { return t.vdmx_count == 1 && t.vdmx[0].y_min == -3; }},
      {TTINFO_HINTING,
       [](const TT_INFO& t) {
         return t.hstem_data.count == 1 && t.top_zones.count == 1 && t.zone_deltas.count == 1;
       }},
      {TTINFO_METRICS, [](const TT_INFO& t) { return t.os2_fs_selection == 0x40; }},
      {TTINFO_HEAD, [](const TT_INFO& t) { return t.os2_panose[0] == 2 && t.head_mac_style == 1; }},
  };
  TT_INFO source;
  Fill(source);
  // For each group copied alone, only that group's own check may pass and every other group's
  // check must fail.
  for (const Case& c : cases) {
    for (const Case& other : cases) {
      TT_INFO t;
      t.Assign(source, c.group);
      EXPECT_EQ(other.copied(t), other.group == c.group)
          << "assigning group " << c.group << ", looking at " << other.group;
    }
  }
  // The Font Info dialog's groups.
  TT_INFO t;
  // 0x1CC brings names, cmaps and gasp, but not programs, vdmx or stems.
  t.Assign(source, 0x1CC);
  EXPECT_EQ(t.fontnames.count, 2);
  EXPECT_EQ(t.cmaptables.count, 1);
  EXPECT_EQ(t.prep, nullptr);
  EXPECT_EQ(t.gasp_count, 2);
  EXPECT_EQ(t.vdmx_count, 0);
  EXPECT_EQ(t.hstem_data.count, 0);
}

TEST(TtInfo, EqualsSeesEachPart) {
  using Edit = void (*)(TT_INFO&);
  const Edit edits[] = {
      [](TT_INFO& t) { t.SetName(3, 1, 1033, 1, "Famil\\0059"); },
      [](TT_INFO& t) { t.fontnames.data[1]->lid = 1; },
      [](TT_INFO& t) { t.cmaptables.data[0]->format = 12; },  // a changed cmap format
      [](TT_INFO& t) { t.prep[0] = 'P'; },
      [](TT_INFO& t) { t.hdmx_count = 22; },
      [](TT_INFO& t) { t.gasp[0].behavior = 1; },
      [](TT_INFO& t) { t.vdmx[0].y_max = 11; },
      [](TT_INFO& t) { t.hstem_data.data[0].ppm1 = 4; },
      [](TT_INFO& t) { std::strcpy(t.top_zones.data[0].name, "t: 0"); },
      [](TT_INFO& t) { t.SetZoneDelta(1, 12, 3); },  // a changed shift
      [](TT_INFO& t) { t.SetZoneDelta(2, 12, 3); },
      [](TT_INFO& t) { t.max_storage = 1; },
      [](TT_INFO& t) { t.zoneppm = 47; },
      [](TT_INFO& t) { t.os2_y_strikeout_size = 1; },
      [](TT_INFO& t) { t.os2_ul_code_page_range2 = 1; },
      [](TT_INFO& t) { t.os2_ul_unicode_range[3] = 1; },
      [](TT_INFO& t) { t.os2_panose[9] = 1; },
      [](TT_INFO& t) { t.head_creation[0] += 1; },
      [](TT_INFO& t) { t.head_flags ^= 1; },
  };
  // Each edit changes one part of an equal copy, and Equals must then answer 0 in both directions.
  TT_INFO a;
  Fill(a);
  int i = 0;
  for (Edit edit : edits) {
    TT_INFO b;
    b.Assign(a, TTINFO_ALL);
    ASSERT_EQ(b.Equals(a), 1);
    edit(b);
    EXPECT_EQ(b.Equals(a), 0) << "edit " << i;
    EXPECT_EQ(a.Equals(b), 0) << "edit " << i;
    ++i;
  }
}

TEST(TtInfo, ZoneDeltas) {
  // Deltas are keyed by the first two arguments. An existing key has its delta replaced and a new
  // key is appended. A delta of 0 removes the key, or does nothing if the key is absent. Removing
  // index 0 of three moves the entries at 1 and 2 down to 0 and 1.
  TT_INFO t;
  t.SetZoneDelta(2, 12, 8);
  ASSERT_EQ(t.zone_deltas.count, 1);
  EXPECT_EQ(t.FindZoneDelta(2, 12), 0);
  EXPECT_EQ(t.zone_deltas.data[0].delta, 8);
  t.SetZoneDelta(2, 12, -8);
  ASSERT_EQ(t.zone_deltas.count, 1);
  EXPECT_EQ(t.zone_deltas.data[0].delta, -8);
  t.SetZoneDelta(3, 12, 0);  // not there: nothing happens
  EXPECT_EQ(t.zone_deltas.count, 1);
  t.SetZoneDelta(2, 13, 1);
  t.SetZoneDelta(0, 12, 1);
  EXPECT_EQ(t.zone_deltas.count, 3);
  EXPECT_EQ(t.FindZoneDelta(0, 12), 2);
  t.SetZoneDelta(2, 12, 0);  // removed, the rest move down
  EXPECT_EQ(t.zone_deltas.count, 2);
  EXPECT_EQ(t.FindZoneDelta(2, 12), -1);
  EXPECT_EQ(t.FindZoneDelta(2, 13), 0);
  EXPECT_EQ(t.FindZoneDelta(0, 12), 1);
}

TEST(TtInfo, NameTablesOfSeparateRecordsCompareByContent) {
  TT_INFO a, b;
  a.SetName(3, 1, 1033, 4, "Sans Bold");
  b.SetName(3, 1, 1033, 4, "Sans Bold");
  // The name records of the two objects are separate, so Equals must compare their texts. The
  // stamps are copied so that only the names decide.
  b.head_creation[0] = a.head_creation[0];
  b.head_creation[1] = a.head_creation[1];
  EXPECT_EQ(a.Equals(b), 1);
}

}  // namespace
