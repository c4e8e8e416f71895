// The embedded bitmap tables and their import into glyphs, over small fonts
// built byte by byte and in memory. check_bitmaps.py compares real fonts
// with fontTools.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/tt_bitmap_import.h"
#include "formats/truetype/tt_bitmaps.h"
#include "formats/truetype/tt_cmap.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/ttf.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/image/image.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Big-endian writers and readers, as sfnt tables are stored. Set32 overwrites 4 bytes in place and
// does no bounds check, so at + 3 must be inside the vector.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}
void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Get32(const uint8_t* p) { return (static_cast<uint32_t>(Get16(p)) << 16) | Get16(p + 2); }

// An sfnt file of the given tables, each 4-aligned.
Bytes MakeFont(const std::vector<std::pair<std::string, Bytes>>& tables) {
  // The 12-byte header: a version, the table count, and three search fields left at 0.
  Bytes out;
  Put32(out, 0x00010000);
  Put16(out, static_cast<uint32_t>(tables.size()));
  for (int i = 0; i < 3; ++i) Put16(out, 0);
  // The first table starts after the header and 16 bytes of directory per table. For 3 tables that
  // is 12 + 48 = 60.
  size_t at = 12 + 16 * tables.size();
  Bytes body;
  for (const auto& [tag, data] : tables) {
    // Each tag must be exactly 4 characters. The checksum is written as 0.
    out.insert(out.end(), tag.begin(), tag.end());
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(at + body.size()));
    // The directory records the real length. The padding added after each table only moves the
    // next table to a multiple of 4.
    Put32(out, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    while (body.size() % 4) body.push_back(0);
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A 6-byte maxp: a version, then the glyph count that limits the bitmap glyph indexes.
Bytes Maxp(uint16_t glyphs) {
  Bytes b;
  Put32(b, 0x00005000);
  Put16(b, glyphs);
  return b;
}

// One strike (ppem 12, 1 bit) of glyphs 1 and 2 under one index subtable of
// format 1, image format 1. EBDT: glyph 1 is 10 x 2 with advance 200 (9
// bytes at 0), glyph 2 3 x 1 (6 bytes at 9).
struct SmallFixture {
  // The table bytes, built by the constructor. The constants are byte positions in eblc: the
  // header is 8 bytes, the one size record runs from 8 to 55, the array entry from 56 to 63, and
  // the format 1 subtable from 64 to 83.
  Bytes eblc, ebdt;
  // Positions inside eblc of the fields the cases change.
  static constexpr size_t kNumSizes = 4, kArrayOffset = 8, kSubtableCount = 16, kFirst = 56, kLast = 58,
                          kAdditional = 60, kImageDataOffset = 68, kOffsets = 72;
  // EBDT is the version, then glyph 1 as 5 small metrics bytes and 2 rows of 2 bytes, for 9 bytes
  // at 0. Glyph 2 follows as 5 metrics bytes and one row byte, for 6 bytes at 9. The total is 4 +
  // 15 = 19 bytes.
  SmallFixture() {
    Put32(ebdt, 0x00020000);
    for (uint8_t v : {2, 10, 1, 2, 200, 0xFF, 0xC0, 0x80, 0x40}) ebdt.push_back(v);
    for (uint8_t v : {1, 3, 0, 1, 4, 0xA0}) ebdt.push_back(v);
    Put32(eblc, 0x00020000);
    Put32(eblc, 1);
    Put32(eblc, 56);  // index subtable array
    Put32(eblc, 28);  // index tables size
    Put32(eblc, 1);   // number of index subtables
    Put32(eblc, 0);
    // The rest of the horizontal line metrics, 10 bytes, and all 12 of the vertical ones are zero.
    for (uint8_t v : {9, 254}) eblc.push_back(v);  // ascender 9, descender -2
    for (int i = 0; i < 10; ++i) eblc.push_back(0);
    for (int i = 0; i < 12; ++i) eblc.push_back(0);
    // The size's first and last glyph, then ppem X, ppem Y, bit depth and flags.
    Put16(eblc, 1);
    Put16(eblc, 2);
    for (uint8_t v : {12, 12, 1, 1}) eblc.push_back(v);
    Put16(eblc, 1);  // array entry: glyphs 1 to 2
    Put16(eblc, 2);
    // Relative to the array at 56, this puts the subtable at 64.
    Put32(eblc, 8);
    Put16(eblc, 1);  // index format 1, image format 1, data at 4
    Put16(eblc, 1);
    Put32(eblc, 4);
    // Format 1 keeps glyph count + 1 offsets, relative to the data offset 4. Each glyph ends where
    // the next begins, and the last one ends at 15.
    for (uint32_t o : {0, 9, 15}) Put32(eblc, o);
  }
  // Four glyphs in maxp, so glyph indexes 1 and 2 are inside the limit.
  Bytes Font(uint16_t glyphs = 4) const { return MakeFont({{"maxp", Maxp(glyphs)}, {"EBLC", eblc}, {"EBDT", ebdt}}); }
};

// Reads only the bitmap tables of an in-memory font. Any error is left in font.error and in the
// error of each table.
struct ReadFont {
  Bytes bytes;
  TTF_FILE_RAM file;
  TTF font;
  // bytes must be declared before file: the file is built from the vector's data after the move,
  // and moving it afterwards would leave file pointing at a moved-from buffer.
  explicit ReadFont(Bytes b) : bytes(std::move(b)), file(static_cast<const void*>(bytes.data()), int32_t(bytes.size())) {
    font.ReadBitmapTables(&file);
  }
  eblcTABLE* Eblc() const { return dynamic_cast<eblcTABLE*>(font.GetTable(TT_KIND_EBLC)); }
  ebdtTABLE* Ebdt() const { return dynamic_cast<ebdtTABLE*>(font.GetTable(TT_KIND_EBDT)); }
};

// vertOffset is bearing Y minus height. Glyph 2 is 3 pixels wide and is stored with a zero byte
// after its row. CountGlyphs of a size that does not exist gives 0.
TEST(TtBitmaps, ReadsMetricsAndImagesOfTheSmallFixture) {
  ReadFont r(SmallFixture().Font());
  ASSERT_EQ(r.font.error, TT_ERR_NONE);
  ASSERT_EQ(r.Ebdt()->GetChildCount(), 1);
  const TTBitmapTable* strike = r.Ebdt()->GetStrike(0);
  EXPECT_EQ(strike->ppem, 12);
  EXPECT_EQ(strike->bitDepth, 1);
  EXPECT_EQ(strike->ascender, 9);
  EXPECT_EQ(strike->descender, -2);
  ASSERT_EQ(strike->GetChildCount(), 2);
  const TTBitglyphTable* a = strike->GetGlyph(0);
  EXPECT_EQ(a->glyphIndex, 1);
  EXPECT_EQ(a->advance, 200);  // an unsigned byte
  EXPECT_EQ(a->width, 10);
  EXPECT_EQ(a->height, 2);
  EXPECT_EQ(a->bytesPerRow, 2);
  EXPECT_EQ(a->horiBearing, 1);
  EXPECT_EQ(a->vertOffset, 0);  // bearing Y 2 minus height 2
  EXPECT_EQ(a->bitmap, (Bytes{0xFF, 0xC0, 0x80, 0x40}));
  EXPECT_EQ(strike->GetGlyph(1)->bitmap, (Bytes{0xA0, 0x00}));
  EXPECT_EQ(r.Eblc()->CountGlyphs(0), 2);
  EXPECT_EQ(r.Eblc()->CountGlyphs(1), 0);
}

// With offsets {0, 0, 9}, glyph 1 has an empty range and gets no record, and glyph 2 reads glyph
// 1's 9 bytes, hence width 10. With {0, 9, 9}, glyph 2 is the empty one.
TEST(TtBitmaps, AnEmptyLocationHasNoRecordAndTakesNoBytesOfTheNext) {
  SmallFixture f;
  Set32(f.eblc, SmallFixture::kOffsets + 4, 0);  // glyph 1: [0, 0), glyph 2: [0, 15)
  Set32(f.eblc, SmallFixture::kOffsets + 8, 9);  // glyph 2: [0, 9), glyph 1's bytes
  ReadFont r(f.Font());
  ASSERT_EQ(r.font.error, TT_ERR_NONE);
  const TTBitmapTable* strike = r.Ebdt()->GetStrike(0);
  ASSERT_EQ(strike->GetChildCount(), 1);
  EXPECT_EQ(strike->GetGlyph(0)->glyphIndex, 2);
  EXPECT_EQ(strike->GetGlyph(0)->width, 10);

  SmallFixture g;
  Set32(g.eblc, SmallFixture::kOffsets + 8, 9);  // glyph 2: [9, 9)
  ReadFont s(g.Font());
  ASSERT_EQ(s.Ebdt()->GetStrike(0)->GetChildCount(), 1);
  EXPECT_EQ(s.Ebdt()->GetStrike(0)->GetGlyph(0)->glyphIndex, 1);
}

// Each case patches one field of the small fixture. 84 is eblc's length, and EBDT is 19 bytes, so
// 4 + 16 runs past it. Glyph 1 needs 9 bytes, so 8 is short. Last 0xFFFF from first 1 needs 65536
// offsets.
TEST(TtBitmaps, CountsRangesAndOffsetsOutsideTheTablesFailWithFormat) {
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int32_t size;  // 2 or 4 bytes
    int32_t kind;  // the table that fails
  } cases[] = {
      {"a second size with no room", SmallFixture::kNumSizes, 2, 4, TT_KIND_EBLC},
      {"sizes past any table", SmallFixture::kNumSizes, 0x7FFFFFFF, 4, TT_KIND_EBLC},
      {"array past the end", SmallFixture::kArrayOffset, 84, 4, TT_KIND_EBLC},
      {"array offset wrapping", SmallFixture::kArrayOffset, 0xFFFFFFF8, 4, TT_KIND_EBLC},
      {"more subtables than entries", SmallFixture::kSubtableCount, 4, 4, TT_KIND_EBLC},
      {"last below first", SmallFixture::kFirst, 3, 2, TT_KIND_EBLC},
      {"subtable past the end", SmallFixture::kAdditional, 0x100, 4, TT_KIND_EBLC},
      {"subtable offset wrapping", SmallFixture::kAdditional, 0xFFFFFFF8, 4, TT_KIND_EBLC},
      {"offsets of 65536 glyphs", SmallFixture::kLast, 0xFFFF, 2, TT_KIND_EBLC},
      {"images past EBDT", SmallFixture::kImageDataOffset, 0x1000, 4, TT_KIND_EBDT},
      {"image offset wrapping", SmallFixture::kImageDataOffset, 0xFFFFFFFF, 4, TT_KIND_EBDT},
      {"offsets going back", SmallFixture::kOffsets + 8, 5, 4, TT_KIND_EBDT},
      {"a location shorter than its glyph", SmallFixture::kOffsets + 4, 8, 4, TT_KIND_EBDT},
      {"last location past EBDT", SmallFixture::kOffsets + 8, 16, 4, TT_KIND_EBDT},
  };
  for (const Case& c : cases) {
    SmallFixture f;
    // size says whether the patched field is a 32-bit or a big-endian 16-bit value.
    if (c.size == 4) {
      Set32(f.eblc, c.at, c.value);
    } else {
      f.eblc[c.at] = static_cast<uint8_t>(c.value >> 8);
      f.eblc[c.at + 1] = static_cast<uint8_t>(c.value);
    }
    ReadFont r(f.Font());
    // A failing table must keep no children. When EBLC fails, EBDT has no locations to read
    // strikes from.
    EXPECT_EQ(r.font.GetTable(c.kind)->error, TT_ERR_FORMAT) << c.what;
    EXPECT_EQ(r.font.GetTable(c.kind)->GetChildCount(), 0) << c.what;  // nothing half-built
    if (c.kind == TT_KIND_EBLC) {
      EXPECT_EQ(r.Ebdt()->GetChildCount(), 0) << c.what;  // no locations, no strikes
    }
  }
}

// Each failure is checked on its own table: a shared subtable fails EBLC, and shared images fail
// EBDT.
TEST(TtBitmaps, TwoSizesClaimingTheSameBytesFailWithFormat) {
  // Many sizes naming one subtable or one image would multiply the memory a
  // small file asks for: each byte may be claimed once. Two sizes of the
  // small fixture share its subtable, or have a copy each of it and share
  // the images.
  for (bool shareSubtable : {true, false}) {
    SmallFixture f;
    // The array entry and the subtable, 28 bytes. The entry's offset is relative to the entry
    // itself, so a copy placed anywhere stays valid.
    const Bytes subtable(f.eblc.begin() + 56, f.eblc.end());
    Bytes eblc(f.eblc.begin(), f.eblc.begin() + 8);
    // The header with the size count set to 2. Both size records then point past themselves, to 8
    // + 2 * 48 = 104.
    Set32(eblc, 4, 2);
    Bytes size(f.eblc.begin() + 8, f.eblc.begin() + 56);
    Set32(size, 0, 8 + 2 * 48);
    eblc.insert(eblc.end(), size.begin(), size.end());
    if (!shareSubtable) Set32(size, 0, 8 + 2 * 48 + static_cast<uint32_t>(subtable.size()));
    // Byte 45 of a size record is ppem Y, so the two sizes differ in ppem.
    size[45] = 13;  // ppem Y of the second size
    eblc.insert(eblc.end(), size.begin(), size.end());
    eblc.insert(eblc.end(), subtable.begin(), subtable.end());
    if (!shareSubtable) eblc.insert(eblc.end(), subtable.begin(), subtable.end());
    ReadFont r(MakeFont({{"maxp", Maxp(4)}, {"EBLC", eblc}, {"EBDT", f.ebdt}}));
    EXPECT_EQ(r.Eblc()->error, shareSubtable ? TT_ERR_FORMAT : TT_ERR_NONE);
    EXPECT_EQ(r.Eblc()->GetChildCount(), shareSubtable ? 0 : 2);
    EXPECT_EQ(r.Ebdt()->error, shareSubtable ? TT_ERR_NONE : TT_ERR_FORMAT);
    EXPECT_EQ(r.Ebdt()->GetChildCount(), 0);
  }
}

// The tags bloc and bdat read into the same table classes, keep their own tag, and link EBDT to
// its locations.
TEST(TtBitmaps, AppleTablesReadIntoTheSameClasses) {
  SmallFixture f;
  ReadFont r(MakeFont({{"maxp", Maxp(4)}, {"bloc", f.eblc}, {"bdat", f.ebdt}}));
  ASSERT_NE(r.Ebdt(), nullptr);
  EXPECT_EQ(std::string(r.Ebdt()->tag, 4), "bdat");
  EXPECT_EQ(r.Ebdt()->FindLocations(), r.Eblc());
  ASSERT_EQ(r.Ebdt()->GetChildCount(), 1);
  EXPECT_EQ(r.Ebdt()->GetStrike(0)->GetChildCount(), 2);
}

TEST(TtBitmaps, BitAlignedRowsStartOnByteBoundariesWithTheirPaddingCleared) {
  TTBitglyphTable glyph;
  const uint8_t metrics[5] = {3, 5, 0, 3, 6};
  // The metrics give height 3, width 5, bearing X 0, bearing Y 3 and advance 6.
  glyph.SetSmallMetrics(metrics);
  // Rows 10110, 01101, 11111 as one bit string: 10110011 01111110.
  const uint8_t bits[] = {0xB3, 0x7E};
  // 15 bits stored bit-aligned take 2 bytes.
  EXPECT_EQ(glyph.StoredSize(true), 2);
  glyph.SetBitAlignedImage(bits);
  // Each row starts a new byte, with the bits after pixel 5 cleared and a zero byte after it.
  // 10110 becomes 0xB0, 01101 becomes 0x68, and 11111 becomes 0xF8.
  EXPECT_EQ(glyph.bitmap, (Bytes{0xB0, 0, 0x68, 0, 0xF8, 0}));

  TTBitglyphTable deep(2);        // 4 bits a pixel
  deep.SetSmallMetrics(metrics);  // 5 pixels: 20 bits, 3 bytes a row, stride 4
  EXPECT_EQ(deep.bytesPerRow, 4);
  EXPECT_EQ(deep.RowBytes(), 3);
  // Byte-aligned storage is 3 rows of 3 bytes. Bit-aligned storage is 60 bits, which takes 8
  // bytes.
  EXPECT_EQ(deep.StoredSize(false), 9);
  EXPECT_EQ(deep.StoredSize(true), 8);
}

// EBSC: a version, a count, then one 28-byte record of 24 line metric bytes and four bytes 10 to
// 13. A count of 2 needs 56 bytes of records, but only 28 are there.
TEST(TtBitmaps, ScaleRecordsReadAndWriteAsStored) {
  Bytes ebsc;
  Put32(ebsc, 0x00020000);
  Put32(ebsc, 1);
  for (int i = 0; i < 24; ++i) ebsc.push_back(static_cast<uint8_t>(i + 1));
  for (uint8_t v : {10, 11, 12, 13}) ebsc.push_back(v);
  for (uint32_t count : {1u, 2u}) {
    Set32(ebsc, 4, count);
    ReadFont r(MakeFont({{"maxp", Maxp(4)}, {"EBSC", ebsc}}));
    auto* table = dynamic_cast<ebscTABLE*>(r.font.GetTable(TT_KIND_EBSC));
    ASSERT_NE(table, nullptr);
    if (count == 2) {  // a second record past the end
      EXPECT_EQ(table->error, TT_ERR_FORMAT);
      EXPECT_EQ(table->GetChildCount(), 0);
      continue;
    }
    ASSERT_EQ(table->GetChildCount(), 1);
    auto* scale = static_cast<TTbitmapScaleTable*>(table->GetChild(0));
    EXPECT_EQ(scale->hori[0], 1);
    EXPECT_EQ(scale->vert[11], 24);
    EXPECT_EQ(scale->substitutePpemY, 13);
    TTF_FILE_RAM out(4096);
    table->Write(&out);
    // The written table must equal the input byte for byte.
    EXPECT_EQ(Bytes(out.GetData(), out.GetData() + out.Length()), ebsc);
  }
}

// ---- writing

// A font in memory with an EBLC, an EBDT and a glyph limit.
struct MemoryFont {
  TTF font;
  ebdtTABLE* ebdt;
  eblcTABLE* eblc;
  // Creates empty EBLC and EBDT tables. The maxp cast is not checked, so this relies on a new TTF
  // already having a maxp. glyphLimit is the count that glyph indexes must stay below when the
  // tables are written.
  explicit MemoryFont(uint16_t glyphLimit) {
    for (int32_t kind : {TT_KIND_EBLC, TT_KIND_EBDT}) {
      auto table = CreateTable(kind, &font, 0, 0, 0);
      table->Reset();
      font.SetTable(kind, std::move(table));
    }
    ebdt = dynamic_cast<ebdtTABLE*>(font.GetTable(TT_KIND_EBDT));
    eblc = dynamic_cast<eblcTABLE*>(font.GetTable(TT_KIND_EBLC));
    dynamic_cast<maxpTABLE*>(font.GetTable(TT_KIND_maxp))->numGlyphs = glyphLimit;
  }
};

// The small metrics put bearing X at 0 and bearing Y at height, so vertOffset is 0. The
// stride-sized image is filled with i * 7 + index, so the bytes of different glyphs and rows
// differ.
std::unique_ptr<TTBitglyphTable> Glyph(uint16_t index, uint8_t width, uint8_t height, uint8_t depthShift = 0,
                                       uint8_t advance = 7) {
  auto g = std::make_unique<TTBitglyphTable>(depthShift);
  const uint8_t metrics[5] = {height, width, 0, height, advance};
  g->SetSmallMetrics(metrics);
  g->glyphIndex = index;
  g->bitmap.assign(static_cast<size_t>(g->bytesPerRow) * height, 0);
  for (size_t i = 0; i < g->bitmap.size(); ++i) g->bitmap[i] = static_cast<uint8_t>(i * 7 + index);
  return g;
}

// Glyphs added out of order are sorted and split into runs of consecutive indexes: 3 to 5, then 9
// alone. The size covers 3 to 9, and each run gets a format 3 subtable of 16-bit offsets.
TEST(TtBitmaps, RebuildWritesRunsOfPresentGlyphsInFormatThree) {
  MemoryFont m(20);
  for (uint16_t g : {9, 3, 5, 4}) m.ebdt->AddGlyph(Glyph(g, 10, 12), 12, 1);
  m.ebdt->RebuildLocations();
  ASSERT_EQ(m.ebdt->error, TT_ERR_NONE);
  ASSERT_EQ(m.eblc->GetChildCount(), 1);
  const TTbitmapSizeTable* size = m.eblc->GetSize(0);
  EXPECT_EQ(size->startGlyphIndex, 3);
  EXPECT_EQ(size->endGlyphIndex, 9);
  EXPECT_EQ(size->flags, 1);
  ASSERT_EQ(size->GetChildCount(), 2);
  const IndexSubTableArray* run = size->GetSubtable(0);
  EXPECT_EQ(run->firstGlyphIndex, 3);
  EXPECT_EQ(run->lastGlyphIndex, 5);
  EXPECT_EQ(run->indexFormat, 3);
  EXPECT_EQ(run->imageFormat, 1);
  EXPECT_EQ(run->imageDataOffset, 4u);
  // Width 10, height 12: 2 bytes a row, written as 5 + 24 bytes.
  EXPECT_EQ(run->offsets, (std::vector<uint32_t>{0, 29, 58, 87}));
  const IndexSubTableArray* lone = size->GetSubtable(1);
  EXPECT_EQ(lone->firstGlyphIndex, 9);
  EXPECT_EQ(lone->lastGlyphIndex, 9);
  EXPECT_EQ(lone->indexFormat, 3);
  EXPECT_EQ(lone->imageDataOffset, 4u + 87);
  EXPECT_EQ(m.ebdt->images.size(), 4u * 29);
}

// At 8 bits a pixel, a 3-pixel row is 3 bytes within a stride of 4, and only the 3 are written.
// The empty glyph is written as 5 metrics bytes that keep its advance of 4 but not its bearing of
// 5.
TEST(TtBitmaps, RowsAreWrittenWithoutTheirPaddingAndEmptyGlyphsKeepTheirAdvance) {
  MemoryFont m(20);
  m.ebdt->AddGlyph(Glyph(1, 3, 2, 3), 12, 8);  // 8 bits a pixel: rows of 3 bytes, stride 4
  auto empty = std::make_unique<TTBitglyphTable>(3);
  empty->glyphIndex = 2;
  empty->advance = 4;
  empty->horiBearing = 5;
  m.ebdt->AddGlyph(std::move(empty), 12, 8);
  m.ebdt->AddGlyph(Glyph(3, 1, 1, 3), 12, 8);
  EXPECT_EQ(m.ebdt->GetStrike(0)->GetGlyph(0)->bytesPerRow, 4);
  m.ebdt->RebuildLocations();
  ASSERT_EQ(m.ebdt->error, TT_ERR_NONE);
  const Bytes& out = m.ebdt->images;
  ASSERT_EQ(out.size(), 5u + 6 + 5 + 5 + 1);
  const Bytes& first = m.ebdt->GetStrike(0)->GetGlyph(0)->bitmap;
  EXPECT_EQ(Bytes(out.begin() + 5, out.begin() + 8), Bytes(first.begin(), first.begin() + 3));
  EXPECT_EQ(Bytes(out.begin() + 8, out.begin() + 11), Bytes(first.begin() + 4, first.begin() + 7));
  EXPECT_EQ(Bytes(out.begin() + 11, out.begin() + 16), (Bytes{0, 0, 0, 0, 4}));
  // The offsets run 5 + 6, then 5, then 5 + 1.
  EXPECT_EQ(m.eblc->GetSize(0)->GetSubtable(0)->offsets, (std::vector<uint32_t>{0, 11, 16, 22}));
}

// A 255 x 255 glyph at 8 bits a pixel is 5 + 65,025 = 65,030 bytes, which 16-bit offsets still
// reach. Two such glyphs need 130,060 and force 32-bit offsets.
TEST(TtBitmaps, ARunOf64KBOrMoreGetsIndexFormatOne) {
  struct Case {
    int glyphs;
    uint16_t format;
  } cases[] = {{1, 3}, {2, 1}};  // 65,030 bytes, then 130,060
  for (const Case& c : cases) {
    MemoryFont m(20);
    for (int g = 0; g < c.glyphs; ++g) m.ebdt->AddGlyph(Glyph(static_cast<uint16_t>(1 + g), 255, 255, 3), 40, 8);
    m.ebdt->RebuildLocations();
    ASSERT_EQ(m.ebdt->error, TT_ERR_NONE);
    EXPECT_EQ(m.eblc->GetSize(0)->GetSubtable(0)->indexFormat, c.format) << c.glyphs;
  }
}

TEST(TtBitmaps, RecordsTheSmallFormCannotHoldStopTheWriteWithArgument) {
  struct Case {
    const char* what;
    // Each change breaks one value that the written form cannot hold. Append skips AddGlyph's
    // replacement, so it can add a duplicate. 20 is not below the glyph limit of 20. vertOffset
    // 126 plus height 4 gives a bearing Y of 130, past a signed byte. The width and advance are
    // past an unsigned byte, and the bearing and ascender past a signed byte.
    void (*change)(TTBitmapTable&, TTBitglyphTable&);
  } cases[] = {
      {"a duplicate glyph", [](TTBitmapTable& s, TTBitglyphTable&) { s.Append(Glyph(3, 4, 4)); }},
      {"a glyph at the limit", [](TTBitmapTable&, TTBitglyphTable& g) { g.glyphIndex = 20; }},
      {"width 300", [](TTBitmapTable&, TTBitglyphTable& g) { g.width = 300; }},
      {"bearing 200", [](TTBitmapTable&, TTBitglyphTable& g) { g.horiBearing = 200; }},
      {"bearing Y 130", [](TTBitmapTable&, TTBitglyphTable& g) { g.vertOffset = 126; }},
      {"advance 300", [](TTBitmapTable&, TTBitglyphTable& g) { g.advance = 300; }},
      {"an image shorter than its rows", [](TTBitmapTable&, TTBitglyphTable& g) { g.bitmap.resize(3); }},
      {"ascender 200", [](TTBitmapTable& s, TTBitglyphTable&) { s.ascender = 200; }},
  };
  for (const Case& c : cases) {
    MemoryFont m(20);
    m.ebdt->AddGlyph(Glyph(3, 4, 4), 12, 1);
    TTBitmapTable* strike = m.ebdt->GetStrike(0);
    c.change(*strike, *strike->GetGlyph(0));
    TTF_FILE_RAM out(4096);
    // Both the write result and the EBDT table's error must be TT_ERR_ARGUMENT.
    EXPECT_EQ(m.font.Write(&out), TT_ERR_ARGUMENT) << c.what;
    EXPECT_EQ(m.ebdt->error, TT_ERR_ARGUMENT) << c.what;
  }
}

// A glyph of the same ppem and index replaces the earlier record. A strike of another ppem is new,
// and strikes are kept sorted by ppem whatever order they were added in.
TEST(TtBitmaps, AddGlyphReplacesTheRecordOfTheSameIndex) {
  MemoryFont m(20);
  m.ebdt->AddGlyph(Glyph(5, 4, 4), 12, 1);
  m.ebdt->AddGlyph(Glyph(2, 4, 4), 16, 1);
  m.ebdt->AddGlyph(Glyph(5, 9, 3, 0, 11), 12, 1);
  ASSERT_EQ(m.ebdt->GetChildCount(), 2);
  EXPECT_EQ(m.ebdt->GetStrike(0)->ppem, 12);  // strikes stay sorted
  const TTBitmapTable* strike = m.ebdt->GetStrike(0);
  ASSERT_EQ(strike->GetChildCount(), 1);
  EXPECT_EQ(strike->GetGlyph(0)->width, 9);
  EXPECT_EQ(strike->GetGlyph(0)->advance, 11);
  // The new record is 9 x 3 at 1 bit: a 2-byte stride for 3 rows gives 6 bytes.
  EXPECT_EQ(strike->GetGlyph(0)->bitmap.size(), 6u);
}

// A strike left with no glyphs writes 0 bytes of EBDT and only EBLC's 8-byte header, with no size
// records.
TEST(TtBitmaps, StrikesWithoutRecordsWriteAnEmptyEbdtAndNoSizes) {
  MemoryFont m(20);
  m.ebdt->AddGlyph(Glyph(5, 4, 4), 12, 1);
  m.ebdt->GetStrike(0)->DeleteChildren();
  TTF_FILE_RAM out(4096);
  ASSERT_EQ(m.font.Write(&out), TT_ERR_NONE);
  EXPECT_EQ(m.ebdt->length, 0);
  EXPECT_EQ(m.eblc->length, 8);
  EXPECT_EQ(m.eblc->GetChildCount(), 0);
}

// Format 5 is 8 header bytes, 4 of image size, 8 of big metrics, 4 of count and 6 of indexes,
// which is 30 padded to 32. Format 3 of one glyph is 8 header bytes plus 2 offsets of 2 bytes,
// which is 12.
TEST(TtBitmaps, AFormatFiveSubtableOfThreeGlyphsIsThirtyTwoBytes) {
  MemoryFont m(20);
  auto size = std::make_unique<TTbitmapSizeTable>();
  auto five = std::make_unique<IndexSubTableArray>();
  five->indexFormat = 5;
  five->glyphCount = 3;
  five->glyphIndexes = {4, 6, 8};
  auto three = std::make_unique<IndexSubTableArray>();
  three->indexFormat = 3;
  three->firstGlyphIndex = three->lastGlyphIndex = 9;
  three->glyphCount = 1;
  three->offsets = {0, 7};
  EXPECT_EQ(five->GetSize(), 32);
  EXPECT_EQ(three->GetSize(), 12);
  size->Append(std::move(five));
  size->Append(std::move(three));
  m.eblc->Append(std::move(size));
  TTF_FILE_RAM out(4096);
  m.eblc->Write(&out);
  const uint8_t* p = out.GetData();
  ASSERT_EQ(out.Length(), 8 + 48 + 16 + 32 + 12);
  EXPECT_EQ(Get32(p + 8), 56u);        // the array after the one size
  // The index tables size is the two 8-byte entries plus the 32 and 12 bytes of subtables.
  EXPECT_EQ(Get32(p + 12), 16u + 44);  // entries and subtables
  EXPECT_EQ(Get32(p + 56 + 4), 16u);   // the format 5 subtable after the entries
  EXPECT_EQ(Get32(p + 56 + 12), 48u);  // the next after its 32 bytes
  EXPECT_EQ(Get16(p + 56 + 16), 5);
  EXPECT_EQ(Get16(p + 56 + 16 + 30), 0);  // the padding after three indexes
}

// Two strikes, one at 1 bit and one at 4 bits. Strikes are sorted by ppem both when built and when
// read back, so index s names the same strike in both fonts.
TEST(TtBitmaps, WrittenStrikesReadBackTheSame) {
  MemoryFont m(20);
  for (uint16_t g : {2, 3, 7}) m.ebdt->AddGlyph(Glyph(g, 10, 12), 12, 1);
  m.ebdt->AddGlyph(Glyph(4, 3, 5, 2), 9, 4);
  TTF_FILE_RAM out(4096);
  ASSERT_EQ(m.font.Write(&out), TT_ERR_NONE);
  Bytes bytes(out.GetData(), out.GetData() + out.Length());
  ReadFont r(bytes);
  ASSERT_EQ(r.Ebdt()->error, TT_ERR_NONE);
  ASSERT_EQ(r.Ebdt()->GetChildCount(), 2);
  for (int32_t s = 0; s < 2; ++s) {
    const TTBitmapTable* a = m.ebdt->GetStrike(s);
    const TTBitmapTable* b = r.Ebdt()->GetStrike(s);
    EXPECT_EQ(a->ppem, b->ppem);
    EXPECT_EQ(a->bitDepth, b->bitDepth);
    ASSERT_EQ(a->GetChildCount(), b->GetChildCount());
    for (int32_t i = 0; i < a->GetChildCount(); ++i) {
      EXPECT_EQ(a->GetGlyph(i)->glyphIndex, b->GetGlyph(i)->glyphIndex);
      EXPECT_EQ(a->GetGlyph(i)->vertOffset, b->GetGlyph(i)->vertOffset);
      // Padding bits are not kept: compare the pixels of each row.
      for (int32_t row = 0; row < a->GetGlyph(i)->height; ++row)
        EXPECT_EQ(0, std::memcmp(a->GetGlyph(i)->bitmap.data() + row * a->GetGlyph(i)->bytesPerRow,
                                 b->GetGlyph(i)->bitmap.data() + row * b->GetGlyph(i)->bytesPerRow,
                                 static_cast<size_t>(a->GetGlyph(i)->RowBytes())));
    }
  }
}

// ---- import into glyphs

// A font model of n empty glyphs.
void AddGlyphs(FONT& font, int32_t n) {
  // Each glyph is made with new and handed to the list through a pointer to the pointer, with a
  // count of 1.
  for (int32_t i = 0; i < n; ++i) {
    GLYPH* glyph = new GLYPH(1);
    font.glyphs->Append(&glyph, 1);
  }
}

// Only 1-bit strikes are imported, and only for glyph indexes below the target font's glyph count.
// The bitmaps come in strike order, sorted by ppem, so 12 comes before 16 even though 16 was added
// first.
TEST(TtBitmapImport, StrikesOfOneBitGoToTheGlyphOfTheSameIndexInStrikeOrder) {
  MemoryFont m(6);
  m.ebdt->AddGlyph(Glyph(1, 10, 12), 16, 1);
  m.ebdt->AddGlyph(Glyph(1, 8, 9), 12, 1);
  m.ebdt->AddGlyph(Glyph(2, 8, 9), 12, 1);
  m.ebdt->AddGlyph(Glyph(1, 4, 4, 1), 12, 2);  // two bits: skipped
  m.ebdt->AddGlyph(Glyph(9, 4, 4), 12, 1);      // beyond the font: skipped
  FONT font;
  AddGlyphs(font, 4);
  ImportStrikesByIndex(m.font, font);
  const GLYPH_BITMAPS& one = font.GetGlyph(1)->bitmaps;
  ASSERT_EQ(one.count, 2);
  EXPECT_EQ(one.data[0].ppem, 12);
  EXPECT_EQ(one.data[1].ppem, 16);
  EXPECT_EQ(font.GetGlyph(2)->bitmaps.count, 1);
  EXPECT_EQ(font.GetGlyph(0)->bitmaps.count, 0);
}

// The image rows are bottom up: image row 11 - k holds bitmap row k. The bearings and advance are
// copied as they are. An empty glyph gives false and a null image. Free releases the first image
// before out is reused.
TEST(TtBitmapImport, AnImageHoldsTheRowsBottomUp) {
  const auto b = Glyph(1, 10, 12, 0, 13);
  b->horiBearing = -2;
  b->vertOffset = -3;
  GLYPH_BITMAP out;
  ASSERT_TRUE(MakeGlyphBitmap(*b, 14, out));
  ASSERT_NE(out.image, nullptr);
  EXPECT_EQ(out.image->width, 10);
  EXPECT_EQ(out.image->height, 12);
  for (int32_t k = 0; k < 12; ++k)
    EXPECT_EQ(0, std::memcmp(out.image->data + (11 - k) * out.image->rowBytes, b->bitmap.data() + k * 2, 2)) << k;
  EXPECT_EQ(out.ppem, 14);
  EXPECT_EQ(out.left, -2);
  EXPECT_EQ(out.top, -3);
  EXPECT_EQ(out.advance, 13);
  EXPECT_EQ(out.extra, 0);
  out.Free();
  TTBitglyphTable empty;
  EXPECT_FALSE(MakeGlyphBitmap(empty, 14, out));
  EXPECT_EQ(out.image, nullptr);
}

// A written font of n glyphs whose cmap maps codes[i] to glyph i (none for
// 0) under (3, encoding), with one-bit strikes of 12 and 16 ppem for glyphs
// 1 to n - 1.
Bytes SourceFont(int32_t n, uint16_t encoding, const std::vector<uint32_t>& codes, bool strikes = true) {
  // Adds n plain glyphs, then a format 4 (3, encoding) map. Code 0 leaves a glyph unmapped. Each
  // strike glyph is ppem pixels square.
  MemoryFont m(static_cast<uint16_t>(n));
  for (int32_t i = 0; i < n; ++i) m.font.AddGlyph(nullptr, TT_GLYPH_VALUES{});
  if (!codes.empty()) {
    auto* cmap = dynamic_cast<cmapTABLE*>(m.font.GetTable(TT_KIND_cmap));
    TTcmapSubtable* map = cmap->GetOrAddEncoding(3, encoding, 4);
    for (int32_t i = 0; i < n; ++i)
      if (codes[static_cast<size_t>(i)]) map->GlyphSlot(codes[static_cast<size_t>(i)]) = static_cast<uint16_t>(i);
  }
  if (strikes)
    for (uint8_t ppem : {12, 16})
      for (int32_t g = 1; g < n; ++g) m.ebdt->AddGlyph(Glyph(static_cast<uint16_t>(g), ppem, ppem), ppem, 1);
  TTF_FILE_RAM out(4096);
  EXPECT_EQ(m.font.Write(&out), TT_ERR_NONE);
  return Bytes(out.GetData(), out.GetData() + out.Length());
}

// Reads the source as a whole font with lazy glyphs. The tests expect 1 when bitmaps were imported
// and 0 when none were.
int32_t Import(const Bytes& source, FONT& font, int32_t replace) {
  TTF_FILE_RAM file(static_cast<const void*>(source.data()), static_cast<int32_t>(source.size()));
  TTF ttf(TTF_LAZY_GLYPHS);
  return ImportBitmaps(ttf, &file, &font, replace);
}

// Source glyph 1 (A) goes to target glyph 3, the later of the two glyphs with A. Source glyph 2
// (B) goes to target glyph 1. Source glyph 3 has no code, so its bitmaps go nowhere.
TEST(TtBitmapImport, AnotherFontsBitmapsGoToTheGlyphsOfTheSameUnicodeValue) {
  // Source glyphs 1, 2, 3 carry A, B and nothing; the target has B at 1 and
  // A at 2 (and again at 3, which wins).
  const Bytes source = SourceFont(4, 1, {0, 0x41, 0x42, 0});
  FONT font;
  AddGlyphs(font, 4);
  font.GetGlyph(1)->AddUnicode(0x42);
  font.GetGlyph(2)->AddUnicode(0x41);
  font.GetGlyph(3)->AddUnicode(0x41);
  ASSERT_EQ(Import(source, font, 0), 1);
  EXPECT_EQ(font.GetGlyph(1)->bitmaps.count, 2);
  EXPECT_EQ(font.GetGlyph(1)->bitmaps.data[0].ppem, 12);
  EXPECT_EQ(font.GetGlyph(1)->bitmaps.data[1].ppem, 16);
  EXPECT_EQ(font.GetGlyph(2)->bitmaps.count, 0);
  EXPECT_EQ(font.GetGlyph(3)->bitmaps.count, 2);
  EXPECT_EQ(font.GetGlyph(0)->bitmaps.count, 0);  // source glyph 3 has no code
}

// With replace, the receiving glyph's three old bitmaps are removed before the first new one is
// added, leaving 2. Without it, the new bitmaps follow the old ones, making 5.
TEST(TtBitmapImport, ReplaceEmptiesAReceivingGlyphOnceElseBitmapsAreAdded) {
  const Bytes source = SourceFont(2, 1, {0, 0x41});
  for (int32_t replace : {0, 1}) {
    FONT font;
    AddGlyphs(font, 2);
    GLYPH* glyph = font.GetGlyph(1);
    glyph->AddUnicode(0x41);
    for (int16_t ppem : {20, 21, 22}) {
      GLYPH_BITMAP b;
      b.ppem = ppem;
      b.image = new IMAGE;
      glyph->bitmaps.Append(&b, 1);
    }
    ASSERT_EQ(Import(source, font, replace), 1);
    ASSERT_EQ(glyph->bitmaps.count, replace ? 2 : 5) << replace;
    EXPECT_EQ(glyph->bitmaps.data[replace ? 0 : 3].ppem, 12) << replace;
    EXPECT_EQ(glyph->bitmaps.data[replace ? 1 : 4].ppem, 16) << replace;
  }
}

// The source maps 0xF041 under encoding 0. With ms_charset 2 on the target, the bitmaps go to the
// target glyph whose Unicode value is 0xF041.
TEST(TtBitmapImport, SymbolFontsMeetBelowTheirPrivateArea) {
  const Bytes source = SourceFont(2, 0, {0, 0xF041});
  FONT font;
  font.info.ms_charset = 2;
  AddGlyphs(font, 3);
  font.GetGlyph(2)->AddUnicode(0xF041);
  ASSERT_EQ(Import(source, font, 0), 1);
  EXPECT_EQ(font.GetGlyph(2)->bitmaps.count, 2);
}

// Each case must return 0 and leave the bitmaps as they were. The cases are a font without bitmap
// tables, a font whose map has no encoding, a font with only a (3, 10) map, and bytes that are not
// a font.
TEST(TtBitmapImport, WithoutBitmapsOrAUsableMapNothingIsImported) {
  struct Case {
    const char* what;
    Bytes source;
  } cases[] = {
      {"no bitmap tables", SourceFont(2, 1, {0, 0x41}, false)},
      {"no map", SourceFont(2, 1, {})},
      {"only a (3, 10) map", [] {
         // Builds the same two-glyph source as SourceFont, except that the only map is (3, 10)
         // format 12 with no codes and there is a single strike glyph.
         MemoryFont m(2);
         m.font.AddGlyph(nullptr, TT_GLYPH_VALUES{});
         m.font.AddGlyph(nullptr, TT_GLYPH_VALUES{});
         dynamic_cast<cmapTABLE*>(m.font.GetTable(TT_KIND_cmap))->GetOrAddEncoding(3, 10, 12);
         m.ebdt->AddGlyph(Glyph(1, 4, 4), 12, 1);
         TTF_FILE_RAM out(4096);
         m.font.Write(&out);
         return Bytes(out.GetData(), out.GetData() + out.Length());
       }()},
      {"not a font", Bytes(40, 0x41)},
  };
  for (const Case& c : cases) {
    FONT font;
    AddGlyphs(font, 2);
    font.GetGlyph(1)->AddUnicode(0x41);
    EXPECT_EQ(Import(c.source, font, 1), 0) << c.what;
    EXPECT_EQ(font.GetGlyph(1)->bitmaps.count, 0) << c.what;
  }
}

}  // namespace
