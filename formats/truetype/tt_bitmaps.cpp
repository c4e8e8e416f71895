/*
 * Reads and writes the embedded-bitmap tables: the EBLC (or bloc) locations, the EBDT (or bdat)
 * glyph images and the EBSC scale table. Parsing an EBDT first reads its EBLC, then follows each
 * size table's index subtables into the image bytes, giving one TTBitmapTable strike per size,
 * holding TTBitglyphTable records sorted by glyph index; strikes are sorted by ppem, then bit
 * depth. Each record keeps its image with rows padded to whole 16-bit units. Serializing an EBDT
 * rebuilds the EBLC's size tables from the strikes and a fresh image stream, and the EBLC's own
 * Serialize derives every offset from those subtables.
 */
#include "formats/truetype/tt_bitmaps.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "formats/truetype/tt_cursor.h"
#include "formats/truetype/ttf.h"
#include "model/base/bounded_count.h"

// ---- glyph records

std::unique_ptr<TTObject> TTBitglyphTable::Clone() const {
  // The depth shift goes to the constructor because CopyFrom also overwrites it; the copy keeps
  // the source's owner.
  auto copy = std::make_unique<TTBitglyphTable>(depthShift);
  copy->CopyFrom(*this);
  copy->owner = owner;
  return copy;
}

void TTBitglyphTable::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const TTBitglyphTable*>(&object);
  // An object of another type, or the object itself, leaves this record unchanged.
  if (!source || source == this) return;
  CopyBase(*source);
  glyphIndex = source->glyphIndex;
  bytesPerRow = source->bytesPerRow;
  height = source->height;
  width = source->width;
  advance = source->advance;
  horiBearing = source->horiBearing;
  vertOffset = source->vertOffset;
  bitmap = source->bitmap;
  depthShift = source->depthShift;
}

namespace {

// Pixels of a row in bits.
int32_t RowBits(uint16_t width, uint8_t depthShift) { return static_cast<int32_t>(width) << (depthShift & 3); }

}  // namespace

// The five bytes are height, width, signed horizontal bearing, signed vertical bearing and
// advance; vertOffset puts the bottom row relative to the baseline, so height 10 with bearing 8
// gives -2. Rows round up to 16 bits: a one-bit glyph of width 9 has 9 bits, so (9 + 15) / 16 * 2
// = 2 bytes; width 3 at depth 8 has 24 bits and gets 4 bytes. depthShift must already be set.
void TTBitglyphTable::SetSmallMetrics(const uint8_t* m) {
  height = m[0];
  width = m[1];
  horiBearing = static_cast<int8_t>(m[2]);
  vertOffset = static_cast<int16_t>(static_cast<int8_t>(m[3]) - height);
  advance = m[4];
  bytesPerRow = static_cast<uint16_t>((RowBits(width, depthShift) + 15) / 16 * 2);
}

void TTBitglyphTable::SetBigMetrics(const uint8_t* m) {
  // height, width, horiBearingX, horiBearingY, horiAdvance as in the small
  // form; the three vertical values follow and are not kept.
  SetSmallMetrics(m);
}

// Bytes of one row with no padding beyond the byte: width 9 at one bit gives 2, width 8 gives 1.
int32_t TTBitglyphTable::RowBytes() const { return (RowBits(width, depthShift) + 7) / 8; }

// Bit-aligned images pack rows with no gap: width 9, height 3 is 27 bits, stored in 4 bytes, while
// byte-aligned storage takes 2 * 3 = 6.
int64_t TTBitglyphTable::StoredSize(bool bitAligned) const {
  if (bitAligned) return (static_cast<int64_t>(RowBits(width, depthShift)) * height + 7) / 8;
  return static_cast<int64_t>(RowBytes()) * height;
}

bool TTBitglyphTable::IsEmpty() const { return bytesPerRow == 0 || height == 0 || width == 0 || bitmap.empty(); }

// bytes must hold height rows of RowBytes each (ReadLocated checks this first); each goes to the
// start of a bytesPerRow row, and the padding stays zero.
void TTBitglyphTable::SetByteAlignedImage(const uint8_t* bytes) {
  bitmap.clear();
  if (width == 0 || height == 0) return;
  const int32_t rowBytes = RowBytes();
  bitmap.assign(static_cast<size_t>(height) * bytesPerRow, 0);
  for (int32_t row = 0; row < height; ++row)
    std::memcpy(bitmap.data() + static_cast<size_t>(row) * bytesPerRow, bytes + static_cast<size_t>(row) * rowBytes,
                static_cast<size_t>(rowBytes));
}

// Row r begins at bit r * rowBits of bytes, which must hold StoredSize(true) bytes; each output
// byte takes the high bits of one source byte and the top bits of the next.
void TTBitglyphTable::SetBitAlignedImage(const uint8_t* bytes) {
  bitmap.clear();
  if (width == 0 || height == 0) return;
  const int64_t rowBits = RowBits(width, depthShift);
  const int64_t total = StoredSize(true);
  const int32_t rowBytes = RowBytes();
  bitmap.assign(static_cast<size_t>(height) * bytesPerRow, 0);
  for (int32_t row = 0; row < height; ++row) {
    uint8_t* out = bitmap.data() + static_cast<size_t>(row) * bytesPerRow;
    const int64_t first = row * rowBits;
    for (int32_t k = 0; k < rowBytes; ++k) {
      // With rowBits 9, row 1 starts at bit 9, so k = 0 reads byte 1 shifted left by 1, joined
      // with the top bit of byte 2.
      const int64_t bit = first + 8 * k;
      const int64_t at = bit >> 3;
      const int32_t shift = static_cast<int32_t>(bit & 7);
      uint32_t value = static_cast<uint32_t>(bytes[at]) << shift;
      // The last stored byte has no successor, so no byte past the image is read.
      if (shift != 0 && at + 1 < total) value |= bytes[at + 1] >> (8 - shift);
      out[k] = static_cast<uint8_t>(value);
    }
    // Bits past the row's pixels belong to the next row: cleared.
    const int32_t tail = static_cast<int32_t>(rowBits & 7);
    // Only the top tail bits stay: a 9-bit row keeps 0x80 of its second byte.
    if (tail != 0) out[rowBytes - 1] &= static_cast<uint8_t>(0xFF << (8 - tail));
  }
}

