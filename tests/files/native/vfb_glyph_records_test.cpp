/*
 * Tests the glyph records: a glyph list goes through glyph_record_run::WriteAll to bytes, then
 * back through ReadAll into an OwnedList, which is compared with the source. In the newer group
 * each glyph starts with a 2001 snapshot, its part records follow, and a 2006 record stands for an
 * empty slot. With the second flag the older group is written, 1239 to 1231. Raw records built
 * with Record and Packed feed the reader with hostile input and with older-group layouts. On bad
 * input ReadAll must fail, and in the older group the list must stay empty.
 */
#include "files/native/vfb_glyph_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
#include "model/glyph/anchors.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/base/strings.h"
#include "tests/files/native/glyph_record_run.h"
#include "tests/files/native/vfb_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using glyph_record_run::OwnedList;
using glyph_record_run::ReadAll;

// Builds a one-point node of m masters at (x, y), master k shifted by 10 k.
NODE_BUFFER Node(int32_t m, uint16_t header, int32_t x, int32_t y) {
  // The low four bits of the header give the point count; with m = 2, point 0 of master 0 is at
  // (x, y) and of master 1 at (x + 10, y + 10).
  NODE_BUFFER b;
  b.node.header = header;
  for (int32_t j = 0; j < (header & 0xf); j++)
    for (int32_t k = 0; k < m; k++) b.points[j * m + k] = SHORTPOINT(x + 10 * k + j, y + 10 * k);
  return b;
}

void AddSquare(CONTOUR& c, int32_t x, int32_t y, int32_t s) {
  const int32_t m = c.masterCount;
  // Four nodes per square, so each call adds 4 to the node count checked after a round trip.
  c.AddNode(Node(m, nMOVE, x, y).Node());
  c.AddNode(Node(m, nLINE, x + s, y).Node());
  c.AddNode(Node(m, nCURVE, x + s, y + s).Node());
  c.AddNode(Node(m, nLINE, x, y + s).Node());
}

Bytes WriteGlyphs(const std::vector<const GLYPH*>& glyphs, bool second = false) {
  GLYPH_LIST list;
  for (const GLYPH* g : glyphs) {
    // The list stores non-const pointers; a null entry becomes an empty slot in the output.
    GLYPH* p = const_cast<GLYPH*>(g);
    list.Append(&p, 1);
  }
  Bytes bytes;
  EXPECT_TRUE(glyph_record_run::WriteAll(list, second, &bytes));
  return bytes;
}

// The record tags of the bytes, in order.
std::vector<int32_t> Tags(const Bytes& b) {
  std::vector<int32_t> tags;
  for (const vfbtest::FramedRecord& r : vfbtest::FramedRecords(b)) tags.push_back(r.tag);
  return tags;
}

