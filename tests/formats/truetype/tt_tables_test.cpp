// Table objects, the sfnt container and the table classes, over small fonts
// built byte by byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "formats/truetype/tt_device.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_kinds.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/tt_post.h"
#include "formats/truetype/ttf.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits of v, high byte first; Put32 below is two such words, high half first.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}
// Reads a big-endian value from raw bytes; the caller keeps p[0] to p[3] inside the buffer.
uint32_t Get32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (p[2] << 8) | p[3];
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// An sfnt file of the given tables (tag -> bytes), entries in the given
// order, each table 4-aligned.
Bytes MakeFont(const std::vector<std::pair<std::string, Bytes>>& tables) {
  Bytes out;
  Put32(out, 0x00010000);
  Put16(out, static_cast<uint32_t>(tables.size()));
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, 0);
  // Data begins right after the header and the 16-byte entries.
  size_t at = 12 + 16 * tables.size();
  Bytes body;
  for (const auto& [tag, data] : tables) {
    out.insert(out.end(), tag.begin(), tag.end());
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(at + body.size()));
    Put32(out, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    while (body.size() % 4) body.push_back(0);
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Version 0.5 carries only version and numGlyphs, 6 bytes; any other version gets the 13 further
// words of a version 1 table, 32 bytes in all, with the fifth of them, maxZones, set to 1.
Bytes MaxpBytes(uint16_t glyphs, uint32_t version = 0x00010000) {
  Bytes b;
  Put32(b, version);
  Put16(b, glyphs);
  if (version != 0x00005000)
    for (int i = 0; i < 13; ++i) Put16(b, i == 4 ? 1 : 0);
  return b;
}

// A 54-byte head with zero dates and box, lowestRecPPEM 9, fontDirectionHint 2 and the given
// indexToLocFormat at byte 50.
Bytes HeadBytes(int16_t locFormat, uint16_t upm = 1000) {
  Bytes b;
  Put32(b, 0x00010000);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0x5F0F3CF5);
  Put16(b, 0);
  Put16(b, upm);
  for (int i = 0; i < 4; ++i) Put32(b, 0);
  for (int i = 0; i < 4; ++i) Put16(b, 0);
  Put16(b, 0);
  Put16(b, 9);
  Put16(b, 2);
  Put16(b, static_cast<uint16_t>(locFormat));
  Put16(b, 0);
  return b;
}

// numberOfHMetrics follows the version and 15 zero words, at byte 34, where later tests read it
// back.
Bytes HheaBytes(uint16_t metrics) {
  Bytes b;
  Put32(b, 0x00010000);
  for (int i = 0; i < 15; ++i) Put16(b, 0);
  Put16(b, metrics);
  return b;
}

// A simple glyph body: one contour of the given points (all on-curve),
// flags packed one per point without repeats, coordinates as words.
Bytes SimpleGlyph(const std::vector<std::pair<int16_t, int16_t>>& pts, std::vector<uint16_t> ends = {}) {
  Bytes b;
  // An empty ends list means one contour ending at the last point; pts must then not be empty.
  if (ends.empty()) ends = {static_cast<uint16_t>(pts.size() - 1)};
  Put16(b, static_cast<uint32_t>(ends.size()));
  for (int i = 0; i < 4; ++i) Put16(b, 0);
  for (uint16_t e : ends) Put16(b, e);
  Put16(b, 0);
  // Flag 0x01 alone marks an on-curve point whose x and y deltas are full signed words.
  for (size_t i = 0; i < pts.size(); ++i) b.push_back(0x01);
  int16_t px = 0, py = 0;
  for (auto& p : pts) {
    // Coordinates are stored as deltas from the previous point, starting at (0, 0): points (0,0),
    // (10,0), (10,10) give x deltas 0, 10, 0.
    Put16(b, static_cast<uint16_t>(p.first - px));
    px = p.first;
  }
  for (auto& p : pts) {
    Put16(b, static_cast<uint16_t>(p.second - py));
    py = p.second;
  }
  while (b.size() % 2) b.push_back(0);
  // Three points in one contour give 10 + 2 + 2 + 3 + 12 = 29 bytes, padded to 30.
  return b;
}

// A font of the given glyph bodies with long loca, head, maxp, hhea and an
// hmtx of one metric per glyph.
Bytes GlyphFont(const std::vector<Bytes>& glyphs, std::vector<std::pair<std::string, Bytes>> extra = {}) {
  Bytes glyf, loca, hmtx;
  // Long loca starts at 0 and each later entry is the end of one glyph, so an empty body makes a
  // zero-length glyph.
  Put32(loca, 0);
  for (const auto& g : glyphs) {
    glyf.insert(glyf.end(), g.begin(), g.end());
    Put32(loca, static_cast<uint32_t>(glyf.size()));
    // Every glyph gets advance 500 and bearing 0, and hhea below counts one long metric per glyph.
    Put16(hmtx, 500);
    Put16(hmtx, 0);
  }
  std::vector<std::pair<std::string, Bytes>> tables = {
      {"head", HeadBytes(1)}, {"maxp", MaxpBytes(static_cast<uint16_t>(glyphs.size()))},
      {"hhea", HheaBytes(static_cast<uint16_t>(glyphs.size()))}, {"hmtx", hmtx}, {"loca", loca}, {"glyf", glyf}};
  // Extra tables follow glyf both in the directory and in the data.
  tables.insert(tables.end(), extra.begin(), extra.end());
  return MakeFont(tables);
}

// A read font over bytes held for its lifetime.
struct ReadFont {
  // Members are built in declaration order, so bytes is filled before file points into it and
  // before font exists; the outcome of Read is left in font.error and font.readError for the tests
  // to inspect.
  explicit ReadFont(Bytes data, uint32_t options = 0) : bytes(std::move(data)), file(bytes.data(), static_cast<int32_t>(bytes.size())), font(options) {
    font.Read(&file);
  }
  Bytes bytes;
  TTF_FILE_RAM file;
  TTF font;
};

Bytes WriteFont(TTF& font) {
  // The stream is given a size of 4096; Write's result is not checked here, so callers look at
  // font.error.
  TTF_FILE_RAM out(4096);
  font.Write(&out);
  return Bytes(out.GetData(), out.GetData() + out.Length());
}

// A table's bytes in a written font.
Bytes TableOf(const Bytes& font, const char* tag) {
  // The table count is at byte 4 and the 16-byte entries start at byte 12; the slice uses the
  // recorded length, so padding is excluded, and an absent tag yields an empty vector.
  const uint16_t n = Get16(&font[4]);
  for (uint16_t i = 0; i < n; ++i) {
    const uint8_t* entry = &font[12 + 16 * i];
    if (std::memcmp(entry, tag, 4) == 0) {
      const uint32_t off = Get32(entry + 8), len = Get32(entry + 12);
      return Bytes(font.begin() + off, font.begin() + off + len);
    }
  }
  return {};
}

// A table object read over a stream holding just its bytes.
template <typename T>
struct Standalone {
  // The table gets no owning font and a length equal to the whole buffer, reads itself in the
  // constructor, and reports the outcome in its error field.
  explicit Standalone(Bytes data) : bytes(std::move(data)), file(bytes.data(), static_cast<int32_t>(bytes.size())),
        table(nullptr, static_cast<int32_t>(bytes.size()), 0, 0) {
    table.Read(&file);
  }
  Bytes bytes;
  TTF_FILE_RAM file;
  T table;
};

}  // namespace

// ---- value transfer, checksums, object tree

TEST(TtStreamed, ReadsBigEndianValuesOfEachSize) {
  const Bytes data = {0x12, 0x34, 0x56, 0x78, 1, 2, 3, 4, 5, 6, 7, 8};
  TTF_FILE_RAM file(data.data(), static_cast<int32_t>(data.size()));
  TTStreamed s;
  s.readStream = &file;
  uint16_t two[2];
  // ReadValues takes an element size and a count and returns how many elements it read, each
  // converted from big-endian.
  ASSERT_EQ(s.ReadValues(two, 2, 2), 2);
  EXPECT_EQ(two[0], 0x1234);
  EXPECT_EQ(two[1], 0x5678);
  file.Seek(0, kTtfSeekSet);
  uint32_t one;
  // After the seek back to 0, one 4-byte read takes bytes 0 to 3 and the 8-byte read continues
  // from byte 4.
  ASSERT_EQ(s.ReadValues(&one, 4, 1), 1);
  EXPECT_EQ(one, 0x12345678u);
  uint64_t date;
  ASSERT_EQ(s.ReadValues(&date, 8, 1), 1);
  EXPECT_EQ(date, 0x0102030405060708ull);
  EXPECT_EQ(s.error, 0);
}

TEST(TtStreamed, ShortReadsOfAnySizeFailWithFormat) {
  const Bytes data = {1, 2, 3, 4, 5};
  for (int32_t size : {2, 3, 8}) {
    // The stream is told it holds 4 bytes though the vector has 5; reads of 3 × 2, 2 × 3 and 2 × 8
    // bytes all pass that end.
    TTF_FILE_RAM file(data.data(), 4);
    TTStreamed s;
    s.readStream = &file;
    uint8_t out[16];
    // A read that cannot be completed returns 0, not a partial count, whatever the element size.
    EXPECT_EQ(s.ReadValues(out, size, size == 2 ? 3 : 2), 0) << size;
    EXPECT_EQ(s.error, TT_ERR_FORMAT) << size;
  }
}

