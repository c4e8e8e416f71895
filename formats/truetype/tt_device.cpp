/*
 * Reads and writes the cvt, fpgm, prep, gasp, hdmx, LTSH, VDMX and PCLT tables. cvt, fpgm and prep
 * are kept as raw bytes, gasp and VDMX as record lists, hdmx as a width row per glyph in each
 * record, LTSH as values stored on the font's glyphs, and PCLT as fixed fields. Each Parse starts
 * with BeginParse and each Serialize with BeginSerialize, then uses the base table's read and
 * write helpers and returns the table's error member. Counts read from the file are checked with
 * CountFits against BytesLeft before any vector is sized. hdmx and LTSH take their row length from
 * the font's glyph count, so that count must be set before they are parsed or written.
 */
#include "formats/truetype/tt_device.h"

#include <algorithm>
#include <cstring>

#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/ttf.h"
#include "model/base/bounded_count.h"

// ---- cvt, fpgm, prep

cvtTABLE::cvtTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : TTF_TABLE("cvt ", font, length, sum, offset) {}

int32_t cvtTABLE::Parse() {
  if (!BeginParse()) return error;
  // An odd trailing byte is dropped: length 7 gives 3 values in 6 bytes.
  const int32_t count = length / 2;
  if (length != 0) raw.assign(static_cast<size_t>(count) * 2, 0);
  // rawSize is zeroed before the read, so a failed read leaves the table with no values.
  rawSize = 0;
  if (count > 0 && ReadValues(raw.data(), 2, count) != count) return error;
  rawSize = count;
  return error;
}

int32_t cvtTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  // Writes only when raw holds every value rawSize counts.
  if (rawSize > 0 && raw.size() >= static_cast<size_t>(rawSize) * 2) WriteValues(raw.data(), 2, rawSize);
  return error;
}

// Marks the table changed and loaded; an empty or null input leaves raw as it was but with no
// values.
void cvtTABLE::SetValues(const int16_t* values, int32_t count) {
  state = TT_STATE_CHANGED;
  loaded = true;
  if (count <= 0 || !values) {
    rawSize = 0;
    return;
  }
  // raw holds 2 bytes per value, so rawSize counts values, not bytes.
  raw.assign(reinterpret_cast<const uint8_t*>(values), reinterpret_cast<const uint8_t*>(values + count));
  rawSize = count;
}

// An index outside 0 to rawSize-1, or a raw shorter than that index needs, reads 0; memcpy is used
// because raw is a byte buffer with no int16 alignment.
int16_t cvtTABLE::GetValue(int32_t at) const {
  if (at < 0 || at >= rawSize || raw.size() < static_cast<size_t>(at + 1) * 2) return 0;
  int16_t v;
  std::memcpy(&v, raw.data() + static_cast<size_t>(at) * 2, 2);
  return v;
}

fpgmTABLE::fpgmTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset, const char* tag)
    : TTF_TABLE(tag, font, length, sum, offset) {}

// Same as the cvt reader, but rawSize counts bytes.
int32_t fpgmTABLE::Parse() {
  if (!BeginParse()) return error;
  if (length != 0) raw.assign(static_cast<size_t>(length), 0);
  rawSize = 0;
  if (length > 0 && ReadValues(raw.data(), 1, length) != length) return error;
  rawSize = length;
  return error;
}

int32_t fpgmTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  if (rawSize > 0 && raw.size() >= static_cast<size_t>(rawSize)) WriteValues(raw.data(), 1, rawSize);
  return error;
}

void fpgmTABLE::SetProgram(const uint8_t* bytes, int32_t count) {
  state = TT_STATE_CHANGED;
  loaded = true;
  if (count <= 0 || !bytes) {
    rawSize = 0;
    return;
  }
  raw.assign(bytes, bytes + count);
  rawSize = count;
}

// prep shares the fpgm reading and writing and differs only in its tag.
prepTABLE::prepTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : fpgmTABLE(font, length, sum, offset, "prep") {}

// ---- gasp

gaspTABLE::gaspTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : TTF_TABLE("gasp", font, length, sum, offset) {}

std::unique_ptr<TTObject> gaspTABLE::Clone() const {
  auto copy = std::make_unique<gaspTABLE>(owner, 0, 0, 0);
  copy->CopyFrom(*this);
  return copy;
}