bool Has(const std::vector<int32_t>& tags, int32_t tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Bytes of one record.
Bytes Record(uint16_t tag, const Bytes& payload) {
  // Always the short form, so the payload must be under 65536 bytes for the two length bytes to
  // hold its size.
  Bytes b = {uint8_t(tag), uint8_t(tag >> 8), uint8_t(payload.size()), uint8_t(payload.size() >> 8)};
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

Bytes Packed(const std::function<void(BYTESTREAM&)>& fill) {
  BYTESTREAM s;
  // A growable stream lets fill write any amount without a fixed size.
  s.growable = 1;
  fill(s);
  return Bytes(s.GetStart(), s.GetStart() + s.GetLength());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A two-master glyph with every part the glyph records carry.
std::unique_ptr<GLYPH> Rich() {
  auto g = std::make_unique<GLYPH>(2);
  AddSquare(*g, 100, 0, 200);
  g->SetName("rich", 1);
  g->advance[1] = SHORTPOINT(640, 1000);
  g->vsb[0] = 12;
  g->vsb[1] = -7;
  g->hints = std::make_unique<GLYPH_HINTS>(2);
  g->hints->horizontalHints->At(0)[1] = SHINT(30, 40);
  g->hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK links[2] = {{0, 2}, {3, -1}};
  g->hints->horizontalLinks->Append(links, 2);
  g->image.Create(16, 2);
  g->image.SetPixel(3, 1, 1);
  g->imageRect = SHORTRECT(0, 0, 100, 40);
  GLYPH_BITMAP bitmap;
  bitmap.ppem = 12;
  bitmap.image = new IMAGE;
  bitmap.image->Create(8, 8);
  bitmap.image->SetPixel(1, 1, 1);
  g->bitmaps.Append(&bitmap, 1);
  g->sketch.reset(new uint8_t[3]{1, 2, 3});
  g->sketchLength = 3;
  // A non-zero status, so the flags record is written.
  g->status = 0xC0000005u;
  g->mask = std::make_unique<CONTOUR>(2);
  AddSquare(*g->mask, 0, 0, 30);
  g->maskWeights.Edit().SetEqual();
  g->maskMetrics[0] = SHORTPOINT(-5, 600);
  g->maskMetrics[1] = SHORTPOINT(700, -600);
  g->rpoint = SHORTPOINT(-3, 4);
  g->AddUnicode(0x41);
  // A value above 0xFFFF, which goes to the large Unicode record.
  g->AddUnicode(0x1F600);
  g->AddUnicode(0x61);
  g->mark = 0xFFFE;
  g->customData.reset(new uint8_t[2]{9, 8});
  g->customDataLength = 2;
  g->SetNote("a note");
  // The custom dictionary is stored and read back as text, not parsed.
  StrAssign(&g->customDict, "(dp0\nS'key'\np1\nS'value'\np2\ns.");
  g->anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR anchor;
  std::strcpy(anchor.name, "top");
  anchor.positions[0] = {250, 700};
  anchor.positions[1] = {260, 710};
  anchor.x.value = 250;
  anchor.y.value = 700;
  anchor.colour = 5;
  g->anchors->anchors.Append(&anchor, 1);
  g->guides = std::make_unique<GLYPH_GUIDES>(2);
  g->guides->verticalGuides->At(0)[1] = SHINT(55, 0);
  // The extra for vertical guide 0 carries its name, written to the guide-name record.
  g->guides->verticalExtras.At(0)[0] = new GUIDE_EXTRA();
  std::strcpy(g->guides->verticalExtras.data[0]->name, "stem");
  return g;
}

// --- Writing -------------------------------------------------------------------

TEST(VfbGlyphRecords, PartRecordsInTheFileOrder) {
  auto g = Rich();
  const std::vector<int32_t> tags = Tags(WriteGlyphs({g.get(), nullptr}));
  // Snapshot first, then each part in a fixed order, then 2006 for the empty slot.
  const std::vector<int32_t> expected = {2001, 2008, 2007, 2013, 2023, 2019, 2010, 2009, 2011, 2028,
                                         2027, 1250, 1253, 2012, 2015, 2017, 2034, 2018, 2020, 2029,
                                         2031, 2006};
  EXPECT_EQ(tags, expected);
}

TEST(VfbGlyphRecords, OptionalRecordsOnlyWhenPresent) {
  GLYPH plain(1);
  plain.status = 0;
  std::vector<int32_t> tags = Tags(WriteGlyphs({&plain}));
  // A one-master glyph with status 0 gets only the snapshot, vsb (2023) and reference point (2027)
  // records.
  EXPECT_EQ(tags, (std::vector<int32_t>{2001, 2023, 2027}));

  GLYPH masked(1);
  masked.mask = std::make_unique<CONTOUR>(1);
  tags = Tags(WriteGlyphs({&masked}));
  EXPECT_TRUE(Has(tags, 2009));
  EXPECT_TRUE(Has(tags, 2011));
  EXPECT_FALSE(Has(tags, 2028));
  EXPECT_TRUE(Has(tags, 2010)) << "a glyph's initial flags are not 0";
  EXPECT_FALSE(Has(tags, 2012));
}

TEST(VfbGlyphRecords, FlagsComeBackAsWrittenWithOrWithoutTheirRecord) {
  // Only status 0 leaves the flags record out, so a missing 2010 must read as 0, not as a new
  // glyph's initial flags.
  for (uint32_t flags : {0u, GLYPH_STATUS_INITIAL, 0x00000001u}) {
    GLYPH g(1);
    g.status = flags;
    OwnedList read;
    ASSERT_TRUE(ReadAll(WriteGlyphs({&g}), read.list));
    ASSERT_EQ(read.list.count, 1);
    EXPECT_EQ(read.list.data[0]->status, flags) << std::hex << flags;
  }
}

TEST(VfbGlyphRecords, UnicodeValuesSplitBySize) {
  GLYPH g(1);
  g.AddUnicode(0x41);
  g.AddUnicode(0x1F600);
  g.AddUnicode(0x61);
  const Bytes bytes = WriteGlyphs({&g});
  // Values up to 0xFFFF go to 1250 as two-byte little-endian values; larger ones go to 1253 as
  // four bytes.
  const Bytes small = Record(1250, {0x41, 0, 0x61, 0});
  const Bytes large = Record(1253, {0x00, 0xF6, 0x01, 0x00});
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), small.begin(), small.end()), bytes.end());
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), large.begin(), large.end()), bytes.end());

  OwnedList read;
  ASSERT_TRUE(ReadAll(bytes, read.list));
  const GLYPH& r = *read.list.data[0];
  // Small values come back first, so 0x1F600, added second, ends up at index 2.
  EXPECT_EQ(r.GetUnicode(0), 0x41);
  EXPECT_EQ(r.GetUnicode(1), 0x61);
  EXPECT_EQ(r.GetUnicode(2), 0x1F600);
}