TEST(TtStreamed, ReadsStopAtTheFenceOfTheEntry) {
  const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
  TTF_FILE_RAM file(data.data(), 8);
  TTStreamed s;
  s.readStream = &file;
  // The fence at 4 limits reads even though the stream holds 8 bytes: the first four bytes read,
  // the fifth fails.
  s.SetReadEnd(4);
  uint32_t v;
  EXPECT_EQ(s.ReadValues(&v, 4, 1), 1);
  EXPECT_EQ(s.ReadValues(&v, 1, 1), 0);
  EXPECT_EQ(s.error, TT_ERR_FORMAT);
}

TEST(TtStreamed, WritesBigEndianAndAChildUsesItsOwnersStream) {
  TTF_FILE_RAM out(64);
  TTStreamed parent;
  parent.writeStream = &out;
  auto child = std::make_unique<TTStreamed>();
  TTStreamed* c = child.get();
  parent.Append(std::move(child));
  // The child never got a write stream of its own, yet its word lands in the parent's stream once
  // it is appended.
  c->Write32(0x00010000u);
  ASSERT_EQ(out.Length(), 4);
  EXPECT_EQ(Bytes(out.GetData(), out.GetData() + 4), (Bytes{0, 1, 0, 0}));
}

TEST(TtTable, ChecksumCoversThePadding) {
  TTF_FILE_RAM out(64);
  const Bytes data = {1, 2, 3, 4, 5, 0, 0, 0};
  out.Write(data.data(), 8);
  TTF_TABLE table("test", nullptr, 5, 0, 0);
  table.writeStream = &out;
  table.offset = 0;
  table.length = 5;
  // The sum runs over the padded 8 bytes although the length is 5: 0x01020304 + 0x05000000 =
  // 0x06020304.
  EXPECT_EQ(table.ComputeChecksum(), 0x06020304u);
}

TEST(TtTable, ZeroLengthIsLoadedAndAnUnreadTableWritesNothing) {
  TTF_TABLE empty("abcd", nullptr, 0, 0, 0);
  // A table of length 0 counts as loaded from construction, since there is nothing to read.
  EXPECT_TRUE(empty.loaded);
  TTF_FILE_RAM out(64);
  TTF_TABLE unread("abcd", nullptr, 10, 0, 0);
  unread.raw.assign(10, 7);
  unread.rawSize = 10;
  // Raw bytes assigned by hand, without a read or SetRawData, are not written: the stream stays
  // empty.
  unread.Write(&out);
  EXPECT_EQ(out.Length(), 0);
}

TEST(TtObject, CloneCopiesChildrenAndRangeRemovalsCheckBounds) {
  TTObject root;
  for (int i = 0; i < 3; ++i) root.Append(std::make_unique<TTObject>());
  auto copy = root.Clone();
  EXPECT_EQ(copy->GetChildCount(), 3);
  EXPECT_EQ(root.GetChildCount(), 3);
  // The copied children belong to the copy, not to root.
  EXPECT_EQ(copy->GetChild(0)->GetOwner(), copy.get());
  root.RemoveChildren(2, 1);
  root.RemoveChild(3);
  // Both removals fall outside the children and leave all three in place.
  EXPECT_EQ(root.GetChildCount(), 3);
}

// ---- reference tables

TEST(TtKinds, TagsEncodingsRangesAndLanguages) {
  // Kinds run from 0 below 31; indexes outside that give no tag.
  EXPECT_EQ(GetTableTag(-1), nullptr);
  EXPECT_EQ(GetTableTag(31), nullptr);
  EXPECT_EQ(FindTableEntry(TagValue("kern"), GetTableTag), 22);
  // A tag with no kind of its own gives -1.
  EXPECT_EQ(FindTableEntry(TagValue("DSIG"), GetTableTag), -1);
  struct Case {
    uint16_t platform, encoding;
    int32_t row, format;
  };
  // Each case is a platform and encoding pair, the row expected in the encoding table and that
  // row's default subtable format; the pair 3, 7 has no row.
  for (const Case& c : {Case{3, 10, 47, 12}, Case{3, 1, 41, 4}, Case{1, 0, 4, 0}, Case{3, 7, -1, -1}}) {
    EXPECT_EQ(FindCmapEncoding(c.platform, c.encoding), c.row);
    if (c.row >= 0) {
      EXPECT_EQ(GetCmapEncoding(c.row)->defaultFormat, c.format);
    }
  }
  int32_t rows = 0;
  while (GetUnicodeRange(rows) && !(GetUnicodeRange(rows)->bit & 0x8000)) ++rows;
  EXPECT_EQ(rows, 94);
  auto rowOf = [](uint32_t cp) {
    // The first row whose first to last range holds the code point wins.
    for (int32_t r = 0; GetUnicodeRange(r); ++r)
      if (cp >= GetUnicodeRange(r)->first && cp <= GetUnicodeRange(r)->last) return r;
    return -1;
  };
  EXPECT_EQ(rowOf(0x4E00), 54);
  EXPECT_EQ(GetUnicodeRange(54)->bit, 59);
  EXPECT_EQ(rowOf(0x2800), 83);
  EXPECT_EQ(GetNameLanguage(0)->languageID, 0);
  EXPECT_STREQ(GetNameLanguage(0)->languageName, "English");
  EXPECT_EQ(GetNameLanguage(180)->languageID, 0x0409);
  // Index 323 lies past the language list.
  EXPECT_EQ(GetNameLanguage(323), nullptr);
}

// ---- container

TEST(TtContainer, SearchRangeFollowsTheTableCount) {
  // The expected header follows the sfnt rule: searchRange is 16 times the largest power of two
  // not above n, entrySelector its base-2 log, rangeShift 16n minus searchRange; for 17 tables
  // that is 256, 4 and 272 - 256 = 16.
  struct Case {
    int n;
    uint16_t range, selector, shift;
  };
  for (const Case& c : {Case{1, 16, 0, 0}, Case{3, 32, 1, 16}, Case{4, 64, 2, 0}, Case{17, 256, 4, 16}}) {
    TTF font;
    // Every default table is removed first so the font holds only the test tables.
    for (int kind = 0; kind < TT_KIND_COUNT; ++kind) font.RemoveTable(kind);
    for (int i = 0; i < c.n; ++i) {
      // Tags t000, t001 and so on keep the n tags distinct.
      const char tag[4] = {'t', static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                           static_cast<char>('0' + i % 10)};
      auto table = std::make_unique<TTF_TABLE>(tag, &font, 0, 0, 0);
      const uint8_t byte = 1;
      // One byte of raw data gives each table something to write.
      table->SetRawData(&byte, 1);
      font.Append(std::move(table));
    }
    const Bytes out = WriteFont(font);
    EXPECT_EQ(Get16(&out[4]), c.n);
    EXPECT_EQ(Get16(&out[6]), c.range) << c.n;
    EXPECT_EQ(Get16(&out[8]), c.selector) << c.n;
    EXPECT_EQ(Get16(&out[10]), c.shift) << c.n;
  }
}

TEST(TtContainer, DirectorySortedByTagDataInWritingOrderPaddedWithZeros) {
  TTF font;
  for (const char* tag : {"zzzz", "GSUB", "DSIG", "mort"}) {
    auto table = std::make_unique<TTF_TABLE>(tag, &font, 0, 0, 0);
    const Bytes data = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    table->SetRawData(data.data(), 5);
    font.Append(std::move(table));
  }
  const Bytes out = WriteFont(font);
  const uint16_t n = Get16(&out[4]);
  // A new TTF already holds ten tables, so the four added make 14 entries.
  ASSERT_EQ(n, 14);
  std::vector<std::string> tags;
  std::map<std::string, std::pair<uint32_t, uint32_t>> where;
  for (uint16_t i = 0; i < n; ++i) {
    const uint8_t* e = &out[12 + 16 * i];
    std::string tag(reinterpret_cast<const char*>(e), 4);
    tags.push_back(tag);
    where[tag] = {Get32(e + 8), Get32(e + 12)};
    EXPECT_EQ(Get32(e + 8) % 4, 0u) << tag;
  }
  // Entries are sorted by raw tag bytes, where uppercase sorts before lowercase, so DSIG comes
  // first.
  EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
  EXPECT_EQ(tags.front(), "DSIG");
  // Data order: head first, 'zzzz' (unlisted) last; DSIG before GSUB.
  EXPECT_LT(where["head"].first, where["hhea"].first);
  EXPECT_LT(where["DSIG"].first, where["GSUB"].first);
  EXPECT_LT(where["GSUB"].first, where["mort"].first);
  for (const auto& [tag, place] : where)
    if (tag != "zzzz") {
      EXPECT_LT(place.first, where["zzzz"].first) << tag;
    }
  const auto [offset, length] = where["mort"];
  EXPECT_EQ(length, 5u);
  // The three bytes after mort's five are zero padding up to the next 4-byte boundary.
  EXPECT_EQ(Bytes(out.begin() + offset + 5, out.begin() + offset + 8), (Bytes{0, 0, 0}));
  // The whole file sums to the magic value.
  uint32_t sum = 0;
  // Adding every 4-byte word of the file must give 0xB1B0AFBA, the sfnt whole-font checksum
  // target; the padding keeps the length a multiple of 4.
  for (size_t i = 0; i + 3 < out.size(); i += 4) sum += Get32(&out[i]);
  EXPECT_EQ(sum, 0xB1B0AFBAu);
}

