// The 'VDMX' table of a generated font: per ppem 8 to 255 the highest and
// lowest pixel rows the glyphs of codes 32 to 255 reach on screen.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "formats/truetype/tt_cmap.h"
#include "formats/truetype/tt_device.h"
#include "formats/truetype/tt_export_steps.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_kinds.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/tt_os2.h"
#include "formats/truetype/ttf.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/hinting/tth_interpreter.h"
#include "model/hinting/tth_point.h"
#include "platform/core/text.h"

namespace {

// Rows are indexed by ppem minus kFirstPpem; kRows is 248, one entry per ppem from 8 to 255.
constexpr int32_t kFirstPpem = 8;
constexpr int32_t kLastPpem = 255;
constexpr int32_t kRows = kLastPpem - kFirstPpem + 1;

// The Windows 1252 table with 0x80, 0x8E and 0x9E standing for themselves.
int32_t AnsiUnicode(int32_t code) {
  if (code == 0x80 || code == 0x8E || code == 0x9E) return code;
  return Cp1252ToUnicode(static_cast<uint8_t>(code));
}

// a / b rounded up, for a >= 0 and b > 0.
int32_t CeilDiv(int64_t a, int64_t b) { return static_cast<int32_t>((a + b - 1) / b); }

// The pixel row of a value in 26.6 units: (|v| + 32) / 64 with v's sign.
int32_t PixelRow(int64_t v) {
  // Rounds half away from zero symmetrically, so -96 gives -(128 / 64) = -2 and 96 gives 2.
  const int64_t row = (std::llabs(v) + 32) / 64;
  return static_cast<int32_t>(v < 0 ? -row : row);
}

}  // namespace

