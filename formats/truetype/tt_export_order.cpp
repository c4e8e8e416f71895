// Glyph order and character map of a generated TrueType font: the code
// page of the Macintosh map, the slot map, the leading fixed glyphs, the
// export order, the preview font's .notdef and spacer, and the driver's own
// 'cmap' (custom records go to BuildCmap).
#include <algorithm>
#include <cmath>
#include <memory>

#include "formats/truetype/tt_cmap.h"
#include "formats/truetype/tt_codepage_services.h"
#include "formats/truetype/tt_exporter.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/ttf.h"
#include "model/data/codepage.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

// The code-page-range tables of Mac OS Roman and Windows 1252.
constexpr int32_t kMacRomanRangeTable = 9;
constexpr int32_t kLatinRangeTable = 0;

// cells_valid alone is not enough: the array must also exist and be non-empty.
bool HasCellMap(const FONT* font) {
  return font->cells_valid && font->cells != nullptr && font->cells->count > 0;
}

// This clamps last_cell to the array so callers can index cells up to it. It needs HasCellMap to
// hold first.
int32_t LastCell(const FONT* font) { return std::min(font->last_cell, font->cells->count - 1); }

// A code-page value that names a character.
bool IsCharacter(int32_t u) { return u >= 0 && u < 0x10000 && u != 0xFFFF; }

// The glyph's Unicode values in its order (none for 0 in the single form).
template <class F>
void ForEachUnicode(const GLYPH* glyph, F visit) {
  if (glyph == nullptr) return;
  // With a list, the unicode field is the count, capped at 64. Without one, unicode is the single
  // value.
  if (glyph->unicodeList != nullptr) {
    for (int32_t k = 0; k < glyph->unicode && k < 64; k++) visit(glyph->unicodeList[size_t(k)]);
  } else if (glyph->unicode != 0) {
    visit(glyph->unicode);
  }
}

}  // namespace

bool TT_EXPORTER::IsSymbolFont() const { return font != nullptr && font->info.ms_charset == 2; }

GLYPH* TT_EXPORTER::SourceGlyph(int32_t exportIndex) const {
  if (exportIndex < 0 || exportIndex >= int32_t(order.size())) return nullptr;
  // In the preview, export index 0 is the .notdef made by MakePreviewNotdef, not the font's glyph
  // 0.
  if (IsPreview() && exportIndex == 0) return previewNotdef.get();
  return font != nullptr ? font->GetGlyph(order[size_t(exportIndex)]) : nullptr;
}

void TT_EXPORTER::ChooseCodePage() {
  const int32_t choice = parameters.TTECmap10;
  codePage = nullptr;
  // A choice of 2 or more picks loaded code page choice-2; for example, 5 picks page 3. When
  // nothing loads, or the choice is below 2, the built-in Mac OS Roman table is used. Every choice
  // except 1 sets TTE_MAC_CODEPAGE.
  if (choice >= 2)
    if (const CODEPAGE* loaded = LoadedCodePage(choice - 2)) codePage = loaded->table;
  if (codePage == nullptr) codePage = BuiltInRangeTable(kMacRomanRangeTable);
  if (choice != 1) flags |= TTE_MAC_CODEPAGE;
}

void TT_EXPORTER::BuildSlotMap() {
  slotMap.assign(65536, -1);
  // The cells are used only without TTE_MAC_CODEPAGE, with a cell map, and in font mode 3.
  // Otherwise the code page is read from index 1, past its code-page bit.
  const bool fromCells = (flags & TTE_MAC_CODEPAGE) == 0 && HasCellMap(font) && font->mode == 3;
  for (int32_t s = 0; s < 256; s++) {
    int32_t u = -1;
    if (fromCells) {
      u = s < font->cells->count ? font->cells->data[s] : -1;
    } else if (codePage != nullptr) {
      u = codePage[1 + s];
    }
    // A character held by two slots keeps the higher slot, because later writes win.
    if (u >= 0 && u < 0x10000) slotMap[size_t(u)] = int16_t(s);
  }
}

