// The kern, name and OS/2 tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/truetype/tt_cmap.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_kern.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/tt_name.h"
#include "formats/truetype/tt_os2.h"
#include "formats/truetype/ttf.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low 16 bits of v big-endian, high byte first; bits above 16 are dropped, so 0x12345
// gives the bytes 0x23, 0x45.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
// Writes v as four big-endian bytes by sending its high half, then its low half, through Put16.
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}
// Reads the big-endian 16-bit word at byte offset at, high byte first.
uint16_t At16(const Bytes& b, size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }

template <typename T>
struct Standalone {
  // Parses a table of type T from an in-memory buffer, starting at offset 0 and spanning the whole
  // buffer. bytes is declared before file, so it is built first and file views its data;
  // reordering the members would hand file a pointer from a vector not yet built.
  explicit Standalone(Bytes data)
      : bytes(std::move(data)), file(bytes.data(), static_cast<int32_t>(bytes.size())),
        table(nullptr, static_cast<int32_t>(bytes.size()), 0, 0) {
    table.Read(&file);
  }
  Bytes bytes;
  TTF_FILE_RAM file;
  T table;
};

// Serializes a table into a fresh memory file and copies out exactly Length() bytes, so the checks
// see only what Write produced.
template <typename T>
Bytes Written(T& table) {
  TTF_FILE_RAM out(4096);
  table.Write(&out);
  return Bytes(out.GetData(), out.GetData() + out.Length());
}

// A version-0 kern table of one subtable.
Bytes Kern0(uint16_t coverage, const std::vector<std::vector<uint16_t>>& pairs, int32_t statedPairs = -1,
            int32_t length = -1) {
  // Header words: table version 0 and one subtable, then the subtable's version 0, length,
  // coverage and pair count. The default length is 14, for the seven 16-bit subtable header words,
  // plus 6 per pair.
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, 0);
  Put16(b, static_cast<uint32_t>(length >= 0 ? length : 14 + 6 * static_cast<int32_t>(pairs.size())));
  Put16(b, coverage);
  Put16(b, static_cast<uint32_t>(statedPairs >= 0 ? statedPairs : static_cast<int32_t>(pairs.size())));
  // searchRange, entrySelector and rangeShift are written as zeros so the tests can see Write
  // recompute them.
  for (int i = 0; i < 3; ++i) Put16(b, 0);
  // Each pair is written as left glyph, right glyph, value.
  for (const auto& p : pairs)
    for (uint16_t w : p) Put16(b, w);
  return b;
}

}  // namespace

// ---- kern

TEST(TtKern, PairsAreSortedAndSearchFieldsRecomputed) {
  struct Case {
    std::vector<std::vector<uint16_t>> pairs;
    uint16_t length, range, selector, shift;
  };
  // For 3 pairs the length is 14 + 18 = 32. The largest power of two not above 3 is 2, so range is
  // 6 * 2 = 12, selector is 1 and shift is 3 * 6 - 12 = 6. With no pairs, the shift 0 - 6 wraps to
  // 65530 as a 16-bit word.
  const std::vector<Case> cases = {
      {{{9, 2, 5}, {3, 4, 6}, {3, 1, 7}}, 32, 12, 1, 6},
      {{}, 14, 6, 0, 65530},
      {{{1, 2, 3}}, 20, 6, 0, 0},
  };
  for (const Case& c : cases) {
    Standalone<kernTABLE> k(Kern0(0x0001, c.pairs));
    ASSERT_EQ(k.table.error, 0);
    const Bytes out = Written(k.table);
    // Past the 4-byte table header, the subtable has version at 4, length at 6, coverage at 8,
    // count at 10, then range, selector and shift at 12, 14 and 16.
    EXPECT_EQ(At16(out, 6), c.length);
    EXPECT_EQ(At16(out, 12), c.range);
    EXPECT_EQ(At16(out, 14), c.selector);
    EXPECT_EQ(At16(out, 16), c.shift);
    // Pairs start at 18 and take 6 bytes each. The input (9,2), (3,4), (3,1) must come out ordered
    // by left, then right glyph, so the first two are (3,1) and (3,4).
    if (c.pairs.size() == 3) {
      EXPECT_EQ(std::vector<uint16_t>({At16(out, 18), At16(out, 20), At16(out, 24), At16(out, 26)}),
                (std::vector<uint16_t>{3, 1, 3, 4}));
    }
  }
}

