/*
 * Holds the OS/2 table's fields, reads and writes them in file order by version, and derives
 * several of them from other tables of the font. Parse and Serialize share one layout. A fixed
 * part is present in every version; version 1 adds the code page ranges, version 2 five more
 * values and version 5 the optical sizes. Reset fills defaults scaled by the head table's units
 * per em. UpdateUnicodeRanges sets the range bits from the platform 3 encoding 1 cmap and then
 * calls UpdateFromCmap. That step needs cmap and glyf read; it recomputes the average width, the
 * Windows ascent and descent when both are zero, and the first and last mapped character.
 */
#include "formats/truetype/tt_os2.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "formats/truetype/tt_cmap.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_kinds.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/ttf.h"
#include "platform/core/text.h"

namespace {

struct Weight {
  const char* name;
  int32_t weight;
};
// Post glyph names with the weight each contributes to the weighted average width in
// UpdateFromCmap. Names outside this list do not count there.
const Weight kWeights[] = {{"a", 64},  {"b", 14},  {"c", 27},  {"d", 35},  {"e", 100}, {"f", 20},    {"g", 14},
                           {"h", 42},  {"i", 63},  {"j", 3},   {"k", 6},   {"l", 35},  {"m", 20},    {"n", 56},
                           {"o", 56},  {"p", 17},  {"q", 4},   {"r", 49},  {"s", 56},  {"t", 71},    {"u", 31},
                           {"v", 10},  {"w", 18},  {"x", 3},   {"y", 18},  {"z", 2},   {"space", 166}};

}  // namespace

OS2TABLE::OS2TABLE(TTObject* font, int32_t tableLength, uint32_t sum, int32_t tableOffset)
    : TTF_TABLE("OS/2", font, tableLength, sum, tableOffset) {}

std::unique_ptr<TTObject> OS2TABLE::Clone() const {
  auto copy = std::make_unique<OS2TABLE>(owner, 0, 0, 0);
  copy->CopyFrom(*this);
  return copy;
}

void OS2TABLE::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const OS2TABLE*>(&object);
  // A source that is not an OS2TABLE, or this object itself, changes nothing, not even the entry
  // fields.
  if (!source || source == this) return;
  CopyTable(*source);
  // Every field after the table entry, as plain values.
  version = source->version;
  xAvgCharWidth = source->xAvgCharWidth;
  usWeightClass = source->usWeightClass;
  usWidthClass = source->usWidthClass;
  fsType = source->fsType;
  ySubscriptXSize = source->ySubscriptXSize;
  ySubscriptYSize = source->ySubscriptYSize;
  ySubscriptXOffset = source->ySubscriptXOffset;
  ySubscriptYOffset = source->ySubscriptYOffset;
  ySuperscriptXSize = source->ySuperscriptXSize;
  ySuperscriptYSize = source->ySuperscriptYSize;
  ySuperscriptXOffset = source->ySuperscriptXOffset;
  ySuperscriptYOffset = source->ySuperscriptYOffset;
  yStrikeoutSize = source->yStrikeoutSize;
  yStrikeoutPosition = source->yStrikeoutPosition;
  sFamilyClass = source->sFamilyClass;
  std::memcpy(panose, source->panose, sizeof(panose));
  std::memcpy(ulUnicodeRange, source->ulUnicodeRange, sizeof(ulUnicodeRange));
  std::memcpy(achVendID, source->achVendID, sizeof(achVendID));
  fsSelection = source->fsSelection;
  usFirstCharIndex = source->usFirstCharIndex;
  usLastCharIndex = source->usLastCharIndex;
  sTypoAscender = source->sTypoAscender;
  sTypoDescender = source->sTypoDescender;
  sTypoLineGap = source->sTypoLineGap;
  usWinAscent = source->usWinAscent;
  usWinDescent = source->usWinDescent;
  std::memcpy(ulCodePageRange, source->ulCodePageRange, sizeof(ulCodePageRange));
  sxHeight = source->sxHeight;
  sCapHeight = source->sCapHeight;
  usDefaultChar = source->usDefaultChar;
  usBreakChar = source->usBreakChar;
  usMaxContext = source->usMaxContext;
  usLowerOpticalPointSize = source->usLowerOpticalPointSize;
  usUpperOpticalPointSize = source->usUpperOpticalPointSize;
}