TEST(TtContainer, BadDirectoriesFailWithFormatAndKeepTheDefaults) {
  Bytes noMaxp = MakeFont({{"head", HeadBytes(1)}});
  // numTables is forced to 0 after the build.
  Bytes zero = MakeFont({{"maxp", MaxpBytes(0)}});
  zero[4] = 0;
  zero[5] = 0;
  Bytes many = MakeFont({{"maxp", MaxpBytes(0)}});
  // numTables becomes 0x0401, one more than the 1024 this reader accepts.
  many[4] = 0x04;
  many[5] = 0x01;  // 1025
  Bytes cut = MakeFont({{"maxp", MaxpBytes(0)}, {"head", HeadBytes(1)}});
  // The file is cut to 36 bytes, before the directory it announces is complete.
  cut.resize(12 + 16 + 8);  // inside the first entry
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t code;
    int64_t offset;
  } cases[] = {
      {"no maxp", noMaxp, kReadErrorNotThisFormat, 0},
      {"no tables", zero, kReadErrorNotThisFormat, 0},
      {"1025 tables", many, kReadErrorNotThisFormat, 0},
      {"12-byte header", Bytes(cut.begin(), cut.begin() + 12), kReadErrorCut, 12},
      {"cut directory", cut, kReadErrorCut, 36},
      {"empty", Bytes(), kReadErrorNotThisFormat, 0},
      {"text", Bytes(20, 'r'), kReadErrorNotThisFormat, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadFont f(c.bytes);
    // In every case the directory is refused as a whole and the failure is reported against the
    // file, not a table.
    EXPECT_EQ(f.font.error, TT_ERR_FORMAT);
    EXPECT_FALSE(f.font.DirectoryRead());
    EXPECT_EQ(f.font.readError.code, c.code);
    EXPECT_EQ(f.font.readError.part, kReadPartFile);
    EXPECT_EQ(f.font.readError.offset, c.offset);
    // A refused file still leaves the ten default tables, hmtx among them.
    EXPECT_NE(f.font.GetTable(TT_KIND_hmtx), nullptr);
    EXPECT_EQ(f.font.GetChildCount(), 10);
  }
}

TEST(TtContainer, AnEntryPastTheFileFailsOnlyItsTable) {
  // zzzz's length reaches past the end: the directory reads, maxp reads,
  // and zzzz fails alone, as cut where the file ends.
  Bytes past = MakeFont({{"maxp", MaxpBytes(0)}, {"zzzz", Bytes(8, 1)}});
  // Byte 12 + 16 + 12 is the high byte of the second entry's length, so zzzz claims at least
  // 0x7F000000 bytes.
  past[12 + 16 + 12] = 0x7F;  // zzzz's length, high byte
  ReadFont f(past);
  EXPECT_TRUE(f.font.DirectoryRead());
  EXPECT_EQ(f.font.error, TT_ERR_FORMAT);
  ASSERT_NE(f.font.GetTable(TT_KIND_maxp), nullptr);
  EXPECT_EQ(f.font.GetTable(TT_KIND_maxp)->error, TT_ERR_NONE);
  EXPECT_EQ(f.font.GetTable(TT_KIND_maxp)->state, TT_STATE_READ);
  ASSERT_EQ(f.font.GetRawTables().size(), 1u);
  // GetRawTables lists child indexes of tables kept without a parser of their own; zzzz is the
  // only one.
  const auto* zzzz = static_cast<const TTF_TABLE*>(f.font.GetChild(f.font.GetRawTables()[0]));
  EXPECT_EQ(zzzz->error, TT_ERR_FORMAT);
  EXPECT_EQ(zzzz->readError.code, kReadErrorCut);
  EXPECT_EQ(zzzz->readError.part, kReadPartTable);
  EXPECT_EQ(uint32_t(zzzz->readError.record), TagValue("zzzz"));
  // The cut is reported at the end of the file.
  EXPECT_EQ(zzzz->readError.offset, int64_t(past.size()));
  // The font's own error record names the same table as zzzz's.
  EXPECT_EQ(f.font.readError.record, zzzz->readError.record);
}

TEST(TtContainer, KindsOfOldAndDroppedTags) {
  // Apple's bitmap tables, empty: a version, and a version with no sizes.
  const Bytes bdat = {0, 2, 0, 0}, bloc = {0, 2, 0, 0, 0, 0, 0, 0};
  ReadFont f(MakeFont({{"maxp", MaxpBytes(0)}, {"bdat", bdat}, {"bloc", bloc},
                       {"bhed", HeadBytes(0)}, {";abc", Bytes(4, 3)}, {"GPOS", Bytes(6, 4)}, {"mort", Bytes(3, 5)}}));
  // A font without head still reads without error here.
  ASSERT_EQ(f.font.error, 0);
  ASSERT_NE(f.font.GetTable(TT_KIND_EBDT), nullptr);
  // The bitmap tables are filed under the EBDT and EBLC kinds but keep their own tags.
  EXPECT_EQ(std::string(f.font.GetTable(TT_KIND_EBDT)->tag, 4), "bdat");
  EXPECT_EQ(std::string(f.font.GetTable(TT_KIND_EBLC)->tag, 4), "bloc");
  // bhed and ;abc are dropped: only maxp, the two bitmap tables and the two raw tables remain.
  EXPECT_EQ(f.font.GetTable(TT_KIND_bhed), nullptr);
  EXPECT_EQ(f.font.GetChildCount(), 5);  // maxp, bdat, bloc, GPOS, mort
  EXPECT_EQ(f.font.GetRawTables().size(), 2u);
  // 31 lies past the last kind, so no table is found.
  EXPECT_EQ(f.font.GetTable(31), nullptr);
  const Bytes out = WriteFont(f.font);
  // Raw tables are written back byte for byte.
  EXPECT_EQ(TableOf(out, "GPOS"), Bytes(6, 4));
  EXPECT_EQ(TableOf(out, "mort"), Bytes(3, 5));
}

TEST(TtContainer, RemoveTableKeepsTheOtherKindsFindable) {
  TTF font;
  font.RemoveTable(TT_KIND_hmtx);
  for (int kind : {TT_KIND_head, TT_KIND_maxp, TT_KIND_OS2, TT_KIND_name, TT_KIND_glyf, TT_KIND_post, TT_KIND_loca,
                   TT_KIND_cmap, TT_KIND_hhea}) {
    ASSERT_NE(font.GetTable(kind), nullptr) << kind;
    // Removing hmtx leaves each other kind at its slot, found again from its tag.
    EXPECT_EQ(FindTableEntry(font.GetTable(kind)->GetTag(), GetTableTag), kind);
  }
  EXPECT_EQ(font.GetTable(TT_KIND_hmtx), nullptr);
  // A glyph index equal to the count lies past the end and gives null.
  EXPECT_EQ(font.GetGlyph(font.GetGlyphCount()), nullptr);
}

class TtExtract : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, giving a fresh directory for each test.
    char pattern[] = "/tmp/tt_extract_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    path = dir + "/font.~fv";
  }
  void TearDown() override {
    std::remove(path.c_str());
    std::remove((dir + "/target").c_str());
    // rmdir only succeeds once the two files above are gone.
    rmdir(dir.c_str());
  }
  // Reads a whole file as bytes; a missing file gives an empty string.
  static std::string Slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir, path;
};

TEST_F(TtExtract, WritesThePayloadAndCutsAnOlderLongerFile) {
  Bytes payload(10000);
  // Payload bytes follow i * 7 modulo 256, so a shifted or cut copy would not match.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
  { std::ofstream(path, std::ios::binary) << std::string(20000, 'x'); }
  Bytes bytes = MakeFont({{"maxp", MaxpBytes(0)}, {"QVVF", payload}});
  TTF_FILE_RAM file(bytes.data(), static_cast<int32_t>(bytes.size()));
  TTF font;
  // 1 means the table's bytes were written to the path.
  ASSERT_EQ(font.ExtractSourceTable(&file, path.c_str()), 1);
  EXPECT_EQ(Slurp(path), std::string(payload.begin(), payload.end()));
}

TEST_F(TtExtract, NoTableNoFileAndNoSymbolicLinkFollowed) {
  Bytes bytes = MakeFont({{"maxp", MaxpBytes(0)}});
  TTF_FILE_RAM file(bytes.data(), static_cast<int32_t>(bytes.size()));
  TTF font;
  EXPECT_EQ(font.ExtractSourceTable(&file, path.c_str()), 0);
  // With no table to extract, no file is created.
  EXPECT_NE(access(path.c_str(), F_OK), 0);

  { std::ofstream(dir + "/target") << "keep"; }
  // The path is now a symbolic link to a file that must stay untouched.
  ASSERT_EQ(symlink((dir + "/target").c_str(), path.c_str()), 0);
  Bytes withTable = MakeFont({{"maxp", MaxpBytes(0)}, {"QVVF", Bytes(10, 1)}});
  TTF_FILE_RAM file2(withTable.data(), static_cast<int32_t>(withTable.size()));
  TTF font2;
  // Extraction refuses the linked path and returns 0, leaving the target's text as it was.
  EXPECT_EQ(font2.ExtractSourceTable(&file2, path.c_str()), 0);
  EXPECT_EQ(Slurp(dir + "/target"), "keep");
}

// ---- metric tables