// --- Round trip ----------------------------------------------------------------

TEST(VfbGlyphRecords, RichGlyphAndEmptySlotRoundTrip) {
  auto g = Rich();
  const Bytes bytes = WriteGlyphs({g.get(), nullptr});
  OwnedList read;
  ASSERT_TRUE(ReadAll(bytes, read.list));
  ASSERT_EQ(read.list.count, 2);
  // The empty slot keeps its place in the list as a null entry.
  EXPECT_EQ(read.list.data[1], nullptr);
  const GLYPH& r = *read.list.data[0];
  EXPECT_EQ(r.masterCount, 2);
  EXPECT_EQ(r.vsb[1], -7);
  EXPECT_EQ(r.image.GetPixel(3, 1), 1) << "inverted in the file and back";
  EXPECT_EQ(r.image.GetPixel(4, 1), 0);
  EXPECT_EQ(r.imageRect, g->imageRect);
  ASSERT_NE(r.hints->horizontalLinks, nullptr);
  EXPECT_EQ(r.hints->horizontalLinks->count, 2);
  EXPECT_EQ(r.status, 0xC0000005u);
  ASSERT_NE(r.mask, nullptr);
  EXPECT_EQ(r.mask->nodeCount, 4);
  EXPECT_EQ(r.maskMetrics[0], SHORTPOINT(-5, 600));
  EXPECT_EQ(r.maskMetrics[1], SHORTPOINT(700, -600));
  EXPECT_EQ(r.rpoint, SHORTPOINT(-3, 4));
  EXPECT_EQ(r.mark, 0xFFFE);
  EXPECT_STREQ(r.customDict, g->customDict) << "kept as text";
  EXPECT_STREQ(r.note, "a note");
  ASSERT_NE(r.anchors, nullptr);
  EXPECT_EQ(r.anchors->anchors.data[0].positions[1].x, 260);
  EXPECT_EQ(r.anchors->anchors.data[0].colour, 5);
  ASSERT_NE(r.guides->verticalExtras.data[0], nullptr);
  EXPECT_STREQ(r.guides->verticalExtras.data[0]->name, "stem");
  ASSERT_EQ(r.bitmaps.count, 1);
  EXPECT_EQ(r.bitmaps.data[0].image->GetPixel(1, 1), 1);
  ASSERT_EQ(r.sketchLength, 3);
  // Written again, byte for byte the same.
  EXPECT_EQ(WriteGlyphs({&r, nullptr}), bytes);
}