TEST(TtKern, LayoutsCoveragesAndShortLengths) {
  Bytes v1;  // the version-1 layout: 32-bit version 1.0, 32-bit count
  Put32(v1, 0x00010000);
  Put32(v1, 2);
  // Each version-1 subtable has a 32-bit length of 22: an 8-byte header of length, coverage and
  // tuple index, 8 bytes of count and search fields, and one 6-byte pair. In this layout coverage
  // 0x0000 is horizontal and 0x8000 marks vertical.
  for (uint16_t coverage : {0x0000, 0x8000}) {
    Put32(v1, 8 + 8 + 6);
    Put16(v1, coverage);
    Put16(v1, 0);
    Put16(v1, 1);
    for (int i = 0; i < 3; ++i) Put16(v1, 0);
    // 0xFFF6 is the 16-bit form of -10, checked after the round trip below.
    for (uint16_t w : {1, 2, 0xFFF6}) Put16(v1, w);
  }
  Bytes empty0;  // a version-0 table without subtables
  Put16(empty0, 0);
  Put16(empty0, 0);
  struct Case {
    const char* what;
    Bytes table;
    size_t subtables;
    size_t pairs;
  };
  std::vector<std::vector<uint16_t>> thousand(1000, std::vector<uint16_t>{1, 2, 3});
  // In version 0 only the horizontal, format-0 coverage 0x0001 is kept: 0x0000 lacks bit 0, and
  // 0x0201 has format 2 in its high byte. A length of 614 holds (614 - 14) / 6 = 100 pairs
  // although 1000 are stated. A length of 10 keeps the subtable with no pairs. Neither case sets
  // error.
  const std::vector<Case> cases = {
      {"horizontal format 0", Kern0(0x0001, {{1, 2, 3}}), 1, 1},
      {"vertical", Kern0(0x0000, {{1, 2, 3}}), 0, 0},
      {"format 2", Kern0(0x0201, {{1, 2, 3}}), 0, 0},
      {"version 1, horizontal kept, vertical dropped", v1, 1, 1},
      {"empty version 0", empty0, 0, 0},
      {"count above what the length holds", Kern0(0x0001, thousand, 1000, 614), 1, 100},
      {"length under its own header", Kern0(0x0001, {{1, 2, 3}}, 1, 10), 1, 0},
  };
  for (const Case& c : cases) {
    Standalone<kernTABLE> k(c.table);
    EXPECT_EQ(k.table.error, 0) << c.what;
    ASSERT_EQ(static_cast<size_t>(k.table.GetChildCount()), c.subtables) << c.what;
    if (c.subtables) {
      EXPECT_EQ(k.table.GetSubtable(0)->pairs.size(), c.pairs) << c.what;
    }
  }
  // The version-1 table is written in the version-0 layout: version 0 and
  // the version-0 horizontal coverage.
  Standalone<kernTABLE> k(v1);
  const Bytes out = Written(k.table);
  // Offsets 0, 2, 4 and 8 hold the table version, subtable count, subtable version and coverage.
  EXPECT_EQ(At16(out, 0), 0);
  EXPECT_EQ(At16(out, 2), 1);
  EXPECT_EQ(At16(out, 4), 0);
  EXPECT_EQ(At16(out, 8), 0x0001);
  // Reading the written bytes back proves the converted layout parses and the value keeps its
  // sign.
  Standalone<kernTABLE> again(out);
  ASSERT_EQ(again.table.GetChildCount(), 1);
  EXPECT_EQ(again.table.GetSubtable(0)->pairs[0].value, -10);
}

TEST(TtKern, RemovingGlyphsDropsAndRenumbersPairs) {
  Standalone<kernTABLE> one(Kern0(0x0001, {{5, 7, 1}, {7, 5, 2}, {6, 7, 3}}));
  // Only pairs naming glyph 5 go; the survivor (6,7,3) keeps its glyph numbers.
  one.table.RemoveGlyphPairs(5);
  EXPECT_EQ(one.table.GetSubtable(0)->pairs, (std::vector<TT_KERN_PAIR>{{6, 7, 3}}));
  Standalone<kernTABLE> range(Kern0(0x0001, {{2, 9, 1}, {4, 2, 2}, {3, 8, 3}, {9, 10, 4}}));
  // Pairs touching glyphs 3, 4 or 5 are dropped. Higher glyphs move down by three, so 9 becomes 6
  // and 10 becomes 7, while 2 stays.
  range.table.RemoveGlyphRange(3, 6);
  EXPECT_EQ(range.table.GetSubtable(0)->pairs, (std::vector<TT_KERN_PAIR>{{2, 6, 1}, {6, 7, 4}}));
  // A subtable too long for its 16-bit length is refused, not wrapped.
  kernTABLE big(nullptr, 0, 0, 0);
  big.Reset();
  auto s = std::make_unique<TTkernSubtable>(0, 0, 0x0001, 0);
  s->pairs.resize(TTkernSubtable::kMaxPairs + 1);
  // Append takes ownership of the subtable; the size check happens only in Write, which reports it
  // through error.
  big.Append(std::move(s));
  Written(big);
  EXPECT_EQ(big.error, TT_ERR_ARGUMENT);
}

