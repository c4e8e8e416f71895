// Reading glyph lists, value records and whole GSUB/GPOS tables into the
// layout data: hand-made bytes for the faults, fontTools-made tables for
// the merged scripts, features and lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_subtables.h"
#include "model/layout/ot_tag.h"
#include "tests/model/layout/layout_fixture.h"

namespace {

using layout_test::Fixture;
using layout_test::Ids;

struct Bytes {
  std::vector<uint8_t> b;
  Bytes& U16(uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
    return *this;
  }
  Bytes& U32(uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
  Bytes& Tag(const char* t) {
    b.insert(b.end(), t, t + 4);
    return *this;
  }
};

std::vector<int> ReadCoverage(const std::vector<uint8_t>& bytes, FONT* font, int32_t* code) {
  OT_BUFFER reader;
  reader.SetData(bytes.data(), uint32_t(bytes.size()));
  OT_COVERAGE list;
  *code = 0;
  try {
    list.Read(reader, 0, font);
  } catch (const OT_EXCEPTION& e) {
    *code = e.code;
  }
  return Ids(list);
}

TEST(OtCoverageRead, Cases) {
  FONT font(0);
  layout_test::AddGlyphs(font, {".notdef", "a", "b", "c", "d", "e"});  // glyphs 0 to 5
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<int> glyphs;
    int32_t code;
  };
  const Case cases[] = {
      {"format 1 keeps order and duplicates", Bytes().U16(1).U16(3).U16(4).U16(1).U16(4).b, {4, 1, 4}, 0},
      {"format 2 range", Bytes().U16(2).U16(1).U16(2).U16(4).U16(0).b, {2, 3, 4}, 0},
      {"a range ending below its start adds nothing", Bytes().U16(2).U16(2).U16(4).U16(2).U16(0).U16(1).U16(1).U16(0).b,
       {1}, 0},
      {"a range is clamped to the font's glyphs", Bytes().U16(2).U16(1).U16(4).U16(0xFFFF).U16(0).b, {4, 5}, 0},
      {"a count past the bytes fails", Bytes().U16(1).U16(0x7FFF).U16(1).b, {}, kOtErrPastEnd},
      {"an unknown format fails", Bytes().U16(3).U16(0).b, {}, kOtErrFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t code = 0;
    EXPECT_EQ(c.glyphs, ReadCoverage(c.bytes, &font, &code));
    EXPECT_EQ(c.code, code);
  }
}

TEST(OtCoverageRead, RangesWithoutFontStayWithinGlyphIds) {
  int32_t code = 0;
  const std::vector<int> ids = ReadCoverage(Bytes().U16(2).U16(1).U16(0xFFF0).U16(0xFFFF).U16(0).b, nullptr, &code);
  EXPECT_EQ(0, code);
  EXPECT_EQ(16u, ids.size());
}

TEST(OtGlyph, NamesFromTheFont) {
  FONT font(0);
  layout_test::AddGlyphs(font, {"a", "null.alt"});
  font.NewGlyph(nullptr);
  OT_COVERAGE list;
  for (int g : {0, 1, 2, 9}) list.AddGlyph(&font, g);
  EXPECT_STREQ("a", list.At(0).name);
  // Only a glyph without a name is named: "null.alt" is the user's name.
  EXPECT_STREQ("null.alt", list.At(1).name);
  EXPECT_STREQ("_2", list.At(2).name);
  EXPECT_STREQ("_2", font.GetGlyph(2)->name);
  EXPECT_STREQ("_9", list.At(3).name);
  EXPECT_EQ(9, list.At(3).glyph_index);
}

TEST(OtCoverageText, Cases) {
  OT_DATA data;
  OT_COVERAGE one("a");
  OT_COVERAGE four("a b c d");
  OT_COVERAGE klass("a b");
  data.AddClass(&klass, false);
  std::strcpy(data.classes.data[0].name, "caps");
  klass.class_index = 0;
  struct Case {
    const char* name;
    const OT_COVERAGE* list;
    int32_t from, count, mode;
    const char* text;
  };
  const Case cases[] = {
      {"one glyph, mode 1", &one, 0, -1, 1, "a"},
      {"one glyph, mode 2", &one, 0, -1, 2, "[a]"},
      {"mode 0", &four, 0, -1, 0, "a b c d"},
      {"a group", &four, 1, 2, 1, "[b c]"},
      {"a group of one", &four, 3, 4, 1, "d"},
      {"a class from 0", &klass, 0, 4, 1, "@caps"},
      {"a class later", &klass, 4, 4, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    c.list->WriteText(out, &data, c.from, c.count, c.mode);
    EXPECT_EQ(c.text, out);
  }
}

TEST(OtValue, ReadAndWrite) {
  const std::vector<uint8_t> bytes = Bytes().U16(0xFFF6).U16(40).U16(7).b;
  OT_BUFFER reader;
  reader.SetData(bytes.data(), uint32_t(bytes.size()));
  OT_VALUE value;
  value.Read(reader, 0, 0x0005);  // x placement, x advance
  EXPECT_EQ(-10, value.x_placement);
  EXPECT_EQ(40, value.x_advance);
  EXPECT_EQ(4u, reader.position);
  struct Case {
    int16_t xp, yp, xa, ya;
    const char* compact;
  };
  const Case cases[] = {{0, 0, -50, 0, "-50"}, {0, 0, 0, 30, "<0 0 0 30>"}, {5, 0, -50, 0, "<5 0 -50 0>"}};
  for (const Case& c : cases) {
    OT_VALUE v;
    v.x_placement = c.xp;
    v.y_placement = c.yp;
    v.x_advance = c.xa;
    v.y_advance = c.ya;
    std::string out;
    v.WriteCompact(out);
    EXPECT_EQ(c.compact, out);
  }
  OT_VALUE device;
  device.x_advance_device = 12;
  EXPECT_TRUE(device.IsEmpty());
}

// A LookupList of n lookups of one type, each without subtables.
std::vector<uint8_t> LookupListOf(int n, uint16_t type) {
  Bytes t;
  t.U16(0x0001).U16(0).U16(0).U16(0).U16(10);  // header: version, script, feature, lookup list at 10
  const uint32_t lookupAt = 2 + 2 * uint32_t(n);
  t.U16(uint16_t(n));
  for (int i = 0; i < n; i++) t.U16(uint16_t(lookupAt));
  t.U16(type).U16(0).U16(0);
  t.b[2] = 0;
  return t.b;
}

TEST(OtRead, LookupNamesStayUniquePastTheThousandth) {
  OT_DATA data;
  std::vector<uint8_t> table = LookupListOf(1000, 1);
  data.SetData(table.data(), uint32_t(table.size()));
  data.table_kind = 2;
  ASSERT_EQ(0, data.ReadLookupList(10, nullptr));
  ASSERT_EQ(1000, data.lookups.count);
  EXPECT_STREQ("s001", data.lookups.data[0]->text);
  EXPECT_STREQ("s100", data.lookups.data[99]->text);
  EXPECT_STREQ("s1000", data.lookups.data[999]->text);
  EXPECT_EQ(0, std::memcmp("s100", data.lookups.data[999]->tag, 4));
}

TEST(OtRead, CutTableKeepsTheLookupsBefore) {
  // Lookup 0 has no subtables; lookup 1's single substitution lies past the end.
  Bytes t;
  t.U16(1).U16(0).U16(0).U16(0).U16(10);
  t.U16(2).U16(6).U16(12);                 // lookup list at 10: 2 lookups
  t.U16(1).U16(0).U16(0);                  // lookup 0 at 16
  t.U16(1).U16(0).U16(1).U16(200);         // lookup 1 at 22: subtable at 222
  OT_DATA data;
  data.SetData(t.b.data(), uint32_t(t.b.size()), 0x47535542 /* GSUB */, 1000);
  data.table_kind = 2;
  EXPECT_EQ(kOtErrPastEnd, data.ReadLookupList(10, nullptr));
  EXPECT_EQ(1, data.lookups.count);
  EXPECT_EQ(0x47535542, data.Fault().record);
  EXPECT_GE(data.Fault().offset, 1000);
  EXPECT_LE(data.Fault().offset, 1000 + int64_t(t.b.size()));
}

}  // namespace