TEST(VfbGlyphRecords, ImagesOfAFileWithoutInversionKeepTheirBits) {
  auto g = Rich();
  const Bytes bytes = WriteGlyphs({g.get()});
  OwnedList read;
  ASSERT_TRUE(ReadAll(bytes, read.list, /*imagesInverted=*/0));
  // Read without inversion the stored bits show as they are: the set pixel is clear and its
  // neighbour set.
  EXPECT_EQ(read.list.data[0]->image.GetPixel(3, 1), 0);
  EXPECT_EQ(read.list.data[0]->image.GetPixel(4, 1), 1);
}

TEST(VfbGlyphRecords, MaskEditedGlyphIsSavedInPlaceAndStaysInMaskMode) {
  auto g = Rich();
  const Bytes normal = WriteGlyphs({g.get()});
  // SwapWithMask moves the mask into the outline for editing; saving must write the same bytes as
  // the unswapped glyph.
  g->SwapWithMask(0);
  ASSERT_EQ(g->maskEditing, 1);
  const int32_t editedNodes = g->nodeCount;
  EXPECT_EQ(WriteGlyphs({g.get()}), normal);
  EXPECT_EQ(g->maskEditing, 1);
  // After the write the glyph is still in mask mode with the mask's nodes, so any swap for writing
  // is undone.
  EXPECT_EQ(g->nodeCount, editedNodes);
}

TEST(VfbGlyphRecords, LinksToMissingNodesAreDropped) {
  GLYPH g(1);
  for (int32_t i = 0; i < 5; i++) AddSquare(g, 10 * i, 0, 5);  // 20 nodes
  g.hints = std::make_unique<GLYPH_HINTS>(1);
  // With nodes 0 to 19, 40 and 20 are out of range, while -1 is kept, so only (-1, 5) survives.
  const HLINK links[3] = {{3, 40}, {-1, 5}, {19, 20}};
  g.hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  g.hints->verticalLinks->Append(links, 3);
  OwnedList read;
  ASSERT_TRUE(ReadAll(WriteGlyphs({&g}), read.list));
  const EXARRAY<HLINK>* kept = read.list.data[0]->hints->verticalLinks.get();
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->count, 1);
  EXPECT_EQ(kept->data[0], HLINK(-1, 5));
}

TEST(VfbGlyphRecords, KerningPairsToGlyphsOutsideTheListAreDropped) {
  GLYPH_LIST list;
  GLYPH a(2), b(1);
  // Pairs to: glyph 1, past the end, the empty slot 2, glyph 0, a negative index.
  const int32_t rights[5] = {1, 3, 2, 0, -4};
  a.kernPairs.Append(rights, 5);
  a.kernValues = std::make_unique<EXARRAY<int16_t>>(2);
  const int16_t values[10] = {-10, -11, -20, -21, -30, -31, -40, -41, -50, -51};
  a.kernValues->Append(values, 5);
  GLYPH* entries[3] = {&a, &b, nullptr};
  list.Append(entries, 3);
  VfbDropDanglingKerningPairs(list);
  ASSERT_EQ(a.kernPairs.count, 2);
  ASSERT_EQ(a.kernValues->count, 2);
  EXPECT_EQ(a.GetKerningValue(a.FindKerningPair(1), 1, nullptr), -11);
  EXPECT_EQ(a.GetKerningValue(a.FindKerningPair(0), 1, nullptr), -41);
  EXPECT_EQ(a.FindKerningPair(2), -1);
}

// --- Hostile records -------------------------------------------------------------