void gaspTABLE::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const gaspTABLE*>(&object);
  // Sources of another type and copying onto itself are ignored.
  if (!source || source == this) return;
  CopyTable(*source);
  version = source->version;
  rangeCount = source->rangeCount;
  ranges = source->ranges;
}

void gaspTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0;
  rangeCount = 0;
  ranges.clear();
}

int32_t gaspTABLE::Parse() {
  if (!BeginParse()) return error;
  if (!Read16(version) || !Read16(rangeCount)) return error;
  // Each range takes 4 bytes, so a count the table cannot hold is refused before the vector is
  // sized.
  if (!CountFits(rangeCount, 4, BytesLeft())) return ReadFailed(TT_ERR_FORMAT, kTtReasonCount);
  ranges.assign(rangeCount, GASP_RANGE{});
  for (auto& range : ranges)
    if (!Read16(range.rangeMaxPPEM) || !Read16(range.rangeGaspBehavior)) return error;
  return error;
}

int32_t gaspTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  // The count written is recomputed from the vector, so the header always matches the ranges that
  // follow it.
  rangeCount = static_cast<uint16_t>(ranges.size());
  Write16(version);
  Write16(rangeCount);
  for (const auto& range : ranges) {
    Write16(range.rangeMaxPPEM);
    Write16(range.rangeGaspBehavior);
  }
  return error;
}

// ---- hdmx

int32_t HDMX_RECORD::SetWidth(int32_t index, uint8_t width) {
  // A negative index changes nothing and returns the record's current error.
  if (index < 0) return error;
  // 255 stands for the record's maxWidth; AddGlyphWidths passes it when there is no glyph.
  if (width == 255) width = maxWidth;
  // The row grows geometrically, not a byte at a time.
  if (widths.size() < static_cast<size_t>(index) + 1) widths.resize(static_cast<size_t>(index) + 1, 0);
  widths[static_cast<size_t>(index)] = width;
  return error;
}

// Shifts widths from index from up to count down to start at to, after clamping count to the row
// and to to 0. Nothing moves when from or to falls outside the clamped count. E.g. count 10, to 3,
// from 5 moves 5 bytes, widths 5 to 9 into 3 to 7.
void HDMX_RECORD::MoveWidths(int32_t count, int32_t to, int32_t from) {
  if (widths.empty() || from >= count) return;
  to = std::max(to, 0);
  count = std::min<int32_t>(count, static_cast<int32_t>(widths.size()));
  if (from < 0 || from >= count || to >= count) return;
  std::memmove(widths.data() + to, widths.data() + from, static_cast<size_t>(count - from));
}

hdmxTABLE::hdmxTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : TTF_TABLE("hdmx", font, length, sum, offset) {}

std::unique_ptr<TTObject> hdmxTABLE::Clone() const {
  auto copy = std::make_unique<hdmxTABLE>(owner, 0, 0, 0);
  copy->CopyFrom(*this);
  return copy;
}

void hdmxTABLE::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const hdmxTABLE*>(&object);
  if (!source || source == this) return;
  CopyTable(*source);
  version = source->version;
  recordCount = source->recordCount;
  recordSize = source->recordSize;
  records = source->records;
}

void hdmxTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0;
  recordCount = 0;
  recordSize = 0;
}

int32_t hdmxTABLE::Parse() {
  if (!BeginParse()) return error;
  TTF* font = GetFont();
  const int32_t n = font ? font->GetGlyphCount() : 0;
  // A version above 256 stops the read with the error unchanged.
  if (!Read16(version) || version > 256) return error;
  if (!Read16(recordCount)) return error;
  // A record count outside 0 to 2048 is treated as no records.
  if (recordCount < 0 || recordCount > 2048) {
    recordCount = 0;
    return error;
  }
  if (!Read32(recordSize)) return error;
  // A size that cannot hold its own two header bytes, an implausible size,
  // or records the table cannot hold: no records.
  if ((recordSize > 64 && recordSize > 2 * n) || (recordCount > 0 && recordSize < 2) ||
      !CountFits(recordCount, recordSize, BytesLeft())) {
    recordCount = 0;
    return error;
  }
  records.assign(static_cast<size_t>(recordCount), HDMX_RECORD{});
  TTF_FILE* file = FindReadStream();
  for (size_t r = 0; r < records.size(); ++r) {
    HDMX_RECORD& record = records[r];
    // The record start is kept so the next record can be found by its size.
    const int64_t start = file->Tell();
    if (!Read8(record.pixelSize) || !Read8(record.maxWidth)) return error;
    // The row holds a width per glyph; a record shorter than that gives the
    // rest 0.
    record.widths.assign(static_cast<size_t>(n), 0);
    // E.g. 10 glyphs and a record size of 12 read 10 widths; a size of 8 reads 6 and leaves the
    // other 4 at 0.
    const int32_t stored = std::min(n, recordSize - 2);
    if (stored > 0 && ReadValues(record.widths.data(), 1, stored) != stored) return error;
    // Each record starts one record size after the previous one.
    if (r + 1 < records.size() && !SeekRead(start + recordSize)) return error;
  }
  return error;
}

