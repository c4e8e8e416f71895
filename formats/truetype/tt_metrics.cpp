/*
 * Reads and writes the fixed-layout head, hhea, vhea and maxp tables and the per-glyph hmtx, vmtx
 * and loca tables, exchanging per-glyph data with the TTGLYPH children of the glyf table. Parsing
 * depends on order. maxp creates one empty glyph object per numGlyphs when glyf is not yet read,
 * and loca then gives each glyph its offset and length using head's indexToLocFormat. hmtx and
 * vmtx need their hhea or vhea already read to know how many full metric pairs there are. Writing
 * runs the other way: hmtx and vmtx refresh hhea and vhea from the glyphs, loca chooses the offset
 * format and stores it in head, and head recomputes bounds, time stamps and the whole-file
 * checksum.
 */
#include "formats/truetype/tt_metrics.h"

#include <algorithm>
#include <ctime>

#include "formats/truetype/tt_cursor.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/ttf.h"
#include "model/base/bounded_count.h"
#include "model/font/mac_date.h"

namespace {

// Null means Now() falls back to std::time. SetClock replaces it, so the time stamped into
// modified can be fixed by the caller.
int64_t (*clockSource)() = nullptr;

// The table's whole directory entry in memory, read through the fence.
bool ReadImage(TTF_TABLE& table, std::vector<uint8_t>& image) {
  // A negative lengthRead gives an empty image, which counts as success; otherwise a short read
  // fails.
  image.assign(static_cast<size_t>(std::max(0, table.lengthRead)), 0);
  if (image.empty()) return true;
  return table.ReadValues(image.data(), 1, static_cast<int32_t>(image.size())) == static_cast<int32_t>(image.size());
}

// The glyf table when present and read or built (not a bare entry).
glyfTABLE* UsableGlyf(const TTF* font) {
  if (!font) return nullptr;
  auto* glyf = dynamic_cast<glyfTABLE*>(font->GetTable(TT_KIND_glyf));
  // A table present in the directory but never parsed or built yields null, so callers skip
  // glyph-dependent work.
  return glyf && glyf->state != TT_STATE_UNREAD ? glyf : nullptr;
}

}  // namespace

// ---- head

int64_t GetMacEpochOffset() { return MacDateOffset(); }

void headTABLE::SetClock(int64_t (*clock)()) { clockSource = clock; }

int64_t headTABLE::Now() { return clockSource ? clockSource() : static_cast<int64_t>(std::time(nullptr)); }

int64_t headTABLE::DateToTime(uint64_t date) {
  // Date 0 stands for unset and maps to time 0 rather than to 0 minus the offset.
  if (date == 0) return 0;
  // In unsigned arithmetic: a date near the ends of the field wraps, as
  // the field does, instead of overflowing.
  return static_cast<int64_t>(date - static_cast<uint64_t>(GetMacEpochOffset()));
}

void headTABLE::TimeToDate(uint64_t& date, int64_t time) {
  // Adds the offset, so time 0 becomes the offset itself; DateToTime subtracts it again for any
  // nonzero date.
  date = static_cast<uint64_t>(time) + static_cast<uint64_t>(GetMacEpochOffset());
}

headTABLE::headTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : TTF_TABLE("head", font, length, sum, offset) {}

void headTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0x00010000;
  fontRevision = 0;
  magicNumber = 0x5F0F3CF5;
  flags = 0;
  unitsPerEm = 2048;
  created = modified = 0;
  xMin = yMin = xMax = yMax = 0;
  macStyle = 0;
  lowestRecPPEM = 9;
  fontDirectionHint = 2;
  indexToLocFormat = 1;
  glyphDataFormat = 0;
}

int32_t headTABLE::Parse() {
  if (!BeginParse()) return error;
  // The reads follow the table's field order: four 32-bit words (version, fontRevision,
  // checkSumAdjustment, magicNumber), then flags and unitsPerEm, two 64-bit dates, and nine 16-bit
  // fields from xMin to glyphDataFormat. Any short read returns the current error.
  uint32_t words[4];
  uint16_t shorts[2];
  int16_t tail[9];
  if (ReadValues(words, 4, 4) != 4 || ReadValues(shorts, 2, 2) != 2 || ReadValues(&created, 8, 1) != 1 ||
      ReadValues(&modified, 8, 1) != 1 || ReadValues(tail, 2, 9) != 9)
    return error;
  version = words[0];
  fontRevision = words[1];
  checkSumAdjustment = words[2];
  magicNumber = words[3];
  flags = shorts[0];
  unitsPerEm = shorts[1];
  xMin = tail[0];
  yMin = tail[1];
  xMax = tail[2];
  yMax = tail[3];
  macStyle = static_cast<uint16_t>(tail[4]);
  lowestRecPPEM = static_cast<uint16_t>(tail[5]);
  fontDirectionHint = tail[6];
  indexToLocFormat = tail[7];
  glyphDataFormat = tail[8];
  return error;
}

