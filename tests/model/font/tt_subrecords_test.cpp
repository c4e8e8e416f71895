/*
 * Checks the small TrueType records one at a time: zones, zone deltas, cmap records, custom tables
 * and stems. Each test fills a record through its own Clear, Init, Set or SetData, often over
 * memory first filled with 0x5a so that a field the initializer misses would show. It then checks
 * the values and the Equals comparison that decides whether an edit counts as a change.
 */
#include "model/font/tt_subrecords.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/font/tt_custom_table.h"
#include "model/font/tt_stem.h"

namespace {

// Clear runs first, so every field not set here is zero; the name must fit the record's name
// field, since strcpy does not check the length.
TT_ZONE Zone(int position, int width, const char* name) {
  TT_ZONE z;
  z.Clear();
  z.position = int16_t(position);
  z.width = int16_t(width);
  std::strcpy(z.name, name);
  return z;
}

// A zone is the band between two edges: position 100 with width 20 and position 120 with width −20
// both span 100 to 120, so they are equal. The names must also match, and `equal` is the int
// Equals returns.
TEST(TtZone, EqualWhenTheyDescribeTheSameEdges) {
  struct Case {
    int p1, w1, p2, w2;
    const char* n2;
    int equal;
  } cases[] = {
      {100, 20, 100, 20, "top", 1},
      {100, 20, 120, -20, "top", 1},   // the same zone given from its other edge
      {120, -20, 100, 20, "top", 1},
      {100, 20, 120, -20, "other", 0},
      {100, 20, 100, 21, "top", 0},
      {100, 20, 120, 20, "top", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Zone(c.p1, c.w1, "top").Equals(Zone(c.p2, c.w2, c.n2)), c.equal)
        << c.p2 << " " << c.w2 << " " << c.n2;
}

TEST(TtZone, ClearZeroesEverything) {
  TT_ZONE z;
  // Filling with 0x5a and then comparing every byte against an all-zero record shows that Clear
  // zeroes the whole record, not just the named fields.
  std::memset(&z, 0x5a, sizeof z);
  z.Clear();
  TT_ZONE zero;
  std::memset(&zero, 0, sizeof zero);
  EXPECT_EQ(std::memcmp(&z, &zero, sizeof z), 0);
}

TEST(ZoneDelta, DefaultsSetCopyAndEquality) {
  ZONE_DELTA d;
  EXPECT_EQ(d.zone, -1);
  EXPECT_EQ(d.ppm, 0);
  EXPECT_EQ(d.delta, 0);
  // Set takes the zone, the size and the shift in that order, as the Is(2, 12) and delta checks
  // below show.
  d.Set(2, 12, 8);
  ZONE_DELTA e;
  e.Copy(d);
  EXPECT_TRUE(e.Equals(d));
  // A changed shift is a change: the font must be marked modified.
  e.delta = -8;
  EXPECT_FALSE(e.Equals(d));
  // Is compares only the zone and the size, so it still matches after the shift changed.
  EXPECT_TRUE(e.Is(2, 12));
  EXPECT_FALSE(e.Is(2, 13));
}

TEST(CmapRecord, DefaultsLabelsAndEquality) {
  CMAP_RECORD r;
  std::memset(&r, 0x5a, sizeof r);
  // Init runs over 0x5a-filled memory, so each checked default, reserved and the empty page name
  // included, must be written by Init itself.
  r.Init();
  EXPECT_EQ(r.reserved, 0);
  EXPECT_EQ(r.pid, 3);
  EXPECT_EQ(r.eid, 1);
  EXPECT_EQ(r.lid, 1033);
  EXPECT_EQ(r.format, 4);
  EXPECT_EQ(r.type, CMAPTYPE_UNICODE);
  EXPECT_STREQ(r.pagename, "");

  char label[16];
  r.GetLabel(label, sizeof label);
  EXPECT_STREQ(label, "[Unicode]");
  r.type = CMAPTYPE_CODEPAGE;
  std::strcpy(r.pagename, "MS Windows 1252 Western");
  // A 16-byte buffer holds 15 characters and the terminator, and "MS Windows 1252" is exactly
  // those 15.
  r.GetLabel(label, sizeof label);
  EXPECT_STREQ(label, "MS Windows 1252");  // cut to the buffer
  r.type = CMAPTYPE_FONTWINDOW;
  // With room for six bytes, the label keeps its first five characters.
  r.GetLabel(label, 6);
  EXPECT_STREQ(label, "[Font");
  // An unknown type writes nothing, so the caller's buffer keeps its earlier text.
  r.type = 7;
  std::strcpy(label, "kept");
  r.GetLabel(label, sizeof label);
  EXPECT_STREQ(label, "kept");
  // A page name that fills its field without a terminator is read no further.
  r.type = CMAPTYPE_CODEPAGE;
  std::memset(r.pagename, 'p', sizeof r.pagename);
  char wide[80];
  r.GetLabel(wide, sizeof wide);
  // The label is exactly as long as the field, so GetLabel stops at the field's end instead of
  // scanning past it.
  EXPECT_EQ(std::strlen(wide), sizeof r.pagename);

  CMAP_RECORD a, b;
  a.Init();
  b.Init();
  EXPECT_TRUE(a.Equals(b));
  b.reserved = 5;  // not part of the comparison
  EXPECT_TRUE(a.Equals(b));
  // The format is: a changed format must mark the font modified.
  b.format = 12;
  EXPECT_FALSE(a.Equals(b));
  b.format = 4;
  b.pagename[0] = 'x';
  EXPECT_FALSE(a.Equals(b));
}

TEST(TtCustomTable, SetDataAndEquals) {
  TT_CUSTOM_TABLE a, b;
  EXPECT_TRUE(a.Equals(b));
  // Both records carry the same tag, so only data, size and extra can differ.
  a.tag = b.tag = 0x4c415545;
  a.SetData("abcd", 4);
  EXPECT_FALSE(a.Equals(b));
  b.SetData("abcd", 4);
  EXPECT_TRUE(a.Equals(b));
  // SetData copies the bytes into storage of its own: the contents are equal but the pointers
  // differ.
  EXPECT_NE(a.data, b.data);
  b.extra = 1;
  EXPECT_FALSE(a.Equals(b));
  b.SetData("abce", 4);  // resets the extra word
  EXPECT_EQ(b.extra, 0);
  EXPECT_FALSE(a.Equals(b));
  // A zero size stores no data even from a non-null source, and a null source with a negative size
  // also leaves the table empty, so the two tables end up equal.
  b.SetData("x", 0);
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(b.size, 0);
  a.SetData(nullptr, -3);
  EXPECT_TRUE(a.Equals(b));
}

TEST(TtStem, InitAtBothUnitsPerEm) {
  // The expected sizes match ceil((k − 0.5) × upm / width) for k = 2..6. For example, 1.5 × 2048 /
  // 80 = 38.4 gives 39, and 1.5 × 2048 / 205 ≈ 14.98 gives 15, the same as 100 units at 1000.
  struct Case {
    int width, upm;
    int16_t ppm[5];
  } cases[] = {
      {100, 1000, {15, 25, 35, 45, 55}},
      {80, 2048, {39, 64, 90, 116, 141}},
      {205, 2048, {15, 25, 35, 45, 55}},
      {0, 1000, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TT_STEM s;
    // The 0x5a fill shows that Init itself zeroes ppm1 and clears the name.
    std::memset(&s, 0x5a, sizeof s);
    s.Init(c.width, c.upm);
    int16_t got[5] = {s.ppm2, s.ppm3, s.ppm4, s.ppm5, s.ppm6};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(got[k], c.ppm[k]) << c.width << "/" << c.upm << " k" << k;
    EXPECT_EQ(s.ppm1, 0);
    EXPECT_EQ(s.width, c.width);
    EXPECT_STREQ(s.name, "");
  }
}

TEST(TtStem, SetWidthFillsOnlyMissingSizes) {
  TT_STEM s;
  s.Clear();
  // A size already set is kept; only the zero sizes receive computed values.
  s.ppm3 = 70;
  s.SetWidth(80, 2048);
  EXPECT_EQ(s.width, 80);
  EXPECT_EQ(s.ppm2, 39);
  EXPECT_EQ(s.ppm3, 70);
  EXPECT_EQ(s.ppm4, 90);
  EXPECT_EQ(s.ppm5, 116);
  EXPECT_EQ(s.ppm6, 141);
  EXPECT_EQ(s.ppm1, 0);
}

TEST(TtStem, SetWidthZeroLeavesTheSizes) {
  TT_STEM s;
  s.Clear();
  s.ppm3 = 70;
  // With width 0 no size is computed, so the zeros stay and 70 stays.
  s.SetWidth(0, 1000);
  EXPECT_EQ(s.width, 0);
  EXPECT_EQ(s.ppm2, 0);
  EXPECT_EQ(s.ppm3, 70);
  EXPECT_EQ(s.ppm6, 0);
}

TEST(TtStem, EqualsAndCopy) {
  TT_STEM a;
  a.Init(100, 1000);
  std::strcpy(a.name, "Y: 100");
  TT_STEM b;
  b.Copy(a);
  EXPECT_TRUE(a.Equals(b));
  // Equals compares ppm1, the name and the width; each is changed alone after a fresh Copy.
  b.ppm1 = 3;
  EXPECT_FALSE(a.Equals(b));
  b.Copy(a);
  b.name[0] = 'X';
  EXPECT_FALSE(a.Equals(b));
  b.Copy(a);
  b.width = 101;
  EXPECT_FALSE(a.Equals(b));
}

}  // namespace
