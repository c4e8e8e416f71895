// The cmap table: the format 4 segment builder's goldens, the subtable
// writers, record order, and hostile subtables.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "formats/truetype/tt_cmap.h"
#include "formats/truetype/ttf.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads a big-endian 16-bit word at byte offset at. At32 joins two such words, high word first.
uint16_t At16(const Bytes& b, size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }
uint32_t At32(const Bytes& b, size_t at) { return (static_cast<uint32_t>(At16(b, at)) << 16) | At16(b, at + 2); }
// Appends the low 16 bits of v big-endian. Put32 appends the high half and then the low half, so
// Put32(b, 12) adds 00 00 00 0C.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}

// Collects count consecutive big-endian words starting at byte from, so one call reads a whole
// format 4 array.
std::vector<uint16_t> Words(const Bytes& b, size_t from, size_t count) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i < count; ++i) out.push_back(At16(b, from + 2 * i));
  return out;
}

// The cmap written by a font holding it.
Bytes Written(cmapTABLE& cmap) {
  // Writes into an in-memory file and copies out its first Length() bytes.
  TTF_FILE_RAM out(4096);
  cmap.Write(&out);
  return Bytes(out.GetData(), out.GetData() + out.Length());
}

// A cmap read over bytes.
struct ReadCmap {
  // Members initialize in declaration order, so bytes is moved in before file is built over
  // bytes.data(). Read failures show up in cmap.error.
  explicit ReadCmap(Bytes data) : bytes(std::move(data)), file(bytes.data(), static_cast<int32_t>(bytes.size())),
        cmap(nullptr, static_cast<int32_t>(bytes.size()), 0, 0) {
    cmap.Read(&file);
  }
  Bytes bytes;
  TTF_FILE_RAM file;
  cmapTABLE cmap;
};

Bytes OneSubtable(uint16_t platform, uint16_t encoding, const Bytes& subtable) {
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, platform);
  Put16(b, encoding);
  // The offset 12 is the 4-byte header plus the single 8-byte record, so the subtable starts right
  // after the record.
  Put32(b, 12);
  b.insert(b.end(), subtable.begin(), subtable.end());
  return b;
}

}  // namespace

TEST(TtCmap, Format4SegmentGoldens) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, std::vector<uint16_t>>> runs;  // first code, glyphs
    std::vector<uint16_t> ends, starts, deltas, offsets, glyphs;
  };
  std::vector<uint16_t> az;
  for (uint16_t g = 36; g <= 61; ++g) az.push_back(g);
  // "one delta run" maps 0x41..0x5A to 36..61, so its delta is 36 - 0x41 = -29 = 0xFFE3. In "no
  // runs", range offset 4 = 2 * 2 segments leads to the glyph array, and the 4..8 stretch stays in
  // that array. In "delta prefix split", 20..27 get a delta segment and segment 1 gets offset 2 *
  // (3 - 1) = 4.
  const std::vector<Case> cases = {
      {"one delta run", {{0x41, az}}, {0x5A, 0xFFFF}, {0x41, 0xFFFF}, {0xFFE3, 1}, {0, 0}, {}},
      {"no runs", {{0x20, {3, 9, 4, 5, 6, 7, 8, 2, 11, 10}}}, {0x29, 0xFFFF}, {0x20, 0xFFFF}, {0, 1}, {4, 0},
       {3, 9, 4, 5, 6, 7, 8, 2, 11, 10}},
      {"delta prefix split", {{0x30, {20, 21, 22, 23, 24, 25, 26, 27, 40, 7, 41, 9}}}, {0x37, 0x3B, 0xFFFF},
       {0x30, 0x38, 0xFFFF}, {static_cast<uint16_t>(20 - 0x30), 0, 1}, {0, 4, 0}, {40, 7, 41, 9}},
  };
  for (const Case& c : cases) {
    // Holds one glyph per 16-bit code. Codes never set stay 0 and appear in no expected segment.
    std::vector<uint16_t> codes(65536, 0);
    for (const auto& [first, glyphs] : c.runs)
      for (size_t i = 0; i < glyphs.size(); ++i) codes[first + i] = glyphs[i];
    Bytes body;
    ASSERT_TRUE(BuildFormat4(codes, body)) << c.what;
    // n counts the closing 0xFFFF segment too. The body starts at segCountX2, and a 2-byte pad
    // follows the end codes.
    const size_t n = c.ends.size();
    EXPECT_EQ(At16(body, 0), 2 * n) << c.what;
    EXPECT_EQ(Words(body, 8, n), c.ends) << c.what;
    EXPECT_EQ(Words(body, 8 + 2 * n + 2, n), c.starts) << c.what;
    EXPECT_EQ(Words(body, 8 + 4 * n + 2, n), c.deltas) << c.what;
    EXPECT_EQ(Words(body, 8 + 6 * n + 2, n), c.offsets) << c.what;
    EXPECT_EQ(Words(body, 8 + 8 * n + 2, c.glyphs.size()), c.glyphs) << c.what;
    // For the first case this is 8 + 16 + 2 + 0 = 26 bytes.
    EXPECT_EQ(body.size(), 8 + 8 * n + 2 + 2 * c.glyphs.size()) << c.what;
  }
  std::vector<uint16_t> single(65536, 0);
  for (uint16_t c = 0x41; c <= 0x5A; ++c) single[c] = static_cast<uint16_t>(c - 0x41 + 36);
  Bytes body;
  BuildFormat4(single, body);
  // Two segments give segCountX2 4, searchRange 4, entrySelector 1 and rangeShift 4 - 4 = 0.
  EXPECT_EQ(Words(body, 0, 4), (std::vector<uint16_t>{4, 4, 1, 0}));
}