TEST(TtMetrics, DefaultHeadRoundTripsAndHheaScalesWithTheEm) {
  TTF font;
  // This pointer belongs to the original font and is changed only after the write, so the
  // read-back values are the defaults.
  auto* head = static_cast<headTABLE*>(font.GetHead());
  const Bytes out = WriteFont(font);
  ReadFont back(out);
  ASSERT_EQ(back.font.error, 0);
  auto* read = static_cast<headTABLE*>(back.font.GetHead());
  EXPECT_EQ(read->magicNumber, 0x5F0F3CF5u);
  EXPECT_EQ(read->unitsPerEm, 2048);
  EXPECT_EQ(read->lowestRecPPEM, 9);
  EXPECT_EQ(read->fontDirectionHint, 2);
  // Writing loca also sets head's indexToLocFormat, which is why the read copy shows 0.
  EXPECT_EQ(read->indexToLocFormat, 0);  // the empty loca chose the short form
  head->unitsPerEm = 1000;
  auto* hhea = static_cast<hheaTABLE*>(font.GetTable(TT_KIND_hhea));
  // Reset derives hhea from head's em, here 1000: 750 ascender, -170 descender and 30 line gap.
  hhea->Reset();
  EXPECT_EQ(hhea->ascender, 750);
  EXPECT_EQ(hhea->descender, -170);
  EXPECT_EQ(hhea->lineGap, 30);
}

TEST(TtMetrics, HmtxRepeatsTheLastAdvanceAndAShortTableRepairs) {
  auto build = [](Bytes hmtx, uint16_t metrics) {
    Bytes glyphs = GlyphFont({{}, {}, {}, {}});
    ReadFont probe(glyphs);
    // loca is 20 zero bytes, five long entries of 0, so all four glyphs are empty.
    return MakeFont({{"head", HeadBytes(1)}, {"maxp", MaxpBytes(4)}, {"hhea", HheaBytes(metrics)}, {"hmtx", hmtx},
                     {"loca", Bytes(20, 0)}, {"glyf", {}}});
  };
  Bytes full;
  // Two long metrics (500, 1) and (600, 2), then bare bearings 3 and 4 for glyphs 2 and 3.
  for (uint16_t v : {500, 1, 600, 2, 3, 4}) Put16(full, v);
  ReadFont f(build(full, 2));
  ASSERT_EQ(f.font.error, 0);
  std::vector<int> advances, bearings;
  for (int i = 0; i < 4; ++i) {
    advances.push_back(f.font.GetGlyph(i)->advanceWidth);
    bearings.push_back(f.font.GetGlyph(i)->leftSideBearing);
  }
  EXPECT_EQ(advances, (std::vector<int>{500, 600, 600, 600}));
  EXPECT_EQ(bearings, (std::vector<int>{1, 2, 3, 4}));
  // Cut after the second metric: the rest repeat 600 with bearing 0.
  ReadFont cut(build(Bytes(full.begin(), full.begin() + 8), 2));
  ASSERT_EQ(cut.font.error, 0);
  EXPECT_EQ(cut.font.GetGlyph(3)->advanceWidth, 600);
  EXPECT_EQ(cut.font.GetGlyph(3)->leftSideBearing, 0);
  // Written: one metric per glyph, and hhea says so in the file.
  const Bytes out = WriteFont(f.font);
  // 4 glyphs × 4 bytes: the writer does not fold the repeated advances.
  EXPECT_EQ(TableOf(out, "hmtx").size(), 16u);
  // numberOfHMetrics at byte 34 follows what was written.
  EXPECT_EQ(Get16(&TableOf(out, "hhea")[34]), 4);
}

TEST(TtMetrics, VmtxReadsLongMetricsAndWritesThemFolded) {
  Bytes vhea;
  // Version 1.1 of vhea, with numOfLongVerMetrics 2 at byte 34.
  Put32(vhea, 0x00011000);
  for (int i = 0; i < 15; ++i) Put16(vhea, 0);
  Put16(vhea, 2);
  Bytes vmtx;
  for (uint16_t v : {1000, 10, 900, 20, 30, 40}) Put16(vmtx, v);
  ReadFont f(GlyphFont({{}, {}, {}, {}}, {{"vhea", vhea}, {"vmtx", vmtx}}));
  ASSERT_EQ(f.font.error, 0);
  std::vector<int> heights, bearings;
  for (int i = 0; i < 4; ++i) {
    heights.push_back(f.font.GetGlyph(i)->advanceHeight);
    bearings.push_back(f.font.GetGlyph(i)->topSideBearing);
  }
  EXPECT_EQ(heights, (std::vector<int>{1000, 900, 900, 900}));
  EXPECT_EQ(bearings, (std::vector<int>{10, 20, 30, 40}));
  const Bytes out = WriteFont(f.font);
  EXPECT_EQ(Get16(&TableOf(out, "vhea")[34]), 2);  // written again in place
  // The repeated height 900 stays folded into short entries, so the written vmtx equals the one
  // read.
  EXPECT_EQ(TableOf(out, "vmtx"), vmtx);
}

TEST(TtMetrics, LocaReadStopsAtADecreaseOrAnOffsetPastGlyf) {
  struct Case {
    std::vector<uint32_t> entries;
    std::vector<std::pair<int, int>> placed;  // offset, length per glyph
  };
  const std::vector<Case> cases = {
      {{0, 100, 100, 40}, {{0, 100}, {100, 0}, {100, 0}}},
      {{0, 100, 5000, 5000}, {{0, 100}, {0, 0}, {0, 0}}},  // 5000 lies past the 200-byte glyf
      {{0, 100}, {{0, 100}, {0, 0}, {0, 0}}},              // loca too short for three glyphs
  };
  for (const Case& c : cases) {
    Bytes loca;
    for (uint32_t e : c.entries) Put32(loca, e);
    Bytes bytes = MakeFont({{"head", HeadBytes(1)}, {"maxp", MaxpBytes(3)}, {"loca", loca}, {"glyf", Bytes(200, 0)}});
    TTF_FILE_RAM file(bytes.data(), static_cast<int32_t>(bytes.size()));
    TTF font;
    font.ReadDirectory(&file, 0);
    // Only head, maxp and loca are parsed, loca last, since it uses head's offset format and
    // maxp's glyph count.
    for (int kind : {TT_KIND_head, TT_KIND_maxp, TT_KIND_loca}) font.ParseTable(kind);
    ASSERT_EQ(font.error, 0);
    for (int i = 0; i < 3; ++i) {
      // Case one: the drop from 100 to 40 stops placement, so glyph 2 gets offset 100 and length
      // 0; past the stop glyphs keep offset 0 and length 0.
      EXPECT_EQ(font.GetGlyph(i)->offset, c.placed[i].first) << i;
      EXPECT_EQ(font.GetGlyph(i)->length, c.placed[i].second) << i;
    }
  }
}

TEST(TtMetrics, LocaWriteChoosesItsFormatFromTheLastEnd) {
  struct Case {
    int32_t end;
    int16_t format;
    size_t bytes;
  };
  // Short loca stores half the offset in 16 bits, so an end of 131070 still fits (65535 × 2) while
  // 131072 does not; two glyphs need three entries, 6 bytes short or 12 long.
  for (const Case& c : {Case{131070, 0, 6}, Case{131072, 1, 12}}) {
    TTF font;
    auto* glyf = static_cast<glyfTABLE*>(font.GetTable(TT_KIND_glyf));
    glyf->SetGlyphCount(2);
    font.GetGlyph(1)->offset = 0;
    font.GetGlyph(1)->length = c.end;
    TTF_FILE_RAM out(64);
    font.GetTable(TT_KIND_loca)->Write(&out);
    // Writing loca records its chosen format in head.
    EXPECT_EQ(static_cast<headTABLE*>(font.GetHead())->indexToLocFormat, c.format);
    ASSERT_EQ(static_cast<size_t>(out.Length()), c.bytes);
    if (c.format == 0) {
      // The third short entry, at byte 4, holds the end halved: 65535.
      EXPECT_EQ(Get16(out.GetData() + 4), c.end / 2);
    }
  }
}

TEST(TtMetrics, HeaderUpdates) {
  TTF font;
  auto* glyf = static_cast<glyfTABLE*>(font.GetTable(TT_KIND_glyf));
  glyf->SetGlyphCount(3);
  auto box = [&](int i, int16_t a, int16_t b, int16_t c, int16_t d) {
    TTGLYPH* g = font.GetGlyph(i);
    // Glyph 0 keeps its default kind and stays out of the box; only the simple glyphs 1 and 2 are
    // combined.
    g->kind = TT_GLYPH_SIMPLE;
    g->xMin = a;
    g->yMin = b;
    g->xMax = c;
    g->yMax = d;
  };
  box(1, 10, -200, 500, 700);
  box(2, 20, 0, 600, 650);
  auto* head = static_cast<headTABLE*>(font.GetHead());
  // The clock is replaced so that modified can be checked; it is restored with SetClock(nullptr)
  // below.
  headTABLE::SetClock([] { return int64_t{4102444800}; });  // 2100-01-01, past 2040
  head->created = 77;
  head->UpdateFromGlyphs();
  // The union of the two boxes: xMin 10 and yMin -200 from glyph 1, xMax 600 from glyph 2, yMax
  // 700 from glyph 1.
  EXPECT_EQ(std::vector<int>({head->xMin, head->yMin, head->xMax, head->yMax}), (std::vector<int>{10, -200, 600, 700}));
  // UpdateFromGlyphs leaves created alone and stamps only modified.
  EXPECT_EQ(head->created, 77u);
  EXPECT_EQ(headTABLE::DateToTime(head->modified), 4102444800);
  headTABLE::SetClock(nullptr);
  for (int i = 1; i < 3; ++i) font.GetGlyph(i)->kind = TT_GLYPH_EMPTY;
  head->UpdateFromGlyphs();
  // With no simple glyph left, the box falls back to all zeros.
  EXPECT_EQ(std::vector<int>({head->xMin, head->yMin, head->xMax, head->yMax}), (std::vector<int>{0, 0, 0, 0}));

  auto vhea = std::make_unique<vheaTABLE>(&font, 0, 0, 0);
  vheaTABLE* v = vhea.get();
  font.SetTable(TT_KIND_vhea, std::move(vhea));
  struct Case {
    std::vector<uint16_t> heights;
    uint16_t folded;
  };
  // Heights 1000, 900, 900, 900 fold to 2 long metrics, because a trailing run of equal heights
  // needs only one; 1000, 1000 fold to 1.
  for (const Case& c : {Case{{1000, 900, 900, 900}, 2}, Case{{1000, 1000}, 1}}) {
    glyf->SetGlyphCount(static_cast<int32_t>(c.heights.size()));
    for (size_t i = 0; i < c.heights.size(); ++i) font.GetGlyph(static_cast<int32_t>(i))->advanceHeight = c.heights[i];
    v->UpdateFromGlyphs();
    EXPECT_EQ(v->numOfLongVerMetrics, c.folded);
    EXPECT_EQ(v->version, 0x00011000u);
  }
}