// ---- strikes

std::unique_ptr<TTObject> TTBitmapTable::Clone() const {
  auto copy = std::make_unique<TTBitmapTable>();
  copy->CopyFrom(*this);
  copy->owner = owner;
  return copy;
}

void TTBitmapTable::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const TTBitmapTable*>(&object);
  if (!source || source == this) return;
  CopyBase(*source);
  ppem = source->ppem;
  bitDepth = source->bitDepth;
  ascender = source->ascender;
  descender = source->descender;
  std::memcpy(horiLineMetrics, source->horiLineMetrics, sizeof horiLineMetrics);
}

// Binary search by glyph index; the children must be sorted ascending, as Parse and AddGlyph keep
// them. -1 when absent.
int32_t TTBitmapTable::FindGlyph(uint16_t index) const {
  int32_t low = 0, high = GetChildCount() - 1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const uint16_t at = GetGlyph(middle)->glyphIndex;
    if (at == index) return middle;
    if (at < index) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

// A record whose index is already present is overwritten in place (same position and glyph index);
// otherwise the new one goes after every record of equal or lower index, keeping the order
// FindGlyph needs.
void TTBitmapTable::AddGlyph(std::unique_ptr<TTBitglyphTable> glyph) {
  if (!glyph) return;
  state = TT_STATE_CHANGED;
  const int32_t found = FindGlyph(glyph->glyphIndex);
  if (found >= 0) {
    TTBitglyphTable* old = GetGlyph(found);
    old->bytesPerRow = glyph->bytesPerRow;
    old->height = glyph->height;
    old->width = glyph->width;
    old->advance = glyph->advance;
    old->horiBearing = glyph->horiBearing;
    old->vertOffset = glyph->vertOffset;
    old->bitmap = std::move(glyph->bitmap);
    old->depthShift = glyph->depthShift;
    return;
  }
  int32_t at = 0;
  while (at < GetChildCount() && GetGlyph(at)->glyphIndex <= glyph->glyphIndex) ++at;
  InsertAt(std::move(glyph), at);
}

// ---- index subtables and size tables

std::unique_ptr<TTObject> IndexSubTableArray::Clone() const {
  auto copy = std::make_unique<IndexSubTableArray>();
  copy->CopyFrom(*this);
  copy->owner = owner;
  return copy;
}

void IndexSubTableArray::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const IndexSubTableArray*>(&object);
  if (!source || source == this) return;
  CopyBase(*source);
  firstGlyphIndex = source->firstGlyphIndex;
  lastGlyphIndex = source->lastGlyphIndex;
  additionalOffsetToIndexSubtable = source->additionalOffsetToIndexSubtable;
  indexFormat = source->indexFormat;
  imageFormat = source->imageFormat;
  imageDataOffset = source->imageDataOffset;
  offsets = source->offsets;
  imageSize = source->imageSize;
  std::memcpy(bigMetrics, source->bigMetrics, sizeof bigMetrics);
  glyphCount = source->glyphCount;
  glyphOffsetPairs = source->glyphOffsetPairs;
  glyphIndexes = source->glyphIndexes;
}

// Byte sizes match what Serialize writes: an 8-byte header, plus for format 1 n + 1 four-byte
// offsets (12 + 4n), format 2 an image size and big metrics (20), format 3 n + 1 two-byte offsets
// padded to four bytes (n = 2 gives 10 + 4 + 2 = 16), format 4 a count and n + 1 pairs, format 5
// size, metrics, count and n indexes padded. Any other format is the header alone.
int32_t IndexSubTableArray::GetSize() const {
  const int64_t n = glyphCount;
  int64_t size = 8;
  switch (indexFormat) {
    case 1: size = 12 + 4 * n; break;
    case 2: size = 20; break;
    case 3: size = 10 + 2 * n + ((n + 1) % 2 ? 2 : 0); break;
    case 4: size = 16 + 4 * n; break;
    case 5: size = 24 + 2 * n + (n % 2 ? 2 : 0); break;
    default: break;
  }
  return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
}

std::unique_ptr<TTObject> TTbitmapSizeTable::Clone() const {
  auto copy = std::make_unique<TTbitmapSizeTable>();
  copy->CopyFrom(*this);
  copy->owner = owner;
  return copy;
}

void TTbitmapSizeTable::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const TTbitmapSizeTable*>(&object);
  if (!source || source == this) return;
  CopyBase(*source);
  indexSubTableArrayOffset = source->indexSubTableArrayOffset;
  indexTablesSize = source->indexTablesSize;
  numberOfIndexSubTables = source->numberOfIndexSubTables;
  colorRef = source->colorRef;
  std::memcpy(hori, source->hori, sizeof hori);
  std::memcpy(vert, source->vert, sizeof vert);
  startGlyphIndex = source->startGlyphIndex;
  endGlyphIndex = source->endGlyphIndex;
  ppemX = source->ppemX;
  ppemY = source->ppemY;
  bitDepth = source->bitDepth;
  flags = source->flags;
}

// ---- EBLC

eblcTABLE::eblcTABLE(TTObject* font, int32_t tableLength, uint32_t sum, int32_t tableOffset, const char* tableTag)
    : TTF_TABLE(tableTag, font, tableLength, sum, tableOffset) {}

std::unique_ptr<TTObject> eblcTABLE::Clone() const {
  auto copy = std::make_unique<eblcTABLE>(owner, 0, 0, 0, tag);
  copy->CopyFrom(*this);
  return copy;
}