void OS2TABLE::Reset() {
  TTF_TABLE::Reset();
  TTF* font = GetFont();
  auto* head = font ? dynamic_cast<headTABLE*>(font->GetHead()) : nullptr;
  // Without a head table the scale is 2,048. part truncates toward zero: 2,048 × 0.1 gives 204,
  // and 2,048 × -0.17 gives -348.
  const int32_t upm = head ? head->unitsPerEm : 2048;
  auto part = [upm](double f) { return static_cast<int16_t>(upm * f); };
  version = 0;
  xAvgCharWidth = 0;
  usWeightClass = 400;
  usWidthClass = 5;
  fsType = 0x0001;
  ySubscriptXSize = ySubscriptYSize = ySuperscriptXSize = ySuperscriptYSize = part(0.1);
  ySubscriptXOffset = ySuperscriptXOffset = 0;
  ySubscriptYOffset = part(0.14);
  ySuperscriptYOffset = part(0.47);
  yStrikeoutSize = part(0.05);
  yStrikeoutPosition = part(0.25);
  sFamilyClass = 0;
  std::memset(panose, 0, sizeof(panose));
  std::memset(ulUnicodeRange, 0, sizeof(ulUnicodeRange));
  std::memcpy(achVendID, "ZUDO", 4);
  fsSelection = usFirstCharIndex = usLastCharIndex = 0;
  sTypoAscender = part(0.75);
  sTypoDescender = part(-0.17);
  sTypoLineGap = part(0.03);
  usWinAscent = usWinDescent = 0;
  ulCodePageRange[0] = ulCodePageRange[1] = 0;
  sxHeight = part(0.5);
  sCapHeight = part(0.75);
  usDefaultChar = usBreakChar = usMaxContext = 0;
  usLowerOpticalPointSize = usUpperOpticalPointSize = 0;
}

int32_t OS2TABLE::Parse() {
  if (!BeginParse()) return error;
  int16_t head[15];
  // The version comes first, then 15 16-bit values. Any failure returns the error ReadValues set,
  // and fields not yet reached keep their old values.
  if (!Read16(version) || ReadValues(head, 2, 15) != 15) return error;
  xAvgCharWidth = head[0];
  // The unsigned fields were read as int16; the cast keeps their bit pattern.
  usWeightClass = static_cast<uint16_t>(head[1]);
  usWidthClass = static_cast<uint16_t>(head[2]);
  fsType = static_cast<uint16_t>(head[3]);
  ySubscriptXSize = head[4];
  ySubscriptYSize = head[5];
  ySubscriptXOffset = head[6];
  ySubscriptYOffset = head[7];
  ySuperscriptXSize = head[8];
  ySuperscriptYSize = head[9];
  ySuperscriptXOffset = head[10];
  ySuperscriptYOffset = head[11];
  yStrikeoutSize = head[12];
  yStrikeoutPosition = head[13];
  sFamilyClass = head[14];
  uint16_t tail[8];
  if (ReadValues(panose, 1, 10) != 10 || ReadValues(ulUnicodeRange, 4, 4) != 4 || ReadValues(achVendID, 1, 4) != 4 ||
      ReadValues(tail, 2, 8) != 8)
    return error;
  fsSelection = tail[0];
  usFirstCharIndex = tail[1];
  usLastCharIndex = tail[2];
  sTypoAscender = static_cast<int16_t>(tail[3]);
  sTypoDescender = static_cast<int16_t>(tail[4]);
  sTypoLineGap = static_cast<int16_t>(tail[5]);
  usWinAscent = tail[6];
  usWinDescent = tail[7];
  if (version == 0) {
    // Version 0 has no code page ranges in the file, so they are cleared rather than left stale.
    ulCodePageRange[0] = ulCodePageRange[1] = 0;
    return error;
  }
  if (ReadValues(ulCodePageRange, 4, 2) != 2) return error;
  // Version 1 ends after the code pages, and the later fields keep whatever they held.
  if (version < 2) return error;
  uint16_t more[5];
  if (ReadValues(more, 2, 5) != 5) return error;
  sxHeight = static_cast<int16_t>(more[0]);
  sCapHeight = static_cast<int16_t>(more[1]);
  usDefaultChar = more[2];
  usBreakChar = more[3];
  usMaxContext = more[4];
  if (version >= 5 && (!Read16(usLowerOpticalPointSize) || !Read16(usUpperOpticalPointSize))) return error;
  return error;
}