TEST(TtMetrics, MaxpWritesTheGlyphCountAndReadsAVersionHalfAsItsCountOnly) {
  ReadFont f(GlyphFont({SimpleGlyph({{0, 0}, {10, 0}, {10, 10}}), {}, {}}));
  ASSERT_EQ(f.font.error, 0);
  auto* maxp = static_cast<maxpTABLE*>(f.font.GetTable(TT_KIND_maxp));
  // numGlyphs is overwritten to show the writer takes the count from the glyphs, not from this
  // field.
  maxp->numGlyphs = 99;
  maxp->UpdateFromGlyphs();
  EXPECT_EQ(maxp->maxPoints, 3);
  EXPECT_EQ(maxp->maxContours, 1);
  const Bytes out = WriteFont(f.font);
  EXPECT_EQ(Get16(&TableOf(out, "maxp")[4]), 3);

  // A version 0.5 maxp holds only its glyph count; the other fields keep defaults, maxZones 1
  // among them.
  Standalone<maxpTABLE> half(MaxpBytes(7, 0x00005000));
  EXPECT_EQ(half.table.error, 0);
  EXPECT_EQ(half.table.numGlyphs, 7);
  EXPECT_EQ(half.table.maxZones, 1);
}

// ---- glyphs

TEST(TtGlyph, FlagRunsReadAndWriteAndLongRunsSplit) {
  // Three on-curve points at x 1, 2, 3 (short positive), y 0 (same): one
  // flag byte with a repeat count of 2.
  Bytes body = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0x01 | 0x02 | 0x10 | 0x20 | 0x08, 2, 1, 1, 1, 0};
  // The body: 1 contour, zero box, end point 2, no instructions, then flag 0x3B with repeat 2 and
  // x bytes 1, 1, 1 giving x 1, 2, 3.
  ReadFont f(GlyphFont({body}));
  ASSERT_EQ(f.font.error, 0);
  TTGLYPH* g = f.font.GetGlyph(0);
  ASSERT_EQ(g->pointCount, 3);
  EXPECT_EQ(g->points[2].x, 3);
  const Bytes out = TableOf(WriteFont(f.font), "glyf");
  ASSERT_GE(out.size(), 16u);
  // Byte 14 follows the 10-byte header, one end-point word and the instruction length: the
  // repacked flag 0x3B with its repeat count 2.
  EXPECT_EQ(out[14], 0x3B);
  EXPECT_EQ(out[15], 2);

  // 300 equal points: runs are capped at 255 repeats.
  TTGLYPH big;
  std::vector<TTpoint> pts(300);
  for (auto& p : pts) p = TTpoint{1, 0, 0};
  // 300 points with flags 1 and coordinates 0, so every flag is on-curve with x and y unchanged.
  big.AddPoints(pts.data(), 300);
  TTF_FILE_RAM file(4096);
  big.Write(&file);
  // One contour: flags start after the 10-byte header, one end-point word and the instruction
  // length.
  const uint8_t* flags = file.GetData() + 10 + 2 + 2;
  EXPECT_EQ(flags[0], 0x31 | 0x08);
  EXPECT_EQ(flags[1], 255);
  EXPECT_EQ(flags[2], 0x31 | 0x08);
  // 1 + 255 repeats plus 1 + 43 repeats cover the 300 points.
  EXPECT_EQ(flags[3], 43);
}

TEST(TtGlyph, DeltaWidthsAndComponentArguments) {
  TTGLYPH g;
  const TTpoint pts[] = {{1, 255, 0}, {1, 255 + 256, 0}};
  g.AddPoints(pts, 2);
  g.PackFlags();
  // A delta of 255 fits a byte (0x02) with the positive bit (0x10); 256 needs a word, so both bits
  // are clear.
  EXPECT_EQ(g.points[0].flags & 0x12, 0x12u);  // one byte, positive
  EXPECT_EQ(g.points[1].flags & 0x12, 0x00u);  // a word
  // Scales are 2.14 fixed values, 0x4000 being 1.0; a nonzero cross term forces two-by-two,
  // unequal x and y forces x-and-y, and one non-unit scale gives a single scale.
  EXPECT_TRUE(TTComponent(1, -128, 5, true, false, false, 0x4000, 0x4000, 0, 0).flags & ARG_1_AND_2_ARE_WORDS);
  EXPECT_FALSE(TTComponent(1, 127, 3, false, false, false, 0x4000, 0x4000, 0, 0).flags & ARG_1_AND_2_ARE_WORDS);
  EXPECT_TRUE(TTComponent(1, 0, 0, true, false, false, 0x4000, 0x4000, 5, 0).flags & WE_HAVE_A_TWO_BY_TWO);
  EXPECT_TRUE(TTComponent(1, 0, 0, true, false, false, -0x4000, 0x4000, 0, 0).flags & WE_HAVE_AN_X_AND_Y_SCALE);
  EXPECT_TRUE(TTComponent(1, 0, 0, true, false, false, 0x2000, 0x2000, 0, 0).flags & WE_HAVE_A_SCALE);
}

// A composite body of the given component records (flags, glyph, raw
// argument and scale words).
Bytes Composite(const std::vector<std::vector<uint16_t>>& records) {
  // numberOfContours -1 marks a composite; the box is left zero.
  Bytes b;
  Put16(b, 0xFFFF);
  for (int i = 0; i < 4; ++i) Put16(b, 0);
  for (size_t i = 0; i < records.size(); ++i) {
    std::vector<uint16_t> r = records[i];
    // Every record but the last gets MORE_COMPONENTS, so the reader knows where the list ends.
    if (i + 1 < records.size()) r[0] |= MORE_COMPONENTS;
    for (uint16_t w : r) Put16(b, w);
  }
  return b;
}