int32_t hdmxTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  TTF* font = GetFont();
  const int32_t n = font ? font->GetGlyphCount() : 0;
  // The record size is the glyph count plus 2 header bytes, rounded up to a multiple of 4: 10
  // glyphs give 12, 11 glyphs give 16.
  recordSize = (n + 2 + 3) & ~3;
  recordCount = static_cast<int16_t>(records.size());
  Write16(version);
  Write16(recordCount);
  Write32(recordSize);
  // The row is refilled with 0 for each record, so padding and any widths a short record lacks are
  // written as 0.
  std::vector<uint8_t> row(static_cast<size_t>(recordSize), 0);
  for (const auto& record : records) {
    std::fill(row.begin(), row.end(), 0);
    row[0] = record.pixelSize;
    row[1] = record.maxWidth;
    // At most one width per glyph is copied, even if the record's row is longer.
    std::copy_n(record.widths.begin(), std::min<size_t>(record.widths.size(), static_cast<size_t>(n)), row.begin() + 2);
    WriteValues(row.data(), 1, recordSize);
  }
  return error;
}

// Sets the width of the last glyph, n-1, in each record, so the glyph count must already include
// the new glyph. The width is advance times pixel size over units per em, kept to 8 bits: advance
// 1000 at 12 pixels and 2048 units gives 5.
int32_t hdmxTABLE::AddGlyphWidths(const TTGLYPH* glyph) {
  state = TT_STATE_CHANGED;
  TTF* font = GetFont();
  const int32_t n = font ? font->GetGlyphCount() : 0;
  auto* head = font ? dynamic_cast<headTABLE*>(font->GetHead()) : nullptr;
  // Without a head table, or with unitsPerEm 0, 2048 is used so the division is never by zero.
  const int32_t upm = head && head->unitsPerEm ? head->unitsPerEm : 2048;
  for (auto& record : records) {
    const uint8_t width =
        glyph ? static_cast<uint8_t>((static_cast<int64_t>(glyph->advanceWidth) * record.pixelSize / upm) & 0xFF)
              : 255;
    // A nonzero record error stops the loop and becomes the table's error.
    if (record.SetWidth(n - 1, width) != 0) return error = record.error;
  }
  error = TT_ERR_NONE;
  return 0;
}

// Widths from end onward move down to first in each record; the tail is neither cleared nor
// shortened.
void hdmxTABLE::RemoveGlyphWidths(int32_t first, int32_t end) {
  state = TT_STATE_CHANGED;
  TTF* font = GetFont();
  const int32_t n = font ? font->GetGlyphCount() : 0;
  for (auto& record : records) record.MoveWidths(n, first, end);
}

// ---- LTSH

ltshTABLE::ltshTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : TTF_TABLE("LTSH", font, length, sum, offset) {}

void ltshTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0;
}

int32_t ltshTABLE::Parse() {
  if (!BeginParse()) return error;
  TTF* font = GetFont();
  uint16_t stored = 0;
  if (!Read16(version) || !Read16(stored)) return error;
  const int32_t n = font ? font->GetGlyphCount() : 0;
  // Only the values the table holds are read; the rest stay 1.
  const int32_t m = static_cast<int32_t>(std::min<int64_t>({stored, n, std::max<int64_t>(0, BytesLeft())}));
  std::vector<uint8_t> values(static_cast<size_t>(m));
  if (m > 0 && ReadValues(values.data(), 1, m) != m) return error;
  // Without a font n is 0, so the loop never reaches the null font.
  for (int32_t i = 0; i < n; ++i) font->GetGlyph(i)->yPel = i < m ? values[static_cast<size_t>(i)] : 1;
  return error;
}