void eblcTABLE::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const eblcTABLE*>(&object);
  if (!source || source == this) return;
  CopyTable(*source);
  version = source->version;
  numSizes = source->numSizes;
}

// 0x00020000 is version 2.0 as a 16.16 fixed value.
void eblcTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0x00020000;
}

namespace {

// One index subtable at start (from the table's beginning), its array entry
// already read into sub; false when any part lies outside the table.
bool ReadIndexSubtable(TT_CURSOR& in, int64_t start, IndexSubTableArray& sub) {
  if (!in.Seek(start)) return false;
  sub.indexFormat = in.U16();
  sub.imageFormat = in.U16();
  sub.imageDataOffset = in.U32();
  if (!in.Ok()) return false;
  // first 10, last 12 gives 3 glyphs; formats 1 and 3 then carry 4 offsets, the last ending the
  // third image.
  const int64_t range = static_cast<int64_t>(sub.lastGlyphIndex) - sub.firstGlyphIndex + 1;
  switch (sub.indexFormat) {
    case 1:
    case 3: {
      sub.glyphCount = static_cast<uint32_t>(range);
      const int32_t width = sub.indexFormat == 1 ? 4 : 2;
      // The room is checked before the resize, so a large range cannot allocate past what the
      // table holds.
      if (!in.Fits(range + 1, width)) return false;
      sub.offsets.resize(static_cast<size_t>(range + 1));
      for (uint32_t& offset : sub.offsets) offset = width == 4 ? in.U32() : in.U16();
      break;
    }
    // All glyphs of format 2 share one image size and one set of big metrics; it has no per-glyph
    // array.
    case 2:
      sub.glyphCount = static_cast<uint32_t>(range);
      sub.imageSize = in.U32();
      in.Bytes(sub.bigMetrics, 8);
      break;
    case 4: {
      // Format 4 states its own count and stores one extra pair whose offset ends the last image.
      sub.glyphCount = in.U32();
      if (!in.Ok() || !in.Fits(static_cast<int64_t>(sub.glyphCount) + 1, 4)) return false;
      sub.glyphOffsetPairs.resize(static_cast<size_t>(sub.glyphCount) + 1);
      for (auto& [glyph, offset] : sub.glyphOffsetPairs) {
        glyph = in.U16();
        offset = in.U16();
      }
      break;
    }
    case 5: {
      sub.imageSize = in.U32();
      in.Bytes(sub.bigMetrics, 8);
      sub.glyphCount = in.U32();
      if (!in.Ok() || !in.Fits(sub.glyphCount, 2)) return false;
      sub.glyphIndexes.resize(sub.glyphCount);
      for (uint16_t& glyph : sub.glyphIndexes) glyph = in.U16();
      break;
    }
    default:  // an unknown layout: its header alone
      break;
  }
  // A short read of the metrics in formats 2 and 5 shows up here through the cursor's state.
  return in.Ok();
}

}  // namespace

// The whole table is read into memory; the cursor works in table offsets and reports file offsets
// in its failures.
int32_t eblcTABLE::Parse() {
  if (!BeginParse()) return error;
  std::vector<uint8_t> image(static_cast<size_t>(lengthRead));
  if (!image.empty() && ReadValues(image.data(), 1, lengthRead) != lengthRead) return error;
  TT_CURSOR in(image.data(), static_cast<int64_t>(image.size()), offsetRead);
  const uint32_t readVersion = in.U32();
  const uint32_t count = in.U32();
  if (!in.Ok()) return ReadFailed(TT_ERR_FORMAT, kTtReasonPastTable, in);
  // Each size record is 48 bytes, and all of them must fit after the 8-byte header.
  if (!in.Fits(count, 48)) return ReadFailed(TT_ERR_FORMAT, kTtReasonCount, in.FileOffset() - 4);
  // Arrays and subtables may take each byte after the size records once:
  // many entries naming one large subtable would otherwise multiply it.
  int64_t budget = in.Left() - 48 * static_cast<int64_t>(count);
  std::vector<std::unique_ptr<TTbitmapSizeTable>> sizes;
  for (uint32_t i = 0; i < count; ++i) {
    auto size = std::make_unique<TTbitmapSizeTable>();
    size->indexSubTableArrayOffset = in.U32();
    size->indexTablesSize = in.U32();
    size->numberOfIndexSubTables = in.U32();
    size->colorRef = in.U32();
    in.Bytes(size->hori, 12);
    in.Bytes(size->vert, 12);
    size->startGlyphIndex = in.U16();
    size->endGlyphIndex = in.U16();
    size->ppemX = in.U8();
    size->ppemY = in.U8();
    size->bitDepth = in.U8();
    size->flags = in.S8();
    if (!in.Ok()) return ReadFailed(TT_ERR_FORMAT, kTtReasonPastTable, in);
    // The position after this record, returned to once its subtables have been read.
    const int64_t next = in.Tell();
    // The array of (first, last, offset) entries lies inside the table.
    const int64_t array = size->indexSubTableArrayOffset;
    // The array offset counts from the table's start; every entry of 8 bytes must fit there.
    if (!in.Seek(array) || !in.Fits(size->numberOfIndexSubTables, 8))
      return ReadFailed(TT_ERR_FORMAT, kTtReasonSubtable, static_cast<int64_t>(offsetRead) + next - 48,
                        static_cast<int32_t>(i));
    // The array's own bytes are charged to the budget as well.
    budget -= 8 * static_cast<int64_t>(size->numberOfIndexSubTables);
    for (uint32_t k = 0; k < size->numberOfIndexSubTables; ++k) {
      if (!in.Seek(array + 8 * static_cast<int64_t>(k))) return ReadFailed(TT_ERR_FORMAT, kTtReasonOffsetOutside, in);
      auto sub = std::make_unique<IndexSubTableArray>();
      sub->firstGlyphIndex = in.U16();
      sub->lastGlyphIndex = in.U16();
      sub->additionalOffsetToIndexSubtable = in.U32();
      if (!in.Ok()) return ReadFailed(TT_ERR_FORMAT, kTtReasonPastTable, in);
      // An inverted glyph range is rejected before any count is derived from it.
      if (sub->lastGlyphIndex < sub->firstGlyphIndex)
        return ReadFailed(TT_ERR_FORMAT, kTtReasonValue, in.FileOffset() - 8);
      // A subtable's offset counts from its array, not from the table.
      const int64_t start = array + sub->additionalOffsetToIndexSubtable;
      if (!ReadIndexSubtable(in, start, *sub))
        return ReadFailed(TT_ERR_FORMAT, kTtReasonSubtable, static_cast<int64_t>(offsetRead) + start,
                          static_cast<int32_t>(k));
      // Exactly the bytes read for this subtable are charged, so naming one subtable many times
      // soon exhausts the budget.
      budget -= in.Tell() - start;
      if (budget < 0) return ReadFailed(TT_ERR_FORMAT, kTtReasonOffsetOutside, static_cast<int64_t>(offsetRead) + start);
      size->Append(std::move(sub));
    }
    in.Seek(next);
    sizes.push_back(std::move(size));
  }
  // Stable sort by ppemY, then bit depth; equal keys keep file order, which EBDT Parse follows.
  std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
    return a->ppemY != b->ppemY ? a->ppemY < b->ppemY : a->bitDepth < b->bitDepth;
  });
  // Children are replaced only after every record was read, so each failure above leaves the
  // earlier children in place.
  DeleteChildren();
  for (auto& size : sizes) Append(std::move(size));
  version = readVersion;
  numSizes = count;
  return error;
}