TEST(TtGlyph, CompositesFlattenMirrorAndSkipCycles) {
  const Bytes square = SimpleGlyph({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  const uint16_t xy = ARGS_ARE_XY_VALUES | ARG_1_AND_2_ARE_WORDS;
  ReadFont f(GlyphFont({
      square,
      // 1: x mirrored: contour reversed
      Composite({{xy | WE_HAVE_AN_X_AND_Y_SCALE, 0, 100, 0, static_cast<uint16_t>(-0x4000), 0x4000}}),
      // 2: uniform -1: not reversed
      Composite({{xy | WE_HAVE_A_SCALE, 0, 0, 0, static_cast<uint16_t>(-0x4000)}}),
      // 3: names itself and glyph 4, which names 3: a cycle
      Composite({{xy, 3, 0, 0}, {xy, 4, 0, 0}, {xy, 0, 5, 5}}),
      Composite({{xy, 3, 0, 0}, {xy, 0, 0, 0}}),
      // 5: two-by-two, read in file order x, y-from-x, x-from-y, y
      Composite({{xy | WE_HAVE_A_TWO_BY_TWO, 0, 0, 0, 0x4000, 0x1000, 0x2000, 0x4000}}),
  }));
  ASSERT_EQ(f.font.error, 0);
  auto flat = [&](int i) {
    std::vector<TTpoint> pts;
    std::vector<uint16_t> ends;
    int32_t n = 0, c = 0;
    EXPECT_EQ(f.font.GetGlyph(i)->GetFlattened(pts, n, ends, c), 0);
    return pts;
  };
  const auto mirrored = flat(1);
  ASSERT_EQ(mirrored.size(), 4u);
  // An x scale of -1 with the x offset 100 sends (10,0) to (90,0); the contour is reversed so its
  // direction survives the mirror.
  EXPECT_EQ(mirrored[0].x, 100 - 10);  // (10,0) mirrored, now first
  EXPECT_EQ(mirrored[3].x, 100);
  // A uniform scale of -1 turns (0,10) into (0,-10) and keeps the point order.
  EXPECT_EQ(flat(2)[1].y, -10);         // order kept
  // Glyph 3's reference to itself and glyph 4's reference back to 3 are skipped; what remains is
  // glyph 4's square and the square at (5,5).
  EXPECT_EQ(flat(3).size(), 8u);       // square via 4, square at (5,5)
  const TTComponent& c = f.font.GetGlyph(5)->GetComponent(0);
  EXPECT_EQ(c.yFromX, 0x1000);
  EXPECT_EQ(c.xFromY, 0x2000);
  const Bytes out = TableOf(WriteFont(f.font), "glyf");
  ReadFont back(WriteFont(f.font));
  ASSERT_EQ(back.font.error, 0);
  // The two-by-two component reads back unchanged after a write.
  EXPECT_EQ(back.font.GetGlyph(5)->GetComponent(0), c);
  EXPECT_FALSE(back.font.GetGlyph(3)->GetComponent(2).flags & MORE_COMPONENTS);
  f.font.GetGlyph(3)->instructions.clear();
  EXPECT_FALSE(back.font.GetGlyph(3)->GetComponent(2).flags & WE_HAVE_INSTRUCTIONS);
  // Glyph 3 reaches the square through glyph 4, two levels down.
  EXPECT_EQ(static_cast<glyfTABLE*>(f.font.GetTable(TT_KIND_glyf))->GetComponentDepth(3), 2);
}

TEST(TtGlyph, FlatteningRefusesMoreThan32767Points) {
  // Glyph 1 has 20,000 points; glyph 2 uses it twice.
  TTF font;
  auto* glyf = static_cast<glyfTABLE*>(font.GetTable(TT_KIND_glyf));
  glyf->SetGlyphCount(3);
  std::vector<TTpoint> many(20000, TTpoint{1, 0, 0});
  // The twenty thousand points are added to glyph 1 in one call.
  ASSERT_EQ(font.GetGlyph(1)->AddPoints(many.data(), 20000), 19999);
  for (uint16_t i = 0; i < 3; ++i) font.GetGlyph(i)->index = i;
  font.GetGlyph(2)->AddComponent(TTComponent(1, 0, 0, true, false, false, 0x4000, 0x4000, 0, 0));
  font.GetGlyph(2)->AddComponent(TTComponent(1, 0, 0, true, false, false, 0x4000, 0x4000, 0, 0));
  std::vector<TTpoint> points;
  std::vector<uint16_t> ends;
  int32_t n = 0, contours = 0;
  // 40,000 flattened points pass 32,767, so flattening fails and n stays 0.
  EXPECT_EQ(font.GetGlyph(2)->GetFlattened(points, n, ends, contours), TT_ERR_ARGUMENT);
  EXPECT_EQ(n, 0);
  // GetTotalPoints counts in 32 bits, so it reports 40,000 without wrapping.
  EXPECT_EQ(glyf->GetTotalPoints(2), 40000);  // counted in 32 bits
}

TEST(TtGlyph, TheGlyfWriterReportsProgressEveryFiftyGlyphs) {
  TTF font;
  static_cast<glyfTABLE*>(font.GetTable(TT_KIND_glyf))->SetGlyphCount(120);
  std::vector<std::pair<int32_t, int32_t>> calls;
  // Only the first three calls with what == 1 are kept; returning 0 lets the write go on.
  font.progress = [&](int32_t what, int32_t a, int32_t) {
    if (what == 1 && calls.size() < 3) calls.emplace_back(what, a);
    return 0;
  };
  TTF_FILE_RAM out(4096);
  font.GetTable(TT_KIND_glyf)->Write(&out);
  // The recorded second arguments start at 120 and step by 50.
  EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{1, 120}, {1, 170}, {1, 220}}));
  // A nonzero return from progress stops the write, which then reports TT_ERR_CANCELLED.
  font.progress = [](int32_t, int32_t, int32_t) { return 1; };
  TTF_FILE_RAM again(4096);
  font.GetTable(TT_KIND_glyf)->Write(&again);
  EXPECT_EQ(font.GetTable(TT_KIND_glyf)->error, TT_ERR_CANCELLED);
}

TEST(TtGlyph, ComponentPlacementsOfSimpleParts) {
  const Bytes square = SimpleGlyph({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  const uint16_t xy = ARGS_ARE_XY_VALUES | ARG_1_AND_2_ARE_WORDS;
  ReadFont f(GlyphFont({square,
                        Composite({{xy, 0, 5, 6}, {ARG_1_AND_2_ARE_WORDS | WE_HAVE_A_SCALE, 0, 2, 1, 0x2000}}),
                        Composite({{xy, 1, 0, 0}}),
                        Composite({{xy | WE_HAVE_A_TWO_BY_TWO, 0, 0, 0, 0x4000, 0x100, 0, 0x4000}})}));
  ASSERT_EQ(f.font.error, 0);
  auto* glyf = static_cast<glyfTABLE*>(f.font.GetTable(TT_KIND_glyf));
  std::vector<glyfTABLE::COMPONENT_PLACEMENT> records;
  // 1 means placements were produced, one record per component.
  ASSERT_EQ(glyf->GetComponentPlacements(1, records), 1);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].dx, 5);
  EXPECT_EQ(records[0].dy, 6);
  EXPECT_EQ(records[1].xScale, 0x2000);
  // Point 2 of the parts so far (5+10, 6+10) on point 1 of the half-size
  // square (0, 5): offset (15, 11).
  EXPECT_EQ(records[1].dx, 15);
  EXPECT_EQ(records[1].dy, 11);
  EXPECT_EQ(glyf->GetComponentPlacements(0, records), 0);  // not composite
  EXPECT_EQ(glyf->GetComponentPlacements(2, records), 0);  // a composite part
  // A simple glyph, a glyph whose part is itself composite, and a matrix with cross terms all give
  // 0.
  EXPECT_EQ(glyf->GetComponentPlacements(3, records), 0);  // cross terms
}

