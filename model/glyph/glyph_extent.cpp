// The width of a glyph's outline at a height, for the sidebearing and width
// measurements.
#include <algorithm>
#include <memory>

#include "model/glyph/glyph.h"
#include "model/iterators/flatten_iterators.h"
#include "model/options/options.h"

int32_t GLYPH::GetExtentAtHeight(int32_t master, int32_t y, int32_t* left, int32_t* right,
                                 const GLYPH_LIST* glyphs) const {
  // Components count with their outlines: measure a decomposed copy.
  std::unique_ptr<GLYPH> decomposed;
  const GLYPH* measured = this;
  // Decomposition needs both a glyph list and Present(0x20); otherwise the glyph's own outline is
  // measured, and the unique_ptr keeps any copy alive until return.
  if (glyphs != nullptr && Present(0x20)) {
    decomposed = std::make_unique<GLYPH>(this);
    decomposed->Decompose(glyphs, 0);
    measured = decomposed.get();
  }
  // The rendered outline reaches bar through render.target, and bar's minX and maxX are read once
  // Iterate returns.
  BAR_ITERATOR bar(y);
  RENDER_CONTOUR_ITERATOR render;
  render.target = &bar;
  // Open contours are neither filled nor measured unless the user asks.
  const uint32_t flags = GlobalOptions().EditNotFillOpen ? ITERATE_SKIP_OPEN : 0;
  measured->Iterate(&render, master, 0, flags);
  // minX still at 1000000 means nothing reached height y, so 0 is returned and *left and *right
  // are left as they were.
  if (bar.minX == 1000000) return 0;
  if (left != nullptr) *left = bar.minX;
  if (right != nullptr) *right = bar.maxX;
  return 1;
}

void GLYPH::GetBandExtent(int32_t master, SHORTRECT& out, const GLYPH_LIST* glyphs, int16_t y0,
                          int16_t y1, int32_t flags) const {
  // Emptied first, so each early return leaves an empty rectangle.
  out.SetEmpty();
  std::unique_ptr<GLYPH> decomposed;
  const GLYPH* owner = this;
  if (glyphs != nullptr && Present(0x20)) {
    decomposed = std::make_unique<GLYPH>(this);
    decomposed->Decompose(glyphs, 0);
    owner = decomposed.get();
  }
  const CONTOUR* outline = owner;
  if ((flags & 0x0001) && owner->maskEditing && owner->mask != nullptr) outline = owner->mask.get();
  // The larger y goes first, so the band may come in either order: y0 100, y1 500 and y0 500, y1
  // 100 both build LIMIT_ITERATOR(500, 100).
  LIMIT_ITERATOR limit(std::max<int32_t>(y0, y1), std::min<int32_t>(y0, y1));
  RENDER_CONTOUR_ITERATOR render;
  render.target = &limit;
  const uint32_t iterate = GlobalOptions().EditNotFillOpen ? ITERATE_SKIP_OPEN : 0;
  outline->Iterate(&render, master, 0, iterate);
  if (limit.minX == 1000000) return;
  out.Set(std::min(limit.minX, limit.maxX), std::min<int32_t>(y0, y1), std::max(limit.minX, limit.maxX),
          std::max<int32_t>(y0, y1));
}