// The sum of the subtables' glyph counts for size at; with formats 1 to 3 this counts the range,
// including glyphs whose offsets show no image. 0 when GetSize gives no table.
int64_t eblcTABLE::CountGlyphs(int32_t at) const {
  const TTbitmapSizeTable* size = GetSize(at);
  if (!size) return 0;
  int64_t total = 0;
  for (int32_t k = 0; k < size->GetChildCount(); ++k) total += size->GetSubtable(k)->glyphCount;
  return total;
}

// The output is the 8-byte header, all 48-byte size records, then per size its 8-byte array
// entries followed by their subtables.
int32_t eblcTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  const int32_t n = GetChildCount();
  Write32(version);
  Write32(static_cast<uint32_t>(n));
  // Offsets and sizes follow from the subtables, whatever was read.
  int64_t arrayOffset = 8 + 48 * static_cast<int64_t>(n);
  for (int32_t i = 0; i < n; ++i) {
    TTbitmapSizeTable* size = GetSize(i);
    int64_t tables = 0;
    // Two sizes give a first array at 8 + 96 = 104; a size with two format 3 subtables of 2 glyphs
    // takes 2 * (8 + 16) = 48, so the next array starts at 152.
    for (int32_t k = 0; k < size->GetChildCount(); ++k) tables += 8 + size->GetSubtable(k)->GetSize();
    size->indexSubTableArrayOffset = static_cast<uint32_t>(arrayOffset);
    size->indexTablesSize = static_cast<uint32_t>(tables);
    size->numberOfIndexSubTables = static_cast<uint32_t>(size->GetChildCount());
    arrayOffset += tables;
    Write32(size->indexSubTableArrayOffset);
    Write32(size->indexTablesSize);
    Write32(size->numberOfIndexSubTables);
    Write32(size->colorRef);
    WriteValues(size->hori, 1, 12);
    WriteValues(size->vert, 1, 12);
    Write16(size->startGlyphIndex);
    Write16(size->endGlyphIndex);
    Write8(size->ppemX);
    Write8(size->ppemY);
    Write8(size->bitDepth);
    Write8(static_cast<uint8_t>(size->flags));
  }
  for (int32_t i = 0; i < n; ++i) {
    TTbitmapSizeTable* size = GetSize(i);
    const int32_t subtables = size->GetChildCount();
    // The first subtable follows the array's entries: with two entries it lies 16 bytes after the
    // array start.
    int64_t additional = 8 * static_cast<int64_t>(subtables);
    for (int32_t k = 0; k < subtables; ++k) {
      IndexSubTableArray* sub = size->GetSubtable(k);
      sub->additionalOffsetToIndexSubtable = static_cast<uint32_t>(additional);
      additional += sub->GetSize();
      Write16(sub->firstGlyphIndex);
      Write16(sub->lastGlyphIndex);
      Write32(sub->additionalOffsetToIndexSubtable);
    }
    for (int32_t k = 0; k < subtables; ++k) {
      const IndexSubTableArray* sub = size->GetSubtable(k);
      Write16(sub->indexFormat);
      Write16(sub->imageFormat);
      Write32(sub->imageDataOffset);
      const uint32_t count = sub->glyphCount;
      // Offsets missing from the vector are written as 0, so the bytes written always match
      // GetSize.
      auto offsetAt = [sub](uint32_t j) { return j < sub->offsets.size() ? sub->offsets[j] : 0u; };
      switch (sub->indexFormat) {
        case 1:
          for (uint32_t j = 0; j <= count; ++j) Write32(offsetAt(j));
          break;
        case 3:
          for (uint32_t j = 0; j <= count; ++j) Write16(static_cast<uint16_t>(offsetAt(j)));
          // Padding to four bytes, as GetSize counts it.
          if ((count + 1) % 2) Write16(static_cast<uint16_t>(0));
          break;
        case 2:
          Write32(sub->imageSize);
          WriteValues(sub->bigMetrics, 1, 8);
          break;
        case 4:
          Write32(count);
          for (uint32_t j = 0; j <= count; ++j) {
            const auto pair = j < sub->glyphOffsetPairs.size() ? sub->glyphOffsetPairs[j] : std::pair<uint16_t, uint16_t>{};
            Write16(pair.first);
            Write16(pair.second);
          }
          break;
        case 5:
          Write32(sub->imageSize);
          WriteValues(sub->bigMetrics, 1, 8);
          Write32(count);
          for (uint32_t j = 0; j < count; ++j)
            Write16(j < sub->glyphIndexes.size() ? sub->glyphIndexes[j] : static_cast<uint16_t>(0));
          // Padding for an odd count, matching GetSize.
          if (count % 2) Write16(static_cast<uint16_t>(0));
          break;
        default:
          break;
      }
    }
  }
  return error;
}

