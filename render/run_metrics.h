// Font and glyph values shared by the glyph run painters and the preview
// painters: the slant of the italic angle, the master count, a glyph's
// advance for a view, and the font's vertical metrics at a view's scale.
#pragma once

#include <cstdint>

class FONT;
class GLYPH;
class VIEWPORT;

namespace run_metrics {

// tan(italic angle) for a slanted font, else 0.
double FontSlant(const FONT& font);
// The font's master count, 1 to 16.
int32_t FontMasterCount(const FONT& font);
// The advance (width, height minus vsb) of the glyph's metrics for the view:
// the mask's stored metrics in edit-mask state with the option MaskMetrics.
void GlyphAdvance(const GLYPH& glyph, const VIEWPORT& view, int32_t& ax, int32_t& ay);

// Ascender a, descender d, cap height c and line gap g (font units) of the
// view's master or blend, and their screen heights at the y scale sy: L the
// line (a + g - d), A the ascender, D the descender, C the cap height.
struct Metrics {
  int32_t a, d, c, g, L, A, D, C;
};
Metrics FontMetrics(const FONT& font, const VIEWPORT& view, double sy);
// The line gap in font units: the TrueType line gap scaled from the TrueType
// units per em (0 when those are 0).
int32_t LineGap(const FONT& font);

}  // namespace run_metrics
