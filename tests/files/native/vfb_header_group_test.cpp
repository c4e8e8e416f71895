/*
 * Tests how the header group is written to and read from in-memory records. FillRich sets every
 * member the group carries. Write runs WriteHeaderGroup over it, and Read steps past the begin
 * record before calling ReadHeaderGroup with a VFB_HEADER_STATE, so the reader starts on the
 * members. ReadRecords puts hand-made records between a begin and an end record. The tests cover
 * round trips, the order of the record table and of the key list, fixed byte layouts, reading
 * rules, records that fail the group and records that are passed over.
 */
#include "files/native/vfb_header_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "files/native/vfb_records.h"
#include "model/font/font.h"
#include "model/font/tt_custom_table.h"
#include "model/layout/ot_data.h"
#include "model/base/strings.h"
#include "tests/files/native/vfb_test_support.h"

using namespace vfbtest;

namespace {

// Lets FillRich assign text members in one line; StrAssign takes the member's address.
void SetText(char*& member, const char* text) { StrAssign(&member, text); }

// A font with something in every member the header group carries.
void FillRich(FONT& f) {
  FONT_INFO& i = f.info;
  // Two masters and a weight vector count of 2 agree, so the weights record carries one value per
  // master.
  f.design_space->master_count = 2;
  i.weight_vector.count = 2;
  i.weight_vector.x[0] = 0.25;
  i.weight_vector.x[1] = 0.75;
  i.weight_vector.y[0] = 0.25;  // the file keeps one set: both read back as x
  i.weight_vector.y[1] = 0.75;
  i.unique_id = 4711;
  SetText(i.font_name, "Sample-Bold");
  SetText(i.full_name, "Sample Bold");
  SetText(i.family_name, "Sample");
  SetText(i.version, "001.002");
  SetText(i.notice, "Notice");
  SetText(i.copyright, "(c) Maker");
  SetText(i.designer, "Designer");
  SetText(i.sample_text, "Quick fox");
  SetText(i.tt_u_id, "Maker: Sample: 2026");
  SetText(i.style_name, "Bold");
  i.is_fixed_pitch = 1;
  i.weight_code = 700;
  i.italic_angle = -12.5;
  i.slant_angle = 3.25;
  i.underline_position = -120;
  i.underline_thickness = 60;
  i.ms_charset = 2;
  // Values 1 to 10 are all distinct, so a shuffled or shifted panose would not compare equal.
  for (int k = 0; k < 10; ++k) i.panose[k] = uint8_t(k + 1);
  std::memcpy(i.vendor, "QVTX", 4);
  // All 20 slots are filled while the count says 3, so the round trip also shows how the count and
  // the array are compared.
  for (int k = 0; k < 20; ++k) i.xuid[k] = 1000 + k;
  i.xuid_num = 3;
  i.year = 2026;
  i.version_major = 2;
  i.version_minor = 7;
  i.upm = 1000;
  i.fond_id = 300;
  i.auto_flex = 1;
  // These counts are even and fit their arrays; OddRecordsAreSkippedWithoutFailingTheGroup shows
  // that an odd count, or one past its array, is skipped.
  i.blue_values_num = 4;
  i.other_blues_num = 2;
  i.family_blues_num = 0;
  i.family_other_blues_num = 2;
  i.stem_snap_h_num = 2;
  i.stem_snap_v_num = 1;
  i.font_style = 32;
  i.pcl_id = 12;
  i.vp_id = 0;
  i.ms_id = 9;
  SetText(i.pcl_chars_set, "8U");
  int32_t collection[3] = {4, 0, 9};
  f.collection.Append(collection, 3);

  TT_INFO& t = f.ttinfo;
  // The program ends in 0xFF, so a byte stored as signed or cut at a high value would change the
  // round trip.
  const uint8_t prog[5] = {0xB0, 1, 0x2C, 0, 0xFF};
  t.prep = new uint8_t[5];
  std::memcpy(t.prep, prog, 5);
  t.prep_length = 5;
  t.cvt = new uint8_t[2]{0, 100};
  t.cvt_length = 2;
  // Two entries, the second at 0xFFFF; FixedRecordsAreLittleEndian expects them as 08 00 02 00 FF
  // FF 03 00.
  t.gasp = new TT_GASP[2]{{8, 2}, {0xFFFF, 3}};
  t.gasp_count = 2;
  t.max_zones = 2;
  t.max_stack_elements = 256;
  t.head_flags = 0x4000B;
  t.head_units_per_em = 1000;
  t.head_mac_style = 1;
  t.head_creation[0] = int32_t(0xDEADBEEF);
  t.head_creation[1] = 7;
  t.os2_us_weight_class = 700;
  // 0x0108 is already in the form the reader gives (0x010E reads back as 0x0108 in
  // GoldenReadingRules), so the round trip compares equal.
  t.os2_fs_type = 0x0108;
  t.os2_y_strikeout_position = 300;
  t.os2_s_typo_descender = -250;
  t.os2_x_avg_width = 512;
  t.os2_ul_code_page_range1 = 0x80000001u;
  t.os2_ul_code_page_range2 = 0xFFFF0000u;
  t.os2_ul_unicode_range[3] = 0x12345678u;
  for (int k = 0; k < 10; ++k) t.os2_panose[k] = uint8_t(20 + k);
  // The font may already own hdmx arrays, so they are freed before the new ones replace them.
  delete[] t.hdmx;
  t.hdmx = new uint8_t[3]{9, 10, 11};
  t.hdmx_count = 3;
  delete[] t.hdmx_fallback;
  t.hdmx_fallback = new uint8_t[1]{14};
  t.hdmx_fallback_count = 1;
  t.vdmx = new TT_VDMX[1]{{12, 900, -300}};
  t.vdmx_count = 1;
  t.hhea_line_gap = 90;
  t.hhea_ascender = 800;
  t.hhea_descender = -200;
  TT_STEM stem;
  stem.Init(80, 1000);
  // The name matches what the reader builds from a snap value of 80 in StemsFromSnapValues.
  std::strcpy(stem.name, "Y: 80");
  stem.ppm1 = 3;
  t.hstem_data.Append(&stem, 1);
  stem.Init(95, 1000);
  std::strcpy(stem.name, "a long stem name of sixty-three characters to fill the buffer!!");
  t.vstem_data.Append(&stem, 1);
  TT_ZONE zone;
  zone.Clear();
  zone.position = 700;
  zone.width = 15;
  std::strcpy(zone.name, "t: 1");
  t.top_zones.Append(&zone, 1);
  zone.position = 0;
  zone.width = -15;
  std::strcpy(zone.name, "b: 0");
  t.bottom_zones.Append(&zone, 1);
  t.SetZoneDelta(1, 12, -1);
  t.stem_snap_precision = 68;
  t.zoneppm = 48;
  t.codeppm = 2048;
  t.dropoutppm = 255;
  // Two names with different first arguments, the second holding an escape sequence, so the names
  // record carries more than one entry.
  t.SetName(3, 1, 1033, 1, "Sample");
  t.SetName(1, 0, 0, 4, "Sample Bold \\00e9");
  CMAP_RECORD* cmap = new CMAP_RECORD;
  cmap->Init();
  cmap->type = CMAPTYPE_CODEPAGE;
  std::strcpy(cmap->pagename, "1252 Latin 1");
  // Only the type and page name are set after Init; the language that Init leaves is not written.
  t.cmaptables.Add(&cmap);

  f.pclt.font_number = 0x80001234u;
  f.pclt.pitch = 500;
  f.pclt.symbol_set = 277;
  std::memcpy(f.pclt.typeface, "Sample Typeface.", 16);
  std::memcpy(f.pclt.file_name, "SAMPLE", 6);
  f.pclt.stroke_weight = -3;
  f.pclt.serif_style = 0x80;
  f.pclt.present = 0x1234;
  f.measurement = -150;
  SetText(f.note, "A note");
  // The dictionary is text that looks like a pickle; it is carried as bytes and never evaluated.
  SetText(f.customdict, "(dp0\nS'key'\np1\nI42\ns.");
  f.kerning_modified = 1;
  const uint8_t custom[3] = {1, 2, 3}, classFlags[2] = {5, 6};
  f.customdata.Assign(custom, 3);
  f.class_flags.Assign(classFlags, 2);
  TT_CUSTOM_TABLE* table = new TT_CUSTOM_TABLE;
  // The tag is built low byte first from four characters, so the written payload starts with those
  // characters in order, then the four data bytes.
  table->tag = 'D' | ('S' << 8) | ('I' << 16) | ('G' << 24);
  table->SetData("\0\0\0\1", 4);
  f.truetypetables.Append(&table, 1);
  f.layout = new OT_DATA;
  const char features[] = "languagesystem DFLT dflt;\nfeature kern {\n pos A V -50;\n} kern;\n";
  // The length leaves out the closing zero, so only the feature text is parsed.
  ParseFeatureText(f.layout, features, int32_t(sizeof features - 1));
  char* cls = StrDup("_A: A' Agrave");
  // The list now holds the duplicated string.
  f.classes.Append(&cls, 1);
}

// Collects the group in memory and expects the writer to report 1. The default options include the
// naming records.
std::vector<uint8_t> Write(const FONT& font, int32_t options = VFB_OPTIONS_DEFAULT) {
  VFB_MEMORY_RECORDS out;
  EXPECT_EQ(1, WriteHeaderGroup(out, font, options));
  return out.bytes;
}

// Reads a written group (its begin record first) into the font.
int32_t Read(const std::vector<uint8_t>& bytes, FONT& font, VFB_HEADER_STATE* state = nullptr) {
  // The first record must be the group's begin tag, or Read gives 0 without calling the group
  // reader.
  VFB_MEMORY_RECORDS in(bytes.data(), bytes.size());
  int32_t tag, length;
  const uint8_t* payload;
  if (!in.Next(tag, payload, length) || tag != VFB_TAG_HEADER_BEGIN) return 0;
  VFB_HEADER_STATE local;
  // A local state is used when the caller does not want the flags.
  return ReadHeaderGroup(in, font, state ? *state : local);
}

// Reads the given records as a header group's members (begin and end added).
int32_t ReadRecords(FONT& font, const std::vector<Record>& records,
                    VFB_HEADER_STATE* state = nullptr) {
  // The begin record comes first because Read needs it there, and the end record last so the group
  // reader stops normally.
  std::vector<Record> all = {{VFB_TAG_HEADER_BEGIN, {}}};
  all.insert(all.end(), records.begin(), records.end());
  all.push_back({VFB_TAG_HEADER_END, {}});
  return Read(Frame(all).bytes, font, state);
}

TEST(VfbHeaderGroup, RoundTripKeepsEveryFieldAndBytes) {
  FONT font(0);
  FillRich(font);
  std::vector<uint8_t> first = Write(font);

  FONT back(0);
  VFB_HEADER_STATE state;
  ASSERT_EQ(1, Read(first, back, &state));
  EXPECT_EQ(1, state.hinting_metrics);
  EXPECT_EQ(1, state.zones);
  EXPECT_EQ(2, back.design_space->master_count);
  EXPECT_EQ(1, back.info.Equals(font.info));
  EXPECT_EQ(1, back.ttinfo.Equals(font.ttinfo));
  // The read also fills the saved weight vector from the weights record: two masters give x[1] =
  // 0.75.
  EXPECT_EQ(0.75, back.saved_weight_vector.x[1]);
  EXPECT_EQ(3, back.collection.count);
  EXPECT_EQ(9, back.collection.data[2]);
  EXPECT_EQ(0, std::memcmp(&back.pclt, &font.pclt, sizeof font.pclt));
  EXPECT_EQ(-150, back.measurement);
  EXPECT_STREQ(font.customdict, back.customdict);
  EXPECT_STREQ("A note", back.note);
  EXPECT_EQ(1, back.kerning_modified);
  ASSERT_EQ(3, back.customdata.size());
  EXPECT_EQ(3, back.customdata[2]);
  ASSERT_EQ(2, back.class_flags.size());
  // FillRich sets no class metrics flags, so none are read back.
  EXPECT_TRUE(back.class_metrics_flags.empty());
  ASSERT_EQ(1, back.truetypetables.count);
  EXPECT_EQ(1, back.truetypetables.data[0]->Equals(*font.truetypetables.data[0]));
  ASSERT_NE(nullptr, back.layout);
  EXPECT_EQ(font.layout->feature_texts.count, back.layout->feature_texts.count);
  ASSERT_EQ(1, back.classes.count);
  EXPECT_STREQ("_A: A' Agrave", back.classes.data[0]);
  ASSERT_EQ(1, back.ttinfo.cmaptables.count);
  EXPECT_STREQ("1252 Latin 1", back.ttinfo.cmaptables.data[0]->pagename);

  // Writing the read font again gives the same bytes as the first write.
  EXPECT_EQ(first, Write(back));
}

// The record table drives both directions: a font with every field set
// writes exactly the table's written records, in its order, and each comes
// back equal; the only records read but never written are the older forms.
TEST(VfbHeaderGroup, EveryTableRecordIsWrittenAndReadBack) {
  std::vector<int32_t> written, readOnly;
  // Fills the written tags and the tags that are only read, both in table order.
  HeaderGroupTags(&written, &readOnly);
  FONT font(0);
  FillRich(font);
  const uint8_t metricsFlags[2] = {5, 6};
  // FillRich sets neither the class metrics flags nor fpgm; they are added here so that every
  // written record in the table appears.
  font.class_metrics_flags.Assign(metricsFlags, 2);
  font.ttinfo.fpgm = new uint8_t[1]{0xB0};
  font.ttinfo.fpgm_length = 1;
  std::vector<Record> records = Split(Write(font));
  std::vector<int32_t> tags;
  for (const Record& r : records) {
    if (r.tag == VFB_TAG_HEADER_BEGIN || r.tag == VFB_TAG_HEADER_END) continue;
    if (tags.empty() || tags.back() != r.tag) tags.push_back(r.tag);  // repeated records once
  }
  // Named one by one, so that a failure says which record is missing.
  for (int32_t tag : written)
    EXPECT_NE(std::find(tags.begin(), tags.end(), tag), tags.end()) << tag << " is never written";
  // The reverse check: every tag in the output must be in the table.
  for (int32_t tag : tags)
    EXPECT_NE(std::find(written.begin(), written.end(), tag), written.end()) << tag << " is not in the table";
  // Both lists hold each tag once, so this checks that the output follows the table's order.
  EXPECT_EQ(tags, written);
  // Only these six tags are read but never written.
  EXPECT_EQ(readOnly, (std::vector<int32_t>{1055, 1266, 1040, 1041, 1042, 1043}));

  // Read back and written again, every record carries the same payload.
  FONT back(0);
  ASSERT_EQ(1, Read(Write(font), back));
  std::vector<Record> again = Split(Write(back));
  // Same count of records, so the loop can compare them pair by pair.
  ASSERT_EQ(again.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(again[i].tag, records[i].tag);
    EXPECT_EQ(again[i].payload, records[i].payload) << records[i].tag;
  }
}

TEST(VfbHeaderGroup, RecordOrderAndNamingOption) {
  FONT font(0);
  FillRich(font);
  std::vector<Record> all = Split(Write(font));
  ASSERT_GE(all.size(), 4u);
  // The group opens with 257, then 1026, 1503 and 1517, and closes with 513.
  EXPECT_EQ(257, all.front().tag);
  EXPECT_EQ(1026, all[1].tag);
  EXPECT_EQ(1503, all[2].tag);
  EXPECT_EQ(1517, all[3].tag);
  EXPECT_EQ(513, all.back().tag);
  // 16 bytes: 8 for each of the two masters' weights.
  EXPECT_EQ(16u, WithTag(all, 1517)[0].payload.size());

  // Without the naming option nothing between the font name and the counts.
  std::vector<Record> lean = Split(Write(font, VFB_OPTION_ENCODING));
  EXPECT_EQ(1026, lean[1].tag);
  EXPECT_EQ(1530, lean[2].tag);
  EXPECT_TRUE(WithTag(lean, 1044).empty());
  EXPECT_TRUE(WithTag(lean, 1068).empty());

  // Records written only when their member is set.
  FONT bare(0);
  // A bare font leaves every optional member empty, so none of these records appears.
  std::vector<Record> few = Split(Write(bare));
  for (int32_t tag : {1057, 1058, 1261, 1262, 1263, 1265, 2025, 2033, 2016, 2024, 2026,
                      2014, 1276, 1277})
    EXPECT_TRUE(WithTag(few, tag).empty()) << tag;
  // 2030 is written even for a bare font.
  EXPECT_EQ(1u, WithTag(few, 2030).size());
}

TEST(VfbHeaderGroup, FixedRecordsAreLittleEndian) {
  FONT font(0);
  FillRich(font);
  std::vector<Record> all = Split(Write(font));
  // 4711 is 0x1267, so the four bytes run 67 12 00 00; 700 is 0x02BC and gives BC 02.
  EXPECT_EQ((Bytes{0x67, 0x12, 0, 0}), WithTag(all, 1044)[0].payload);   // 4711
  EXPECT_EQ((Bytes{0xBC, 0x02}), WithTag(all, 1048)[0].payload);         // 700
  EXPECT_EQ((Bytes{0x88, 0xFF}), WithTag(all, 1030)[0].payload);         // -120
  EXPECT_EQ(Text("QVTX"), WithTag(all, 1121)[0].payload);
  EXPECT_EQ((Bytes{0x6A, 0xFF}), WithTag(all, 2032)[0].payload);         // -150
  // pclt.present 0x1234 is written as 34 12.
  EXPECT_EQ((Bytes{0x34, 0x12}), WithTag(all, 2022)[0].payload);
  Bytes gasp = WithTag(all, 1265)[0].payload;
  EXPECT_EQ((Bytes{8, 0, 2, 0, 0xFF, 0xFF, 3, 0}), gasp);
  Bytes table = WithTag(all, 2014)[0].payload;
  // Four tag characters, then the table's four data bytes.
  EXPECT_EQ(Text(std::string("DSIG\0\0\0\1", 8)), table);
  // italic angle -12.5 as an IEEE double, low byte first
  EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0x29, 0xC0}), WithTag(all, 1029)[0].payload);
}