// ---- EBDT

ebdtTABLE::ebdtTABLE(TTObject* font, int32_t tableLength, uint32_t sum, int32_t tableOffset, const char* tableTag)
    : TTF_TABLE(tableTag, font, tableLength, sum, tableOffset) {}

std::unique_ptr<TTObject> ebdtTABLE::Clone() const {
  auto copy = std::make_unique<ebdtTABLE>(owner, 0, 0, 0, tag);
  copy->CopyFrom(*this);
  return copy;
}

void ebdtTABLE::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const ebdtTABLE*>(&object);
  if (!source || source == this) return;
  CopyTable(*source);
  version = source->version;
  images = source->images;
}

void ebdtTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0x00020000;
  images.clear();
}

// A bdat table pairs with bloc and any other with EBLC; the table mapped as TT_KIND_EBLC is
// preferred when its tag matches, otherwise the first child with the wanted tag.
eblcTABLE* ebdtTABLE::FindLocations() const {
  TTF* font = GetFont();
  if (!font) return nullptr;
  const char* want = std::memcmp(tag, "bdat", 4) == 0 ? "bloc" : "EBLC";
  if (auto* mapped = dynamic_cast<eblcTABLE*>(font->GetTable(TT_KIND_EBLC)))
    if (std::memcmp(mapped->tag, want, 4) == 0) return mapped;
  for (int32_t i = 0; i < font->GetChildCount(); ++i) {
    auto* table = dynamic_cast<eblcTABLE*>(font->GetChild(i));
    if (table && std::memcmp(table->tag, want, 4) == 0) return table;
  }
  return nullptr;
}

namespace {

// Reads glyph images out of the EBDT bytes for one strike, holding the
// whole parse to the table's bytes.
struct GLYPH_READER {
  // A reference: the byte vector must outlive the reader.
  const std::vector<uint8_t>& table;
  // One budget is shared by every strike, so the total claimed cannot pass the table's size
  // however many entries name the same bytes.
  int64_t budget;  // bytes the glyphs of every strike may still claim

  // Claims the location [start, start + size) of the table; false when it
  // lies outside the table or the claims would pass the table's size.
  bool Claim(int64_t start, int64_t size) {
    // The bounds are tested by subtraction, so start + size cannot overflow.
    if (start < 0 || size < 0 || start > static_cast<int64_t>(table.size()) ||
        size > static_cast<int64_t>(table.size()) - start || size > budget)
      return false;
    budget -= size;
    return true;
  }

  // A record of glyph from the location [start, start + size) in image
  // format imageFormat (1, 2, 6, 7; any other leaves the record empty).
  bool ReadLocated(int64_t start, int64_t size, uint16_t imageFormat, TTBitglyphTable& glyph) {
    // Unknown image formats still claim their bytes and give a record with no image.
    if (!Claim(start, size)) return false;
    const uint8_t* at = table.data() + start;
    int64_t metricsSize = 0;
    switch (imageFormat) {
      case 1:
      case 2: metricsSize = 5; break;
      case 6:
      case 7: metricsSize = 8; break;
      default: return true;
    }
    if (size < metricsSize) return false;
    if (metricsSize == 5) {
      glyph.SetSmallMetrics(at);
    } else {
      glyph.SetBigMetrics(at);
    }
    const bool bitAligned = imageFormat == 2 || imageFormat == 7;
    // The image must fit after the metrics: format 1 with width 9 and height 3 needs 6 bytes, so a
    // location of at least 11.
    if (glyph.StoredSize(bitAligned) > size - metricsSize) return false;
    if (bitAligned) {
      glyph.SetBitAlignedImage(at + metricsSize);
    } else {
      glyph.SetByteAlignedImage(at + metricsSize);
    }
    return true;
  }