int32_t headTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  Write32(version);
  Write32(fontRevision);
  // checkSumAdjustment, at byte 8 of the table, is written as 0 so the later whole-file sum in
  // WriteChecksumAdjustment does not include a stale value.
  checkSumAdjustment = 0;
  Write32(checkSumAdjustment);
  Write32(magicNumber);
  Write16(flags);
  Write16(unitsPerEm);
  // Every write stamps modified with Now(), while created is written as held.
  TimeToDate(modified, Now());
  WriteValues(&created, 8, 1);
  WriteValues(&modified, 8, 1);
  const int16_t tail[9] = {xMin,
                           yMin,
                           xMax,
                           yMax,
                           static_cast<int16_t>(macStyle),
                           static_cast<int16_t>(lowestRecPPEM),
                           fontDirectionHint,
                           indexToLocFormat,
                           glyphDataFormat};
  WriteValues(tail, 2, 9);
  return error;
}

void headTABLE::UpdateFromGlyphs() {
  TTF* font = GetFont();
  // Without a usable glyf the bounds and dates are left untouched and the table is not marked
  // changed.
  if (!UsableGlyf(font)) return;
  state = TT_STATE_CHANGED;
  TimeToDate(modified, Now());
  // A font with no creation date gets its modification time as its creation time.
  if (created == 0) created = modified;
  int16_t x0 = 32767, y0 = 32767, x1 = 0, y1 = 0;
  bool any = false;
  for (int32_t i = 0; i < font->GetGlyphCount(); ++i) {
    const TTGLYPH* g = font->GetGlyph(i);
    // Glyphs of the empty kind take no part in the bounds; when every glyph is empty the box
    // becomes all zeros.
    if (g->kind == TT_GLYPH_EMPTY) continue;
    any = true;
    x0 = std::min(x0, g->xMin);
    y0 = std::min(y0, g->yMin);
    x1 = std::max(x1, g->xMax);
    y1 = std::max(y1, g->yMax);
  }
  if (!any) x0 = y0 = x1 = y1 = 0;
  xMin = x0;
  yMin = y0;
  xMax = x1;
  yMax = y1;
}

void headTABLE::WriteChecksumAdjustment() {
  TTF_FILE* file = FindWriteStream();
  if (!file) return;
  // Only whole 32-bit words are summed, so a 4101-byte file sums its first 4100 bytes. The file is
  // read from the start in 4096-byte blocks, each word is taken big-endian, and the sum wraps
  // unsigned; a short read stops the sum early.
  const int32_t words = file->Length() / 4;
  file->Seek(0, kTtfSeekSet);
  uint32_t sum = 0;
  uint8_t block[4096];
  int64_t left = static_cast<int64_t>(words) * 4;
  while (left > 0) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(sizeof(block), left));
    if (file->Read(block, n) != n) break;
    for (int32_t i = 0; i < n; i += 4)
      sum += (static_cast<uint32_t>(block[i]) << 24) | (static_cast<uint32_t>(block[i + 1]) << 16) |
             (static_cast<uint32_t>(block[i + 2]) << 8) | block[i + 3];
    left -= n;
  }
  // The adjustment is the sfnt constant minus the file sum, stored at the table's offset plus 8.
  // This must run after every table, head included with its zeroed field, has been written, since
  // any later byte change would make it stale.
  checkSumAdjustment = 0xB1B0AFBAu - sum;
  file->Seek(offset + 8, kTtfSeekSet);
  Write32(checkSumAdjustment);
}

// ---- hhea

hheaTABLE::hheaTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : TTF_TABLE("hhea", font, length, sum, offset) {}