TEST(TtCmap, WritersOfFormatsZeroSixAndTwelveAndRecordOrder) {
  cmapTABLE cmap(nullptr, 0, 0, 0);
  cmap.Reset();
  cmap.GetOrAddEncoding(3, 1, 4)->GlyphSlot(0x41) = 5;
  cmap.GetOrAddEncoding(1, 0, 0)->GlyphSlot(0x41) = 300;  // too big for a byte
  cmap.GetOrAddEncoding(0, 3, 6);                          // maps nothing
  cmap.GetOrAddEncoding(3, 20, 6)->GlyphSlot(7) = 1;
  TTcmapSubtable* wide = cmap.GetOrAddEncoding(3, 10, 12);
  // Each group maps code 2g to glyph g. The length checked below shows that all 6000 groups are
  // written.
  for (uint32_t g = 0; g < 6000; ++g) wide->groups.push_back({g * 2, g * 2, g});
  EXPECT_EQ(cmap.GetOrAddEncoding(3, 1, 6), nullptr);  // exists with another format
  const Bytes out = Written(cmap);
  ASSERT_EQ(At16(out, 2), 5);
  std::vector<std::pair<uint16_t, uint16_t>> order;
  std::map<std::pair<uint16_t, uint16_t>, uint32_t> where;
  // Encoding records start at byte 4 and take 8 bytes each: platform, encoding, then the 32-bit
  // subtable offset.
  for (int i = 0; i < 5; ++i) {
    order.emplace_back(At16(out, 4 + 8 * i), At16(out, 6 + 8 * i));
    where[order.back()] = At32(out, 8 + 8 * i);
  }
  // Records come out sorted by platform and then encoding, not in the order they were added.
  EXPECT_EQ(order, (std::vector<std::pair<uint16_t, uint16_t>>{{0, 3}, {1, 0}, {3, 1}, {3, 10}, {3, 20}}));
  const uint32_t mac = where[{1, 0}];
  // Format 0 glyph bytes follow a 6-byte header. Glyph 300 is written as 0.
  EXPECT_EQ(out[mac + 6 + 0x41], 0);
  const uint32_t empty = where[{0, 3}];
  // The empty format 6 is written with firstCode 0xFFFF and a single entry.
  EXPECT_EQ(At16(out, empty + 6), 0xFFFF);
  EXPECT_EQ(At16(out, empty + 8), 1);
  const uint32_t groups = where[{3, 10}];
  // The format 12 length is a 16-byte header plus 12 bytes per group: 16 + 12 * 6000 = 72016.
  EXPECT_EQ(At32(out, groups + 4), 72016u);
  // Read back: the mappings and the groups as written.
  ReadCmap back(out);
  ASSERT_EQ(back.cmap.error, 0);
  EXPECT_EQ(back.cmap.GlyphSlot(0x41, 3, 1), 5);
  EXPECT_EQ(back.cmap.GlyphSlot(7, 3, 20), 1);
  EXPECT_EQ(back.cmap.FindEncoding(3, 10)->groups, wide->groups);
  // The read-back format 12 keeps its mapping in groups, so the per-code slot for code 2 reads 0
  // even though the group maps it to glyph 1.
  EXPECT_EQ(back.cmap.FindEncoding(3, 10)->GlyphSlot(2), 0);  // format 12: scratch
  EXPECT_EQ(back.cmap.FindEncoding(1, 0)->GlyphSlot(256), 0);
}

