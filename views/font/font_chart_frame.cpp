// The font chart's operations on the frame's side: the font it shows,
// refreshing cells, counting selected glyphs, and the messages it answers
// for its frame.
#include <algorithm>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "views/font/font_chart.h"

namespace {
constexpr UINT kStringChartPrompt = 61326;
}  // namespace

void CFontChart::AttachFont(FONT* shown) {
  if (shown != font) {
    // The old font may be going: its glyphs keep their pictures and are
    // not touched; only the record of what was shown starts afresh.
    thumbnails.Clear();
    font = shown;
  }
}

void CFontChart::SetFont(FONT* shown) {
  AttachFont(shown);
  RefreshAll();
}

void CFontChart::RefreshAll(bool picturesMade) {
  SetCellCount(font != nullptr ? font->last_cell + 1 : 0, false, true);
  if (font != nullptr && font->last_cell < current_cell) current_cell = -1;
  if (font != nullptr && picturesMade)
    for (int32_t g = 0; g < font->GlyphCount(); ++g)
      if (GLYPH* glyph = font->GetGlyph(g)) glyph->cellBitmapRect.SetEmpty();
  if (IsCreated()) Invalidate(1);
}

void CFontChart::ForgetGlyphImage(int32_t g) {
  GLYPH* glyph = font != nullptr ? font->GetGlyph(g) : nullptr;
  if (glyph == nullptr) return;
  glyph->FreeCellBitmap();
  glyph->cellBitmapRect.SetEmpty();
  thumbnails.Forget(g);
}

void CFontChart::RefreshCell(int32_t cell) {
  if (font != nullptr) ForgetGlyphImage(font->CellToGlyph(cell));
  InvalidateCell(cell);
}

int32_t CFontChart::CountSelectedGlyphs() const {
  if (font == nullptr) return 0;
  int32_t count = 0;
  for (int32_t c = 0; c < cell_count; ++c)
    if (IsSelected(c) && font->CellToGlyph(c) >= 0) ++count;
  return count;
}