void hheaTABLE::Reset() {
  TTF_TABLE::Reset();
  // Defaults scale with head's unitsPerEm, or with 2048 when there is no head. For 2048 this gives
  // ascender 1536, descender -348 and lineGap 61 after truncation toward zero.
  int32_t upm = 2048;
  if (TTF* font = GetFont())
    if (auto* head = dynamic_cast<headTABLE*>(font->GetHead())) upm = head->unitsPerEm;
  version = 0x00010000;
  ascender = static_cast<int16_t>(upm * 0.75);
  descender = static_cast<int16_t>(upm * -0.17);
  lineGap = static_cast<int16_t>(upm * 0.03);
  advanceWidthMax = 0;
  minLeftSideBearing = minRightSideBearing = xMaxExtent = 0;
  caretSlopeRise = 1;
  caretSlopeRun = 0;
  std::fill(std::begin(caretOffset), std::end(caretOffset), 0);
  metricDataFormat = 0;
  numberOfHMetrics = 0;
}

int32_t hheaTABLE::Parse() {
  if (!BeginParse()) return error;
  int16_t v[16];
  // After the 32-bit version come sixteen 16-bit fields; entries 9 to 13 fill the five caretOffset
  // values.
  if (!Read32(version) || ReadValues(v, 2, 16) != 16) return error;
  ascender = v[0];
  descender = v[1];
  lineGap = v[2];
  advanceWidthMax = static_cast<uint16_t>(v[3]);
  minLeftSideBearing = v[4];
  minRightSideBearing = v[5];
  xMaxExtent = v[6];
  caretSlopeRise = v[7];
  caretSlopeRun = v[8];
  std::copy(v + 9, v + 14, caretOffset);
  metricDataFormat = v[14];
  numberOfHMetrics = static_cast<uint16_t>(v[15]);
  return error;
}

int32_t hheaTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  // Without a usable glyf nothing is written. The fields are written as held: hmtxTABLE::Serialize
  // refreshes them by calling UpdateFromGlyphs, and this method does not.
  if (!UsableGlyf(GetFont())) return error;
  Write32(version);
  int16_t v[16] = {ascender, descender, lineGap, static_cast<int16_t>(advanceWidthMax), minLeftSideBearing,
                   minRightSideBearing, xMaxExtent, caretSlopeRise, caretSlopeRun};
  std::copy(caretOffset, caretOffset + 5, v + 9);
  v[14] = metricDataFormat;
  v[15] = static_cast<int16_t>(numberOfHMetrics);
  WriteValues(v, 2, 16);
  return error;
}

void hheaTABLE::UpdateFromGlyphs() {
  state = TT_STATE_CHANGED;
  TTF* font = GetFont();
  advanceWidthMax = 0;
  minLeftSideBearing = minRightSideBearing = 32767;
  xMaxExtent = 0;
  const int32_t count = font ? font->GetGlyphCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    const TTGLYPH* g = font->GetGlyph(i);
    // Only advances that are positive as 16-bit signed values count toward advanceWidthMax. This
    // check comes before the empty-glyph skip, so empty glyphs still contribute their advances.
    if (static_cast<int16_t>(g->advanceWidth) > 0) advanceWidthMax = std::max(advanceWidthMax, g->advanceWidth);
    if (g->kind == TT_GLYPH_EMPTY) continue;
    // The side-bearing minima start at 32767 and stay there when no glyph has an outline.
    minLeftSideBearing = std::min(minLeftSideBearing, g->leftSideBearing);
    minRightSideBearing = std::min(minRightSideBearing, g->GetRightSideBearing());
    // The extent is the left side bearing plus the outline width: bearing 50 with xMin 0 and xMax
    // 900 gives 950.
    xMaxExtent = std::max(xMaxExtent, static_cast<int16_t>(g->leftSideBearing + g->xMax - g->xMin));
  }
  // Every glyph gets a full advance-and-bearing pair, which matches hmtxTABLE::Serialize writing
  // both for each glyph.
  numberOfHMetrics = static_cast<uint16_t>(count);
}

// ---- vhea

vheaTABLE::vheaTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : TTF_TABLE("vhea", font, length, sum, offset) {}

void vheaTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0x00010000;
  vertTypoAscender = vertTypoDescender = vertTypoLineGap = 0;
  advanceHeightMax = minTopSideBearing = minBottomSideBearing = yMaxExtent = 0;
  caretSlopeRise = caretSlopeRun = caretOffset = 0;
  std::fill(std::begin(reserved), std::end(reserved), 0);
  metricDataFormat = 0;
  numOfLongVerMetrics = 0;
}