int32_t ltshTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  TTF* font = GetFont();
  TTF_TABLE* glyf = font ? font->GetTable(TT_KIND_glyf) : nullptr;
  // Nothing is written unless the font has a glyf table that has left the unread state, since the
  // values are taken from the glyphs.
  if (!glyf || glyf->state == TT_STATE_UNREAD) return error;
  const int32_t n = font->GetGlyphCount();
  Write16(version);
  // The glyph count is written truncated to 16 bits.
  Write16(static_cast<uint16_t>(n));
  std::vector<uint8_t> values(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) values[static_cast<size_t>(i)] = font->GetGlyph(i)->yPel;
  if (n > 0) WriteValues(values.data(), 1, n);
  return error;
}

// ---- VDMX

vdmxTABLE::vdmxTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : TTF_TABLE("VDMX", font, length, sum, offset) {}

std::unique_ptr<TTObject> vdmxTABLE::Clone() const {
  auto copy = std::make_unique<vdmxTABLE>(owner, 0, 0, 0);
  copy->CopyFrom(*this);
  return copy;
}

void vdmxTABLE::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const vdmxTABLE*>(&object);
  if (!source || source == this) return;
  CopyTable(*source);
  version = source->version;
  groupCount = source->groupCount;
  ratioCount = source->ratioCount;
  ratios = source->ratios;
  groups = source->groups;
}

void vdmxTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0;
  ratioCount = 0;
  groupCount = 0;
  ratios.clear();
  groups.clear();
}

int32_t vdmxTABLE::Parse() {
  if (!BeginParse()) return error;
  TTF_FILE* file = FindReadStream();
  // Ratio offsets are relative to this table start.
  const int64_t start = file->Tell();
  if (!Read16(version) || !Read16(groupCount) || !Read16(ratioCount)) return error;
  // Every ratio takes 6 bytes (4 + its offset), every group at least 4.
  if (!CountFits(ratioCount, 6, BytesLeft())) return ReadFailed(TT_ERR_FORMAT, kTtReasonCount);
  ratios.assign(ratioCount, VDMX_RATIO{});
  for (auto& ratio : ratios) {
    uint8_t b[4];
    if (ReadValues(b, 1, 4) != 4) return error;
    ratio.charSet = b[0];
    ratio.xRatio = b[1];
    ratio.yStartRatio = b[2];
    ratio.yEndRatio = b[3];
    // -1 marks a ratio not yet matched to a group.
    ratio.group = -1;
  }
  for (auto& ratio : ratios)
    if (!Read16(ratio.offset)) return error;
  if (!CountFits(groupCount, 4, BytesLeft())) return ReadFailed(TT_ERR_FORMAT, kTtReasonCount);
  groups.assign(groupCount, VDMX_GROUP{});
  for (int32_t i = 0; i < groupCount; ++i) {
    const int64_t at = file->Tell();
    // A ratio belongs to the group whose first byte its offset names.
    for (auto& ratio : ratios)
      if (start + ratio.offset == at) ratio.group = static_cast<int16_t>(i);
    VDMX_GROUP& group = groups[static_cast<size_t>(i)];
    if (!Read16(group.count) || !Read8(group.startSize) || !Read8(group.endSize)) return error;
    // Each entry takes 6 bytes.
    if (!CountFits(group.count, 6, BytesLeft())) return ReadFailed(TT_ERR_FORMAT, kTtReasonCount);
    group.entries.assign(group.count, VDMX_ENTRY{});
    for (auto& entry : group.entries)
      if (!Read16(entry.yPelHeight) || !Read16(entry.yMax) || !Read16(entry.yMin)) return error;
  }
  // Ratios that matched no group are removed by moving the last ratio into their place, so ratio
  // order is not kept.
  for (size_t i = 0; i < ratios.size();) {
    if (ratios[i].group == -1) {
      ratios[i] = ratios.back();
      ratios.pop_back();
    } else {
      ++i;
    }
  }
  ratioCount = static_cast<uint16_t>(ratios.size());
  return error;
}