int32_t OS2TABLE::Serialize() {
  if (!BeginSerialize()) return error;
  // Mirrors Parse, field for field and with the same version cut-offs, so a parsed table writes
  // back the same layout.
  const int16_t head[15] = {xAvgCharWidth,
                            static_cast<int16_t>(usWeightClass),
                            static_cast<int16_t>(usWidthClass),
                            static_cast<int16_t>(fsType),
                            ySubscriptXSize,
                            ySubscriptYSize,
                            ySubscriptXOffset,
                            ySubscriptYOffset,
                            ySuperscriptXSize,
                            ySuperscriptYSize,
                            ySuperscriptXOffset,
                            ySuperscriptYOffset,
                            yStrikeoutSize,
                            yStrikeoutPosition,
                            sFamilyClass};
  Write16(version);
  WriteValues(head, 2, 15);
  WriteValues(panose, 1, 10);
  WriteValues(ulUnicodeRange, 4, 4);
  WriteValues(achVendID, 1, 4);
  const uint16_t tail[8] = {fsSelection,
                            usFirstCharIndex,
                            usLastCharIndex,
                            static_cast<uint16_t>(sTypoAscender),
                            static_cast<uint16_t>(sTypoDescender),
                            static_cast<uint16_t>(sTypoLineGap),
                            usWinAscent,
                            usWinDescent};
  WriteValues(tail, 2, 8);
  if (version == 0) return error;
  WriteValues(ulCodePageRange, 4, 2);
  if (version < 2) return error;
  const uint16_t more[5] = {static_cast<uint16_t>(sxHeight), static_cast<uint16_t>(sCapHeight), usDefaultChar,
                            usBreakChar, usMaxContext};
  WriteValues(more, 2, 5);
  if (version >= 5) {
    Write16(usLowerOpticalPointSize);
    Write16(usUpperOpticalPointSize);
  }
  return error;
}

void OS2TABLE::SetUnicodeRangeBit(int32_t bit, bool on) {
  // Bits outside 0 .. 127 are ignored and do not mark the table changed.
  if (bit < 0 || bit >= 128) return;
  state = TT_STATE_CHANGED;
  // For example, bit 37 lands in word 1 as mask 1 << 5.
  const uint32_t mask = 1u << (bit % 32);
  if (on) {
    ulUnicodeRange[bit / 32] |= mask;
  } else {
    ulUnicodeRange[bit / 32] &= ~mask;
  }
}

void OS2TABLE::SetCodePageBit(int32_t bit, bool on) {
  if (bit < 0 || bit >= 64) return;
  state = TT_STATE_CHANGED;
  const uint32_t mask = 1u << (bit % 32);
  if (on) {
    ulCodePageRange[bit / 32] |= mask;
  } else {
    ulCodePageRange[bit / 32] &= ~mask;
  }
}

void OS2TABLE::UpdateUnicodeRanges(int32_t percent) {
  SetUnicodeRanges(percent);
  UpdateFromCmap();
}

void OS2TABLE::SetUnicodeRanges(int32_t percent) {
  percent = std::clamp(percent, 0, 100);
  TTF* font = GetFont();
  auto* cmap = font ? dynamic_cast<cmapTABLE*>(font->GetTable(TT_KIND_cmap)) : nullptr;
  TTcmapSubtable* unicode = cmap ? cmap->FindEncoding(3, 1) : nullptr;
  // A symbol cmap leaves every range bit cleared, even when a Unicode cmap is also present.
  const bool symbol = cmap && cmap->FindEncoding(3, 0);
  std::memset(ulUnicodeRange, 0, sizeof(ulUnicodeRange));
  if (unicode && !symbol) {
    int64_t total[128] = {}, mapped[128] = {};
    for (int32_t row = 0;; ++row) {
      const TT_UNICODE_RANGE* range = GetUnicodeRange(row);
      // The range rows end at a null row or at a row whose bit has 0x8000 set. Rows starting at
      // 0xFFFF or beyond, or with a bit of 128 or more, are skipped.
      if (!range || (range->bit & 0x8000)) break;
      if (range->first >= 0xFFFF || range->bit >= 128) continue;
      // Rows that share a bit add up, so a bit's total covers all of its ranges.
      total[range->bit] += static_cast<int64_t>(range->last) - range->first + 1;
      for (uint32_t code = range->first; code <= range->last; ++code)
        if (unicode->GlyphSlot(code & 0xFFFF) != 0) ++mapped[range->bit];
    }
    // A bit is set when at least percent of its code points map. At 50 percent, 30 of 100 mapped
    // gives 3,000 against 5,000 and clears the bit. Percent 0 sets any bit with one mapped code.
    for (int32_t bit = 0; bit < 128; ++bit)
      if (mapped[bit] > 0 && total[bit] > 0)
        SetUnicodeRangeBit(bit, percent == 0 || mapped[bit] * 100 >= percent * total[bit]);
  }
  state = TT_STATE_CHANGED;
}