// Walks the key list as a reader would: each key byte is followed by its value, and key 50 ends
// the list.
TEST(VfbHeaderGroup, KeyListOrderAndEnd) {
  FONT font(0);
  FillRich(font);
  Bytes keys = WithTag(Split(Write(font)), 1264)[0].payload;
  BYTESTREAM s;
  s.OpenRead(keys.data(), int32_t(keys.size()));
  std::vector<int32_t> order;
  for (;;) {
    int32_t key = s.ReadByte();
    order.push_back(key);
    // Stopping on overrun as well keeps a bad list from looping past the payload.
    if (key == 50 || s.IsOverrun()) break;
    if (key == 76) {
      // Key 76 carries 10 fixed bytes.
      s.ReadBytes(nullptr, 10);
    } else if (key == 83 || key == 88) {
      // Keys 83 and 88 carry a byte count followed by that many bytes.
      s.ReadBytes(nullptr, s.ReadInt());
    } else if (key == 84) {
      // Key 84 carries two integers; every other key carries one.
      s.ReadInt();
      s.ReadInt();
    } else {
      s.ReadInt();
    }
  }
  // The keys run 51 to 60, then 86 and 87 before 61 and 62, then 63 to 82, then 92, 83, 88, 84 and
  // 50 last.
  std::vector<int32_t> expected = {51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 86, 87, 61, 62};
  for (int32_t k = 63; k <= 82; ++k) expected.push_back(k);
  for (int32_t k : {92, 83, 88, 84, 50}) expected.push_back(k);
  EXPECT_EQ(expected, order);
  // Nothing may follow key 50.
  EXPECT_EQ(0, s.GetRemaining());
}