// ---- name

TEST(TtName, WritesSortedRecordsAndReadsThemBack) {
  nameTABLE name(nullptr, 0, 0, 0);
  name.Reset();
  // An empty table is just the six-byte header: format 0, count 0 and a storage offset of 6.
  EXPECT_EQ(Written(name), (Bytes{0, 0, 0, 0, 0, 6}));
  name.AppendCopy(TTNameRecord(3, 1, 0x409, 1, u"Fam\u0101ly"));
  name.AppendCopy(TTNameRecord(1, 0, 0, 1, "Family"));
  name.AppendCopy(TTNameRecord(0, 3, 0, 1, u"Uni"));
  // A record with a null text; it must be written with length 0.
  TTNameRecord empty(3, 1, 0x409, 0, static_cast<const char16_t*>(nullptr));
  name.AppendCopy(empty);
  const Bytes out = Written(name);
  ASSERT_EQ(At16(out, 2), 4);
  std::vector<uint16_t> platforms;
  // Each record takes 12 bytes after the 6-byte header, and records come out sorted by platform.
  // Within platform 3, the empty record's name ID 0 puts it before name ID 1, so the record at 6 +
  // 24 is the one with length 0 at field offset 8.
  for (int i = 0; i < 4; ++i) platforms.push_back(At16(out, 6 + 12 * i));
  EXPECT_EQ(platforms, (std::vector<uint16_t>{0, 1, 3, 3}));
  EXPECT_EQ(At16(out, 6 + 24 + 8), 0);  // the record without text: length 0
  Standalone<nameTABLE> back(out);
  ASSERT_EQ(back.table.error, 0);
  EXPECT_STREQ(back.table.FindText(-1, 1, 1), "Family");
  // The Windows record round-trips as UTF-16 and keeps the letter that Mac Roman lacks.
  EXPECT_EQ(std::u16string(back.table.FindRecord(3, 1, 0x409, 1)->GetWideText()), u"Fam\u0101ly");
  EXPECT_STREQ(back.table.FindText(-1, 1, 3), "Fam?ly");  // no such letter in Mac Roman
}

TEST(TtName, HostileStorageDropsRecordsAndZeroUnitsEndTexts) {
  // Builds a raw name table: format, record count and storage offset, then six-word records
  // (platform, encoding, language, name ID, length, offset), then the string bytes.
  auto table = [](uint16_t storage, const std::vector<std::vector<uint16_t>>& entries, const Bytes& strings) {
    Bytes b;
    Put16(b, 0);
    Put16(b, static_cast<uint32_t>(entries.size()));
    Put16(b, storage);
    for (const auto& e : entries)
      for (uint16_t w : e) Put16(b, w);
    b.insert(b.end(), strings.begin(), strings.end());
    return b;
  };
  // Bytes 0 to 5 hold UTF-16BE "A", a zero unit and "B"; bytes 6 to 9 hold "Mac" and one Mac Roman
  // byte.
  const Bytes strings = {0, 'A', 0, 0, 0, 'B', 'M', 'a', 'c', 0x8E};
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<std::string> texts;
  };
  // Storage 42 is 6 + 3 * 12, right after three records. The zero unit ends both UTF-16 texts at
  // "A", and the unknown platform 17 is dropped. With storage 30, the Mac record at offset 8 with
  // length 4 runs past the ten string bytes and is dropped. A storage offset of 5000 drops every
  // record without setting error.
  const std::vector<Case> cases = {
      {"platforms 0, 17, 3",
       table(42, {{0, 3, 0, 1, 6, 0}, {17, 0, 0, 1, 2, 0}, {3, 1, 0x409, 1, 6, 0}}, strings), {"A", "A"}},
      {"a string past the storage", table(30, {{3, 1, 0x409, 1, 6, 0}, {1, 0, 0, 1, 4, 8}}, strings), {"A"}},
      {"Mac Roman bytes", table(18, {{1, 0, 0, 1, 4, 6}}, strings), {"Mac\x8E"}},
      {"storage offset past the table", table(5000, {{3, 1, 0x409, 1, 2, 0}}, strings), {}},
  };
  for (const Case& c : cases) {
    Standalone<nameTABLE> n(c.bytes);
    EXPECT_EQ(n.table.error, 0) << c.what;
    std::vector<std::string> texts;
    for (int32_t i = 0; i < n.table.GetChildCount(); ++i) texts.push_back(n.table.GetRecord(i)->GetText());
    EXPECT_EQ(texts, c.texts) << c.what;
  }
  // GetText keeps the raw Mac Roman byte, while GetWideText maps 0x8E to é.
  Standalone<nameTABLE> mac(cases[2].bytes);
  EXPECT_EQ(std::u16string(mac.table.GetRecord(0)->GetWideText()), u"Mac\u00E9");
}