void OS2TABLE::UpdateFromCmap() {
  TTF* font = GetFont();
  auto* cmap = font ? dynamic_cast<cmapTABLE*>(font->GetTable(TT_KIND_cmap)) : nullptr;
  TTF_TABLE* glyf = font ? font->GetTable(TT_KIND_glyf) : nullptr;
  // Without a read cmap and glyf, nothing changes, not even the state.
  if (!cmap || !glyf || cmap->state == TT_STATE_UNREAD || glyf->state == TT_STATE_UNREAD) return;
  state = TT_STATE_CHANGED;
  TTcmapSubtable* unicode = cmap->FindEncoding(3, 1);
  TTcmapSubtable* symbolMap = cmap->FindEncoding(3, 0);
  // The Unicode map is preferred. The symbol map counts as the symbol case only when no Unicode
  // map exists.
  TTcmapSubtable* map = unicode ? unicode : symbolMap;
  const bool symbol = !unicode && symbolMap;
  const int32_t count = font->GetGlyphCount();
  // The weighted average needs version 2 or less, a Unicode map and no symbol map. For example, a
  // at 500 and space at 250 give (500 × 64 + 250 × 166) / 230 = 319. With no matching names the
  // width becomes 0.
  if (version <= 2 && !symbolMap && unicode) {
    int64_t weights = 0, sum = 0;
    for (int32_t i = 0; i < count; ++i) {
      const TTGLYPH* g = font->GetGlyph(i);
      if (!g->GetPostName()) continue;
      const std::string name = g->GetPostName()->GetName();
      for (const Weight& w : kWeights)
        if (name == w.name) {
          weights += w.weight;
          sum += static_cast<int64_t>(g->advanceWidth) * w.weight;
        }
    }
    xAvgCharWidth = static_cast<int16_t>(weights ? sum / weights : 0);
  } else {
    // Every other case uses the plain mean of the non-zero advance widths.
    int64_t n = 0, sum = 0;
    for (int32_t i = 0; i < count; ++i)
      if (font->GetGlyph(i)->advanceWidth != 0) {
        ++n;
        sum += font->GetGlyph(i)->advanceWidth;
      }
    xAvgCharWidth = static_cast<int16_t>(n ? sum / n : 0);
  }
  // Only computed when both are zero, so values already set survive.
  if (usWinAscent == 0 && usWinDescent == 0) {
    int32_t ascent = 0, descent = 0;
    auto widen = [&](const TTGLYPH* g) {
      ascent = std::max<int32_t>(ascent, g->yMax);
      descent = std::max<int32_t>(descent, -g->yMin);
    };
    if (map) {
      for (int32_t i = 0; i < 256; ++i) {
        // Symbol fonts look up 0xF000 plus each byte; others look up each code page 1252 byte's
        // Unicode value. Glyph 0, 0xFFFF and glyphs past the count are skipped.
        const uint32_t code = symbol ? 0xF000u + static_cast<uint32_t>(i) : Cp1252ToUnicode(static_cast<uint8_t>(i));
        const uint16_t glyph = map->GlyphSlot(code);
        if (glyph == 0 || glyph == 0xFFFF || glyph >= count) continue;
        widen(font->GetGlyph(glyph));
      }
    }
    // When no mapped glyph gave any extent, the first 256 glyphs are measured instead.
    if (ascent == 0 && descent == 0)
      for (int32_t i = 0; i < std::min(count, 256); ++i) widen(font->GetGlyph(i));
    usWinAscent = static_cast<uint16_t>(ascent);
    usWinDescent = static_cast<uint16_t>(descent);
  }
  if (map) {
    // The lowest and highest codes up to 0xFFFF with a non-zero slot. When nothing maps, first
    // runs to 0xFFFF, last stops there, and the check below sets both to 0.
    uint32_t first = 0;
    while (first < 0xFFFF && map->GlyphSlot(first) == 0) ++first;
    uint32_t last = 0xFFFF;
    while (last > first && map->GlyphSlot(last) == 0) --last;
    if (last < first || map->GlyphSlot(first) == 0) first = last = 0;
    usFirstCharIndex = static_cast<uint16_t>(first);
    usLastCharIndex = static_cast<uint16_t>(last);
  }
}