TEST(VfbHeaderGroup, GoldenReadingRules) {
  {  // no 1503: one master
    FONT font(0);
    font.design_space->master_count = 4;
    ASSERT_EQ(1, ReadRecords(font, {}));
    // Without 1503 the count falls back to 1, even though the font held 4.
    EXPECT_EQ(1, font.design_space->master_count);
  }
  {  // 1517 of the wrong length leaves the weights
    FONT font(0);
    font.info.weight_vector.x[0] = 0.5;
    // Two masters need 16 weight bytes; with only 8 the weights stay unread, so x[0] keeps 0.5
    // while the count becomes 2.
    ASSERT_EQ(1, ReadRecords(font, {{1503, U16(2)}, {1517, Bytes(8, 0)}}));
    EXPECT_EQ(0.5, font.info.weight_vector.x[0]);
    EXPECT_EQ(2, font.info.weight_vector.count);
  }
  {  // vendor with trailing blanks
    FONT font(0);
    ASSERT_EQ(1, ReadRecords(font, {{1121, Text("AB  ")}}));
    // Blanks after the letters become zero bytes.
    EXPECT_EQ(0, std::memcmp(font.info.vendor, "AB\0\0", 4));
  }
  {  // a measurement of five em or more is dropped
    FONT font(0);
    // With 1000 units per em, 5000 is five em and is dropped, leaving 0; 4999 is kept.
    ASSERT_EQ(1, ReadRecords(font, {{1135, U16(1000)}, {2032, U16(5000)}}));
    EXPECT_EQ(0, font.measurement);
    ASSERT_EQ(1, ReadRecords(font, {{1135, U16(1000)}, {2032, U16(4999)}}));
    EXPECT_EQ(4999, font.measurement);
  }
  {  // a name record without text; the records after it intact
    FONT font(0);
    // A count of 2, then per name an id, three numbers and a text length followed by that many
    // characters; the first name has length 0.
    Bytes names = Packed().Ints({2, 1, 3, 1, 1033, 0}).Ints({2, 3, 1, 1033, 2, 'O', 'K'}).Get();
    ASSERT_EQ(1, ReadRecords(font, {{1138, names}}));
    ASSERT_EQ(2, font.ttinfo.fontnames.count);
    EXPECT_EQ(nullptr, font.ttinfo.fontnames.data[0]->name);
    EXPECT_EQ(std::u16string(u"OK"), std::u16string(font.ttinfo.fontnames.data[1]->name));
    EXPECT_EQ(2, font.ttinfo.fontnames.data[1]->nid);
  }
  {  // the cmap language is not stored
    FONT font(0);
    CMAP_RECORD* c = new CMAP_RECORD;
    c->Init();
    c->lid = 1041;
    font.ttinfo.cmaptables.Add(&c);
    std::vector<uint8_t> bytes = Write(font);
    FONT back(0);
    ASSERT_EQ(1, Read(bytes, back));
    ASSERT_EQ(1, back.ttinfo.cmaptables.count);
    // 1041 is written, and 1033 comes back.
    EXPECT_EQ(1033, back.ttinfo.cmaptables.data[0]->lid);
  }
  {  // zone deltas naming no zone disappear
    FONT font(0);
    // One top zone (700, 15) and one bottom zone (0, -15), so only zones 0 and 1 exist.
    Bytes zones = Packed().Ints({1, 700, 15}).Str("t").Ints({1, 0, -15}).Str("b").Get();
    // Four deltas; the third names zone 2 and the fourth zone -1, so only the first two stay.
    Bytes deltas = Packed().Ints({4, 0, 12, 1, 1, 12, -1, 2, 12, 1, -1, 9, 1}).Get();
    ASSERT_EQ(1, ReadRecords(font, {{1255, zones}, {1273, deltas}}));
    ASSERT_EQ(2, font.ttinfo.zone_deltas.count);
    EXPECT_EQ(0, font.ttinfo.zone_deltas.data[0].zone);
    EXPECT_EQ(1, font.ttinfo.zone_deltas.data[1].zone);
  }
  {  // the embedding bits are normalised
    FONT font(0);
    // Key 64 carries 0x010E, which the reader turns into 0x0108.
    Bytes keys = Packed().Byte(64).Int(0x010E).Byte(50).Get();
    ASSERT_EQ(1, ReadRecords(font, {{1264, keys}}));
    EXPECT_EQ(0x0108, font.ttinfo.os2_fs_type);
  }
  {  // an unknown key ends the list without error; what follows is ignored
    FONT font(0);
    // Key 62 sets a weight class of 500; key 99 is unknown and ends the list, so key 63's value of
    // 3 is never read.
    Bytes keys = Packed().Byte(62).Int(500).Byte(99).Int(7).Byte(63).Int(3).Get();
    ASSERT_EQ(1, ReadRecords(font, {{1264, keys}}));
    EXPECT_EQ(500, font.ttinfo.os2_us_weight_class);
    EXPECT_NE(3, font.ttinfo.os2_us_width_class);
  }
  {  // 2030 of another length is skipped; a font style of 0 becomes regular
    FONT font(0);
    // 2030 is two bytes here, so kerning_modified stays 0, and a font style of 0 reads as 0x40.
    ASSERT_EQ(1, ReadRecords(font, {{2030, Bytes{1, 0}}, {1267, U16(0)}}));
    EXPECT_EQ(0, font.kerning_modified);
    EXPECT_EQ(0x40, font.info.font_style);
  }
  {  // old records: master 0's metrics, signed
    FONT font(0);
    // 0xFF06 read as signed 16 bits is -250; 1040 and 1041 go to master 0's ascender and
    // descender.
    ASSERT_EQ(1, ReadRecords(font, {{1040, U16(750)}, {1041, U16(0xFF06)}, {1055, U16(77)}}));
    EXPECT_EQ(750, font.hinting_sets.masters[0].ascender);
    EXPECT_EQ(-250, font.hinting_sets.masters[0].descender);
    EXPECT_EQ(77, font.info.ms_id);
  }
  {  // records of no row are skipped; an empty class record is ignored
    FONT font(0);
    // Tag 1999 has no row and is skipped; an empty 1277 adds no class.
    ASSERT_EQ(1, ReadRecords(font, {{1999, Bytes{1, 2, 3}}, {1277, {}}}));
    EXPECT_EQ(0, font.classes.count);
  }
}