void BuildVDMX(TTF& ttf, const TT_EXPORT_STATE& state) {
  // Returns without touching the container when there is no font, when head flag bit 0x20000 of
  // the font's record is clear, or when the cache-program step flag is set.
  if (!state.font || !(state.font->ttinfo.head_flags & 0x20000) || (state.flags & kTtStepCacheProgram)) return;
  FONT& font = *state.font;
  const TT_INFO& tt = font.ttinfo;
  const auto* head = dynamic_cast<const headTABLE*>(ttf.GetTable(TT_KIND_head));
  const auto* os2 = dynamic_cast<const OS2TABLE*>(ttf.GetTable(TT_KIND_OS2));
  // unitsPerEm is the divisor of every scaling below, so zero would divide by zero.
  if (!head || !os2 || head->unitsPerEm == 0) return;
  const int32_t U = head->unitsPerEm;
  const int32_t A = os2->usWinAscent;
  const int32_t D = os2->usWinDescent;
  const bool symbol = state.Symbol();

  // 1. The source map, and whether it is read by code.
  const auto* cmap = dynamic_cast<const cmapTABLE*>(ttf.GetTable(TT_KIND_cmap));
  TTcmapSubtable* map = nullptr;
  bool byCode = false;
  if (cmap) {
    // The Windows map is tried first (encoding 0 for symbol fonts, 1 otherwise), then Unicode
    // platform encoding 3, then Macintosh encoding 0, which is indexed by byte code rather than by
    // Unicode.
    map = cmap->FindEncoding(3, symbol ? 0 : 1);
    if (!map) map = cmap->FindEncoding(0, 3);
    if (!map) {
      map = cmap->FindEncoding(1, 0);
      byCode = map != nullptr;
    }
    if (map && map->format == 0) byCode = true;
  }

  // 2. The glyphs of codes 32 to 255.
  std::vector<int32_t> codeGlyphs;
  for (int32_t c = 32; c <= 255; ++c) {
    // Symbol fonts are looked up at c + 0xF000; the others go through the Windows 1252 mapping.
    const int32_t u = symbol ? c + 0xF000 : AnsiUnicode(c);
    int32_t g = 0;
    if (map)
      g = map->GlyphSlot(static_cast<uint32_t>(byCode ? c : u));
    else
      g = state.ExportIndex(font.FindGlyphByUnicode(u));
    // Glyph 0 and indexes outside the exported range are left out.
    if (g >= 1 && g < state.glyphCount) codeGlyphs.push_back(g);
  }
  // A glyph several codes reach is looked at once.
  std::sort(codeGlyphs.begin(), codeGlyphs.end());
  codeGlyphs.erase(std::unique(codeGlyphs.begin(), codeGlyphs.end()), codeGlyphs.end());

  // 3. Rows from the ascent and descent.
  std::vector<VDMX_ENTRY> rows(kRows);
  for (int32_t p = kFirstPpem; p <= kLastPpem; ++p) {
    VDMX_ENTRY& row = rows[p - kFirstPpem];
    row.yPelHeight = static_cast<uint16_t>(p);
    // Rounded up, so A = 900 and U = 1000 at ppem 12 give 10800 / 1000 = 10.8, which becomes 11; D
    // = 300 gives yMin -4.
    row.yMax = static_cast<int16_t>(CeilDiv(static_cast<int64_t>(A) * p, U));
    row.yMin = static_cast<int16_t>(D == 0 ? 0 : -CeilDiv(static_cast<int64_t>(D) * p, U));
  }
  // A preview starts as changed, so step 8 never substitutes stored rows there.
  bool changed = state.Preview();

  // 4. Zone deltas that reach past the rows.
  const int32_t bottoms = tt.bottom_zones.count;
  for (int32_t i = 0; i < tt.zone_deltas.count; ++i) {
    const ZONE_DELTA& delta = tt.zone_deltas.data[i];
    const int32_t p = delta.ppm;
    if (p < kFirstPpem || p > kLastPpem || delta.zone < 0) continue;
    // Zone indexes below the bottom-zone count name bottom zones; the rest name top zones after
    // subtracting that count.
    const bool top = delta.zone >= bottoms;
    const int32_t index = top ? delta.zone - bottoms : delta.zone;
    const EXARRAY<TT_ZONE>& zones = top ? tt.top_zones : tt.bottom_zones;
    if (index >= zones.count) continue;
    const int32_t P = ScaleHalfUp(zones.data[index].position, state.scale);
    // Skips a top zone above the Windows ascent and a bottom zone below the descent.
    if (top ? !(A >= P) : !(P >= -D)) continue;
    // Rounds |P| x 64 x p / U half up into 26.6 units. With P = 700, U = 1000 and ppem 12, this is
    // (1075200 + 1000) / 2000 = 538, and r0 = (538 + 32) / 64 = 8.
    const int64_t scaled = (static_cast<int64_t>(std::abs(P)) * 64 * p * 2 + U) / (2 * static_cast<int64_t>(U));
    const int32_t r0 = (P < 0 ? -1 : 1) * static_cast<int32_t>((scaled + 32) / 64);
    // delta x 8 in 26.6 units moves the row by delta eighths of a pixel, so delta 4 on r0 8 gives
    // PixelRow(544) = 9.
    const int32_t r = PixelRow(static_cast<int64_t>(delta.delta) * 8 + static_cast<int64_t>(r0) * 64);
    VDMX_ENTRY& row = rows[p - kFirstPpem];
    if (top && r > row.yMax) {
      row.yMax = static_cast<int16_t>(r);
      changed = true;
    } else if (!top && r < row.yMin) {
      row.yMin = static_cast<int16_t>(r);
      changed = true;
    }
  }

  // 5. The font's own Windows ascent and descent differ.
  const double ttScale = tt.head_units_per_em ? static_cast<double>(U) / tt.head_units_per_em : 1.0;
  // The output ascent and descent are compared with the font's own values rescaled to U; any
  // mismatch marks the rows as changed.
  if (ScaleHalfUp(tt.os2_us_win_ascent, ttScale) != A || ScaleHalfUp(tt.os2_us_win_descent, ttScale) != D)
    changed = true;

  // 6. Stored rows widen the computed ones when instructions are kept.
  const bool stored = tt.vdmx_count > 0 && tt.vdmx != nullptr;
  if (stored && state.keepInstructions) {
    for (int32_t i = 0; i < tt.vdmx_count; ++i) {
      const TT_VDMX& s = tt.vdmx[i];
      if (s.y_pel_height < kFirstPpem || s.y_pel_height > kLastPpem) continue;
      VDMX_ENTRY& row = rows[s.y_pel_height - kFirstPpem];
      // Stored values only widen a row; they never narrow a computed one.
      row.yMin = std::min(row.yMin, s.y_min);
      row.yMax = std::max(row.yMax, s.y_max);
    }
  }

  // 7. Glyph extremes.
  TTH_INTERPRETER interpreter;
  bool interpreterBound = false;
  for (int32_t g : codeGlyphs) {
    const TTGLYPH* record = ttf.GetGlyph(g);
    GLYPH* source = font.GetGlyph(state.FontGlyph(g));
    if (!record || !source) continue;
    // Each entry is the glyph itself or one of its components, with the component's vertical shift
    // of master 0 as offset.
    struct Entry {
      int32_t exportIndex;
      GLYPH* glyph;
      int32_t offset;
    };
    std::vector<Entry> entries{{g, source, 0}};
    if (source->components)
      for (int32_t k = 0; k < source->components->count; ++k) {
        const SEACDATA& component = source->components->data[k];
        entries.push_back({state.ExportIndex(component.glyphIndex), font.GetGlyph(component.glyphIndex),
                           component.shift[0].y});
      }
    for (size_t k = 0; k < entries.size(); ++k) {
      const Entry& entry = entries[k];
      const TTGLYPH* r = ttf.GetGlyph(entry.exportIndex);
      if (!r || !entry.glyph || entry.exportIndex >= state.glyphCount) continue;
      const uint8_t status = state.glyphStatus ? state.glyphStatus[entry.exportIndex] : 0;
      // For these statuses only the unhinted box matters: reaching or passing the ascent or
      // descent marks the rows changed without altering them.
      if (status == 0 || status == 2) {
        if (entry.offset + r->yMax >= A || -D >= entry.offset + r->yMin) changed = true;
      } else if (status == 3) {
        // Only glyphs whose box comes within an eighth of an em of the ascent or descent are run,
        // for example within 256 units when U is 2048.
        const bool near = A - r->yMax - entry.offset < U / 8 || entry.offset + r->yMin + D < U / 8;
        if (!near || !entry.glyph->ttProgram || entry.glyph->ttProgramLength <= 0) continue;
        if (!interpreterBound) {
          interpreter.SetFont(&font);
          interpreterBound = true;
        }
        interpreter.SetGlyph(entry.glyph, font.glyphs);
        interpreter.LoadProgram(entry.glyph);
        // The glyph's program is run once at every ppem from 8 to 255.
        for (int32_t p = kFirstPpem; p <= kLastPpem; ++p) {
          interpreter.RunProgram(p, 0);
          int32_t bounds[4];
          TTH_INTERPRETER::GetPointBounds(bounds, interpreter.outline);
          // The offset is converted to 26.6 pixels at this ppem, truncated toward zero.
          const int32_t o = static_cast<int32_t>(static_cast<int64_t>(p) * entry.offset * 64 / U);
          const int32_t low = RoundToGrid(bounds[1] + o) / 64;
          // For entries after the second, the added offset is at least one pixel (64).
          const int32_t high = RoundToGrid(bounds[3] + (k < 2 ? o : std::max(o, 64))) / 64;
          VDMX_ENTRY& row = rows[p - kFirstPpem];
          if (low < row.yMin) {
            row.yMin = static_cast<int16_t>(low);
            changed = true;
          }
          if (high > row.yMax) {
            row.yMax = static_cast<int16_t>(high);
            changed = true;
          }
        }
        // Clears the loaded program before the next entry loads its own.
        interpreter.DeleteCommands();
      }
    }
  }

  // 8. Nothing widened: the stored rows as they are.
  if (stored && !changed) {
    // Stored rows replace the computed ones in full, including ppems outside 8 to 255.
    rows.clear();
    for (int32_t i = 0; i < tt.vdmx_count; ++i)
      rows.push_back({static_cast<uint16_t>(tt.vdmx[i].y_pel_height), tt.vdmx[i].y_max, tt.vdmx[i].y_min});
  }

  // 9. One ratio (1:1, every character set) and one group.
  auto* vdmx = EnsureExportTable<vdmxTABLE>(ttf, TT_KIND_VDMX);
  if (!vdmx) return;
  vdmx->version = 1;
  vdmx->ratios.assign(1, VDMX_RATIO{1, 1, 1, 1, 0, 0});
  VDMX_GROUP group;
  group.entries = rows;
  group.count = static_cast<uint16_t>(rows.size());
  // The range starts inverted so that the first row sets both ends; it uses only the low byte of
  // each ppem.
  group.startSize = 255;
  group.endSize = 0;
  for (const VDMX_ENTRY& row : rows) {
    group.startSize = std::min<uint8_t>(group.startSize, static_cast<uint8_t>(row.yPelHeight & 0xFF));
    group.endSize = std::max<uint8_t>(group.endSize, static_cast<uint8_t>(row.yPelHeight & 0xFF));
  }
  // With no rows both ends are 0.
  if (rows.empty()) group.startSize = 0;
  vdmx->groups.assign(1, group);
  // Marks the table as needing to be written.
  vdmx->state = TT_STATE_CHANGED;
}