TEST(TtGlyph, HostileBodiesFailWithTheirCodeReasonAndByte) {
  struct Case {
    const char* what;
    Bytes body;
    int32_t error;
    uint32_t reason;
    int64_t at;  // from the start of the glyph
  };
  const Bytes good = SimpleGlyph({{0, 0}, {5, 5}, {9, 0}});
  // Contour ends 2 then 1 go backwards; the second end word sits at byte 12.
  Bytes falling = SimpleGlyph({{0, 0}, {5, 5}, {9, 0}, {1, 1}}, {2, 1});
  Bytes inverted = good;
  // Byte 2 is xMin's high byte, lifting xMin to 0x7F00, above xMax 0.
  inverted[2] = 0x7F;  // xMin above xMax
  Bytes huge = good;
  // Byte 10 is the high byte of the only end point, which was 2.
  huge[10] = 0xFF;  // last end 0xFF02
  // Dropping 4 of the 30 bytes cuts the point data short.
  Bytes truncated(good.begin(), good.end() - 4);
  // One complete record that still announces a further component, so the list runs out at the end
  // of the body.
  Bytes cutComposite = Composite({{ARGS_ARE_XY_VALUES | MORE_COMPONENTS, 0, 0}});
  Bytes longInstructions = good;
  // Byte 13 is the low byte of the instruction length, at bytes 12 and 13.
  longInstructions[13] = 0x40;  // 64 bytes of instructions
  Bytes tooManyContours = good;
  // 0x3E81 is 16,001 contours, reported at the count itself.
  tooManyContours[0] = 0x3E, tooManyContours[1] = 0x81;  // 16,001
  const std::vector<Case> cases = {
      {"ends fall", falling, TT_ERR_ARGUMENT, kTtReasonGlyphEnds, 12},
      {"box inverted", inverted, TT_ERR_ARGUMENT, kTtReasonGlyphBox, 2},
      {"too many points", huge, TT_ERR_ARGUMENT, kTtReasonGlyphTooLarge, 10},
      {"cut short", truncated, TT_ERR_FORMAT, kTtReasonGlyphPoints, 25},
      {"component run cut", cutComposite, TT_ERR_FORMAT, kTtReasonGlyphComponents, int64_t(cutComposite.size())},
      {"instructions past the glyph", longInstructions, TT_ERR_FORMAT, kTtReasonGlyphInstructions, 12},
      {"contour count", tooManyContours, TT_ERR_ARGUMENT, kTtReasonGlyphContours, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadFont f(GlyphFont({good, c.body}));
    // Counts and orders the data cannot hold give TT_ERR_ARGUMENT, while data that runs out gives
    // TT_ERR_FORMAT; the table's code is kReadErrorBadData either way.
    EXPECT_EQ(f.font.error, c.error);
    // The glyf table keeps where and why: glyph 1, at its byte in the file.
    const Bytes& b = f.bytes;
    int64_t glyf = -1;
    // Finds the glyf table's offset in the directory; glyph 1 follows glyph 0's 30 bytes there.
    for (size_t e = 12; e + 16 <= b.size() && glyf < 0; e += 16)
      if (std::memcmp(&b[e], "glyf", 4) == 0) glyf = Get32(&b[e + 8]);
    const READ_ERROR& why = f.font.GetTable(TT_KIND_glyf)->readError;
    EXPECT_EQ(why.code, kReadErrorBadData);
    EXPECT_EQ(why.part, kReadPartTable);
    EXPECT_EQ(uint32_t(why.record), TagValue("glyf"));
    EXPECT_EQ(why.item, 1);
    EXPECT_EQ(why.reason, c.reason);
    EXPECT_EQ(why.offset, glyf + int64_t(good.size()) + c.at);
    // The font's own error record repeats the glyf table's reason.
    EXPECT_EQ(f.font.readError.reason, c.reason);
  }
}

TEST(TtTables, BadTablesKeepTheirReasonAndByte) {
  // A name table whose record count passes its end; a cmap whose subtable
  // lies outside it; a kern table that ends inside its first subtable's
  // pair header; a maxp with more glyphs than loca can place.
  Bytes name;
  Put16(name, 0);
  // 40 records of 12 bytes follow a 6-byte header, but the table ends after that header, so the
  // count field at byte 2 is reported.
  Put16(name, 40);  // 40 records of 12 bytes
  Put16(name, 6 + 12 * 40);
  Bytes cmap;
  Put16(cmap, 0);
  Put16(cmap, 1);
  Put16(cmap, 3);
  Put16(cmap, 1);
  // One record for platform 3, encoding 1, whose subtable would start at 400 in a 12-byte table;
  // item 0 is that record.
  Put32(cmap, 400);
  Bytes kern;
  // Version 0, one subtable of length 20 with coverage 1 and 3 pairs; the table stops at byte 12,
  // where the pair search header would begin.
  for (uint32_t v : {0u, 1u, 0u, 20u, 1u, 3u}) Put16(kern, v);  // one horizontal format 0 subtable, 3 pairs
  struct Case {
    const char* tag;
    Bytes bytes;
    uint32_t reason;
    int64_t at;  // from the start of the table
    int32_t item;
  } cases[] = {
      {"name", name, kTtReasonCount, 2, -1},
      {"cmap", cmap, kTtReasonSubtable, 400, 0},
      {"kern", kern, kTtReasonSubtable, 12, 0},
      {"maxp", MaxpBytes(900), kTtReasonCount, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    std::vector<std::pair<std::string, Bytes>> tables = {{"head", HeadBytes(1)}, {"maxp", MaxpBytes(1)}};
    if (std::string(c.tag) == "maxp") {
      Bytes loca;
      Put32(loca, 0);
      Put32(loca, 0);
      // maxp claims 900 glyphs while loca's two long entries place one, so the count at byte 4 is
      // blamed.
      tables = {{"head", HeadBytes(1)}, {"maxp", c.bytes}, {"loca", loca}, {"glyf", Bytes()}};
    } else {
      tables.emplace_back(c.tag, c.bytes);
    }
    ReadFont f(MakeFont(tables));
    const Bytes& b = f.bytes;
    int64_t start = -1;
    for (size_t e = 12; e + 16 <= b.size() && start < 0; e += 16)
      if (std::memcmp(&b[e], c.tag, 4) == 0) start = Get32(&b[e + 8]);
    const TTF_TABLE* table = nullptr;
    for (int32_t i = 0; i < f.font.GetChildCount() && table == nullptr; ++i) {
      // The table is found among the children by its tag, since a damaged table need not be
      // reachable by kind.
      const auto* t = dynamic_cast<const TTF_TABLE*>(f.font.GetChild(i));
      if (t != nullptr && std::memcmp(t->tag, c.tag, 4) == 0) table = t;
    }
    ASSERT_NE(table, nullptr);
    // Each case fails only its table; the fonts carry no glyph data to lose.
    EXPECT_EQ(table->error, TT_ERR_FORMAT);
    EXPECT_EQ(uint32_t(table->readError.record), TagValue(c.tag));
    EXPECT_EQ(table->readError.reason, c.reason);
    EXPECT_EQ(table->readError.offset, start + c.at);
    EXPECT_EQ(table->readError.item, c.item);
  }
}

TEST(TtGlyph, LazyGlyphsLoadOnDemandAndWriteTheSameBytes) {
  const Bytes bytes = GlyphFont({SimpleGlyph({{0, 0}, {5, 5}, {9, 0}}), {}, SimpleGlyph({{1, 1}, {2, 8}})});
  ReadFont eager(bytes);
  ReadFont lazy(bytes, TTF_LAZY_GLYPHS);
  ASSERT_EQ(lazy.font.error, 0);
  // With TTF_LAZY_GLYPHS the bodies are not parsed during Read.
  EXPECT_EQ(lazy.font.GetGlyph(0)->loaded, 0);
  // The box is still the header as read, which SimpleGlyph leaves at zero.
  EXPECT_EQ(lazy.font.GetGlyph(0)->xMax, 0);  // the header as read
  TTpoint scaled[8];
  TTGLYPH::SetTargetEm(1000);
  // Glyph 2 has two points; scaling them does not mark the glyph loaded.
  EXPECT_EQ(lazy.font.GetGlyph(2)->GetScaledPoints(scaled, 8), 2);
  EXPECT_EQ(lazy.font.GetGlyph(2)->loaded, 0);
  // Lazy glyphs keep their packing as read; a second write of the same
  // font reads the bodies from where they were, not from the new offsets.
  const Bytes once = WriteFont(lazy.font);
  const Bytes twice = WriteFont(lazy.font);
  EXPECT_EQ(TableOf(once, "glyf"), TableOf(twice, "glyf"));
  ReadFont a(WriteFont(eager.font));
  ReadFont b(twice);
  // Eager and lazy copies must agree on every point's position and on-curve bit after the round
  // trip.
  for (int i = 0; i < 3; ++i) {
    const auto& p = a.font.GetGlyph(i)->points;
    const auto& q = b.font.GetGlyph(i)->points;
    ASSERT_EQ(p.size(), q.size()) << i;
    for (size_t k = 0; k < p.size(); ++k) {
      EXPECT_EQ(p[k].x, q[k].x);
      EXPECT_EQ(p[k].y, q[k].y);
      EXPECT_EQ(p[k].flags & 1, q[k].flags & 1);
    }
  }
}

TEST(TtGlyph, RemoveGlyphsRenumbersComponentsAndDropsWidths) {
  ReadFont f(GlyphFont({SimpleGlyph({{0, 0}, {1, 1}}), SimpleGlyph({{0, 0}, {2, 2}}), SimpleGlyph({{0, 0}, {3, 3}}),
                        SimpleGlyph({{0, 0}, {4, 4}}), Composite({{ARGS_ARE_XY_VALUES, 3, 0}})}));
  ASSERT_EQ(f.font.error, 0);
  // This removal is refused with TT_ERR_ARGUMENT, and the error is cleared by hand before the next
  // call.
  f.font.RemoveGlyphs(0, 1);
  EXPECT_EQ(f.font.error, TT_ERR_ARGUMENT);
  f.font.error = 0;
  f.font.RemoveGlyphs(1, 3);
  EXPECT_EQ(f.font.GetGlyphCount(), 3);
  EXPECT_EQ(f.font.GetGlyph(2)->kind, TT_GLYPH_SIMPLE);  // composites outside are decomposed
}

// ---- device and program tables

TEST(TtDevice, CvtHdmxLtshSizes) {
  // Seven bytes hold three 16-bit values; the odd last byte is ignored and only 6 bytes are
  // written.
  Standalone<cvtTABLE> cvt({0, 1, 0, 2, 0, 3, 9});
  EXPECT_EQ(cvt.table.rawSize, 3);
  EXPECT_EQ(cvt.table.GetValue(2), 3);
  TTF_FILE_RAM out(64);
  cvt.table.Write(&out);
  EXPECT_EQ(out.Length(), 6);

  struct Case {
    int glyphs;
    int32_t size;
  };
  // A record is 2 bytes plus one width per glyph, padded to 4: 10 glyphs give 12, 11 give 13,
  // padded to 16.
  for (const Case& c : {Case{10, 12}, Case{11, 16}}) {
    TTF font;
    static_cast<glyfTABLE*>(font.GetTable(TT_KIND_glyf))->SetGlyphCount(c.glyphs);
    auto hdmx = std::make_unique<hdmxTABLE>(&font, 0, 0, 0);
    hdmx->Reset();
    hdmx->records.resize(1);
    hdmx->records[0].widths.assign(static_cast<size_t>(c.glyphs), 9);
    TTF_FILE_RAM file(64);
    hdmx->Write(&file);
    // The record size sits at byte 4, after version and record count.
    EXPECT_EQ(Get32(file.GetData() + 4), static_cast<uint32_t>(c.size));
    // One record follows the 8-byte header.
    EXPECT_EQ(file.Length(), 8 + c.size);
  }
}

TEST(TtDevice, HdmxRefusesImplausibleHeadersAndStepsByRecordSize) {
  auto hdmx = [](uint16_t version, int16_t count, int32_t size, int recordsHeld) {
    Bytes b;
    Put16(b, version);
    Put16(b, static_cast<uint16_t>(count));
    Put32(b, static_cast<uint32_t>(size));
    for (int r = 0; r < recordsHeld; ++r)
      for (int i = 0; i < size; ++i) b.push_back(static_cast<uint8_t>(i == 0 ? 12 + r : i));
    return b;
  };
  struct Case {
    Bytes table;
    int records;
  };
  std::vector<Bytes> glyphs(50);
  const std::vector<Case> cases = {
      {hdmx(257, 1, 100, 1), 0},
      {hdmx(0, 3000, 100, 0), 0},
      {hdmx(0, 1, 200, 1), 0},
      {hdmx(0, 2, 100, 2), 2},
      {hdmx(0, 2000, 100, 1), 0},  // records the table cannot hold
      {hdmx(0, 1, 20, 1), 1},      // a record shorter than the glyph list
  };
  for (const Case& c : cases) {
    ReadFont f(GlyphFont(glyphs, {{"hdmx", c.table}}));
    ASSERT_EQ(f.font.error, 0) << c.table.size();
    auto* table = static_cast<hdmxTABLE*>(f.font.GetTable(TT_KIND_hdmx));
    // Records count only while recordCount is positive, so a refused table scores 0 whatever the
    // vector holds.
    ASSERT_EQ(static_cast<int>(table->records.size()) * (table->recordCount > 0), c.records);
    if (c.records == 2) {
      EXPECT_EQ(table->records[1].pixelSize, 13);
      // Record 1 has pixel size 13, and widths[49] is byte 51.
      EXPECT_EQ(table->records[1].widths[49], 51);
    }
    if (c.records == 1) {
      // A 20-byte record holds 18 widths; widths[17] is byte 19 and the missing ones are 0.
      EXPECT_EQ(table->records[0].widths[17], 19);
      EXPECT_EQ(table->records[0].widths[18], 0);
    }
  }
}

TEST(TtDevice, HdmxWidthsFollowTheGlyphList) {
  TTF font;
  static_cast<headTABLE*>(font.GetHead())->unitsPerEm = 2048;
  auto hdmx = std::make_unique<hdmxTABLE>(&font, 0, 0, 0);
  hdmxTABLE* h = hdmx.get();
  font.SetTable(TT_KIND_hdmx, std::move(hdmx));
  h->records.resize(1);
  h->records[0].pixelSize = 12;
  h->records[0].maxWidth = 40;
  TT_GLYPH_VALUES values;
  TTGLYPH* g = font.AddGlyph("a", values);
  g->advanceWidth = 600;
  h->AddGlyphWidths(g);
  // An advance of 600 in a 2048 em at 12 pixels gives a width of 3.
  EXPECT_EQ(h->records[0].widths[0], 3);
  h->AddGlyphWidths(nullptr);
  // A null glyph takes the record's maxWidth, 40.
  EXPECT_EQ(h->records[0].widths[0], 40);
  h->records[0].widths = {0, 1, 2, 3, 4, 5, 6};
  h->records[0].MoveWidths(7, 2, 5);
  // The values from index 5 on close the gap at index 2.
  EXPECT_EQ(Bytes(h->records[0].widths.begin(), h->records[0].widths.begin() + 4), (Bytes{0, 1, 5, 6}));
}

TEST(TtDevice, LtshReadsWhatItHoldsAndVdmxDropsStrayRatios) {
  // Version 0, 3 glyphs, then yPel 7, 8 and 9 for glyphs 0 to 2.
  Bytes ltsh = {0, 0, 0, 3, 7, 8, 9};
  ReadFont f(GlyphFont(std::vector<Bytes>(5), {{"LTSH", ltsh}}));
  ASSERT_EQ(f.font.error, 0);
  EXPECT_EQ(f.font.GetGlyph(2)->yPel, 9);
  // Glyph 3 lies past the table and takes yPel 1.
  EXPECT_EQ(f.font.GetGlyph(3)->yPel, 1);
  // LTSH claiming 5 values but holding 2.
  ReadFont cut(GlyphFont(std::vector<Bytes>(5), {{"LTSH", {0, 0, 0, 5, 7, 8}}}));
  ASSERT_EQ(cut.font.error, 0);
  EXPECT_EQ(cut.font.GetGlyph(2)->yPel, 1);
  // Written: 4 header bytes and one value for each of the 5 glyphs.
  EXPECT_EQ(TableOf(WriteFont(f.font), "LTSH").size(), 9u);

  // Three ratios: two at the one group, one pointing nowhere.
  Bytes vdmx;
  // Version 1, one group, three ratio records of 4 bytes each holding r + 1 throughout.
  Put16(vdmx, 1);
  Put16(vdmx, 1);
  Put16(vdmx, 3);
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) vdmx.push_back(static_cast<uint8_t>(r + 1));
  // Group offsets 24, 99 and 24: the second ratio points past the table.
  Put16(vdmx, 24);
  Put16(vdmx, 99);
  Put16(vdmx, 24);
  // The group at byte 24: 1 entry, sizes 8 to 8, then yPelHeight 8, yMax 7, yMin -2.
  Put16(vdmx, 1);
  vdmx.push_back(8);
  vdmx.push_back(8);
  Put16(vdmx, 8);
  Put16(vdmx, 7);
  Put16(vdmx, static_cast<uint16_t>(-2));
  Standalone<vdmxTABLE> v(vdmx);
  ASSERT_EQ(v.table.error, 0);
  ASSERT_EQ(v.table.ratios.size(), 2u);
  EXPECT_EQ(v.table.ratios[1].charSet, 3);  // the last took the stray one's place
  EXPECT_EQ(v.table.ratios[0].group, v.table.ratios[1].group);
  // A group claiming more entries than the table holds.
  vdmx[24 + 1] = 200;
  Standalone<vdmxTABLE> bad(vdmx);
  EXPECT_EQ(bad.table.error, TT_ERR_FORMAT);
}

TEST(TtDevice, PcltResetAndCopiesAreIndependent) {
  TTF font;
  static_cast<headTABLE*>(font.GetHead())->unitsPerEm = 1000;
  static_cast<hheaTABLE*>(font.GetTable(TT_KIND_hhea))->ascender = 750;
  pcltTABLE pclt(&font, 0, 0, 0);
  pclt.Reset();
  // Reset derives the PCLT values from head's em and hhea's ascender set above.
  EXPECT_EQ(pclt.pitch, 670);
  EXPECT_EQ(pclt.xHeight, 500);
  EXPECT_EQ(pclt.capHeight, 750);
  EXPECT_EQ(pclt.symbolSet, 926);
  EXPECT_EQ(std::string(pclt.fileName, 6), "   R00");
  gaspTABLE gasp(&font, 0, 0, 0);
  gasp.ranges = {{8, 2}};
  auto copy = gasp.Clone();
  static_cast<gaspTABLE*>(copy.get())->ranges[0].rangeMaxPPEM = 99;
  // The clone has its own ranges, so changing it leaves the original at 8.
  EXPECT_EQ(gasp.ranges[0].rangeMaxPPEM, 8);
}

// ---- post

TEST(TtPost, WritesVersionTwoOnlyForNamesOutsideTheStandardList) {
  struct Case {
    std::vector<const char*> names;
    uint32_t version;
    std::vector<int16_t> indexes;
  };
  // Names found in the standard list take their index there, A being 36; others are numbered from
  // 258 in glyph order.
  const std::vector<Case> cases = {
      {{".notdef", "A", "Delta", "macron"}, 0x00020000, {0, 36, 258, 259}},
      {{".notdef", "A", "B"}, 0x00030000, {0, 36, 37}},
      {{nullptr, nullptr}, 0x00030000, {1, 1}},  // new glyphs keep "null"
      // A glyph of its own named "null" or "middot" keeps its name: other
      // readers give indexes 1 and 195 other names.
      {{".notdef", "null", "middot"}, 0x00020000, {0, 258, 259}},
  };
  for (const Case& c : cases) {
    TTF font;
    for (const char* name : c.names) font.AddGlyph(name, {});
    TTF_FILE_RAM out(256);
    font.GetTable(TT_KIND_post)->Write(&out);
    EXPECT_EQ(Get32(out.GetData()), c.version);
    for (size_t i = 0; i < c.indexes.size(); ++i)
      EXPECT_EQ(font.GetGlyph(static_cast<int32_t>(i))->GetPostName()->index, c.indexes[i]);
    if (c.version == 0x00020000 && c.names.size() == 4) {
      // 32 header bytes, the 2-byte glyph count and 4 indexes of 2 bytes, then the Pascal strings
      // 1 + 5 and 1 + 6 bytes, starting at byte 42.
      EXPECT_EQ(out.Length(), 34 + 8 + 13);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(out.GetData()) + 42, 13), std::string("\x05" "Delta\x06" "macron"));
    }
  }
}