void TT_EXPORTER::MakePreviewNotdef() {
  previewNotdef = std::make_unique<GLYPH>(1);
  previewNotdef->SetName(".notdef", 0);
  // Half the em is rounded: upm 1000 gives ceil(499.5) = 500, and upm 2047 gives ceil(1023.0) =
  // 1023.
  previewNotdef->advance[0].x = int16_t(std::ceil(font->info.upm / 2.0 - 0.5));
}

void TT_EXPORTER::BuildGlyphOrder() {
  const int32_t fontGlyphs = font->GlyphCount();
  // Four leading glyphs keep their places when bit 18 of head_flags is set; otherwise only glyph 0
  // does.
  leading = (font->ttinfo.head_flags & (1u << 18)) != 0 ? 4 : 1;
  order.clear();
  if (glyphList != nullptr) {
    // glyphList[0] is the count and the entries follow. A negative count gives an empty order.
    const int32_t n = std::max(0, glyphList[0]);
    order.assign(glyphList + 1, glyphList + 1 + n);
  } else if (IsPreview() || (flags & TTE_KEEP_ORDER) != 0) {
    for (int32_t i = 0; i < fontGlyphs; i++) order.push_back(i);
  } else {
    const int32_t fixed = std::min(leading, fontGlyphs);
    std::vector<char> placed(size_t(fontGlyphs), 0);
    for (int32_t i = 0; i < fixed; i++) {
      order.push_back(i);
      placed[size_t(i)] = 1;
    }
    // The first list holds at most kTteFirstListSize glyphs with the
    // leading ones; glyphs past it follow in index order with the rest.
    const size_t room = size_t(std::max(0, kTteFirstListSize - fixed));
    std::vector<int32_t> first;
    auto place = [&](int32_t g) {
      // place ignores out-of-range indexes and glyphs already placed. It stops once room glyphs
      // are listed.
      if (first.size() >= room || g < 0 || g >= fontGlyphs || placed[size_t(g)]) return;
      placed[size_t(g)] = 1;
      first.push_back(g);
    };
    if ((flags & TTE_UNICODE) != 0 && (flags & TTE_MAC_CODEPAGE) != 0) {
      const bool symbol = IsSymbolFont();
      for (int32_t g = fixed; g < fontGlyphs && first.size() < room; g++) {
        bool done = false;
        ForEachUnicode(font->GetGlyph(g), [&](int32_t u) {
          if (done || u == -1 || u == 0xFFFF) return;
          // Symbol-font values from 0xF000 are folded down before the lookup, so 0xF041 looks up
          // 0x41.
          if (symbol && u >= 0xF000) u -= 0xF000;
          if (u >= 0 && u < 0x10000 && slotMap[size_t(u)] >= 0) {
            place(g);
            done = true;
          }
        });
      }
    } else if (HasCellMap(font)) {
      const int32_t last = std::min(LastCell(font), 255);
      for (int32_t c = 0; c <= last; c++) {
        const int32_t g = font->CellToGlyph(c);
        // Cells 0 to 255 in cell order fill the list. Glyphs 0 and 1 are never placed from here.
        if (g >= 2) place(g);
      }
    }
    order.insert(order.end(), first.begin(), first.end());
    // Glyphs that were not placed follow in index order.
    for (int32_t g = fixed; g < fontGlyphs; g++)
      if (!placed[size_t(g)]) order.push_back(g);
  }
  glyphCount = int32_t(order.size());
  reverse.assign(size_t(fontGlyphs), -1);
  // The loop walks backwards, so a glyph listed twice maps to its first export index. Glyphs
  // absent from the order keep -1.
  for (int32_t i = glyphCount - 1; i >= 0; i--) {
    const int32_t g = order[size_t(i)];
    if (g >= 0 && g < fontGlyphs) reverse[size_t(g)] = i;
  }
}