TEST(TtCmap, Format2RoundTripsTwoByteCodes) {
  cmapTABLE cmap(nullptr, 0, 0, 0);
  TTcmapSubtable* s = cmap.GetOrAddEncoding(3, 2, 2);
  s->GlyphSlot(0x41) = 3;
  // 0x8140 and 0x81FF share high byte 0x81, while 0x41 is a single byte.
  s->GlyphSlot(0x8140) = 7;
  s->GlyphSlot(0x81FF) = 8;
  ReadCmap back(Written(cmap));
  ASSERT_EQ(back.cmap.error, 0);
  TTcmapSubtable* read = back.cmap.FindEncoding(3, 2);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->format, 2);
  EXPECT_EQ(read->codes, s->codes);
}

TEST(TtCmap, OverflowingFieldsAreRefusedNotWrapped) {
  // A format 6 subtable over all codes needs 131,082 bytes.
  cmapTABLE full6(nullptr, 0, 0, 0);
  TTcmapSubtable* s6 = full6.GetOrAddEncoding(3, 1, 6);
  s6->GlyphSlot(0) = 1;
  s6->GlyphSlot(0xFFFF) = 2;
  // The written bytes are dropped, and only the error set by the writer is checked.
  Written(full6);
  EXPECT_EQ(full6.error, TT_ERR_ARGUMENT);
  // Format 4 with every code mapped to alternating glyphs: no delta runs,
  // so the glyph array outgrows the 16-bit length.
  cmapTABLE full4(nullptr, 0, 0, 0);
  TTcmapSubtable* s4 = full4.GetOrAddEncoding(3, 1, 4);
  // Codes 1..0xFFFE would need 65534 glyph words, which is 131068 bytes.
  for (uint32_t c = 1; c < 0xFFFF; ++c) s4->GlyphSlot(c) = static_cast<uint16_t>(c % 2 ? 5 : 9);
  Written(full4);
  EXPECT_EQ(full4.error, TT_ERR_ARGUMENT);
}