TEST(TtPost, ReadsEachVersionAndStaysInsideTheTable) {
  auto header = [](uint32_t version) {
    Bytes b;
    Put32(b, version);
    for (int i = 0; i < 7; ++i) Put32(b, 0);
    return b;
  };
  Bytes v2 = header(0x00020000);
  Put16(v2, 5);
  // Five indexes: 0, 0xFFFF, 68, and 258 and 262 into the string list, which holds foo and a
  // string claiming 200 bytes.
  for (uint16_t i : {0, 0xFFFF, 68, 258, 262}) Put16(v2, i);
  v2.push_back(3);
  v2.insert(v2.end(), {'f', 'o', 'o'});
  v2.push_back(200);  // a string running past the table
  v2.push_back('x');
  Bytes v25 = header(0x00025000);
  Put16(v25, 3);
  // Version 2.5 offsets add to the glyph index: glyph 1 + 2 and glyph 2 + 1 both give 3; glyphs 3
  // and 4 have no entry.
  v25.insert(v25.end(), {0, 2, 1});
  Bytes v2short = header(0x00020000);
  // 40000 indexes are claimed but only one is present.
  Put16(v2short, 40000);  // far more indexes than the table holds
  Put16(v2short, 68);
  struct Case {
    Bytes table;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {v2, {".notdef", ".notdef", "a", "foo", "null"}},
      {v25, {".notdef", "space", "space", "null", "null"}},
      {header(0x00010000), {".notdef", "null", "CR", "space", "exclam"}},
      {header(0x00030000), {"null", "null", "null", "null", "null"}},
      {v2short, {"a", "null", "null", "null", "null"}},
  };
  for (const Case& c : cases) {
    ReadFont f(GlyphFont(std::vector<Bytes>(5), {{"post", c.table}}));
    ASSERT_EQ(f.font.error, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.font.GetGlyph(i)->GetPostName()->GetName(), c.names[i]) << i;
  }
}

TEST(TtPost, NamesKeepTheirLengthUpTo255) {
  TTPostName name;
  EXPECT_STREQ(name.GetName(), ".notdef");
  name.SetIndex(1);
  EXPECT_STREQ(name.GetName(), "null");
  for (size_t n : {15u, 16u, 255u}) {
    name.SetText(std::string(n, 'g').c_str());
    EXPECT_EQ(std::string(name.GetName()), std::string(n, 'g'));
  }
  name.SetText(std::string(300, 'g').c_str());
  // Longer text is cut to 255 characters, the most a Pascal string length byte can count.
  EXPECT_EQ(std::string(name.GetName()).size(), 255u);
}