TEST(VfbHeaderGroup, StemsFromSnapValues) {
  FONT font(0);
  font.info.upm = 1000;
  font.hinting_sets.masters[0].stem_snap_h[0] = 80;
  // Master 0's first snap values; with upm 1000 they give the widths and names of the stems built
  // below.
  font.hinting_sets.masters[0].stem_snap_v[0] = 90;
  // 14 horizontal stems: more than the 12 snap values the master holds.
  Packed thresholds;
  thresholds.Int(14);
  // Fourteen horizontal entries of four zeros, then one vertical entry of 10, 20, 30 and 40.
  for (int i = 0; i < 14; ++i) thresholds.Ints({0, 0, 0, 0});
  thresholds.Int(1).Ints({10, 20, 30, 40});
  ASSERT_EQ(1, ReadRecords(font, {{1268, thresholds.Get()}}));
  // Stems past the twelfth have no snap value, so stem 13 gets width 0 and the name "Y: 0".
  ASSERT_EQ(14, font.ttinfo.hstem_data.count);
  EXPECT_STREQ("Y: 80", font.ttinfo.hstem_data.data[0].name);
  EXPECT_EQ(80, font.ttinfo.hstem_data.data[0].width);
  EXPECT_EQ(19, font.ttinfo.hstem_data.data[0].ppm2);  // ceil(3 * 1000 / 160), computed
  EXPECT_STREQ("Y: 0", font.ttinfo.hstem_data.data[13].name);
  ASSERT_EQ(1, font.ttinfo.vstem_data.count);
  EXPECT_STREQ("X: 90", font.ttinfo.vstem_data.data[0].name);
  // A zero threshold is computed, as with stem 0, while the vertical stem's first value of 10 is
  // kept as ppm2.
  EXPECT_EQ(10, font.ttinfo.vstem_data.data[0].ppm2);

  // 1269: a name length byte above 63 is cut, the bytes after it still read.
  std::string longName(100, 'n');
  Packed widths;
  // One stem of width 77 and a name length of 100, then 100 bytes, 33, and a vertical count of 0.
  widths.Int(1).Int(77).Byte(100).Raw(longName).Int(33).Int(0);
  VFB_HEADER_STATE state;
  ASSERT_EQ(1, ReadRecords(font, {{1269, widths.Get()}}, &state));
  EXPECT_EQ(1, state.stem_names);
  // Reading 1269 replaces the 14 stems made before with its one stem.
  ASSERT_EQ(1, font.ttinfo.hstem_data.count);
  EXPECT_EQ(std::string(63, 'n'), font.ttinfo.hstem_data.data[0].name);
  EXPECT_EQ(33, font.ttinfo.hstem_data.data[0].ppm6);
  EXPECT_EQ(0, font.ttinfo.vstem_data.count);
}