int32_t vheaTABLE::Parse() {
  if (!BeginParse()) return error;
  int16_t v[16];
  if (!Read32(version) || ReadValues(v, 2, 16) != 16) return error;
  vertTypoAscender = v[0];
  vertTypoDescender = v[1];
  vertTypoLineGap = v[2];
  advanceHeightMax = v[3];
  minTopSideBearing = v[4];
  minBottomSideBearing = v[5];
  yMaxExtent = v[6];
  caretSlopeRise = v[7];
  caretSlopeRun = v[8];
  caretOffset = v[9];
  std::copy(v + 10, v + 14, reserved);
  metricDataFormat = v[14];
  numOfLongVerMetrics = static_cast<uint16_t>(v[15]);
  return error;
}

int32_t vheaTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  if (!UsableGlyf(GetFont())) return error;
  // Unlike hhea, vhea refreshes its own fields before writing, so its output follows the current
  // glyphs whatever order the tables are written in.
  UpdateFromGlyphs();
  Write32(version);
  int16_t v[16] = {vertTypoAscender, vertTypoDescender, vertTypoLineGap, advanceHeightMax, minTopSideBearing,
                   minBottomSideBearing, yMaxExtent, caretSlopeRise, caretSlopeRun, caretOffset};
  std::copy(reserved, reserved + 4, v + 10);
  v[14] = metricDataFormat;
  v[15] = static_cast<int16_t>(numOfLongVerMetrics);
  WriteValues(v, 2, 16);
  return error;
}

void vheaTABLE::UpdateFromGlyphs() {
  state = TT_STATE_CHANGED;
  version = kUpdatedVersion;
  advanceHeightMax = 0;
  minTopSideBearing = minBottomSideBearing = 32767;
  yMaxExtent = 0;
  TTF* font = GetFont();
  const int32_t count = font ? font->GetGlyphCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    const TTGLYPH* g = font->GetGlyph(i);
    // Every glyph counts here, empty ones included.
    advanceHeightMax = std::max(advanceHeightMax, static_cast<int16_t>(g->advanceHeight));
    minTopSideBearing = std::min(minTopSideBearing, g->topSideBearing);
    minBottomSideBearing = std::min(minBottomSideBearing, g->GetBottomSideBearing());
    yMaxExtent = std::max(yMaxExtent, static_cast<int16_t>(static_cast<uint16_t>(g->topSideBearing) + g->yMax - g->yMin));
  }
  int32_t n = count;
  while (n > 1 && font->GetGlyph(n - 2)->advanceHeight == font->GetGlyph(count - 1)->advanceHeight) --n;
  numOfLongVerMetrics = static_cast<uint16_t>(n);
}

// ---- maxp

maxpTABLE::maxpTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : TTF_TABLE("maxp", font, length, sum, offset) {}

void maxpTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0x00010000;
  numGlyphs = 0;
  maxPoints = maxContours = maxCompositePoints = maxCompositeContours = 0;
  maxZones = 1;
  maxTwilightPoints = maxStorage = maxFunctionDefs = maxInstructionDefs = maxStackElements = 0;
  maxSizeOfInstructions = maxComponentElements = maxComponentDepth = 0;
}

int32_t maxpTABLE::Parse() {
  if (!BeginParse()) return error;
  if (!Read32(version) || !Read16(numGlyphs)) return error;
  // Version 0.5 holds the glyph count only.
  if (version != 0x00005000) {
    uint16_t v[13];
    if (ReadValues(v, 2, 13) != 13) return error;
    maxPoints = v[0];
    maxContours = v[1];
    maxCompositePoints = v[2];
    maxCompositeContours = v[3];
    maxZones = v[4];
    maxTwilightPoints = v[5];
    maxStorage = v[6];
    maxFunctionDefs = v[7];
    maxInstructionDefs = v[8];
    maxStackElements = v[9];
    maxSizeOfInstructions = v[10];
    maxComponentElements = v[11];
    maxComponentDepth = v[12];
  }
  TTF* font = GetFont();
  auto* glyf = font ? dynamic_cast<glyfTABLE*>(font->GetTable(TT_KIND_glyf)) : nullptr;
  // Glyph objects are created only when glyf has not been read; a glyf already read keeps its
  // glyphs.
  if (glyf && glyf->state != TT_STATE_READ) {
    // The glyph objects stand for loca entries: no more glyphs than the
    // loca table can place (two bytes an entry at least).
    TTF_TABLE* loca = font->GetTable(TT_KIND_loca);
    // The count is first checked against an unread loca at two bytes an entry. 60 glyphs need 120
    // bytes, so a 100-byte loca fails with a count error placed at numGlyphs, four bytes into the
    // table.
    if (loca && loca->state == TT_STATE_UNREAD && !CountFits(numGlyphs, 2, loca->lengthRead))
      return ReadFailed(TT_ERR_FORMAT, kTtReasonCount, static_cast<int64_t>(offsetRead) + 4);
    // Any existing glyph objects are replaced by numGlyphs empty ones, which loca, hmtx and vmtx
    // parsing then fill by index.
    glyf->DeleteChildren();
    for (int32_t i = 0; i < numGlyphs; ++i) glyf->Append(std::make_unique<TTGLYPH>());
  }
  return error;
}