int32_t vdmxTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  ratioCount = static_cast<uint16_t>(ratios.size());
  groupCount = static_cast<uint16_t>(groups.size());
  // Groups start after the 6-byte header and 6 bytes per ratio (4 bytes plus a 2-byte offset): two
  // ratios put the first group at 18.
  int32_t at = 6 + 6 * ratioCount;
  for (auto& group : groups) {
    group.offset = static_cast<uint16_t>(at);
    group.count = static_cast<uint16_t>(group.entries.size());
    // Each group's offset is advanced by the size GetSize reports, and its count is reset from its
    // entries first.
    at += group.GetSize();
  }
  for (auto& ratio : ratios)
    if (ratio.group >= 0 && ratio.group < groupCount) ratio.offset = groups[static_cast<size_t>(ratio.group)].offset;
  Write16(version);
  Write16(groupCount);
  Write16(ratioCount);
  for (const auto& ratio : ratios) {
    const uint8_t b[4] = {ratio.charSet, ratio.xRatio, ratio.yStartRatio, ratio.yEndRatio};
    WriteValues(b, 1, 4);
  }
  for (const auto& ratio : ratios) Write16(ratio.offset);
  for (const auto& group : groups) {
    Write16(group.count);
    Write8(group.startSize);
    Write8(group.endSize);
    for (const auto& entry : group.entries) {
      Write16(entry.yPelHeight);
      Write16(entry.yMax);
      Write16(entry.yMin);
    }
  }
  return error;
}

// ---- PCLT

pcltTABLE::pcltTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : TTF_TABLE("PCLT", font, length, sum, offset) {}

void pcltTABLE::Reset() {
  TTF_TABLE::Reset();
  TTF* font = GetFont();
  auto* head = font ? dynamic_cast<headTABLE*>(font->GetHead()) : nullptr;
  auto* hhea = font ? dynamic_cast<hheaTABLE*>(font->GetTable(TT_KIND_hhea)) : nullptr;
  // Without a head table 2048 is used; a head with unitsPerEm 0 gives 0 here.
  const int32_t upm = head ? head->unitsPerEm : 2048;
  version = 0x00010000;
  fontNumber = 0;
  // E.g. 2048 units give a pitch of 1372 and an x-height of 1024.
  pitch = static_cast<uint16_t>(upm * 0.67);
  xHeight = static_cast<uint16_t>(upm / 2);
  style = typeFamily = 0;
  // The cap height is taken from the hhea ascender, 0 without that table.
  capHeight = static_cast<uint16_t>(hhea ? hhea->ascender : 0);
  symbolSet = 926;
  std::memset(typeface, ' ', sizeof(typeface));
  characterComplement[0] = 0xFE;
  std::memset(characterComplement + 1, 0xFF, sizeof(characterComplement) - 1);
  std::memcpy(fileName, "   R00", 6);
  strokeWeight = widthType = 0;
  serifStyle = reserved = 0;
}

int32_t pcltTABLE::Parse() {
  if (!BeginParse()) return error;
  uint16_t v[6];
  // The six 16-bit fields are read in one call and handed out below in file order.
  if (!Read32(version) || !Read32(fontNumber) || ReadValues(v, 2, 6) != 6 || ReadValues(typeface, 1, 16) != 16 ||
      ReadValues(characterComplement, 1, 8) != 8 || ReadValues(fileName, 1, 6) != 6)
    return error;
  pitch = v[0];
  xHeight = v[1];
  style = v[2];
  typeFamily = v[3];
  capHeight = v[4];
  symbolSet = v[5];
  uint8_t tail[4];
  // The last four bytes hold stroke weight, width type, serif style and the reserved byte.
  if (ReadValues(tail, 1, 4) != 4) return error;
  strokeWeight = static_cast<int8_t>(tail[0]);
  widthType = static_cast<int8_t>(tail[1]);
  serifStyle = tail[2];
  reserved = tail[3];
  return error;
}

// Writes the fields in the same order Parse reads them.
int32_t pcltTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  Write32(version);
  Write32(fontNumber);
  const uint16_t v[6] = {pitch, xHeight, style, typeFamily, capHeight, symbolSet};
  WriteValues(v, 2, 6);
  WriteValues(typeface, 1, 16);
  WriteValues(characterComplement, 1, 8);
  WriteValues(fileName, 1, 6);
  const uint8_t tail[4] = {static_cast<uint8_t>(strokeWeight), static_cast<uint8_t>(widthType), serifStyle, reserved};
  WriteValues(tail, 1, 4);
  return error;
}