  // A record of glyph from a fixed-size location, the metrics the
  // subtable's; only image format 5 has an image.
  bool ReadFixed(int64_t start, const IndexSubTableArray& sub, TTBitglyphTable& glyph) {
    // Every glyph of a fixed-size subtable occupies imageSize bytes; only format 5 fills the
    // record, taking the subtable's shared big metrics.
    if (!Claim(start, sub.imageSize)) return false;
    if (sub.imageFormat != 5) return true;
    glyph.SetBigMetrics(sub.bigMetrics);
    if (glyph.StoredSize(true) > sub.imageSize) return false;
    glyph.SetBitAlignedImage(table.data() + start);
    return true;
  }
};

// Bits per pixel 1, 2, 4, 8 as a shift of 0 to 3; any other depth is read as one bit.
uint8_t DepthShift(uint8_t bitDepth) {
  switch (bitDepth) {
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return 0;
  }
}

// The records of one index subtable into strike; false for a location
// that does not hold.
bool ReadSubtableGlyphs(GLYPH_READER& reader, const IndexSubTableArray& sub, uint8_t shift,
                        std::vector<std::unique_ptr<TTBitglyphTable>>& records) {
  // Image offsets count from the EBDT's start, whose first 4 bytes are its version.
  const int64_t base = sub.imageDataOffset;
  auto located = [&](uint16_t glyphIndex, int64_t start, int64_t end) {
    // Decreasing offsets fail; equal ones mean the glyph has no bitmap and add no record.
    if (end < start) return false;
    if (end == start) return true;  // no bitmap for this glyph
    auto glyph = std::make_unique<TTBitglyphTable>(shift);
    glyph->glyphIndex = glyphIndex;
    if (!reader.ReadLocated(base + start, end - start, sub.imageFormat, *glyph)) return false;
    records.push_back(std::move(glyph));
    return true;
  };
  auto fixed = [&](uint16_t glyphIndex, int64_t position) {
    auto glyph = std::make_unique<TTBitglyphTable>(shift);
    glyph->glyphIndex = glyphIndex;
    // The glyph at position i starts i image sizes past the base: imageSize 12 puts the third
    // glyph at base + 24.
    if (!reader.ReadFixed(base + position * sub.imageSize, sub, *glyph)) return false;
    records.push_back(std::move(glyph));
    return true;
  };
  switch (sub.indexFormat) {
    case 1:
    case 3:
      // The subtable must carry one offset past its last glyph.
      if (sub.offsets.size() < static_cast<size_t>(sub.glyphCount) + 1) return false;
      for (uint32_t i = 0; i < sub.glyphCount; ++i)
        if (!located(static_cast<uint16_t>(sub.firstGlyphIndex + i), sub.offsets[i], sub.offsets[i + 1])) return false;
      return true;
    case 2:
      if (sub.imageSize == 0) return true;  // no glyph has a bitmap
      for (uint32_t i = 0; i < sub.glyphCount; ++i)
        if (!fixed(static_cast<uint16_t>(sub.firstGlyphIndex + i), i)) return false;
      return true;
    case 4:
      // Each glyph's image ends where the next pair's offset begins, the extra pair ending the
      // last.
      if (sub.glyphOffsetPairs.size() < static_cast<size_t>(sub.glyphCount) + 1) return false;
      for (uint32_t i = 0; i < sub.glyphCount; ++i)
        if (!located(sub.glyphOffsetPairs[i].first, sub.glyphOffsetPairs[i].second,
                     sub.glyphOffsetPairs[i + 1].second))
          return false;
      return true;
    case 5:
      if (sub.glyphIndexes.size() < sub.glyphCount) return false;
      if (sub.imageSize == 0) return true;  // no glyph has a bitmap
      for (uint32_t i = 0; i < sub.glyphCount; ++i)
        if (!fixed(sub.glyphIndexes[i], i)) return false;
      return true;
    default:
      return true;
  }
}

}  // namespace

int32_t ebdtTABLE::Parse() {
  if (!BeginParse()) return error;
  TTF_FILE* stream = FindReadStream();
  std::vector<uint8_t> bytes(static_cast<size_t>(lengthRead));
  if (!bytes.empty() && ReadValues(bytes.data(), 1, lengthRead) != lengthRead) return error;
  TT_CURSOR in(bytes.data(), static_cast<int64_t>(bytes.size()), offsetRead);
  const uint32_t readVersion = in.U32();
  if (!in.Ok()) return ReadFailed(TT_ERR_FORMAT, kTtReasonPastTable, in);
  // The locations come first; without them (or when they failed) no glyph
  // can be placed and the table holds no strikes.
  eblcTABLE* locations = FindLocations();
  // The locations are read on demand when still unread and the file is at hand.
  if (locations && locations->state == TT_STATE_UNREAD && stream) locations->Read(stream);
  std::vector<std::unique_ptr<TTBitmapTable>> strikes;
  // With no usable locations the strikes stay empty and the table still replaces its children with
  // none.
  if (locations && locations->error == TT_ERR_NONE) {
    GLYPH_READER reader{bytes, static_cast<int64_t>(bytes.size())};
    for (int32_t s = 0; s < locations->GetChildCount(); ++s) {
      const TTbitmapSizeTable* size = locations->GetSize(s);
      auto strike = std::make_unique<TTBitmapTable>();
      // A strike keeps ppemY as its ppem; ppemX is not kept.
      strike->ppem = size->ppemY;
      strike->bitDepth = size->bitDepth;
      // The first two bytes of the horizontal line metrics are the signed ascender and descender.
      strike->ascender = static_cast<int8_t>(size->hori[0]);
      strike->descender = static_cast<int8_t>(size->hori[1]);
      // Kept whole, so that a rewrite keeps the widths, slopes and offsets.
      std::memcpy(strike->horiLineMetrics, size->hori, sizeof size->hori);
      const uint8_t shift = DepthShift(size->bitDepth);
      std::vector<std::unique_ptr<TTBitglyphTable>> records;
      for (int32_t k = 0; k < size->GetChildCount(); ++k)
        if (!ReadSubtableGlyphs(reader, *size->GetSubtable(k), shift, records))
          return ReadFailed(TT_ERR_FORMAT, kTtReasonStrike, offsetRead, s);
      // Records are sorted by glyph index for FindGlyph; the stable sort keeps duplicates in
      // subtable order.
      std::stable_sort(records.begin(), records.end(),
                       [](const auto& a, const auto& b) { return a->glyphIndex < b->glyphIndex; });
      for (auto& record : records) strike->Append(std::move(record));
      strikes.push_back(std::move(strike));
    }
  }
  // FindStrike needs this order of ppem, then bit depth.
  std::stable_sort(strikes.begin(), strikes.end(), [](const auto& a, const auto& b) {
    return a->ppem != b->ppem ? a->ppem < b->ppem : a->bitDepth < b->bitDepth;
  });
  DeleteChildren();
  for (auto& strike : strikes) AppendChanged(std::move(strike));
  version = readVersion;
  return error;
}