int32_t maxpTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  TTF* font = GetFont();
  Write32(version);
  // When there is a font, the glyph count written comes from its glyph list, so added or removed
  // glyphs are reflected without updating numGlyphs.
  Write16(static_cast<uint16_t>(font ? font->GetGlyphCount() : numGlyphs));
  const uint16_t v[13] = {maxPoints,          maxContours,           maxCompositePoints, maxCompositeContours,
                          maxZones,           maxTwilightPoints,     maxStorage,         maxFunctionDefs,
                          maxInstructionDefs, maxStackElements,      maxSizeOfInstructions,
                          maxComponentElements, maxComponentDepth};
  WriteValues(v, 2, 13);
  return error;
}

void maxpTABLE::UpdateFromGlyphs() {
  TTF* font = GetFont();
  glyfTABLE* glyf = UsableGlyf(font);
  if (!glyf) return;
  state = TT_STATE_CHANGED;
  maxPoints = maxContours = maxCompositePoints = maxCompositeContours = 0;
  maxSizeOfInstructions = maxComponentElements = maxComponentDepth = 0;
  // The instruction-size limit starts from the larger raw size of the fpgm and prep programs, then
  // rises with each glyph's own or combined instructions.
  for (int32_t kind : {TT_KIND_fpgm, TT_KIND_prep})
    if (TTF_TABLE* program = font->GetTable(kind))
      maxSizeOfInstructions = std::max<uint16_t>(maxSizeOfInstructions, static_cast<uint16_t>(program->rawSize));
  // raise keeps the larger of the field and the value clamped into 0 to 65535. A value of 70000
  // raises the field to 65535, and a negative one leaves it unchanged.
  auto raise = [](uint16_t& field, int64_t value) {
    field = std::max<uint16_t>(field, static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 0xFFFF)));
  };
  for (int32_t i = 0; i < glyf->GetChildCount(); ++i) {
    const TTGLYPH* g = glyf->GetGlyph(i);
    // Simple glyphs contribute their own contour, point and instruction counts. Composites
    // contribute depth, element count and totals that glyf gathers over their components. Other
    // kinds contribute nothing, and maxZones, maxTwilightPoints, maxStorage, maxFunctionDefs,
    // maxInstructionDefs and maxStackElements are not recomputed.
    if (g->kind == TT_GLYPH_SIMPLE) {
      raise(maxContours, g->contourCount);
      raise(maxPoints, g->pointCount);
      raise(maxSizeOfInstructions, g->instructionLength);
    } else if (g->kind == TT_GLYPH_COMPOSITE) {
      raise(maxComponentDepth, glyf->GetComponentDepth(i));
      raise(maxCompositePoints, glyf->GetTotalPoints(i));
      raise(maxCompositeContours, glyf->GetTotalContours(i));
      raise(maxSizeOfInstructions, glyf->GetTotalInstructionLength(i));
      raise(maxComponentElements, g->componentCount);
    }
  }
}

// ---- hmtx and vmtx