TEST(TtCmap, HostileSubtables) {
  // Format 4 whose only segment is the final one: nothing mapped.
  Bytes only;
  // The words are format, length 24, language, segCountX2 2, three search words, end 0xFFFF, pad,
  // start 0xFFFF, delta 1 and offset 0. 0xFFFF + 1 wraps to glyph 0.
  for (uint32_t v : {4u, 24u, 0u, 2u, 2u, 0u, 0u, 0xFFFFu, 0u, 0xFFFFu, 1u, 0u}) Put16(only, v);
  // Format 4 whose glyph array lies past the table.
  Bytes past;
  // Segment 0 covers 0x41..0x50 with range offset 400. Counted from its word at byte 28, that
  // points to byte 428 of a 32-byte subtable.
  for (uint32_t v : {4u, 32u, 0u, 4u, 4u, 0u, 0u, 0x50u, 0xFFFFu, 0u, 0x41u, 0xFFFFu, 0u, 1u, 400u, 0u}) Put16(past, v);
  // Format 12 claiming a million groups.
  Bytes many;
  Put16(many, 12);
  Put16(many, 0);
  Put32(many, 28);
  Put32(many, 0);
  // The length of 28 leaves room for one 12-byte group after the 16-byte header.
  Put32(many, 1000000);
  Put32(many, 1);
  Put32(many, 2);
  Put32(many, 3);
  // Format 2 whose subheader 0 reaches past code 0xFFFF through firstCode.
  Bytes wrap;
  Put16(wrap, 2);
  Put16(wrap, 0);
  Put16(wrap, 0);
  // The key for high byte 255 is 8, which selects the second 8-byte subheader. Every other byte
  // selects subheader 0.
  for (int i = 0; i < 256; ++i) Put16(wrap, i == 255 ? 8 : 0);
  for (uint32_t v : {0u, 1u, 0u, 2u}) Put16(wrap, v);  // byte 0: code 0
  // Range offset 2 points from this word to the first of the 100 glyph words. Code 0xFFFF is entry
  // 255 - 200 = 55 there, which is glyph 9.
  for (uint32_t v : {200u, 100u, 0u, 2u}) Put16(wrap, v);  // byte 255: codes 0xFFC8...
  for (int i = 0; i < 100; ++i) Put16(wrap, 9);
  struct Case {
    const char* what;
    Bytes subtable;
    int32_t error;
    uint32_t code;
    uint16_t glyph;
  };
  const std::vector<Case> cases = {
      {"final segment only", only, 0, 0xFFFF, 0},
      {"glyph array past the table", past, TT_ERR_FORMAT, 0x41, 0},
      {"group count past the table", many, TT_ERR_FORMAT, 0, 0},
      {"format 2 codes stop at 0xFFFF", wrap, 0, 0xFFFF, 9},
  };
  for (const Case& c : cases) {
    // Each subtable sits alone under encoding (3,1).
    ReadCmap r(OneSubtable(3, 1, c.subtable));
    EXPECT_EQ(r.cmap.error, c.error) << c.what;
    if (c.error == 0) {
      EXPECT_EQ(r.cmap.GlyphSlot(c.code, 3, 1), c.glyph) << c.what;
    }
  }
}

TEST(TtCmap, RemoveGlyphRangeRenumbersArraysAndGroups) {
  cmapTABLE cmap(nullptr, 0, 0, 0);
  TTcmapSubtable* s = cmap.GetOrAddEncoding(3, 1, 4);
  s->GlyphSlot(0x41) = 2;
  s->GlyphSlot(0x42) = 5;
  s->GlyphSlot(0x43) = 9;
  TTcmapSubtable* only = cmap.GetOrAddEncoding(1, 0, 0);
  only->GlyphSlot(1) = 4;
  TTcmapSubtable* wide = cmap.GetOrAddEncoding(3, 10, 12);
  wide->groups = {{0x10000, 0x10009, 1}};  // glyphs 1 .. 10
  // The range is half-open: glyphs 4, 5 and 6 go, and later glyphs shift down by 3.
  cmap.RemoveGlyphRange(4, 7);
  EXPECT_EQ(s->GlyphSlot(0x41), 2);
  EXPECT_EQ(s->GlyphSlot(0x42), 0);
  // Glyph 9 becomes 9 - 3 = 6.
  EXPECT_EQ(s->GlyphSlot(0x43), 6);
  // The format 0 subtable's only mapping was glyph 4.
  EXPECT_EQ(cmap.FindEncoding(1, 0), nullptr);  // emptied, removed
  // Codes 0x10003..0x10005 (glyphs 4..6) drop out. 0x10006..0x10009 (glyphs 7..10) now start at
  // glyph 4.
  EXPECT_EQ(wide->groups, (std::vector<TT_CMAP_GROUP>{{0x10000, 0x10002, 1}, {0x10006, 0x10009, 4}}));
}