int32_t ebdtTABLE::FindStrike(uint8_t ppem, uint8_t bitDepth) const {
  int32_t low = 0, high = GetChildCount() - 1;
  // The key orders as the sort does: ppem 12 depth 1 is 3073, ppem 12 depth 8 is 3080, ppem 13
  // depth 1 is 3329.
  const int32_t key = ppem * 256 + bitDepth;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const TTBitmapTable* strike = GetStrike(middle);
    const int32_t at = strike->ppem * 256 + strike->bitDepth;
    if (at == key) return middle;
    if (at < key) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

void ebdtTABLE::AddGlyph(std::unique_ptr<TTBitglyphTable> glyph, uint8_t ppem, uint8_t bitDepth) {
  if (!glyph) return;
  int32_t at = FindStrike(ppem, bitDepth);
  // A missing strike is appended, the children re-sorted, and its position looked up again, since
  // the sort may move it.
  if (at < 0) {
    auto strike = std::make_unique<TTBitmapTable>();
    strike->ppem = ppem;
    strike->bitDepth = bitDepth;
    AppendChanged(std::move(strike));
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
      auto* x = static_cast<const TTBitmapTable*>(a.get());
      auto* y = static_cast<const TTBitmapTable*>(b.get());
      return x->ppem != y->ppem ? x->ppem < y->ppem : x->bitDepth < y->bitDepth;
    });
    at = FindStrike(ppem, bitDepth);
  }
  GetStrike(at)->AddGlyph(std::move(glyph));
}

namespace {

bool FitsSigned8(int32_t v) { return v >= -128 && v <= 127; }

// The five small-metrics bytes of a record; false when a value does not fit
// its byte.
bool SmallMetrics(const TTBitglyphTable& glyph, uint8_t out[5]) {
  // An advance above 255 fails; an empty record keeps only its advance, with zero size and
  // bearings.
  if (glyph.advance > 255) return false;
  if (glyph.IsEmpty()) {
    out[0] = out[1] = out[2] = out[3] = 0;
    out[4] = static_cast<uint8_t>(glyph.advance);
    return true;
  }
  // The inverse of SetSmallMetrics: vertOffset -2 with height 10 gives a bearing of 8.
  const int32_t bearingY = glyph.vertOffset + glyph.height;
  if (glyph.height > 255 || glyph.width > 255 || !FitsSigned8(glyph.horiBearing) || !FitsSigned8(bearingY))
    return false;
  out[0] = static_cast<uint8_t>(glyph.height);
  out[1] = static_cast<uint8_t>(glyph.width);
  out[2] = static_cast<uint8_t>(glyph.horiBearing);
  out[3] = static_cast<uint8_t>(bearingY);
  out[4] = static_cast<uint8_t>(glyph.advance);
  return true;
}

}  // namespace

// The strike must hold at least one record, which RebuildLocations ensures; present must have
// glyphLimit entries.
bool ebdtTABLE::BuildSizeTable(const TTBitmapTable& strike, int32_t glyphLimit, std::vector<uint8_t>& present,
                               std::unique_ptr<TTbitmapSizeTable>& out) {
  if (!FitsSigned8(strike.ascender) || !FitsSigned8(strike.descender)) return false;
  int32_t start = 0xFFFF, end = 0;
  for (int32_t i = 0; i < strike.GetChildCount(); ++i) {
    const uint16_t g = strike.GetGlyph(i)->glyphIndex;
    // Any record past the font's glyph count fails the build.
    if (g >= glyphLimit) return false;
    start = std::min<int32_t>(start, g);
    end = std::max<int32_t>(end, g);
  }
  // Which record stands at each glyph index of the range; two at one
  // index stop the build.
  std::fill(present.begin(), present.end(), 0);
  std::vector<const TTBitglyphTable*> at(static_cast<size_t>(end - start + 1), nullptr);
  for (int32_t i = 0; i < strike.GetChildCount(); ++i) {
    const TTBitglyphTable* glyph = strike.GetGlyph(i);
    // Indexes were checked against glyphLimit above, so present is never read out of range here.
    if (present[glyph->glyphIndex]) return false;
    present[glyph->glyphIndex] = 1;
    at[static_cast<size_t>(glyph->glyphIndex - start)] = glyph;
  }
  auto size = std::make_unique<TTbitmapSizeTable>();
  // The line metrics are kept whole, then the strike's own ascender and descender replace the
  // first two bytes.
  std::memcpy(size->hori, strike.horiLineMetrics, sizeof size->hori);
  size->hori[0] = static_cast<uint8_t>(strike.ascender);
  size->hori[1] = static_cast<uint8_t>(strike.descender);
  size->startGlyphIndex = static_cast<uint16_t>(start);
  size->endGlyphIndex = static_cast<uint16_t>(end);
  size->ppemX = size->ppemY = strike.ppem;
  size->bitDepth = strike.bitDepth;
  // Value 1 is the horizontal-metrics bit of the size table's flags.
  size->flags = 1;
  // Each maximal run of present indexes becomes one subtable: records at 5, 6, 7 and 10 give
  // subtables 5 to 7 and 10 to 10.
  for (int32_t a = start; a <= end;) {
    if (!present[a]) {
      ++a;
      continue;
    }
    int32_t b = a;
    while (b + 1 <= end && present[b + 1]) ++b;
    auto sub = std::make_unique<IndexSubTableArray>();
    sub->firstGlyphIndex = static_cast<uint16_t>(a);
    sub->lastGlyphIndex = static_cast<uint16_t>(b);
    sub->imageFormat = 1;
    // The image bytes follow the EBDT's 4-byte version, hence the added 4.
    sub->imageDataOffset = static_cast<uint32_t>(images.size() + 4);
    sub->glyphCount = static_cast<uint32_t>(b - a + 1);
    const size_t runStart = images.size();
    for (int32_t g = a; g <= b; ++g) {
      const TTBitglyphTable& glyph = *at[static_cast<size_t>(g - start)];
      // Offsets count from the run's first image, as the subtable's imageDataOffset is its base.
      sub->offsets.push_back(static_cast<uint32_t>(images.size() - runStart));
      uint8_t metrics[5];
      if (!SmallMetrics(glyph, metrics)) return false;
      images.insert(images.end(), metrics, metrics + 5);
      // A glyph with no image stores its five metric bytes only.
      if (glyph.IsEmpty()) continue;
      const int32_t rowBytes = glyph.RowBytes();
      if (glyph.bytesPerRow < rowBytes ||
          glyph.bitmap.size() < static_cast<size_t>(glyph.height) * glyph.bytesPerRow)
        return false;
      for (int32_t row = 0; row < glyph.height; ++row) {
        const uint8_t* from = glyph.bitmap.data() + static_cast<size_t>(row) * glyph.bytesPerRow;
        // Rows are written as image format 1 (byte-aligned), dropping the 16-bit row padding.
        images.insert(images.end(), from, from + rowBytes);
      }
    }
    const size_t total = images.size() - runStart;
    sub->offsets.push_back(static_cast<uint32_t>(total));
    // Format 3 offsets are 16-bit, so it is chosen only while the run's end offset fits; larger
    // runs use format 1.
    sub->indexFormat = total < 65536 ? 3 : 1;
    size->Append(std::move(sub));
    a = b + 1;
  }
  out = std::move(size);
  return true;
}