TEST(VfbHeaderGroup, BadRecordsFail) {
  std::string big(300, 'x');
  // Each record alone must make the group reader return 0.
  const std::vector<std::pair<const char*, Record>> cases = {
      {"masters not a power of two", {1503, U16(3)}},
      {"no masters", {1503, U16(0)}},
      {"too many masters", {1503, U16(32)}},
      {"short master count", {1503, Bytes{2}}},
      {"old metric of 3 bytes", {1040, Bytes{1, 2, 3}}},
      {"fond id of 4 bytes", {1090, Bytes{1, 2, 3, 4}}},
      {"unicode ranges of 15 bytes", {2021, Bytes(15, 0)}},
      {"measurement of 1 byte", {2032, Bytes{1}}},
      {"pclt tail of 3 bytes", {2022, Bytes{1, 2, 3}}},
      {"weight code of 4 bytes", {1048, Bytes{1, 2, 3, 4}}},
      {"zone size of 1 byte", {1274, Bytes{1}}},
      {"custom table shorter than its tag", {2014, Bytes{'a', 'b', 'c'}}},
      {"stem count beyond the payload", {1268, Packed().Int(1000000).Get()}},
      {"stem name beyond the payload", {1269, Packed().Int(1).Int(50).Byte(40).Raw("ab").Get()}},
      {"truncated zones", {1255, Packed().Ints({2, 700, 15}).Get()}},
      {"name text beyond the payload", {1138, Packed().Ints({1, 1, 3, 1, 1033, 500, 65}).Get()}},
      {"hdmx count above 255", {1264, Packed().Byte(83).Int(300).Raw(big).Get()}},
      {"hdmx bytes missing", {1264, Packed().Byte(83).Int(20).Raw("abc").Get()}},
      {"panose cut short", {1264, Packed().Byte(76).Raw("abc").Get()}},
      {"key value cut short", {1264, Bytes{51, 255, 0}}},
      {"collection count beyond the payload", {1068, Packed().Int(9).Int(1).Get()}},
      {"vdmx cut short", {1271, Packed().Ints({2, 1, 2, 3}).Get()}},
      {"pclt cut short", {1136, Packed().Ints({1, 2, 3}).Get()}},
      {"cmap cut short", {1141, Packed().Ints({1, 0, 3, 1}).Get()}},
      {"ppm1 beyond the payload", {1524, Bytes{}}},
  };
  for (const auto& [what, record] : cases) {
    FONT font(0);
    std::vector<Record> records;
    // An empty 1524 fails only when a stem exists to owe a ppm1 value.
    if (record.tag == 1524) {
      // ppm1 values are owed for every stem that exists.
      TT_STEM stem;
      stem.Clear();
      font.ttinfo.hstem_data.Append(&stem, 1);
    }
    records.push_back(record);
    EXPECT_EQ(0, ReadRecords(font, records)) << what;
  }
}

