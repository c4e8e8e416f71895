#include "formats/truetype/tt_bitmap_import.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/truetype/tt_bitmaps.h"
#include "formats/truetype/tt_cmap.h"
#include "formats/truetype/ttf.h"
#include "model/font/font.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/image/image.h"

namespace {

constexpr uint32_t kNoCode = 0xFFFF;

// The EBDT (or bdat) table of a font when it was read without failing.
const ebdtTABLE* ReadBitmapData(const TTF& ttf) {
  auto* ebdt = dynamic_cast<const ebdtTABLE*>(ttf.GetTable(TT_KIND_EBDT));
  if (!ebdt || ebdt->state == TT_STATE_UNREAD || ebdt->error != TT_ERR_NONE) return nullptr;
  return ebdt;
}

// Appends bitmap b of a strike of ppem to glyph's list; the list owns the
// image once appended.
void AppendBitmap(GLYPH& glyph, const TTBitglyphTable& b, int32_t ppem) {
  GLYPH_BITMAP record;
  if (!MakeGlyphBitmap(b, ppem, record)) return;
  try {
    glyph.bitmaps.Append(&record, 1);
  } catch (...) {
    record.Free();
    throw;
  }
}

// The Unicode values of a glyph (one per value).
int32_t UnicodeCount(const GLYPH& glyph) {
  return glyph.unicodeList != nullptr ? std::clamp<int32_t>(glyph.unicode, 0, 64) : (glyph.unicode != 0 ? 1 : 0);
}

// The subtable the source codes come from: the first of (3, 1), (3, 0)
// (a symbol font), (0, 0), (0, 1), then platform 1 encodings 0 to 32.
const TTcmapSubtable* ChooseSourceMap(const cmapTABLE& cmap, bool& symbol) {
  symbol = false;
  if (auto* s = cmap.FindEncoding(3, 1)) return s;
  if (auto* s = cmap.FindEncoding(3, 0)) {
    symbol = true;
    return s;
  }
  if (auto* s = cmap.FindEncoding(0, 0)) return s;
  if (auto* s = cmap.FindEncoding(0, 1)) return s;
  for (uint16_t encoding = 0; encoding <= 32; ++encoding)
    if (auto* s = cmap.FindEncoding(1, encoding)) return s;
  return nullptr;
}

}  // namespace

bool MakeGlyphBitmap(const TTBitglyphTable& b, int32_t ppem, GLYPH_BITMAP& out) {
  out.Free();
  if (b.IsEmpty() || b.width > IMAGE::kMaxSide || b.height > IMAGE::kMaxSide) return false;
  auto image = std::make_unique<IMAGE>();
  image->Create(b.width, b.height);
  if (!image->IsPresent()) return false;
  const int32_t copy = std::min<int32_t>(image->rowBytes, b.bytesPerRow);
  for (int32_t k = 0; k < b.height; ++k) {
    const size_t from = static_cast<size_t>(k) * b.bytesPerRow;
    if (from + static_cast<size_t>(copy) > b.bitmap.size()) return false;
    uint8_t* row = image->data + static_cast<size_t>(b.height - 1 - k) * image->rowBytes;
    std::memcpy(row, b.bitmap.data() + from, static_cast<size_t>(copy));
  }
  out.ppem = static_cast<int16_t>(ppem);
  out.left = b.horiBearing;
  out.top = b.vertOffset;
  out.advance = static_cast<int16_t>(b.advance);
  out.extra = 0;
  out.image = image.release();
  return true;
}

void ImportStrikesByIndex(const TTF& ttf, FONT& font) {
  const ebdtTABLE* ebdt = ReadBitmapData(ttf);
  if (!ebdt) return;
  const int32_t strikes = ebdt->GetChildCount();
  // An empty list first gets room for the one-bit strikes, a few at most:
  // a file of many tiny strikes must not reserve for each glyph.
  int32_t room = 0;
  for (int32_t s = 0; s < strikes; ++s) room += ebdt->GetStrike(s)->bitDepth == 1 ? 1 : 0;
  room = std::min(room, 16);
  for (int32_t s = 0; s < strikes; ++s) {
    const TTBitmapTable* strike = ebdt->GetStrike(s);
    if (strike->bitDepth != 1) continue;
    for (int32_t i = 0; i < strike->GetChildCount(); ++i) {
      const TTBitglyphTable* b = strike->GetGlyph(i);
      if (b->IsEmpty() || b->depthShift != 0 || b->glyphIndex >= font.GlyphCount()) continue;
      GLYPH* glyph = font.GetGlyph(b->glyphIndex);
      if (!glyph) continue;
      if (glyph->bitmaps.count == 0) glyph->bitmaps.Reserve(room);
      AppendBitmap(*glyph, *b, strike->ppem);
    }
  }
}