void ebdtTABLE::RebuildLocations() {
  // The image stream is rebuilt from nothing on each call.
  images.clear();
  images.reserve(65536);
  eblcTABLE* locations = FindLocations();
  // With no locations table the images stay empty, and Serialize then writes nothing.
  if (!locations) return;
  locations->DeleteChildren();
  TTF* font = GetFont();
  // With no font the limit is 0, so any record fails the build.
  const int32_t glyphLimit = font ? font->GetMaxGlyphCount() : 0;
  std::vector<uint8_t> present;
  try {
    present.assign(static_cast<size_t>(glyphLimit), 0);
  } catch (const std::bad_alloc&) {
    error = TT_ERR_MEMORY;
    return;
  }
  for (int32_t s = 0; s < GetChildCount(); ++s) {
    const TTBitmapTable* strike = GetStrike(s);
    if (strike->GetChildCount() == 0) continue;
    const size_t before = images.size();
    std::unique_ptr<TTbitmapSizeTable> size;
    // A failed strike removes its partial bytes and stops with TT_ERR_ARGUMENT; size tables of
    // earlier strikes remain in the locations.
    if (!BuildSizeTable(*strike, glyphLimit, present, size)) {
      images.resize(before);
      error = TT_ERR_ARGUMENT;
      return;
    }
    locations->Append(std::move(size));
    locations->state = TT_STATE_CHANGED;
  }
}

int32_t ebdtTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  // The rebuild replaces the EBLC's size tables, so the EBLC written matches these images only
  // when it is serialized after this call.
  RebuildLocations();
  // An error or empty image stream writes no bytes at all, not even the version.
  if (error != TT_ERR_NONE || images.empty()) return error;
  Write32(version);
  WriteValues(images.data(), 1, static_cast<int32_t>(std::min<size_t>(images.size(), INT32_MAX)));
  return error;
}

// ---- EBSC

std::unique_ptr<TTObject> TTbitmapScaleTable::Clone() const {
  auto copy = std::make_unique<TTbitmapScaleTable>();
  copy->CopyFrom(*this);
  copy->owner = owner;
  return copy;
}

void TTbitmapScaleTable::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const TTbitmapScaleTable*>(&object);
  if (!source || source == this) return;
  CopyBase(*source);
  std::memcpy(hori, source->hori, sizeof hori);
  std::memcpy(vert, source->vert, sizeof vert);
  ppemX = source->ppemX;
  ppemY = source->ppemY;
  substitutePpemX = source->substitutePpemX;
  substitutePpemY = source->substitutePpemY;
}

ebscTABLE::ebscTABLE(TTObject* font, int32_t tableLength, uint32_t sum, int32_t tableOffset)
    : TTF_TABLE("EBSC", font, tableLength, sum, tableOffset) {}

std::unique_ptr<TTObject> ebscTABLE::Clone() const {
  auto copy = std::make_unique<ebscTABLE>(owner, 0, 0, 0);
  copy->CopyFrom(*this);
  return copy;
}

void ebscTABLE::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const ebscTABLE*>(&object);
  if (!source || source == this) return;
  CopyTable(*source);
  version = source->version;
}

void ebscTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0x00020000;
}

int32_t ebscTABLE::Parse() {
  if (!BeginParse()) return error;
  uint32_t readVersion = 0, count = 0;
  if (!Read32(readVersion) || !Read32(count)) return error;
  // Each scale record is 28 bytes: 12 of horizontal and 12 of vertical line metrics, then four
  // ppem bytes.
  if (!CountFits(count, 28, BytesLeft())) return ReadFailed(TT_ERR_FORMAT, kTtReasonCount);
  std::vector<std::unique_ptr<TTbitmapScaleTable>> scales;
  for (uint32_t i = 0; i < count; ++i) {
    auto scale = std::make_unique<TTbitmapScaleTable>();
    uint8_t sizes[4];
    if (ReadValues(scale->hori, 1, 12) != 12 || ReadValues(scale->vert, 1, 12) != 12 ||
        ReadValues(sizes, 1, 4) != 4)
      return error;
    scale->ppemX = sizes[0];
    scale->ppemY = sizes[1];
    scale->substitutePpemX = sizes[2];
    scale->substitutePpemY = sizes[3];
    scales.push_back(std::move(scale));
  }
  // Children are replaced only after every record was read; a short read above leaves the earlier
  // ones.
  DeleteChildren();
  for (auto& scale : scales) AppendChanged(std::move(scale));
  version = readVersion;
  return error;
}

int32_t ebscTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  Write32(version);
  // The count written is the children's, not the count read.
  Write32(static_cast<uint32_t>(GetChildCount()));
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    auto* scale = static_cast<const TTbitmapScaleTable*>(GetChild(i));
    WriteValues(scale->hori, 1, 12);
    WriteValues(scale->vert, 1, 12);
    const uint8_t sizes[4] = {scale->ppemX, scale->ppemY, scale->substitutePpemX, scale->substitutePpemY};
    WriteValues(sizes, 1, 4);
  }
  return error;
}