// Records of another length than their field's, and counts their array
// cannot hold, are passed over: the field keeps its value, the records
// after them are read and the font loads.
TEST(VfbHeaderGroup, OddRecordsAreSkippedWithoutFailingTheGroup) {
  struct Case {
    const char* what;
    Record record;
  } cases[] = {
      {"xuid count above 20", {1134, U16(21)}},
      {"odd blue values", {1530, U16(3)}},
      {"blue values past their array", {1530, U16(16)}},
      {"other blues past their array", {1531, U16(12)}},
      {"stem snaps past their array", {1534, U16(13)}},
      {"stem snaps v past their array", {1535, U16(40)}},
      {"xuid of 84 bytes", {1133, Bytes(84, 0)}},
      {"upm of 1 byte", {1135, Bytes{1}}},
      {"unique id of 2 bytes", {1044, Bytes{1, 2}}},
      {"italic angle of 4 bytes", {1029, Bytes{1, 2, 3, 4}}},
      {"panose of 9 bytes", {1118, Bytes(9, 3)}},
      {"vendor of 5 bytes", {1121, Bytes{'A', 'B', 'C', 'D', 'E'}}},
      {"line gap of 3 bytes", {1270, Bytes{1, 2, 3}}},
      {"hinting ascender of 1 byte", {1278, Bytes{1}}},
  };
  for (const Case& c : cases) {
    FONT font(0);
    // Each odd record is followed by year 1999, to show that the records after it are still read.
    ASSERT_EQ(1, ReadRecords(font, {c.record, {1132, U16(1999)}})) << c.what;
    EXPECT_EQ(1999, font.info.year) << c.what;  // the record after it was read
    // Nothing else differs from a font that never read the record.
    FONT fresh(0);
    ASSERT_EQ(1, ReadRecords(fresh, {{1132, U16(1999)}}));
    // The creation words are copied across so that they play no part in the comparison.
    fresh.ttinfo.head_creation[0] = font.ttinfo.head_creation[0];
    fresh.ttinfo.head_creation[1] = font.ttinfo.head_creation[1];
    EXPECT_EQ(1, font.info.Equals(fresh.info)) << c.what;
    EXPECT_EQ(1, font.ttinfo.Equals(fresh.ttinfo)) << c.what;
  }
}

