// The cmap of a generated font from the font's custom cmap records: each
// record becomes a subtable mapped by Unicode value, by a code page or by
// the font window's cells, in export glyph ids.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/truetype/tt_cmap.h"
#include "formats/truetype/tt_codepage_services.h"
#include "formats/truetype/tt_export_steps.h"
#include "formats/truetype/tt_kinds.h"
#include "formats/truetype/ttf.h"
#include "model/data/codepage.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/string_table.h"

namespace {

constexpr uint32_t kCmapRecordSkipped = 64055;
// The built-in table behind the OS/2 code-page bit of Mac OS Roman.
constexpr int32_t kMacRomanRangeTable = 9;

int32_t UnicodeCount(const GLYPH& glyph) {
  return glyph.unicodeList ? std::clamp<int32_t>(glyph.unicode, 0, 64) : (glyph.unicode ? 1 : 0);
}

// The code page a type-1 record names: the loaded one of that name (any
// case), else the loaded "MacOS Roman"; null when neither is loaded.
const CODEPAGE* FindCodePage(const char* name) {
  for (int32_t i = 0;; ++i) {
    const CODEPAGE* page = LoadedCodePage(i);
    if (!page) break;
    if (name && strcasecmp(page->name, name) == 0) return page;
  }
  const int32_t mac = GetMacRomanCodePageIndex();
  return mac >= 0 ? LoadedCodePage(mac) : nullptr;
}

}  // namespace

void BuildCustomCmap(TTF& ttf, const TT_EXPORT_STATE& state) {
  if (!state.font || state.font->ttinfo.cmaptables.count <= 0) return;
  const FONT& font = *state.font;
  ttf.RemoveTable(TT_KIND_cmap);
  {
    auto made = CreateTable(TT_KIND_cmap, &ttf, 0, 0, 0);
    made->Reset();
    ttf.SetTable(TT_KIND_cmap, std::move(made));
  }
  auto* cmap = dynamic_cast<cmapTABLE*>(ttf.GetTable(TT_KIND_cmap));
  if (!cmap) return;
  cmap->state = TT_STATE_CHANGED;

  std::vector<uint16_t> map(65536, 0);
  for (int32_t i = 0; i < state.glyphCount; ++i) {
    const GLYPH* glyph = state.ExportGlyph(i);
    if (!glyph) continue;
    for (int32_t k = 0; k < UnicodeCount(*glyph); ++k) {
      const int32_t u = glyph->GetUnicode(k);
      if (u >= 0 && u < 0xFFFF) map[static_cast<size_t>(u)] = static_cast<uint16_t>(i);
    }
  }
  // The export index of the glyph carrying a value beyond the 16-bit map;
  // 0 when no exported glyph carries it.
  auto beyond = [&](int32_t u) {
    const int32_t e = state.ExportIndex(font.FindGlyphByUnicode(u));
    return static_cast<uint16_t>(e > 0 && e <= 0xFFFF ? e : 0);
  };

  for (int32_t r = 0; r < font.ttinfo.cmaptables.count; ++r) {
    const CMAP_RECORD* record = font.ttinfo.cmaptables.data[r];
    if (!record) continue;
    TTcmapSubtable* sub = cmap->GetOrAddEncoding(record->pid, record->eid, record->format);
    if (!sub) {
      // Platform and encoding already have a subtable of another format:
      // the table can hold only one.
      char text[256];
      std::snprintf(text, sizeof(text), std::string(GetStringText(kCmapRecordSkipped)).c_str(),
                    static_cast<int>(record->pid), static_cast<int>(record->eid),
                    static_cast<int>(record->format));
      state.Report(1, text);
      continue;
    }
    if (record->pid == 1) sub->language = record->lid;
    const uint32_t size = static_cast<uint32_t>(sub->codes.size());
    switch (record->type) {
      case CMAPTYPE_UNICODE:
        if (record->format == 12) {
          std::vector<std::pair<uint32_t, uint32_t>> pairs;
          for (int32_t i = 0; i < state.glyphCount; ++i) {
            const GLYPH* glyph = state.ExportGlyph(i);
            if (!glyph) continue;
            for (int32_t k = 0; k < UnicodeCount(*glyph); ++k) {
              const int32_t u = glyph->GetUnicode(k);
              if (u >= 0 && u != 0xFFFF && u <= 0x10FFFF) pairs.emplace_back(u, i);
            }
          }
          std::sort(pairs.begin(), pairs.end());
          // A value two glyphs carry goes to the later one, as in the
          // 16-bit map.
          std::vector<std::pair<uint32_t, uint32_t>> unique;
          for (const auto& p : pairs) {
            if (!unique.empty() && unique.back().first == p.first)
              unique.back() = p;
            else
              unique.push_back(p);
          }
          sub->groups.clear();
          for (const auto& [code, glyph] : unique) {
            TT_CMAP_GROUP* last = sub->groups.empty() ? nullptr : &sub->groups.back();
            if (last && code <= last->lastCode + 1 && glyph == last->glyph + (last->lastCode - last->firstCode) + 1)
              last->lastCode = code;
            else
              sub->groups.push_back({code, code, glyph});
          }
        } else {
          const uint32_t n = std::min<uint32_t>(size, 65536);
          std::copy(map.begin(), map.begin() + n, sub->codes.begin());
        }
        break;
      case CMAPTYPE_CODEPAGE: {
        const CODEPAGE* page = FindCodePage(record->pagename);
        auto entry = [&](uint32_t code, int32_t u) {
          if (u == 0xFFFF || u < 0) return;
          sub->codes[code] = u > 0xFFFF ? beyond(u) : map[static_cast<size_t>(u)];
        };
        const int32_t* single = page ? page->table : BuiltInRangeTable(kMacRomanRangeTable);
        if (!single) break;
        for (uint32_t c = 0; c < 256 && c < size; ++c) entry(c, single[1 + c]);
        if (page)
          for (int32_t t = 0; t < page->sub_tables.count; ++t) {
            const int32_t* block = page->sub_tables.data[t];
            if (!block || block[0] < 0 || block[0] > 255) continue;
            for (uint32_t trail = 0; trail < 256; ++trail) {
              const uint32_t code = static_cast<uint32_t>(block[0]) * 256 + trail;
              if (code >= size) break;
              entry(code, block[1 + trail]);
            }
          }
        break;
      }
      case CMAPTYPE_FONTWINDOW:
        if (font.cells && font.cells->count > 0) {
          for (int32_t c = 0; c <= font.last_cell && c < font.cells->count; ++c) {
            const int32_t g = font.CellToGlyph(c);
            if (g < 0 || !font.GetGlyph(g)) continue;
            const int32_t e = state.ExportIndex(g);
            if (e < 0) continue;
            const uint32_t code = static_cast<uint32_t>(state.Symbol() ? c + 0xF000 : c);
            if (code != 0xFFFF && code < size) sub->codes[code] = static_cast<uint16_t>(e);
          }
        }
        break;
      default:
        break;
    }
  }
}
