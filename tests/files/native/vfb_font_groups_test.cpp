/*
 * Exercises the native file's group readers and writers for the encoding, design-space and kerning
 * groups, plus the stored byte layout of the PostScript hinting block. Records are built as tag
 * and payload pairs, joined into bytes by Frame, and fed to a group reader after ReadFramed has
 * taken the begin record. Writer output is split back into records with Split and picked out by
 * tag with WithTag. Readers and writers return 1 on success and 0 on failure, and several cases
 * check that short or inconsistent records give 0. Fonts are built fresh in each case, so no state
 * carries between them.
 */
#include "files/native/vfb_font_groups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "files/native/vfb_header_group.h"
#include "files/native/vfb_records.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/base/strings.h"
#include "tests/files/native/vfb_test_support.h"

using namespace vfbtest;

namespace {

// Encoding services are cleared on both sides, so a service set elsewhere cannot change the names
// that are read or written here.
struct VfbFontGroups : ::testing::Test {
  void SetUp() override { SetFontEncodingServices(nullptr); }  // the built-in encodings only
  void TearDown() override { SetFontEncodingServices(nullptr); }  // the built-in encodings only
};

// A 1500 or 1501 payload is a 16-bit slot followed by the name bytes with no terminator, so
// Slot(65, "g65") is 5 bytes.
Bytes Slot(int32_t slot, const std::string& name) {
  Bytes out(2 + name.size());
  vfb::PutU16(out.data(), uint32_t(slot));
  std::memcpy(out.data() + 2, name.data(), name.size());
  return out;
}

// Reads framed records (begin record first) with the group reader.
template <class READ>
int32_t ReadFramed(const std::vector<Record>& records, READ read) {
  // The records are framed into one buffer and read through a memory source. The first Next takes
  // the begin record, so the group reader starts at the first member, and an empty buffer returns
  // 0.
  VFB_MEMORY_RECORDS framed = Frame(records);
  VFB_MEMORY_RECORDS in(framed.bytes.data(), framed.bytes.size());
  int32_t tag, length;
  const uint8_t* payload;
  if (!in.Next(tag, payload, length)) return 0;
  return read(in);
}

// Group(262, {x}, 518) gives the sequence 262, x, 518, with empty payloads for the begin and end
// records.
std::vector<Record> Group(int32_t begin, std::vector<Record> members, int32_t end) {
  members.insert(members.begin(), Record{begin, {}});
  members.push_back({end, {}});
  return members;
}

int32_t ReadDesign(FONT& font, const std::vector<Record>& members) {
  // 271 and 527 are the design-space group's begin and end tags, the same ones the writer emits in
  // DesignSpaceRoundTrip.
  return ReadFramed(Group(271, members, 527),
                    [&](VFB_RECORD_SOURCE& in) { return ReadDesignSpaceGroup(in, font); });
}

void Name(ENCODING& e, int32_t slot, const char* name) { StrAssign(e.names.At(slot), name); }

// ---- Encoding ----

TEST_F(VfbFontGroups, EncodingPrintableSlotsRoundTrip) {
  FONT font(0);
  font.encoding = new ENCODING;
  // Slots 32 through 126 give the 95 names counted below, and slot 65 sits at index 65 - 32 among
  // the 1500 records.
  for (int32_t c = 32; c <= 126; ++c) Name(*font.encoding, c, ("g" + std::to_string(c)).c_str());
  font.encoding_id = 1001;
  VFB_MEMORY_RECORDS out;
  ASSERT_EQ(1, WriteEncodingGroup(out, font));
  std::vector<Record> records = Split(out.bytes);
  EXPECT_EQ(262, records.front().tag);
  EXPECT_EQ(518, records.back().tag);
  std::vector<Record> slots = WithTag(records, 1500);
  ASSERT_EQ(95u, slots.size());
  EXPECT_EQ(Slot(65, "g65"), slots[65 - 32].payload);
  // The encoding id travels in a 1502 record. No 1501 record is written because this font has no
  // saved encoding.
  EXPECT_EQ(U16(1001), WithTag(records, 1502)[0].payload);
  EXPECT_TRUE(WithTag(records, 1501).empty());

  // A font that was given names beforehand keeps none of them.
  FONT back(0);
  back.encoding = new ENCODING;
  // Slot 200 is named before the read, and the loop below expects it to come back empty.
  Name(*back.encoding, 200, "Egrave");
  VFB_MEMORY_RECORDS in(out.bytes.data(), out.bytes.size());
  int32_t tag, length;
  const uint8_t* payload;
  // The begin record is taken by hand, as ReadFramed would do.
  ASSERT_TRUE(in.Next(tag, payload, length));
  ASSERT_EQ(1, ReadEncodingGroup(in, back));
  ASSERT_NE(nullptr, back.encoding);
  EXPECT_EQ(1001, back.encoding_id);
  for (int32_t c = 0; c < 256; ++c) {
    const char* name = back.encoding->GetName(c);
    if (c < 32 || c > 126)
      EXPECT_EQ(nullptr, name) << c;
    else
      EXPECT_STREQ(font.encoding->GetName(c), name) << c;
  }
  // After the read, names and unicodes hold the same number of entries.
  EXPECT_EQ(back.encoding->names.count, back.encoding->unicodes.count);

  VFB_MEMORY_RECORDS again;
  ASSERT_EQ(1, WriteEncodingGroup(again, back));
  // Writing what was read reproduces the first output byte for byte.
  EXPECT_EQ(out.bytes, again.bytes);
}

TEST_F(VfbFontGroups, EncodingSavedEncodingAndSecondFontForm) {
  FONT font(0);
  font.encoding = new ENCODING;
  font.saved_encoding = new ENCODING;
  Name(*font.encoding, 65, "A");
  // Slot 300 lies beyond the 256 slots of the main encoding and is stored only in the saved
  // encoding.
  Name(*font.saved_encoding, 300, "Aring.alt");
  VFB_MEMORY_RECORDS out;
  ASSERT_EQ(1, WriteEncodingGroup(out, font));
  std::vector<Record> records = Split(out.bytes);
  ASSERT_EQ(1u, WithTag(records, 1501).size());
  EXPECT_EQ(Slot(300, "Aring.alt"), WithTag(records, 1501)[0].payload);
  // The saved encoding comes first.
  EXPECT_EQ(1501, records[1].tag);

  VFB_MEMORY_RECORDS second;
  // The extra argument 1 selects the second form. It opens with 268 instead of 262 and leaves the
  // saved encoding out.
  ASSERT_EQ(1, WriteEncodingGroup(second, font, 1));
  std::vector<Record> secondRecords = Split(second.bytes);
  EXPECT_EQ(268, secondRecords.front().tag);
  EXPECT_TRUE(WithTag(secondRecords, 1501).empty());

  FONT back(0);
  ASSERT_EQ(1, ReadFramed(records, [&](VFB_RECORD_SOURCE& in) { return ReadEncodingGroup(in, back); }));
  ASSERT_NE(nullptr, back.saved_encoding);
  EXPECT_STREQ("Aring.alt", back.saved_encoding->GetName(300));
  EXPECT_STREQ("A", back.encoding->GetName(65));
}

TEST_F(VfbFontGroups, EncodingOldNamesAndShortRecords) {
  FONT font(0);
  // Names of slots past 255 go to oldNames at slot - 256, so slot 258 lands at index 2 and the
  // list grows to three entries.
  EXARRAY<char*> oldNames;
  std::vector<Record> records =
      Group(262, {{1500, Slot(10, "ten")}, {1500, Slot(258, "side")}}, 518);
  ASSERT_EQ(1, ReadFramed(records, [&](VFB_RECORD_SOURCE& in) {
              return ReadEncodingGroup(in, font, &oldNames);
            }));
  EXPECT_STREQ("ten", font.encoding->GetName(10));
  EXPECT_EQ(nullptr, font.encoding->GetName(258));
  ASSERT_EQ(3, oldNames.count);
  EXPECT_STREQ("side", oldNames.data[2]);
  for (int32_t i = 0; i < oldNames.count; ++i) StrFree(oldNames.At(i));

  // Each payload is too short for its fields: 1500 has one byte and no room for a slot, 1501 is
  // empty, and 1502 has one byte for a 16-bit id. Any one of them fails the whole group.
  for (const Record& bad : {Record{1500, Bytes{7}}, Record{1501, Bytes{}}, Record{1502, Bytes{1}}}) {
    FONT other(0);
    EXPECT_EQ(0, ReadFramed(Group(262, {bad}, 518), [&](VFB_RECORD_SOURCE& in) {
                return ReadEncodingGroup(in, other);
              })) << bad.tag;
  }
}

// ---- Design space ----

void FillDesign(FONT& font) {
  MM_DESIGN_SPACE& ds = *font.design_space;
  // Two axes give the four masters that the hinting loop and the expected tags rely on.
  ds.AddAxis("Weight");
  ds.AddAxis("Width");
  // Axis 0 gets a three-point map, and only points 1 and 2 are set here.
  ds.map_size[0] = 3;
  ds.design_map[0][1] = {400.0, 0.4};
  ds.design_map[0][2] = {1000.0, 1.0};
  ds.axes[1]->y_map.RemoveAll();
  __POINT<int32_t, int32_t> ymap[3] = {{0, 0}, {500, 300}, {1000, 1000}};
  ds.axes[1]->y_map.Append(ymap, 3);
  PRIMARY_INSTANCE instance;
  std::memset(&instance, 0, sizeof instance);
  std::strcpy(instance.name, "Regular");
  instance.coordinates[0] = 400;
  // These values test rounding to ten-thousandths: 0.00016 becomes 0.0002, 0.00025 becomes 0.0002,
  // and -0.00025 becomes -0.0003.
  instance.coordinates[1] = 0.00016;
  instance.coordinates[2] = 0.00025;
  instance.coordinates[3] = -0.00025;
  font.instances.Append(&instance, 1);
  FONT::AXIS_RECORD axis;
  // The 18 bytes are 0, 3, …, 51, so the last byte read back is 51.
  for (int k = 0; k < 18; ++k) axis.bytes[k] = uint8_t(k * 3);
  font.axis_records.Append(&axis, 1);
  // Values differ per master (e.g. the bbox right edge is 900 + j), so a set stored under the
  // wrong master would be caught.
  for (int32_t j = 0; j < 4; ++j) {
    PS_HINTING& h = font.hinting_sets.masters[j];
    h.blue_values[1] = -15 - j;
    h.stem_snap_h[11] = 90 + j;
    h.blue_scale = 0.039625;
    h.bbox = SHORTRECT{-50, -250, int16_t(900 + j), 950};
    h.cap_height = 700 + j;
  }
}

TEST_F(VfbFontGroups, DesignSpaceRoundTrip) {
  FONT font(0);
  FillDesign(font);
  VFB_MEMORY_RECORDS out;
  ASSERT_EQ(1, WriteDesignSpaceGroup(out, font));
  std::vector<Record> records = Split(out.bytes);
  std::vector<int32_t> tags;
  for (const Record& r : records) tags.push_back(r.tag);
  // The expected order is: begin, axis count, one name per axis, 1523, map sizes, maps, then a
  // name and position pair per master, then 1247, 1254 and the axis records, one hinting record
  // per master, and finally the end tag.
  std::vector<int32_t> expected = {271, 1513, 1514, 1514, 1523, 1515, 1516};
  for (int j = 0; j < 4; ++j) {
    expected.push_back(1504);
    expected.push_back(1505);
  }
  for (int32_t t : {1247, 1254, 1252, 1536, 1536, 1536, 1536, 527}) expected.push_back(t);
  EXPECT_EQ(expected, tags);
  // 640 bytes is 4 axis slots times 10 map points times 16 bytes per point. A hinting record is
  // 400 bytes, the last field ending at offset 400.
  EXPECT_EQ(640u, WithTag(records, 1516)[0].payload.size());
  EXPECT_EQ(400u, WithTag(records, 1536)[0].payload.size());

  FONT back(0);
  back.design_space->master_count = 4;  // as the header group leaves it
  ASSERT_EQ(1, ReadFramed(records, [&](VFB_RECORD_SOURCE& in) { return ReadDesignSpaceGroup(in, back); }));
  const MM_DESIGN_SPACE& ds = *back.design_space;
  ASSERT_EQ(2, ds.axis_count);
  EXPECT_STREQ("Width", ds.axes[1]->name);
  EXPECT_EQ(3, ds.axes[1]->y_map.count);
  EXPECT_EQ(300, ds.axes[1]->y_map.data[1].y);
  EXPECT_EQ(3, ds.map_size[0]);
  EXPECT_EQ(0.4, ds.design_map[0][1].y);
  EXPECT_STREQ(font.design_space->masters[3].name, ds.masters[3].name);
  EXPECT_EQ(1.0, ds.masters[3].coordinates[1]);
  // Master numbers are stored from 1, so master index 3 reads back as number 4.
  EXPECT_EQ(4, ds.masters[3].number);
  EXPECT_EQ(903, back.hinting_sets.masters[3].bbox.right);
  EXPECT_EQ(93, back.hinting_sets.masters[3].stem_snap_h[11]);
  EXPECT_EQ(0.039625, back.hinting_sets.masters[2].blue_scale);
  ASSERT_EQ(1, back.axis_records.count);
  EXPECT_EQ(51, back.axis_records.data[0].bytes[17]);

  // Instances: 1254 wins over the exact 1247, in ten-thousandths, halves down.
  ASSERT_EQ(1, back.instances.count);
  EXPECT_STREQ("Regular", back.instances.data[0].name);
  EXPECT_EQ(400.0, back.instances.data[0].coordinates[0]);
  EXPECT_EQ(0.0002, back.instances.data[0].coordinates[1]);
  EXPECT_EQ(0.0002, back.instances.data[0].coordinates[2]);
  EXPECT_EQ(-0.0003, back.instances.data[0].coordinates[3]);

  // A second write of what was read rewrites only the rounded instance.
  VFB_MEMORY_RECORDS again;
  // back already holds the rounded instance, so a further read and write leaves the bytes
  // unchanged.
  ASSERT_EQ(1, WriteDesignSpaceGroup(again, back));
  FONT third(0);
  third.design_space->master_count = 4;
  ASSERT_EQ(1, ReadFramed(Split(again.bytes), [&](VFB_RECORD_SOURCE& in) { return ReadDesignSpaceGroup(in, third); }));
  VFB_MEMORY_RECORDS last;
  ASSERT_EQ(1, WriteDesignSpaceGroup(last, third));
  EXPECT_EQ(again.bytes, last.bytes);
}

TEST_F(VfbFontGroups, PsHintingStoredLayout) {
  PS_HINTING h;
  h.Clear();
  h.font_matrix[0] = 0.001;
  h.force_bold = 1;
  h.blue_values[0] = -15;
  h.family_other_blues[9] = 77;
  h.blue_scale = 0.5;
  h.std_vstem = 88;
  h.stem_snap_v[0] = 66;
  h.bbox = SHORTRECT{-1, -2, 3, 4};
  h.max_width = 1200;
  h.cap_height = 700;
  uint8_t b[VFB_PS_HINTING_SIZE];
  StorePsHinting(h, b);
  // Each check below pins one field to its byte offset, e.g. family_other_blues[9] at 204 + 9 * 4.
  auto i32 = [&](int at) { return vfb::GetI32(b + at); };
  EXPECT_EQ(0.001, vfb::GetDouble(b + 0));
  EXPECT_EQ(1, i32(48));
  EXPECT_EQ(-15, i32(52));
  EXPECT_EQ(77, i32(204 + 36));
  EXPECT_EQ(0.5, vfb::GetDouble(b + 244));
  EXPECT_EQ(88, i32(264));
  EXPECT_EQ(66, i32(316));
  // The bbox is four 16-bit values from offset 364, with the first at 364 and the fourth at 370.
  EXPECT_EQ(-1, int16_t(vfb::GetU16(b + 364)));
  EXPECT_EQ(4, int16_t(vfb::GetU16(b + 370)));
  EXPECT_EQ(1200, i32(376));
  EXPECT_EQ(700, i32(396));
  PS_HINTING back;
  LoadPsHinting(back, b);
  uint8_t again[VFB_PS_HINTING_SIZE];
  StorePsHinting(back, again);
  // Loading a stored block and storing it again reproduces all VFB_PS_HINTING_SIZE bytes.
  EXPECT_EQ(0, std::memcmp(b, again, sizeof b));
}

TEST_F(VfbFontGroups, DesignSpaceReadingRules) {
  {  // 1252 of a length that is no multiple of 18 is skipped
    FONT font(0);
    // 40 falls between 2 × 18 and 3 × 18.
    ASSERT_EQ(1, ReadDesign(font, {{1252, Bytes(40, 1)}}));
    EXPECT_EQ(0, font.axis_records.count);
  }
  {  // 1536 of another length is skipped and does not move to the next master
    FONT font(0);
    font.design_space->master_count = 2;
    Bytes hinting(VFB_PS_HINTING_SIZE, 0);
    hinting[396] = 99;
    // The skipped 12-byte record takes no master slot, so the two full records fill masters 0 and
    // 1, and master 1 gets the cap height.
    ASSERT_EQ(1, ReadDesign(font, {{1536, Bytes(12, 0)}, {1536, hinting}, {1536, hinting}}));
    EXPECT_EQ(99, font.hinting_sets.masters[1].cap_height);
  }
  {  // a master name is cut to 39 characters
    FONT font(0);
    ASSERT_EQ(1, ReadDesign(font, {{1504, Text(std::string(60, 'm'))}}));
    EXPECT_EQ(std::string(39, 'm'), font.design_space->masters[0].name);
  }
  {  // 1247 alone gives unnamed instances per 32 bytes
    FONT font(0);
    Bytes coords(64, 0);
    // Each instance takes 32 bytes, so the second one starts at offset 32 and its first coordinate
    // is 2.5.
    vfb::PutDouble(coords.data() + 32, 2.5);
    ASSERT_EQ(1, ReadDesign(font, {{1247, coords}}));
    ASSERT_EQ(2, font.instances.count);
    EXPECT_EQ(2.5, font.instances.data[1].coordinates[0]);
    EXPECT_STREQ("", font.instances.data[1].name);
  }
}

TEST_F(VfbFontGroups, DesignSpaceBadRecordsFail) {
  Bytes hinting(VFB_PS_HINTING_SIZE, 0);
  Bytes master(36, 0);
  // A 1515 payload is four 32-bit map sizes, one per axis slot, 16 bytes in all.
  auto sizes = [](int32_t a, int32_t b, int32_t c, int32_t d) {
    Bytes out(16);
    int32_t v[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) vfb::PutU32(out.data() + 4 * i, uint32_t(v[i]));
    return out;
  };
  // This builds a 640-byte 1516 payload with the first value of point 0 at offset 0 and that of
  // point 1 at offset 16.
  auto maps = [](double a, double b) {
    Bytes out(640, 0);
    vfb::PutDouble(out.data(), a);
    vfb::PutDouble(out.data() + 16, b);
    return out;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::pair<const char*, std::vector<Record>>> cases = {
      {"two axes announced, one given", {{1513, U16(2)}, {1514, Text("Weight")}, {1523, Packed().Ints({2, 0, 0, 1000, 1000}).Get()}}},
      {"axes owed at the end", {{1513, U16(1)}}},
      {"five axes", {{1513, U16(5)}}},
      {"three hinting records for two masters", {{1536, hinting}, {1536, hinting}, {1536, hinting}}},
      {"a position record past the masters", {{1505, master}, {1505, master}, {1505, master}}},
      {"a master name past the masters", {{1505, master}, {1505, master}, {1504, Text("x")}}},
      {"a position record of 37 bytes", {{1505, Bytes(37, 0)}}},
      {"map sizes of 15 bytes", {{1515, Bytes(15, 0)}}},
      {"maps of 641 bytes", {{1516, Bytes(641, 0)}}},
      {"a map size above 10", {{1515, sizes(0, 0, 0, 11)}}},
      {"a negative map size", {{1515, sizes(-1, 0, 0, 0)}}},
      {"an axis with one map point", {{1513, U16(1)}, {1514, Text("Weight")}, {1515, sizes(1, 0, 0, 0)}}},
      {"a descending map", {{1515, sizes(2, 0, 0, 0)}, {1516, maps(1000, 0)}}},
      {"a map value that is not a number", {{1515, sizes(2, 0, 0, 0)}, {1516, maps(nan, 1000)}}},
      {"axis map count beyond the payload", {{1513, U16(1)}, {1514, Text("Weight")}, {1523, Packed().Ints({50, 1, 2}).Get()}}},
      {"instance count beyond the payload", {{1254, Packed().Int(3).Str("a").Ints({1, 2, 3, 4}).Get()}}},
  };
  for (const auto& [what, records] : cases) {
    FONT font(0);
    // With two masters, a third 1536 or 1505 record has no master left to fill.
    font.design_space->master_count = 2;
    EXPECT_EQ(0, ReadDesign(font, records)) << what;
  }
}

// ---- Kerning ----

void AddGlyphs(FONT& font, int32_t n, int32_t masters) {
  for (int32_t i = 0; i < n; ++i) {
    // Slot 2 stays null, so any pair that names it on either side is dropped.
    GLYPH* g = i == 2 ? nullptr : new GLYPH(masters);  // slot 2 stays empty
    font.glyphs->Append(&g, 1);
  }
}

// A 1410 payload is the left and right glyph indices as 32-bit values, then one 16-bit value per
// master, so two masters take 12 bytes.
Bytes Pair(int32_t left, int32_t right, std::initializer_list<int16_t> values) {
  Bytes out(8);
  vfb::PutU32(out.data(), uint32_t(left));
  vfb::PutU32(out.data() + 4, uint32_t(right));
  out.resize(8 + 2 * values.size());
  size_t at = 8;
  for (int16_t v : values) {
    vfb::PutU16(out.data() + at, uint16_t(v));
    at += 2;
  }
  return out;
}

TEST_F(VfbFontGroups, KerningGroupKeepsOnlyPairsOfExistingGlyphs) {
  FONT font(0);
  font.design_space->master_count = 2;
  AddGlyphs(font, 5, 2);
  // 272 and 528 open and close the kerning group. The unknown 1999 record does not fail the read.
  std::vector<Record> records = Group(272,
                                      {
                                          {1410, Pair(0, 1, {-50, -60})},
                                          {1410, Pair(7, 1, {1, 1})},    // no glyph 7
                                          {1410, Pair(0, 9, {2, 2})},    // no right glyph 9
                                          {1410, Pair(0, -1, {3, 3})},   // negative right
                                          {1410, Pair(2, 1, {4, 4})},    // empty left slot
                                          {1410, Pair(1, 2, {5, 5})},    // empty right slot
                                          {1410, Pair(0, 4, {-7, 8})},
                                          {1999, Bytes{1}},
                                      },
                                      528);
  ASSERT_EQ(1, ReadFramed(records, [&](VFB_RECORD_SOURCE& in) { return ReadKerningGroup(in, font); }));
  GLYPH* a = font.glyphs->data[0];
  // Only the pairs 0 to 1 and 0 to 4 survive. Their values are stored pair after pair with one
  // entry per master, so index 1 is master 1 of the first pair and index 3 is master 1 of the
  // second.
  ASSERT_EQ(2, a->kernPairs.count);
  EXPECT_EQ(1, a->kernPairs.data[0]);
  EXPECT_EQ(4, a->kernPairs.data[1]);
  ASSERT_NE(nullptr, a->kernValues);
  ASSERT_EQ(2, a->kernValues->count);
  EXPECT_EQ(2, a->kernValues->multiplicity);
  EXPECT_EQ(-60, a->kernValues->data[1]);
  EXPECT_EQ(8, a->kernValues->data[3]);
  for (int32_t i : {1, 3, 4}) EXPECT_EQ(0, font.glyphs->data[i]->kernPairs.count) << i;
}

TEST_F(VfbFontGroups, KerningRecordOfWrongLengthFails) {
  FONT font(0);
  font.design_space->master_count = 2;
  AddGlyphs(font, 2, 2);
  // With two masters a pair must be exactly 12 bytes. At 10 or 14 bytes the read fails and adds no
  // pair.
  EXPECT_EQ(0, ReadKerningRecord(font, 1410, Pair(0, 1, {1}).data(), 10));
  EXPECT_EQ(0, ReadKerningRecord(font, 1410, Pair(0, 1, {1, 2, 3}).data(), 14));
  EXPECT_EQ(0, font.glyphs->data[0]->kernPairs.count);
}

}  // namespace