TEST(VfbHeaderGroup, GroupEndsAtEndRecordAndFailsOnCutRecord) {
  FONT font(0);
  // The group ends at tag 2 rather than 513; ReadHeaderGroup stops there and reports the tag
  // through end.
  std::vector<Record> records = {{257, {}}, {1026, Text("Name")}, {2, {}}};
  VFB_MEMORY_RECORDS framed = Frame(records);
  VFB_MEMORY_RECORDS in(framed.bytes.data(), framed.bytes.size());
  int32_t tag, length;
  const uint8_t* payload;
  // Consumes the begin record, as the group reader expects to start on the members.
  ASSERT_TRUE(in.Next(tag, payload, length));
  VFB_HEADER_STATE state;
  int32_t end = 0;
  EXPECT_EQ(1, ReadHeaderGroup(in, font, state, &end));
  EXPECT_EQ(2, end);
  EXPECT_STREQ("Name", font.info.font_name);

  // A group cut inside a record fails.
  std::vector<uint8_t> cut = Write(font);
  // Half of the written bytes ends inside a record, so the read fails.
  cut.resize(cut.size() / 2);
  FONT other(0);
  EXPECT_EQ(0, Read(cut, other));
}

TEST(VfbHeaderGroup, CustomDictionaryIsOpaqueText) {
  // Pickled text that would run code if it were unpickled stays bytes.
  FONT font(0);
  const char pickled[] = "cos\nsystem\n(S'rm -rf /'\ntR.";
  ASSERT_EQ(1, ReadRecords(font, {{2033, Text(pickled)}}));
  EXPECT_STREQ(pickled, font.customdict);
  // The text is written back byte for byte.
  std::vector<Record> again = WithTag(Split(Write(font)), 2033);
  ASSERT_EQ(1u, again.size());
  EXPECT_EQ(Text(pickled), again[0].payload);
}

}  // namespace