TEST(TtName, AddRemoveAndOverflow) {
  nameTABLE name(nullptr, 0, 0, 0);
  name.AppendCopy(TTNameRecord(1, 0, 0, 1, "Old"));
  name.AppendCopy(TTNameRecord(1, 0, 5, 2, "Two"));
  name.AppendCopy(TTNameRecord(3, 1, 0x409, 1, u"Win"));
  TTNameRecord replacement(1, 0, 0, 1, "New");
  // AddRecord replaces the record with the same platform, encoding, language and name ID, so the
  // count stays 3.
  EXPECT_STREQ(name.AddRecord(replacement)->GetText(), "New");
  EXPECT_EQ(name.GetChildCount(), 3);
  // -1 matches any language and name ID, so both Mac records go, despite their languages 0 and 5
  // and name IDs 1 and 2.
  name.RemoveRecords(1, 0, -1, -1);
  ASSERT_EQ(name.GetChildCount(), 1);
  EXPECT_EQ(name.GetRecord(0)->platformID, 3);
  // Storage past 64 KB: refused before a byte is written.
  nameTABLE big(nullptr, 0, 0, 0);
  big.Reset();
  const std::u16string longText(30000, u'x');
  // Three texts of 30000 UTF-16 units need 180000 bytes of storage, more than 16-bit offsets can
  // address.
  for (uint16_t id = 0; id < 3; ++id) big.AppendCopy(TTNameRecord(3, 1, 0x409, id, longText.c_str()));
  TTF_FILE_RAM out(4096);
  // This refusal is a thrown int, not the error field that kern uses.
  EXPECT_THROW(big.Write(&out), int);
  EXPECT_EQ(out.Length(), 0);
}

TEST(TtName, SuffixesAreAppendedToFamilyFullAndPostScriptNames) {
  TTF font;
  auto* name = static_cast<nameTABLE*>(font.GetTable(TT_KIND_name));
  name->AppendCopy(TTNameRecord(3, 1, 0x409, 1, u"Sans"));
  name->AppendCopy(TTNameRecord(3, 1, 0x409, 4, u"Sans Bold"));
  name->AppendCopy(TTNameRecord(3, 1, 0x409, 6, u"Sans-Bold"));
  name->AppendCopy(TTNameRecord(3, 1, 0x409, 5, u""));
  // The family name 1 gets the suffix at its end and the full name 4 gets it after the family
  // part. The PostScript name 6 gets it with its space removed. The empty record 5 is absent
  // afterwards.
  font.AppendNameSuffix(" Tx");
  EXPECT_EQ(std::u16string(name->FindRecord(3, 1, 0x409, 1)->GetWideText()), u"Sans Tx");
  EXPECT_EQ(std::u16string(name->FindRecord(3, 1, 0x409, 4)->GetWideText()), u"Sans Tx Bold");
  EXPECT_EQ(std::u16string(name->FindRecord(3, 1, 0x409, 6)->GetWideText()), u"Sans-BoldTx");
  EXPECT_EQ(name->FindRecord(3, 1, 0x409, 5), nullptr);
}

// ---- OS/2