int32_t ImportBitmaps(TTF& ttf, TTF_FILE* file, FONT* font, int32_t replace) {
  if (!font || !file) return 0;
  ttf.ReadBitmapTables(file);
  const ebdtTABLE* ebdt = ReadBitmapData(ttf);
  auto* cmap = dynamic_cast<const cmapTABLE*>(ttf.GetTable(TT_KIND_cmap));
  if (!ebdt || !cmap || cmap->state == TT_STATE_UNREAD || cmap->error != TT_ERR_NONE) return 0;

  // Source codes by the file's glyph index.
  bool symbol = false;
  const TTcmapSubtable* source = ChooseSourceMap(*cmap, symbol);
  if (!source) return 0;
  const int32_t glyphCount = ttf.GetMaxGlyphCount();
  std::vector<uint32_t> codes(static_cast<size_t>(glyphCount), kNoCode);
  auto take = [&](uint32_t code, uint32_t glyph) {
    if (glyph == 0 || glyph >= static_cast<uint32_t>(glyphCount)) return;
    codes[glyph] = symbol && code >= 0xF000 ? code - 0xF000 : code;
  };
  for (size_t c = 0; c < source->codes.size(); ++c) take(static_cast<uint32_t>(c), source->codes[c]);
  // Groups are walked code by code within the code space and the glyphs;
  // a map gives each code once, so all groups together visit no more
  // codes than the code space holds.
  int64_t visits = 0x110000;
  for (const TT_CMAP_GROUP& group : source->groups) {
    if (group.lastCode < group.firstCode || group.firstCode > 0x10FFFF) continue;
    const uint64_t last = std::min<uint64_t>(group.lastCode, 0x10FFFF);
    for (uint64_t code = group.firstCode; code <= last && visits > 0; ++code, --visits) {
      const uint64_t glyph = static_cast<uint64_t>(group.glyph) + (code - group.firstCode);
      if (glyph >= static_cast<uint64_t>(glyphCount)) break;
      take(static_cast<uint32_t>(code), static_cast<uint32_t>(glyph));
    }
  }

  // Target glyphs by Unicode value; a later glyph with the same value wins.
  const bool symbolTarget = font->info.ms_charset == 2;
  std::vector<int32_t> byValue(65536, 0);
  std::vector<std::pair<uint32_t, int32_t>> beyond;  // (value, glyph) above 0xFFFF
  for (int32_t g = 0; g < font->GlyphCount(); ++g) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (!glyph) continue;
    for (int32_t k = 0; k < UnicodeCount(*glyph); ++k) {
      int64_t u = glyph->GetUnicode(k);
      if (u < 0) continue;
      if (symbolTarget && u >= 0xF000) u -= 0xF000;
      if (u > 0xFFFF) {
        beyond.emplace_back(static_cast<uint32_t>(u), g);
      } else {
        byValue[static_cast<size_t>(u)] = g;
      }
    }
  }
  std::stable_sort(beyond.begin(), beyond.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  auto target = [&](uint32_t code) {
    if (code <= 0xFFFF) return byValue[code];
    auto after = std::upper_bound(beyond.begin(), beyond.end(), code,
                                  [](uint32_t value, const auto& entry) { return value < entry.first; });
    return after != beyond.begin() && (after - 1)->first == code ? (after - 1)->second : 0;
  };

  std::vector<uint8_t> cleared(static_cast<size_t>(font->GlyphCount()), 0);
  for (int32_t s = 0; s < ebdt->GetChildCount(); ++s) {
    const TTBitmapTable* strike = ebdt->GetStrike(s);
    if (strike->bitDepth != 1) continue;
    for (int32_t i = 0; i < strike->GetChildCount(); ++i) {
      const TTBitglyphTable* b = strike->GetGlyph(i);
      if (b->IsEmpty() || b->depthShift != 0 || b->glyphIndex >= glyphCount) continue;
      const uint32_t code = codes[b->glyphIndex];
      if (code == kNoCode) continue;
      const int32_t index = target(code);
      GLYPH* glyph = index > 0 ? font->GetGlyph(index) : nullptr;
      if (!glyph) continue;
      if (replace && !cleared[static_cast<size_t>(index)]) {
        glyph->bitmaps.Clear();
        cleared[static_cast<size_t>(index)] = 1;
      }
      AppendBitmap(*glyph, *b, strike->ppem);
    }
  }
  return 1;
}