namespace {

// The per-glyph pairs of hmtx and vmtx: an advance for the first longCount
// glyphs (later ones keep the last) and a bearing for each. Entries the
// table is too short for keep the last advance and get bearing 0.
template <class SET>
void ReadMetricPairs(TTF* font, const std::vector<uint8_t>& image, int32_t longCount, SET set) {
  // Example with longCount 2 and four glyphs in 12 bytes: glyphs 0 and 1 each read an advance and
  // a bearing (4 bytes each), and glyphs 2 and 3 keep glyph 1's advance and read only a bearing.
  TT_CURSOR in(image.data(), static_cast<int64_t>(image.size()));
  uint16_t advance = 0;
  for (int32_t i = 0; i < font->GetGlyphCount(); ++i) {
    // Each read checks the remaining bytes first, so a truncated table never reads past its end.
    if (i < longCount && in.Left() >= 2) advance = in.U16();
    const int16_t bearing = in.Left() >= 2 ? in.S16() : 0;
    set(font->GetGlyph(i), advance, bearing);
  }
}

}  // namespace

hmtxTABLE::hmtxTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : TTF_TABLE("hmtx", font, length, sum, offset) {}

int32_t hmtxTABLE::Parse() {
  TTF* font = GetFont();
  auto* hhea = font ? dynamic_cast<hheaTABLE*>(font->GetTable(TT_KIND_hhea)) : nullptr;
  if (!BeginParse()) return error;
  // hmtx needs the glyph objects that maxp created and a read hhea for numberOfHMetrics; if either
  // is missing nothing is parsed.
  if (!UsableGlyf(font) || !hhea || hhea->state == TT_STATE_UNREAD) return error;
  std::vector<uint8_t> image;
  if (!ReadImage(*this, image)) return error;
  ReadMetricPairs(font, image, hhea->numberOfHMetrics, [](TTGLYPH* g, uint16_t advance, int16_t bearing) {
    g->advanceWidth = advance;
    g->leftSideBearing = bearing;
  });
  return error;
}

int32_t hmtxTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  TTF* font = GetFont();
  auto* hhea = font ? dynamic_cast<hheaTABLE*>(font->GetTable(TT_KIND_hhea)) : nullptr;
  if (!UsableGlyf(font) || !hhea || hhea->state == TT_STATE_UNREAD) return error;
  // hhea is refreshed here because its numberOfHMetrics, set to the glyph count, must match the
  // full pair written below for every glyph.
  hhea->UpdateFromGlyphs();
  std::vector<uint16_t> values;
  values.reserve(static_cast<size_t>(font->GetGlyphCount()) * 2);
  for (int32_t i = 0; i < font->GetGlyphCount(); ++i) {
    const TTGLYPH* g = font->GetGlyph(i);
    values.push_back(g->advanceWidth);
    // Bearings are written as the bit pattern of the signed value.
    values.push_back(static_cast<uint16_t>(g->leftSideBearing));
  }
  if (!values.empty()) WriteValues(values.data(), 2, static_cast<int32_t>(values.size()));
  return error;
}

vmtxTABLE::vmtxTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : TTF_TABLE("vmtx", font, length, sum, offset) {}

int32_t vmtxTABLE::Parse() {
  TTF* font = GetFont();
  auto* vhea = font ? dynamic_cast<vheaTABLE*>(font->GetTable(TT_KIND_vhea)) : nullptr;
  if (!BeginParse()) return error;
  if (!UsableGlyf(font) || !vhea || vhea->state == TT_STATE_UNREAD) return error;
  std::vector<uint8_t> image;
  if (!ReadImage(*this, image)) return error;
  ReadMetricPairs(font, image, vhea->numOfLongVerMetrics, [](TTGLYPH* g, uint16_t advance, int16_t bearing) {
    g->advanceHeight = advance;
    g->topSideBearing = bearing;
  });
  return error;
}

int32_t vmtxTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  TTF* font = GetFont();
  auto* vhea = font ? dynamic_cast<vheaTABLE*>(font->GetTable(TT_KIND_vhea)) : nullptr;
  if (!UsableGlyf(font) || !vhea || vhea->state == TT_STATE_UNREAD) return error;
  vhea->UpdateFromGlyphs();
  std::vector<uint16_t> values;
  for (int32_t i = 0; i < font->GetGlyphCount(); ++i) {
    const TTGLYPH* g = font->GetGlyph(i);
    // Only the first numOfLongVerMetrics glyphs, as just recomputed, get an advance; the rest get
    // only a bearing, which is how ReadMetricPairs reads them back.
    if (i < vhea->numOfLongVerMetrics) values.push_back(g->advanceHeight);
    values.push_back(static_cast<uint16_t>(g->topSideBearing));
  }
  if (!values.empty()) WriteValues(values.data(), 2, static_cast<int32_t>(values.size()));
  return error;
}

// ---- loca