void TT_EXPORTER::AppendSpacer() {
  auto* glyf = dynamic_cast<glyfTABLE*>(ttf->GetTable(TT_KIND_glyf));
  if (glyf == nullptr) return;
  auto spacer = std::make_unique<TTGLYPH>();
  spacer->kind = TT_GLYPH_EMPTY;
  spacer->advanceWidth = 4096;
  spacer->advanceHeight = 0;
  // The index is the child count before appending, so the spacer becomes the last glyph.
  spacer->index = uint16_t(glyf->GetChildCount());
  spacer->SetPostName(kTteSpacerName);
  glyf->AppendChanged(std::move(spacer));
}

void TT_EXPORTER::BuildCharacterMap() {
  // When export_flags has 4 set and the font holds cmap records, the custom builder replaces this
  // whole step.
  if ((font->export_flags & 4) != 0 && font->ttinfo.cmaptables.count > 0) {
    BuildCmap(font, ttf);
    return;
  }
  auto* cmap = dynamic_cast<cmapTABLE*>(ttf->GetTable(TT_KIND_cmap));
  if (cmap == nullptr) return;
  const bool preview = IsPreview();
  const bool symbol = IsSymbolFont() && !preview;
  TTcmapSubtable* mac = cmap->FindEncoding(1, 0);
  // Existing subtables are reused. Missing ones are added with formats 6 (Mac) and 4 (Windows),
  // and the Windows encoding follows the symbol choice.
  if (mac == nullptr) mac = cmap->GetOrAddEncoding(1, 0, 6);
  TTcmapSubtable* windows = cmap->FindEncoding(3, symbol ? 0 : 1);
  if (windows == nullptr) windows = cmap->GetOrAddEncoding(3, symbol ? 0 : 1, 4);
  if (mac == nullptr || windows == nullptr) return;
  // W and M return references into the subtables, so an assignment writes a slot and a read gives
  // the glyph held so far.
  auto W = [&](uint32_t code) -> uint16_t& { return windows->GlyphSlot(code); };
  auto M = [&](uint32_t code) -> uint16_t& { return mac->GlyphSlot(code); };
  const int32_t* latin = BuiltInRangeTable(kLatinRangeTable);
  const int32_t L = std::min(leading, glyphCount);

  if (preview) {
    // Export index i goes to code 62+i, so glyph 1 lands at 63 and glyph 0 gets no code.
    for (int32_t i = 1; i < glyphCount && 62 + i < 0xFFFF; i++) W(uint32_t(62 + i)) = uint16_t(i);
  } else {
    if ((flags & TTE_UNICODE) != 0) {
      // When two glyphs share a value, the later export index wins.
      for (int32_t i = L; i < glyphCount; i++)
        ForEachUnicode(SourceGlyph(i), [&](int32_t u) {
          if (u >= 0 && u < 0xFFFF) W(uint32_t(u)) = uint16_t(i);
        });
      if ((flags & TTE_CODEPAGE_FONT) != 0 && codePageSlots != nullptr) {
        // G records the glyph of each code-page slot before any rewrite, because the next loop
        // overwrites Windows entries that later slots would read. Slot s's glyph then moves to
        // latin[1+s] and to Mac code s.
        uint16_t G[256];
        for (int32_t s = 0; s < 256; s++) {
          const int32_t u = codePageSlots[s];
          G[s] = IsCharacter(u) ? W(uint32_t(u)) : uint16_t(0);
        }
        for (int32_t s = 0; s < 256; s++) {
          const int32_t v = latin[1 + s];
          if (v == -1 || v == 0xFFFF || v < 0 || v >= 0x10000) continue;
          W(uint32_t(v)) = G[s];
          M(uint32_t(s)) = G[s];
        }
      } else {
        for (int32_t u = 0; u < 0x10000; u++)
          if (const int16_t s = slotMap[size_t(u)]; s >= 0) M(uint32_t(s)) = W(uint32_t(u));
      }
    } else if (HasCellMap(font)) {
      const int32_t last = LastCell(font);
      for (int32_t c = 0; c <= last; c++) {
        const int32_t g = font->CellToGlyph(c);
        // Cells whose glyph is a leading glyph or is not exported are skipped.
        if (g < L || g >= int32_t(reverse.size()) || reverse[size_t(g)] < 0) continue;
        const uint16_t e = uint16_t(reverse[size_t(g)]);
        int32_t code = -1;
        if (IsSymbolFont()) {
          // Symbol fonts put cell c at 0xF000+c; for example, cell 0x41 goes to 0xF041.
          code = c + 0xF000;
        } else if (c < 256) {
          code = latin[1 + c];
          if (c == 183) W(0x2219) = e;
        }
        if (code >= 0 && code < 0xFFFF) W(uint32_t(code)) = e;
        if (c < 256) M(uint32_t(c)) = e;
      }
    } else {
      // The cap keeps 32+i at or below 0xFFFF, and 0xFFFF itself is cleared just below.
      for (int32_t i = 0; i < std::min(glyphCount, 0xFFE0); i++) {
        W(uint32_t(32 + i)) = uint16_t(i);
        if (i < 256) M(uint32_t(i)) = uint16_t(i);
      }
    }
    W(0xFFFF) = 0;

    const uint32_t S = IsSymbolFont() ? 0xF000 : 0;
    // The fixed leading glyphs are written last, so they hold these codes even when a font glyph
    // claimed them. How many are written depends on L; with L of 1, only Mac codes 1, 2 and 127
    // are cleared.
    if (L >= 1) M(1) = M(2) = M(127) = 0;
    if (L >= 2) {
      M(0) = M(8) = M(29) = 1;
      W(0) = 1;
    }
    if (L >= 3) {
      M(9) = M(13) = 2;
      W(13) = 2;
    }
    if (L >= 4) {
      M(32) = 3;
      W(S + 32) = 3;
      M(202) = 3;
    }

    // Characters above the BMP: a format 12 map of everything.
    std::vector<TT_CMAP_GROUP> pairs;
    // Every BMP code that has a glyph becomes a one-code group.
    for (uint32_t u = 0; u < 0x10000; u++)
      if (const uint16_t g = W(u); g != 0) pairs.push_back({u, u, g});
    bool supplementary = false;
    for (int32_t i = 0; i < glyphCount; i++)
      ForEachUnicode(SourceGlyph(i), [&](int32_t u) {
        if (u >= 0x10000 && u <= 0x10FFFF) {
          pairs.push_back({uint32_t(u), uint32_t(u), uint32_t(i)});
          supplementary = true;
        }
      });
    // Without a supplementary value no format 12 map is made, and the BMP pairs are discarded.
    if (supplementary) {
      // The sort is stable, so for a code listed twice the lower export index stays first.
      std::stable_sort(pairs.begin(), pairs.end(),
                       [](const TT_CMAP_GROUP& a, const TT_CMAP_GROUP& b) { return a.firstCode < b.firstCode; });
      std::vector<TT_CMAP_GROUP> groups;
      for (const TT_CMAP_GROUP& p : pairs) {
        if (!groups.empty()) {
          TT_CMAP_GROUP& g = groups.back();
          // A code the map already holds keeps its first glyph.
          if (p.firstCode == g.lastCode) continue;
          // A code following the group with the next glyph extends the group: 0x10000 to glyph 5
          // followed by 0x10001 to glyph 6 becomes one group starting at glyph 5.
          if (p.firstCode == g.lastCode + 1 && p.glyph == g.glyph + (g.lastCode - g.firstCode) + 1) {
            g.lastCode = p.firstCode;
            continue;
          }
        }
        groups.push_back(p);
      }
      if (TTcmapSubtable* full = cmap->GetOrAddEncoding(3, 10, 12)) full->groups = std::move(groups);
    }
  }
  if (!symbol) {
    // Non-symbol fonts also get a platform 0, encoding 3 subtable that is given the Windows
    // subtable's codes.
    if (TTcmapSubtable* unicode = cmap->GetOrAddEncoding(0, 3, 4)) unicode->codes = windows->codes;
  }
}