TEST(VfbGlyphRecords, BadRecordsFailTheRead) {
  GLYPH one(1);
  const Bytes snapshot = Record(2001, Packed([&](BYTESTREAM& s) { one.WriteSnapshot(s); }));
  Bytes many(65 * 2);
  // 65 two-byte values, 1 to 65, one more than the reader takes.
  for (size_t i = 0; i < 65; i++) many[2 * i] = uint8_t(i + 1);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Each case is a record out of place, of the wrong size, with a count past its payload, or cut
  // short; 0xDF 0x07 is tag 2015 claiming 255 bytes with one present.
  const Case cases[] = {
      {"part record before any glyph", Record(2027, {1, 0, 2, 0})},
      {"part record after an empty slot", Concat({snapshot, Record(2006, {}), Record(2027, {1, 0, 2, 0})})},
      {"empty slot with a payload", Record(2006, {0})},
      {"flags of three bytes", Concat({snapshot, Record(2010, {1, 2, 3})})},
      {"mark of four bytes", Concat({snapshot, Record(2012, {1, 2, 3, 4})})},
      {"reference point of two bytes", Concat({snapshot, Record(2027, {1, 2})})},
      {"mask metrics of eight bytes", Concat({snapshot, Record(2011, Bytes(8, 1))})},
      {"anchor colours without anchors", Concat({snapshot, Record(2020, {139})})},
      {"anchor positions without anchors", Concat({snapshot, Record(2029, {139, 140})})},
      {"guide names without guides", Concat({snapshot, Record(2031, {139, 139})})},
      {"65 Unicode values", Concat({snapshot, Record(1250, many)})},
      {"snapshot with another signature", Record(2001, {1, 9, 7, 2, 15})},
      {"snapshot cut inside a section", Record(2001, {1, 9, 7, 1, 1, 150, 'a'})},
      {"vsb cut short", Concat({snapshot, Record(2023, {})})},
      {"image cut short", Concat({snapshot, Record(2007, {139, 139, 139, 139, 150, 150})})},
      {"mask with three masters", Concat({snapshot, Record(2009, {140, 139, 142, 139, 139})})},
      {"links count beyond the payload", Concat({snapshot, Record(2008, {150, 139})})},
      {"bitmaps cut short", Concat({snapshot, Record(2013, {140, 139})})},
      {"record longer than the file", Concat({snapshot, Bytes{0xDF, 0x07, 0xFF, 0x00, 1}})},
  };
  for (const Case& c : cases) {
    OwnedList read;
    EXPECT_FALSE(ReadAll(c.bytes, read.list)) << c.what;
  }
}

TEST(VfbGlyphRecords, UnknownPartRecordsAreSkipped) {
  GLYPH one(1);
  const Bytes bytes = Concat({Record(2001, Packed([&](BYTESTREAM& s) { one.WriteSnapshot(s); })),
                              Record(2021, {1, 2, 3}), Record(2012, {7, 0})});
  OwnedList read;
  ASSERT_TRUE(ReadAll(bytes, read.list));
  EXPECT_EQ(read.list.data[0]->mark, 7);
}

// --- Older glyph group -------------------------------------------------------------

TEST(VfbGlyphRecords, SecondFontGroupRoundTrip) {
  auto g = Rich();
  // The older group keeps at most 40 characters of a name.
  g->SetName("a_name_that_is_much_longer_than_forty_characters_in_all", 0);
  g->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c;
  c.glyphIndex = 4;
  c.shift[1] = SHORTPOINT(-9, 9);
  c.scale[1] = {0.25, 3.0};
  g->components->Append(&c, 1);
  const Bytes bytes = WriteGlyphs({g.get(), nullptr}, /*second=*/true);
  const std::vector<int32_t> tags = Tags(bytes);
  // Begin 1239, outline, 2005, name, components and end 1231; the empty slot writes nothing, so
  // one glyph comes back.
  EXPECT_EQ(tags, (std::vector<int32_t>{1239, 2002, 2005, 1232, 1251, 1231}));

  OwnedList read;
  ASSERT_TRUE(ReadAll(bytes, read.list));
  ASSERT_EQ(read.list.count, 1);
  const GLYPH& r = *read.list.data[0];
  EXPECT_EQ(r.masterCount, 2);
  EXPECT_TRUE(r.SameStructure(*g));
  EXPECT_EQ(r.advance[1], SHORTPOINT(640, 1000));
  EXPECT_EQ(std::string(r.name), std::string(g->name).substr(0, 40));
  ASSERT_NE(r.components, nullptr);
  EXPECT_EQ(r.components->data[0].glyphIndex, 4);
  EXPECT_EQ(r.components->data[0].shift[1], SHORTPOINT(-9, 9));
  EXPECT_EQ(r.components->data[0].scale[1].y, 3.0);
}