TEST(TtOs2, ResetSizesAndBits) {
  TTF font;
  auto* os2 = static_cast<OS2TABLE*>(font.GetTable(TT_KIND_OS2));
  // Reset fills in the defaults checked below, including fsType 1 and the vendor tag.
  os2->Reset();
  EXPECT_EQ(std::vector<int>({os2->ySubscriptYOffset, os2->ySuperscriptYOffset, os2->yStrikeoutSize,
                              os2->yStrikeoutPosition, os2->sTypoAscender, os2->sTypoDescender, os2->sTypoLineGap,
                              os2->sxHeight, os2->sCapHeight, os2->fsType}),
            (std::vector<int>{286, 962, 102, 512, 1536, -348, 61, 1024, 1536, 1}));
  EXPECT_EQ(std::string(os2->achVendID, 4), "ZUDO");
  struct Case {
    uint16_t version;
    size_t bytes;
  };
  // The written size grows with version: 78 bytes for 0, 86 for 1, 96 for 2 to 4 and 100 for 5.
  // Only version 5 holds usLowerOpticalPointSize, so below it the 160 is not written and reads
  // back as 0.
  for (const Case& c : {Case{0, 78}, Case{1, 86}, Case{2, 96}, Case{4, 96}, Case{5, 100}}) {
    os2->version = c.version;
    os2->usLowerOpticalPointSize = 160;
    const Bytes out = Written(*os2);
    EXPECT_EQ(out.size(), c.bytes) << c.version;
    Standalone<OS2TABLE> back(out);
    EXPECT_EQ(back.table.error, 0);
    EXPECT_EQ(back.table.usLowerOpticalPointSize, c.version >= 5 ? 160 : 0);
  }
  const uint32_t before[2] = {os2->ulCodePageRange[0], os2->ulCodePageRange[1]};
  // Bit 64 lies past the two 32-bit code page words, and the first word is checked to stay
  // unchanged.
  os2->SetCodePageBit(64, true);
  os2->SetUnicodeRangeBit(128, true);
  EXPECT_EQ(os2->ulCodePageRange[0], before[0]);
  // Bit 33 is bit 1 of the second word, so that word gains 2.
  os2->SetCodePageBit(33, true);
  EXPECT_EQ(os2->ulCodePageRange[1], before[1] | 2u);
}

TEST(TtOs2, UpdatesFromTheCharacterMap) {
  TTF font;
  auto* glyf = static_cast<glyfTABLE*>(font.GetTable(TT_KIND_glyf));
  // Glyph 1, "a", is a simple glyph 500 wide spanning -20 to 700; glyph 2, "space", is 250 wide.
  glyf->SetGlyphCount(3);
  font.GetGlyph(1)->SetPostName("a");
  font.GetGlyph(1)->advanceWidth = 500;
  font.GetGlyph(1)->kind = TT_GLYPH_SIMPLE;
  font.GetGlyph(1)->yMax = 700;
  font.GetGlyph(1)->yMin = -20;
  font.GetGlyph(2)->SetPostName("space");
  font.GetGlyph(2)->advanceWidth = 250;
  auto* cmap = static_cast<cmapTABLE*>(font.GetTable(TT_KIND_cmap));
  TTcmapSubtable* map = cmap->GetOrAddEncoding(3, 1, 4);
  // Space maps to glyph 2 and 0x21 to 0x7E map to glyph 1, so 95 of the 128 Basic Latin code
  // points are mapped.
  for (uint32_t c = 0x20; c <= 0x7E; ++c) map->GlyphSlot(c) = c == 0x20 ? 2 : 1;
  auto* os2 = static_cast<OS2TABLE*>(font.GetTable(TT_KIND_OS2));
  os2->version = 2;
  struct Case {
    int32_t percent;
    bool basicLatin;
  };
  // 95 / 128 is about 74.2 percent, so a threshold of 74 sets bit 0, while 75 or 100 clears it; 0
  // sets it here.
  for (const Case& c : {Case{0, true}, Case{100, false}, Case{74, true}, Case{75, false}}) {
    os2->UpdateUnicodeRanges(c.percent);
    EXPECT_EQ((os2->ulUnicodeRange[0] & 1) != 0, c.basicLatin) << c.percent;
  }
  EXPECT_EQ(os2->xAvgCharWidth, 319);
  // The Windows ascent and descent come from the glyph extremes: yMax 700 and -yMin 20. The first
  // and last char indices are the lowest and highest mapped code points.
  EXPECT_EQ(os2->usWinAscent, 700);
  EXPECT_EQ(os2->usWinDescent, 20);
  EXPECT_EQ(os2->usFirstCharIndex, 0x20);
  EXPECT_EQ(os2->usLastCharIndex, 0x7E);
  os2->usWinAscent = 900;
  os2->usWinDescent = 0;
  // UpdateFromCmap leaves the ascent of 900 that was set by hand.
  os2->UpdateFromCmap();
  EXPECT_EQ(os2->usWinAscent, 900);
  // A symbol map: no range bits, the plain average.
  cmap->GetOrAddEncoding(3, 0, 4)->GlyphSlot(0xF041) = 1;
  os2->UpdateUnicodeRanges(0);
  EXPECT_EQ(os2->ulUnicodeRange[0], 0u);
  // 375 equals the mean of the two advances, 500 and 250.
  EXPECT_EQ(os2->xAvgCharWidth, 375);
}