locaTABLE::locaTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : TTF_TABLE("loca", font, length, sum, offset) {}

int32_t locaTABLE::Parse() {
  TTF* font = GetFont();
  auto* glyf = font ? dynamic_cast<glyfTABLE*>(font->GetTable(TT_KIND_glyf)) : nullptr;
  if (!BeginParse()) return error;
  if (!glyf) return error;
  auto* head = dynamic_cast<headTABLE*>(font->GetHead());
  // The short format is chosen only when head exists and says 0; without a head the long format is
  // used.
  const bool shortFormat = head && head->indexToLocFormat == 0;
  // glyf's loaded flag is cleared before the image is read, so it stays cleared even if the read
  // fails.
  glyf->loaded = false;
  std::vector<uint8_t> image;
  if (!ReadImage(*this, image)) return error;
  TT_CURSOR in(image.data(), static_cast<int64_t>(image.size()));
  const int32_t size = shortFormat ? 2 : 4;
  auto next = [&](int64_t& value) {
    if (in.Left() < size) return false;
    // Short entries store half the offset, so a stored 50 means byte 100.
    value = shortFormat ? static_cast<int64_t>(in.U16()) * 2 : static_cast<int64_t>(in.U32());
    return true;
  };
  const int64_t glyfLength = glyf->lengthRead;
  int64_t current = 0;
  if (!next(current)) return error;
  for (int32_t i = 0; i < glyf->GetChildCount(); ++i) {
    TTGLYPH* g = glyf->GetGlyph(i);
    int64_t following = 0;
    // An entry the table lacks, or one past the glyf table, ends the
    // assignment: the glyphs from here on stay empty.
    if (current > glyfLength || !next(following) || following > glyfLength) break;
    g->offset = g->sourceOffset = static_cast<int32_t>(current);
    // Each glyph spans from its entry to the next. Entries 0, 40, 40, 100 give glyph 0 bytes 0 to
    // 40, glyph 1 length 0 at 40, and glyph 2 60 bytes at 40. A decreasing next entry gives length
    // 0.
    g->length = g->sourceLength = following > current ? static_cast<int32_t>(following - current) : 0;
    // A next entry of 0 after a nonzero one, or one below the current, ends the loop once the
    // current glyph has its offset and zero length; later glyphs are not assigned.
    if ((current != 0 && following == 0) || following < current) break;
    current = following;
  }
  return error;
}

int32_t locaTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  TTF* font = GetFont();
  auto* head = font ? dynamic_cast<headTABLE*>(font->GetHead()) : nullptr;
  const int32_t count = font ? font->GetGlyphCount() : 0;
  int64_t last = 0;
  // The last nonzero glyph end, searched from the back, decides the format.
  for (int32_t i = count - 1; i >= 0; --i) {
    const TTGLYPH* g = font->GetGlyph(i);
    const int64_t end = static_cast<int64_t>(g->offset) + g->length;
    if (end != 0) {
      last = end;
      break;
    }
  }
  // Short entries hold half the offset in 16 bits, so ends up to 0x1FFFE fit, and an end of
  // 0x20000 or more switches to the long format. The choice is stored in head, so loca must be
  // written before head for the two to agree.
  const bool shortFormat = last < 0x20000;
  if (head) head->indexToLocFormat = shortFormat ? 0 : 1;
  if (shortFormat) {
    // Entry 0 is always 0 and entry i + 1 is the end of glyph i, giving count + 1 entries. The
    // start of glyph i is therefore read back as the end of glyph i - 1.
    std::vector<uint16_t> values(static_cast<size_t>(count) + 1, 0);
    for (int32_t i = 0; i < count; ++i) {
      const TTGLYPH* g = font->GetGlyph(i);
      values[static_cast<size_t>(i) + 1] = static_cast<uint16_t>((static_cast<int64_t>(g->offset) + g->length) / 2);
    }
    WriteValues(values.data(), 2, static_cast<int32_t>(values.size()));
  } else {
    std::vector<uint32_t> values(static_cast<size_t>(count) + 1, 0);
    for (int32_t i = 0; i < count; ++i) {
      const TTGLYPH* g = font->GetGlyph(i);
      values[static_cast<size_t>(i) + 1] = static_cast<uint32_t>(g->offset + g->length);
    }
    WriteValues(values.data(), 4, static_cast<int32_t>(values.size()));
  }
  return error;
}