TEST(VfbGlyphRecords, OlderGroupRawRecords) {
  // Two masters; a move node and a line node as they lay in memory.
  auto le16 = [](int32_t v) { return Bytes{uint8_t(v), uint8_t(uint32_t(v) >> 8)}; };
  // Node 0x8011 then two masters of (x, y); the second node's 0x0401 reads back as 0x0001.
  const Bytes nodes = Concat({le16(0x8011), le16(1), le16(2), le16(-3), le16(4),
                              le16(0x0401), le16(10), le16(20), le16(30), le16(40)});
  const Bytes hints = Concat({le16(5), le16(21), le16(6), le16(-20)});
  // One replace record: kind 1, index -1 as four 0xFF bytes.
  const Bytes records = Concat({le16(1), {0xFF, 0xFF, 0xFF, 0xFF}});  // kind 1, index -1
  // Widths hold one x per master, here 500 and -600; hints hold (5, 21) then (6, -20); 1999 is
  // unknown and skipped.
  const Bytes bytes = Concat({Record(1236, {}), Record(1235, le16(2)), Record(1238, nodes),
                              Record(1237, Concat({le16(500), le16(-600)})), Record(1242, hints),
                              Record(1520, records), Record(1232, {'o', 'l', 'd'}), Record(1999, {1}),
                              Record(1231, {})});
  OwnedList read;
  ASSERT_TRUE(ReadAll(bytes, read.list));
  const GLYPH& g = *read.list.data[0];
  ASSERT_EQ(g.nodeCount, 2);
  EXPECT_EQ(g.GetNode(0)->header, 0x8011);
  EXPECT_EQ(g.GetNode(1)->header, 0x0001) << "bits 8 to 11 are not kept";
  EXPECT_EQ(g.GetNode(0)->Point(2, 0, 1), SHORTPOINT(-3, 4));
  EXPECT_EQ(g.advance[1].x, -600);
  EXPECT_EQ(g.hints->horizontalHints->At(0)[1], SHINT(6, -20));
  EXPECT_EQ(g.hints->replaceTable.count, 1);
  EXPECT_STREQ(g.name, "old");
}

TEST(VfbGlyphRecords, BadOlderGroupsFailTheRead) {
  auto le16 = [](int32_t v) { return Bytes{uint8_t(v), uint8_t(uint32_t(v) >> 8)}; };
  // A begin record then a master count of one; every case below fails after this start or right at
  // it.
  const Bytes begin = Concat({Record(1236, {}), Record(1235, le16(1))});
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"first record a name", Concat({Record(1236, {}), Record(1232, {'a'}), Record(1231, {})})},
      {"three masters", Concat({Record(1236, {}), Record(1235, le16(3)), Record(1231, {})})},
      {"name of 41 bytes", Concat({begin, Record(1232, Bytes(41, 'n')), Record(1231, {})})},
      {"node of an unknown type", Concat({begin, Record(1238, Concat({le16(0x07), le16(1), le16(1)})),
                                          Record(1231, {})})},
      {"node cut short", Concat({begin, Record(1238, Concat({le16(0x23), le16(1), le16(1)})),
                                 Record(1231, {})})},
      {"hints not a whole number", Concat({begin, Record(1242, Bytes(6, 0)), Record(1231, {})})},
      {"components not a whole number", Concat({begin, Record(1251, Bytes(323, 0)), Record(1231, {})})},
      {"widths of the wrong size", Concat({begin, Record(1237, Bytes(4, 0)), Record(1231, {})})},
      {"outline of another master count",
       Concat({begin, Record(2002, Packed([](BYTESTREAM& s) { CONTOUR(2).Write(&s); })),
               Record(1231, {})})},
      {"no end record", begin},
  };
  for (const Case& c : cases) {
    OwnedList read;
    EXPECT_FALSE(ReadAll(c.bytes, read.list)) << c.what;
    // A failed older group adds no glyph to the list.
    EXPECT_EQ(read.list.count, 0) << c.what;
  }
}

}  // namespace
